// A renderer that draws nothing and records what it was asked to draw; every
// character is 10 pixels wide and a line 20 high, so layouts are easy to reason about.
#pragma once

#include <string>
#include <vector>

#include "engine/headless/headless_audio.h"
#include "engine/headless/recording_ads.h"
#include "engine/ports.h"

namespace tarot::testing {

// Stands in for the graphics and device ports in tests, leaving its effects in public vectors a
// test can read. Draws and clears append to one list in call order, each stamped with the current
// target, so set_target must come before the draws meant for it. begin_frame empties that list,
// while canvas states, the measuring count and the target carry over between frames. The device
// class keeps accepted addresses and log lines.
class FakeRenderer final : public Renderer {
 public:
  struct Call {
    std::string what;  // "sheet", "text", "canvas", "clear", "target"
    double x = 0, y = 0, w = 0, h = 0, angle = 0, alpha = 1;
    std::string text;
    int target = 0;
  };
  std::vector<Call> calls;
  // Freeing marks a slot false without removing it, so handles are not reused: after two
  // creations, freeing 1 leaves {false, true} and the next canvas is 3.
  std::vector<bool> canvases;  // alive, by handle - 1
  int measured = 0;            // runs of text measured, for line breaking or alignment
  int target = 0;

  SheetHandle load_sheet(const std::string&, int, int, double, std::string&) override { return 1; }
  int sheet_width(SheetHandle) const override { return 4096; }
  int sheet_height(SheetHandle) const override { return 4096; }
  void draw_sheet(SheetHandle, int, int, int, int, double cx, double cy, double w, double h, double angle,
                  double alpha) override {
    calls.push_back({"sheet", cx, cy, w, h, angle, alpha, "", target});
  }
  FontHandle load_font(const std::string&, int, std::string&) override { return 1; }
  int text_width(FontHandle, std::string_view s) override {
    ++measured;
    int n = 0;
    // UTF-8 continuation bytes have top bits 10 and are skipped: "é" is C3 A9, counts once and
    // measures 10.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;  // code points
    return 10 * n;
  }
  int line_height(FontHandle) override { return 20; }
  void draw_text_line(FontHandle, std::string_view s, double x, double y, double, double, double angle, double,
                      double, Color, double alpha) override {
    calls.push_back({"text", x, y, 0, 0, angle, alpha, std::string(s), target});
  }
  CanvasHandle create_canvas(int, int) override {
    canvases.push_back(true);
    return static_cast<CanvasHandle>(canvases.size());
  }
  // at() throws on a handle that was never given out.
  void free_canvas(CanvasHandle c) override { canvases.at(c - 1) = false; }
  bool canvas_alive(CanvasHandle c) const override {
    return c > 0 && c <= static_cast<int>(canvases.size()) && canvases[c - 1];
  }
  // Keeps the size, so old handles read as dead and new canvases get fresh numbers.
  void lose_canvases() override { canvases.assign(canvases.size(), false); }
  void set_target(CanvasHandle c) override { target = c; }
  void clear_target(Color, double alpha) override { calls.push_back({"clear", 0, 0, 0, 0, 0, alpha, "", target}); }
  void draw_canvas(CanvasHandle, double x, double y, double alpha) override {
    calls.push_back({"canvas", x, y, 0, 0, 0, alpha, "", target});
  }
  void begin_frame(Color) override { calls.clear(); }
  void end_frame() override {}
  bool screenshot(const std::string&, std::string&) override { return true; }
};

class FakeDevice final : public Device {
 public:
  std::string language() const override { return "en"; }
  Date today() const override { return {}; }
  void open_url(const std::string& url) override {
    // A refused address reaches only lines, so a test can tell it from an opened one.
    if (is_web_address(url)) urls.push_back(url); else log("refused " + url);
  }
  const std::vector<std::string>& opened_urls() const override { return urls; }
  void log(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> urls, lines;
};

}  // namespace tarot::testing
