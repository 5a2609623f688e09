// The Renderer on SDL2 and SDL_ttf: a window with an accelerated (or software)
// renderer, or, headless, SDL's software renderer drawing into memory. Both draw
// the same way, so what tests see is what people see.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ports.h"
#include "engine/screen_mapping.h"

struct SDL_Window;
struct SDL_Renderer;

namespace tarot {

class SdlRenderer final : public Renderer {
 public:
  // Headless: draws a 1024 x 600 picture in memory. Null, with `error`, on failure.
  static std::unique_ptr<SdlRenderer> headless(std::string& error);
  // In a resizable window; the screen scales to fit it, letterboxed. Null, with
  // `error`, when there is no display.
  static std::unique_ptr<SdlRenderer> windowed(const std::string& title, std::string& error);
  ~SdlRenderer() override;

  int density() const override;
  SheetHandle load_sheet(const std::string& path, int frame_w, int frame_h, double scale, std::string& error) override;
  std::vector<SheetHandle> load_sheets(const std::vector<SheetRequest>& requests, std::string& error) override;
  int sheet_width(SheetHandle sheet) const override;
  int sheet_height(SheetHandle sheet) const override;
  void draw_sheet(SheetHandle sheet, int sx, int sy, int sw, int sh, double cx, double cy, double w, double h,
                  double angle, double alpha) override;

  FontHandle load_font(const std::string& path, int size, std::string& error) override;
  int text_width(FontHandle font, std::string_view utf8) override;
  int line_height(FontHandle font) override;
  void draw_text_line(FontHandle font, std::string_view utf8, double x, double y, double xscale, double yscale,
                      double angle, double px, double py, Color color, double alpha) override;

  CanvasHandle create_canvas(int w, int h) override;
  void free_canvas(CanvasHandle canvas) override;
  bool canvas_alive(CanvasHandle canvas) const override;
  void lose_canvases() override;
  void set_target(CanvasHandle canvas) override;
  void clear_target(Color color, double alpha) override;
  void draw_canvas(CanvasHandle canvas, double x, double y, double alpha) override;
  void fill_rect(double x, double y, double w, double h, Color color, double alpha) override;

  void begin_frame(Color background) override;
  void end_frame() override;
  bool screenshot(const std::string& path, std::string& error) override;

  SDL_Window* window() const;
  // The size, in screen pixels, of the smallest font loaded so far; 0 before any.
  int smallest_font_size() const;
  // Where the screen lies in the window now; the same for drawing and input.
  ScreenMapping mapping() const;
  // The window lost what it showed (uncovered, resized): the next frame shows
  // the screen again even when nothing on it changed.
  void window_changed();
  // Draws the next frame in full even when nothing on it changed, for the
  // benchmarks that measure the drawing itself.
  void redraw_next_frame();
  // The first sheet whose picture turned out damaged once it was decoded
  // (after load_sheets had accepted its header), as "FILE: reason"; "" if none.
  std::string damaged_sheet() const;
  // Waits until every sheet loaded so far is decoded (on the decoding threads,
  // helping them here), so that a damaged picture is found before the first
  // frame; returns damaged_sheet().
  std::string check_sheets();
  // The browser build's pictures may arrive after start-up, with only their
  // headers there at first: while `waiting(path)` is true a sheet draws
  // nothing, and the first frame after that decodes it. A sheet in bands
  // waits for all of them in one go; in slices each band is decoded once it
  // is there.
  void set_waiting_check(std::function<bool(const std::string& path)> waiting);
  // Live frames on a machine without threads: each sheet is decoded and made
  // a texture a slice at a time (a few milliseconds per decode_ahead() call and
  // frame), and a frame draws nothing of a sheet until it is whole. Off (as at
  // first), a sheet is decoded whole when a frame first draws it; turning it
  // off finishes the sheets begun.
  void decode_in_slices(bool on);
  // Once per animation callback, after its frames: goes on with the sheets,
  // the one a frame waits for first, else the next that has arrived.
  void decode_ahead();
  // Whether a sheet whose picture is all here is not yet a texture (and not
  // found damaged): decode_ahead() has work left that a frame would wait for.
  bool decoding_arrived() const;

 private:
  struct Impl;
  friend bool start_ttf(Impl& impl, std::string& error);
  explicit SdlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarot
