#include "engine/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "table_store/whole_file.h"

namespace tarot {
namespace {

constexpr int kW = 1024, kH = 600;

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

Uint8 to_byte(double a) { return static_cast<Uint8>(std::lround(std::clamp(a, 0.0, 1.0) * 255)); }

// Gathers what SDL_image encodes, so that a screenshot reaches its file through
// write_file_whole like every other file the program writes.
struct MemorySink {
  std::string bytes;
  std::size_t at = 0;
  static MemorySink& of(SDL_RWops* rw) { return *static_cast<MemorySink*>(rw->hidden.unknown.data1); }
};

// A stream writing into `sink`; freed with SDL_FreeRW.
SDL_RWops* open_sink(MemorySink& sink) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &sink;
  rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(MemorySink::of(c).bytes.size()); };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    MemorySink& m = MemorySink::of(c);
    const Sint64 base = whence == RW_SEEK_CUR ? static_cast<Sint64>(m.at)
                        : whence == RW_SEEK_END ? static_cast<Sint64>(m.bytes.size())
                                                : 0;
    if (base + offset < 0) return SDL_SetError("seek before the start");
    m.at = static_cast<std::size_t>(base + offset);
    return base + offset;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
    MemorySink& m = MemorySink::of(c);
    const size_t n = size * count;
    if (m.bytes.size() < m.at + n) m.bytes.resize(m.at + n);
    m.bytes.replace(m.at, n, static_cast<const char*>(data), n);
    m.at += n;
    return count;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

}  // namespace

struct SdlRenderer::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // headless only: what the software renderer draws into
  // In a window, frames are drawn into this 1024 x 600 target and then scaled to
  // the window, letterboxed; the target is also what screenshots read.
  TexturePtr screen;
  // Pixels per screen pixel of the screen target and of canvases. A window draws
  // at twice the screen's size, as the pictures are made, so that it stays sharp
  // when the window (or a phone's screen) is larger than 1024 x 600; headless
  // draws at 1, exactly the screen.
  int density = 1;
  bool ttf_started = false;

  struct Sheet {
    TexturePtr tex;
    int w, h;
  };
  std::vector<Sheet> sheets{};  // handle = index + 1
  std::vector<TTF_Font*> fonts;       // measured at the screen's size
  std::vector<TTF_Font*> raster_fonts;  // rasterised at `density` times that size
  int smallest_font_size = 0;           // of those loaded, in screen pixels; 0 before any
  struct Canvas {
    TexturePtr tex;
    int w, h;
  };
  std::vector<Canvas> canvases;

  struct Line {
    TexturePtr tex;
    int w, h;
    std::uint64_t last_used;
  };
  std::unordered_map<std::string, Line> lines;
  std::string line_key;
  std::uint64_t frame = 0;

  ~Impl() {
    screen.reset();
    lines.clear();
    canvases.clear();
    sheets.clear();
    for (TTF_Font* f : raster_fonts) {
      if (std::find(fonts.begin(), fonts.end(), f) == fonts.end()) TTF_CloseFont(f);
    }
    for (TTF_Font* f : fonts) TTF_CloseFont(f);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    if (ttf_started) TTF_Quit();
  }

  SDL_Texture* screen_target() const { return screen.get(); }

  // Directs drawing to `tex` (or the screen) in screen pixels.
  void target(SDL_Texture* tex) {
    SDL_SetRenderTarget(renderer, tex ? tex : screen_target());
    if (density != 1) SDL_RenderSetScale(renderer, static_cast<float>(density), static_cast<float>(density));
  }

  TTF_Font* font(FontHandle h) const { return h > 0 && h <= static_cast<int>(fonts.size()) ? fonts[h - 1] : nullptr; }
  Canvas* canvas(CanvasHandle h) {
    return h > 0 && h <= static_cast<int>(canvases.size()) ? &canvases[h - 1] : nullptr;
  }

  // The rasterised line, white on transparent; colour and opacity are applied as modulation.
  Line* line(FontHandle fh, std::string_view text) {
    TTF_Font* f = fh > 0 && fh <= static_cast<int>(raster_fonts.size()) ? raster_fonts[fh - 1] : nullptr;
    if (!f || text.empty()) return nullptr;
    line_key.assign(reinterpret_cast<const char*>(&fh), sizeof fh);
    line_key.append(text);
    auto it = lines.find(line_key);
    if (it == lines.end()) {
      std::string s(text);
      SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
      if (!surf) return nullptr;
      TexturePtr tex(SDL_CreateTextureFromSurface(renderer, surf));
      int w = surf->w, h = surf->h;
      SDL_FreeSurface(surf);
      if (!tex) return nullptr;
      SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
      it = lines.emplace(line_key, Line{std::move(tex), w, h, frame}).first;
    }
    it->second.last_used = frame;
    return &it->second;
  }
};

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlRenderer::~SdlRenderer() = default;

bool start_ttf(SdlRenderer::Impl& impl, std::string& error) {
  if (TTF_Init() != 0) {
    error = std::string("cannot start the font library: ") + TTF_GetError();
    return false;
  }
  impl.ttf_started = true;
  return true;
}

std::unique_ptr<SdlRenderer> SdlRenderer::headless(std::string& error) {
  auto impl = std::make_unique<Impl>();
  if (!start_ttf(*impl, error)) return nullptr;
  impl->surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
  if (!impl->renderer) {
    error = std::string("cannot create the software renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::windowed(const std::string& title, std::string& error) {
  auto impl = std::make_unique<Impl>();
  if (!start_ttf(*impl, error)) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  impl->renderer = SDL_CreateRenderer(impl->window, -1,
                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->renderer) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
  impl->density = 2;
  impl->screen.reset(SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       kW * impl->density, kH * impl->density));
  if (!impl->screen) {
    error = std::string("cannot create the screen target: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetTextureScaleMode(impl->screen.get(), SDL_ScaleModeLinear);
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

SDL_Window* SdlRenderer::window() const { return impl_->window; }
int SdlRenderer::smallest_font_size() const { return impl_->smallest_font_size; }

ScreenMapping SdlRenderer::mapping() const {
  if (!impl_->window) return ScreenMapping::fit(kW, kH);
  int pw = kW, ph = kH, ww = kW, wh = kH;
  SDL_GetWindowSize(impl_->window, &ww, &wh);
  if (SDL_GetRendererOutputSize(impl_->renderer, &pw, &ph) != 0) {
    pw = ww;
    ph = wh;
  }
  return ScreenMapping::fit(pw, ph, ww, wh);
}


// --- sheets ------------------------------------------------------------------------

int SdlRenderer::density() const { return impl_->density; }

namespace {

// Halves a frame: each pixel the average of four, colour weighted by opacity so
// that transparent neighbours do not darken the edges.
void halve(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to) {
  for (int y = 0; y < to.h; ++y) {
    for (int x = 0; x < to.w; ++x) {
      std::uint32_t a = 0, r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                                 (from.y + 2 * y + dy) * src->pitch);
        for (int dx = 0; dx < 2; ++dx) {
          std::uint32_t p = row[from.x + 2 * x + dx];
          std::uint32_t pa = p >> 24;
          a += pa;
          r += ((p >> 16) & 0xFF) * pa;
          g += ((p >> 8) & 0xFF) * pa;
          b += (p & 0xFF) * pa;
        }
      }
      std::uint32_t out = 0;
      if (a > 0) out = ((a + 2) / 4) << 24 | (r / a) << 16 | (g / a) << 8 | (b / a);
      auto* drow = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + (to.y + y) * dst->pitch);
      drow[to.x + x] = out;
    }
  }
}

// The sheet resampled frame by frame; null when it cannot be.
SDL_Surface* resample(SDL_Surface* sheet, int fw, int fh, double scale) {
  SDL_Surface* src = SDL_ConvertSurfaceFormat(sheet, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!src) return nullptr;
  const int cols = src->w / fw, rows = src->h / fh;
  const int nw = static_cast<int>(std::lround(fw * scale)), nh = static_cast<int>(std::lround(fh * scale));
  SDL_Surface* dst = cols > 0 && rows > 0 && nw > 0 && nh > 0
                         ? SDL_CreateRGBSurfaceWithFormat(0, cols * nw, rows * nh, 32, SDL_PIXELFORMAT_ARGB8888)
                         : nullptr;
  if (dst) {
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        SDL_Rect from{c * fw, r * fh, fw, fh}, to{c * nw, r * nh, nw, nh};
        if (nw * 2 == fw && nh * 2 == fh) {
          halve(src, from, dst, to);
        } else {
          SDL_UnlockSurface(src);
          SDL_UnlockSurface(dst);
          SDL_SoftStretchLinear(src, &from, dst, &to);
          SDL_LockSurface(src);
          SDL_LockSurface(dst);
        }
      }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
  }
  SDL_FreeSurface(src);
  return dst;
}

}  // namespace

