// The services the framework asks of its platform, one interface each. The SDL
// backend in engine/sdl/ implements them for a window or a headless run; the
// headless audio clock and the recording ad network are in engine/headless/.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tarot {

using Color = std::uint32_t;  // 0xRRGGBB

enum class HAlign { left, center, right };
enum class VAlign { top, middle, bottom };

// Handles are small integers owned by the backend; 0 is never a valid one.
using SheetHandle = int;
using FontHandle = int;
using CanvasHandle = int;

// Drawing primitives in the app's screen space (1024 x 600), or in the space of
// the canvas that is the current target. Angles are degrees counter-clockwise.
class Renderer {
 public:
  virtual ~Renderer() = default;

  // Pixels the renderer draws per screen pixel.
  virtual int density() const { return 1; }
  // Loads a PNG sheet of frames of frame_w x frame_h pixels, resampled by `scale`
  // (each frame on its own, so no frame bleeds into the next). Returns 0 and sets
  // `error` when the file is missing or not an image; nothing else changes then.
  virtual SheetHandle load_sheet(const std::string& path, int frame_w, int frame_h, double scale,
                                 std::string& error) = 0;
  struct SheetRequest {
    std::string path;
    int frame_w, frame_h;
    double scale;
    // Pictures stacked under `path`, top to bottom, each as wide: one sheet
    // cut into horizontal bands (the browser build's large sheets, so that no
    // single decoding call is long). Empty for a sheet of one picture.
    std::vector<std::string> below{};
  };
  // Loads several sheets, decoding them side by side where the platform can.
  // Empty, with `error` naming the first file at fault, on failure.
  virtual std::vector<SheetHandle> load_sheets(const std::vector<SheetRequest>& requests, std::string& error) {
    std::vector<SheetHandle> out;
    for (const SheetRequest& r : requests) {
      SheetHandle h = load_sheet(r.path, r.frame_w, r.frame_h, r.scale, error);
      if (!h) return {};
      out.push_back(h);
    }
    return out;
  }
  virtual int sheet_width(SheetHandle sheet) const = 0;
  virtual int sheet_height(SheetHandle sheet) const = 0;
  // Draws the source rectangle (sheet pixels) centred on (cx, cy), w x h logical
  // pixels (negative w or h mirrors), rotated about its centre.
  virtual void draw_sheet(SheetHandle sheet, int sx, int sy, int sw, int sh, double cx, double cy,
                          double w, double h, double angle, double alpha) = 0;

  virtual FontHandle load_font(const std::string& path, int size, std::string& error) = 0;
  virtual int text_width(FontHandle font, std::string_view utf8) = 0;
  virtual int line_height(FontHandle font) = 0;
  // Draws one line whose top-left corner, before scaling and rotation, lies at
  // (x, y); scaling and rotation are about the pivot (px, py). The backend keeps
  // the rasterised line, so a line drawn again costs a texture copy.
  virtual void draw_text_line(FontHandle font, std::string_view utf8, double x, double y, double xscale,
                              double yscale, double angle, double px, double py, Color color,
                              double alpha) = 0;

  // Off-screen canvases. 0 from create means the platform could not make one.
  virtual CanvasHandle create_canvas(int w, int h) = 0;
  virtual void free_canvas(CanvasHandle canvas) = 0;
  // False once the platform has lost the canvas's content (or it was freed).
  virtual bool canvas_alive(CanvasHandle canvas) const = 0;
  virtual void lose_canvases() = 0;
  // 0 directs drawing to the screen again.
  virtual void set_target(CanvasHandle canvas) = 0;
  virtual void clear_target(Color color, double alpha) = 0;
  virtual void draw_canvas(CanvasHandle canvas, double x, double y, double alpha) = 0;
  // A filled rectangle, its top-left corner at (x, y); for the keyboard's focus
  // ring. A renderer without it draws nothing.
  virtual void fill_rect(double /*x*/, double /*y*/, double /*w*/, double /*h*/, Color /*color*/, double /*alpha*/) {}

  virtual void begin_frame(Color background) = 0;
  virtual void end_frame() = 0;
  // Writes the last finished frame as a 1024 x 600 PNG. False, with `error`, on failure.
  virtual bool screenshot(const std::string& path, std::string& error) = 0;
};

// Named sounds with a master gain over all of them.
class Audio {
 public:
  virtual ~Audio() = default;
  // Registers a sound; `seconds` is its length. False, with `error`, when it cannot be loaded.
  virtual bool load(const std::string& name, const std::string& path, double seconds, std::string& error) = 0;
  virtual void play(const std::string& name, bool loop, int priority) = 0;
  virtual bool is_playing(const std::string& name) const = 0;
  virtual void stop(const std::string& name) = 0;
  virtual void set_gain(double gain) = 0;
  virtual double gain() const = 0;
  // Called once per frame by the loop, after the frame's handlers ran.
  virtual void advance_frame() {}
  // The sounds that play now, in the order they were started.
  virtual std::vector<std::string> playing() const = 0;
};

struct Date {
  int day_of_month = 1;  // 1..31
  int day_of_year = 1;   // 1..366
  int month = 1;         // 1..12
  int year = 2000;
};

// Language, date, randomness, the browser and the debug log.
class Device {
 public:
  virtual ~Device() = default;
  virtual std::string language() const = 0;  // as primary_language gives it, or "" when unknown
  virtual Date today() const = 0;
  // Opens an http or https address in the browser; anything else is refused
  // with a debug line. Nothing comes back.
  virtual void open_url(const std::string& url) = 0;
  virtual const std::vector<std::string>& opened_urls() const = 0;
  virtual void log(const std::string& line) = 0;

  // Reseeds the generator: from the fixed seed and a counter when one was given,
  // else from the clock.
  void reseed();
  // A uniform whole number from lo to hi inclusive.
  int random_int(int lo, int hi);

  void set_fixed_seed(std::uint64_t seed) { fixed_seed_ = seed; has_fixed_seed_ = true; reseed(); }

 private:
  std::mt19937_64 rng_{0x5eed};
  std::uint64_t fixed_seed_ = 0;
  bool has_fixed_seed_ = false;
  std::uint64_t reseeds_ = 0;
};

// True for the addresses the browser may be asked to open: http and https only.
bool is_web_address(std::string_view url);

// The ad network. This machine has none: engine/headless/ records each call.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void setup(const std::string& app_key) = 0;
  virtual void show_banner(const std::string& placement) = 0;
  virtual void show_fullscreen() = 0;
  // The network's part of the state dump: what was asked of it. The default is
  // a network that was asked nothing.
  virtual void write_state(nlohmann::json& out) const;
};

}  // namespace tarot