namespace {

// Decodes and resamples one sheet; safe to run on any thread.
SDL_Surface* decode_sheet(const Renderer::SheetRequest& r, std::string& error) {
  SDL_Surface* surf = IMG_Load(r.path.c_str());
  if (!surf) {
    error = r.path + ": " + IMG_GetError();
    return nullptr;
  }
  if (r.scale != 1) {
    SDL_Surface* scaled = r.frame_w > 0 && r.frame_h > 0 ? resample(surf, r.frame_w, r.frame_h, r.scale) : nullptr;
    SDL_FreeSurface(surf);
    if (!scaled) error = r.path + ": smaller than one frame, or cannot be resampled";
    surf = scaled;
  }
  return surf;
}

}  // namespace

SheetHandle SdlRenderer::load_sheet(const std::string& path, int frame_w, int frame_h, double scale,
                                    std::string& error) {
  std::vector<SheetHandle> h = load_sheets({SheetRequest{path, frame_w, frame_h, scale}}, error);
  return h.empty() ? 0 : h[0];
}

std::vector<SheetHandle> SdlRenderer::load_sheets(const std::vector<SheetRequest>& requests, std::string& error) {
  // Decoding the PNGs is most of the start-up: it runs on a few threads; the
  // textures are then made on this one.
  std::vector<SDL_Surface*> surfaces(requests.size(), nullptr);
  std::vector<std::string> errors(requests.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < requests.size();) surfaces[i] = decode_sheet(requests[i], errors[i]);
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) {
    pool.emplace_back([&work] {
      work();
      SDL_TLSCleanup();  // SDL keeps an error buffer per thread; a thread not its own must free it
    });
  }
  work();
  for (std::thread& t : pool) t.join();

  std::vector<SheetHandle> out;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SDL_Surface* surf = surfaces[i];
    if (!surf && error.empty()) error = errors[i];
    if (!surf || !error.empty()) {
      SDL_FreeSurface(surf);
      continue;
    }
    TexturePtr tex(SDL_CreateTextureFromSurface(impl_->renderer, surf));
    int w = surf->w, h = surf->h;
    SDL_FreeSurface(surf);
    if (!tex) {
      error = requests[i].path + ": " + SDL_GetError();
      continue;
    }
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
    impl_->sheets.push_back(Impl::Sheet{std::move(tex), w, h});
    out.push_back(static_cast<SheetHandle>(impl_->sheets.size()));
  }
  if (!error.empty()) return {};
  return out;
}

int SdlRenderer::sheet_width(SheetHandle s) const {
  return s > 0 && s <= static_cast<int>(impl_->sheets.size()) ? impl_->sheets[s - 1].w : 0;
}
int SdlRenderer::sheet_height(SheetHandle s) const {
  return s > 0 && s <= static_cast<int>(impl_->sheets.size()) ? impl_->sheets[s - 1].h : 0;
}

void SdlRenderer::draw_sheet(SheetHandle s, int sx, int sy, int sw, int sh, double cx, double cy, double w, double h,
                             double angle, double alpha) {
  if (s <= 0 || s > static_cast<int>(impl_->sheets.size()) || w == 0 || h == 0 || alpha <= 0) return;
  SDL_Texture* tex = impl_->sheets[s - 1].tex.get();
  SDL_Rect src{sx, sy, sw, sh};
  SDL_FRect dst{static_cast<float>(cx - std::fabs(w) / 2), static_cast<float>(cy - std::fabs(h) / 2),
                static_cast<float>(std::fabs(w)), static_cast<float>(std::fabs(h))};
  int flip = (w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (h < 0 ? SDL_FLIP_VERTICAL : 0);
  SDL_SetTextureAlphaMod(tex, to_byte(alpha));
  if (angle == 0 && flip == 0) {
    SDL_RenderCopyF(impl_->renderer, tex, &src, &dst);
  } else {
    SDL_RenderCopyExF(impl_->renderer, tex, &src, &dst, -angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
}

// --- text --------------------------------------------------------------------------

FontHandle SdlRenderer::load_font(const std::string& path, int size, std::string& error) {
  TTF_Font* f = TTF_OpenFont(path.c_str(), size);
  if (!f) {
    error = path + ": " + TTF_GetError();
    return 0;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  TTF_Font* raster = f;
  if (impl_->density != 1) {
    raster = TTF_OpenFont(path.c_str(), size * impl_->density);
    if (!raster) {
      error = path + ": " + TTF_GetError();
      TTF_CloseFont(f);
      return 0;
    }
    TTF_SetFontHinting(raster, TTF_HINTING_LIGHT);
  }
  impl_->fonts.push_back(f);
  impl_->raster_fonts.push_back(raster);
  if (impl_->smallest_font_size == 0 || size < impl_->smallest_font_size) impl_->smallest_font_size = size;
  return static_cast<FontHandle>(impl_->fonts.size());
}

int SdlRenderer::text_width(FontHandle fh, std::string_view text) {
  TTF_Font* f = impl_->font(fh);
  if (!f || text.empty()) return 0;
  std::string s(text);
  int w = 0, h = 0;
  TTF_SizeUTF8(f, s.c_str(), &w, &h);
  return w;
}

int SdlRenderer::line_height(FontHandle fh) {
  TTF_Font* f = impl_->font(fh);
  return f ? TTF_FontHeight(f) : 0;
}

void SdlRenderer::draw_text_line(FontHandle fh, std::string_view text, double x, double y, double xscale, double yscale,
                                 double angle, double px, double py, Color color, double alpha) {
  if (alpha <= 0 || xscale == 0 || yscale == 0) return;
  Impl::Line* line = impl_->line(fh, text);
  if (!line) return;
  double w = line->w * xscale / impl_->density, h = line->h * yscale / impl_->density;
  SDL_FRect dst{static_cast<float>(std::min(x, x + w)), static_cast<float>(std::min(y, y + h)),
                static_cast<float>(std::fabs(w)), static_cast<float>(std::fabs(h))};
  SDL_Texture* tex = line->tex.get();
  SDL_SetTextureColorMod(tex, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
  SDL_SetTextureAlphaMod(tex, to_byte(alpha));
  int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
  if (angle == 0 && flip == 0) {
    SDL_RenderCopyF(impl_->renderer, tex, nullptr, &dst);
  } else {
    SDL_FPoint centre{static_cast<float>(px - dst.x), static_cast<float>(py - dst.y)};
    SDL_RenderCopyExF(impl_->renderer, tex, nullptr, &dst, -angle, &centre, static_cast<SDL_RendererFlip>(flip));
  }
}

// --- canvases ----------------------------------------------------------------------

CanvasHandle SdlRenderer::create_canvas(int w, int h) {
  TexturePtr tex(SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   w * impl_->density, h * impl_->density));
  if (!tex) return 0;
  SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
  // Reuse a freed slot, so that a canvas re-created every time it is lost does not grow the table.
  for (std::size_t i = 0; i < impl_->canvases.size(); ++i) {
    if (!impl_->canvases[i].tex) {
      impl_->canvases[i] = Impl::Canvas{std::move(tex), w, h};
      return static_cast<CanvasHandle>(i + 1);
    }
  }
  impl_->canvases.push_back(Impl::Canvas{std::move(tex), w, h});
  return static_cast<CanvasHandle>(impl_->canvases.size());
}

void SdlRenderer::free_canvas(CanvasHandle c) {
  if (Impl::Canvas* cv = impl_->canvas(c)) cv->tex.reset();
}

bool SdlRenderer::canvas_alive(CanvasHandle c) const {
  return c > 0 && c <= static_cast<int>(impl_->canvases.size()) && impl_->canvases[c - 1].tex != nullptr;
}

void SdlRenderer::lose_canvases() {
  impl_->target(nullptr);
  for (Impl::Canvas& c : impl_->canvases) c.tex.reset();
}

void SdlRenderer::set_target(CanvasHandle c) {
  Impl::Canvas* cv = impl_->canvas(c);
  impl_->target(cv && cv->tex ? cv->tex.get() : nullptr);
}

void SdlRenderer::clear_target(Color color, double alpha) {
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(impl_->renderer, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, to_byte(alpha));
  SDL_RenderClear(impl_->renderer);
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::draw_canvas(CanvasHandle c, double x, double y, double alpha) {
  Impl::Canvas* cv = impl_->canvas(c);
  if (!cv || !cv->tex) return;
  SDL_FRect dst{static_cast<float>(x), static_cast<float>(y), static_cast<float>(cv->w), static_cast<float>(cv->h)};
  SDL_SetTextureAlphaMod(cv->tex.get(), to_byte(alpha));
  SDL_RenderCopyF(impl_->renderer, cv->tex.get(), nullptr, &dst);
}

// --- frames --------------------------------------------------------------------------

void SdlRenderer::begin_frame(Color bg) {
  ++impl_->frame;
  impl_->target(nullptr);
  SDL_SetRenderDrawColor(impl_->renderer, (bg >> 16) & 0xFF, (bg >> 8) & 0xFF, bg & 0xFF, 255);
  SDL_RenderClear(impl_->renderer);
}

void SdlRenderer::end_frame() {
  if (impl_->window) {
    SDL_SetRenderTarget(impl_->renderer, nullptr);
    SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(impl_->renderer);
    const ScreenMapping m = mapping();
    const SDL_Rect dst{m.left(), m.top(), m.width(), m.height()};
    SDL_RenderCopy(impl_->renderer, impl_->screen.get(), nullptr, &dst);
    SDL_RenderPresent(impl_->renderer);
  }
  // Lines not drawn for a few seconds are dropped.
  if (impl_->frame % 120 == 0) {
    for (auto it = impl_->lines.begin(); it != impl_->lines.end();) {
      it = impl_->frame - it->second.last_used > 300 ? impl_->lines.erase(it) : std::next(it);
    }
  }
}

bool SdlRenderer::screenshot(const std::string& path, std::string& error) {
  SDL_Surface* shot = impl_->surface;
  bool owned = false;
  if (!shot) {
    const int d = impl_->density;
    SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, kW * d, kH * d, 32, SDL_PIXELFORMAT_ARGB8888);
    shot = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!full || !shot) {
      error = SDL_GetError();
      SDL_FreeSurface(full);
      SDL_FreeSurface(shot);
      return false;
    }
    owned = true;
    SDL_SetRenderTarget(impl_->renderer, impl_->screen_target());
    SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, full->pixels, full->pitch);
    SDL_SoftStretchLinear(full, nullptr, shot, nullptr);
    SDL_FreeSurface(full);
  }
  MemorySink png;
  SDL_RWops* out = open_sink(png);
  const bool ok = out && IMG_SavePNG_RW(shot, out, 0) == 0;
  if (!ok) error = path + ": " + IMG_GetError();
  if (out) SDL_FreeRW(out);
  if (owned) SDL_FreeSurface(shot);
  return ok && write_file_whole(path, png.bytes, error);
}

}  // namespace tarot
