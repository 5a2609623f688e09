#include "engine/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <png.h>
#include <webp/decode.h>

#include <csetjmp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "engine/assets.h"
#include "engine/sdl/desktop.h"
#include "files/whole_file.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace tarot {
namespace {

constexpr int kW = 1024, kH = 600;

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// What a PNG or a lossless WebP picture (the browser build's) says of itself
// in its header, read without decoding it.
struct PictureHead {
  int w = 0, h = 0;
  bool webp = false;
  bool alpha = false;  // a WebP that says it has alpha (a PNG's is not looked for)
};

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
  // Pixels per screen pixel of the screen target and of canvases: the window's
  // letterbox decides it (ScreenMapping::density), again whenever the window
  // changes size, so a window made larger or full screen stays sharp; headless
  // draws at 1, exactly the screen.
  int density = 1;
  bool ttf_started = false;

  // A sheet is decoded in the background after load_sheets returns and becomes
  // a texture when it is done, or at once when a frame draws it first.
  struct Decoding {
    Renderer::SheetRequest request;
    std::atomic<int> state{0};  // 0 waiting, 1 being decoded, 2 decoded
    SDL_Surface* surface = nullptr;
    std::string error;
  };
  // A sheet decoded a slice at a time: a lossless WebP fed to libwebp's
  // incremental decoder a piece at a time, each row as it comes halved (when
  // the sheet is drawn at half its size) and copied into the texture. A sheet
  // cut into bands is decoded band after band, each as soon as it has arrived,
  // into the one texture. The pixels are those of a decoding in one go; any
  // other picture is decoded in one go and then copied into the texture a
  // slice at a time.
  struct Slices {
    bool begun = false;
    bool halve = false;
    // Decoded in one go once every band has arrived: not a lossless WebP to
    // slice, or refused by the incremental decoder (a decoding in one go then
    // names why).
    bool one_go = false;
    std::size_t band = 0;  // the band being decoded, or next
    int band_top = 0;      // its first row in the whole picture
    std::vector<std::uint8_t> file;  // its bytes
    std::size_t fed = 0;
    // The decoder keeps what it is given until it holds an eighth of the
    // picture, and then decodes what each piece holds; a smaller piece costs
    // more in all (it starts again from its last whole rows each time), but a
    // sixteenth of a small file of a large picture (the panel: 9 kB for
    // 1248 x 848) keeps each call short.
    static constexpr std::size_t kChunk = 16 << 10, kSmallestChunk = 1 << 10;
    std::size_t chunk = kChunk;
    WebPIDecoder* idec = nullptr;
    WEBP_CSP_MODE mode = MODE_RGBA;
    std::vector<std::uint32_t> full;  // the band at its own size, when halved
    int full_w = 0;
    SDL_Surface* out = nullptr;       // the sheet as drawn
    int rows = 0, uploaded = 0;       // rows of `out` complete, and in the texture
    bool decoded = false;
    TexturePtr tex;
    std::uint32_t tex_format = 0;
    std::vector<std::uint8_t> converted;  // a strip in the texture's format, when it is not the surface's
    bool opaque = false;
    std::string error;
    void end_band() {
      if (idec) WebPIDelete(idec);
      idec = nullptr;
      file = {};
      fed = 0;
    }
    ~Slices() {
      end_band();
      SDL_FreeSurface(out);
    }
  };
  struct Sheet {
    TexturePtr tex;
    int w = 0, h = 0;
    bool opaque = false;  // every pixel fully opaque: copied, not blended, when drawn at full opacity
    std::shared_ptr<Decoding> decoding;  // until it is a texture
    // The sheet as it was asked for, at the density of its loading; the game
    // knows its frames by that size (fw x fh) whatever the texture holds now.
    Renderer::SheetRequest request{};
    int load_density = 1;
    int fw = 1, fh = 1;
    int tex_fw = 1, tex_fh = 1;  // a frame in the texture's own pixels
    // Decoded again for a new density; the old texture is drawn until it is done.
    std::shared_ptr<Decoding> redecoding;
    int re_fw = 1, re_fh = 1;
    std::unique_ptr<Slices> slices;  // being decoded a slice at a time
    std::vector<PictureHead> heads;  // of its picture, or of its bands top to bottom
  };
  std::vector<Sheet> sheets{};  // handle = index + 1
  std::vector<std::shared_ptr<Decoding>> queue;  // what the decoding threads work through
  std::vector<std::thread> decoders;
  std::mutex decoded_mutex;
  std::condition_variable decoded;
  std::string sheet_error;  // the first sheet that turned out damaged when decoded
  std::atomic<bool> stopping{false};  // the renderer goes: decode nothing more
  std::function<bool(const std::string&)> not_arrived;  // a picture still on its way

  void decode(Decoding& d);
  // Live frames without threads (the browser, once its main menu shows): a
  // sheet is decoded and made a texture a slice at a time, a few milliseconds
  // of each animation callback, ahead of need or when a frame first draws it;
  // until it is whole a frame draws nothing of it, as of a picture still on
  // its way. Off, a sheet is decoded whole when first drawn, so scripts see
  // the same frames as the headless program.
  bool in_slices = false;
  double slice_spent_ms = 0;  // this callback's slicing so far
  static constexpr double kSliceBudgetMs = 4;
  // Advances sheet i's slices within what is left of the budget (all of it
  // with `whole`); true when it is done (a texture, or damaged).
  bool advance(std::size_t i, bool whole);
  void begin_slices(Sheet& sh);
  // Opens the decoder on the sheet's next band; false when it has not arrived
  // yet, or is not the picture its header said (then decoded in one go).
  bool start_band(Sheet& sh);
  void make_slices_texture(Slices& sl);
  // Whether sheet `r`'s first picture (all of them, with `all`) has arrived.
  bool arrived(const Renderer::SheetRequest& r, bool all) const;
  // Whether advance() can go on with a sheet in slices now, or waits for a band.
  bool can_go_on(const Sheet& sh) const;
  void work();
  // Starts the decoding threads over `queue`; false where there are none (the browser).
  bool start_decoders();
  // A texture of a decoded picture; null, with `error`, when it cannot be made.
  TexturePtr texture_of(SDL_Surface* surf, bool& opaque, std::string& error);
  // Draws at `d` pixels per screen pixel from the next frame on: a new screen
  // target and canvases, fonts rasterised at the new size, and the sheets
  // decoded again at it (in the background; until then the old ones serve).
  void set_density(int d);
  void adopt_redecoded(std::size_t i);
  // Sheet `i` is drawn: decoded again if the density changed since it was made.
  void want_density(std::size_t i);
  // Starts decoding the sheets wanted at the new density, when no thread is busy.
  void decode_wanted();
  std::vector<std::shared_ptr<Decoding>> wanted;
  void finish_decoders() {
    for (std::thread& t : decoders) t.join();
    decoders.clear();
    queue.clear();
  }
  // The texture of sheet `i`, decoding it here if no thread has begun it; null if damaged.
  SDL_Texture* ready(std::size_t i);
  // Makes textures of the sheets decoded so far.
  void adopt_decoded() {
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      if (sheets[i].decoding && sheets[i].decoding->state == 2) ready(i);
      if (sheets[i].redecoding && sheets[i].redecoding->state == 2) adopt_redecoded(i);
    }
    if (!decoders.empty() && std::all_of(queue.begin(), queue.end(), [](const auto& d) { return d->state == 2; })) {
      finish_decoders();  // no thread is kept idle once the pictures are in
    }
  }
  std::vector<TTF_Font*> fonts;       // measured at the screen's size
  std::vector<TTF_Font*> raster_fonts;  // rasterised at `density` times that size
  struct FontFile {
    std::string path;
    int size;
  };
  std::vector<FontFile> font_files;  // to rasterise them again at another density
  int smallest_font_size = 0;           // of those loaded, in screen pixels; 0 before any
  // One drawing call of a frame, kept so that a frame or a canvas whose calls
  // are the same as last time is not drawn again.
  struct Command {
    enum Kind : std::uint8_t { copy, clear, fill } kind = copy;
    SDL_Texture* tex = nullptr;
    bool whole = false;  // the whole texture, else `src`
    bool opaque = false;
    bool rotated = false;
    bool has_centre = false;
    int flip = 0;
    // Plain numbers rather than SDL's rectangles, so that the defaulted == compares them.
    int sx = 0, sy = 0, sw = 0, sh = 0;
    float dx = 0, dy = 0, dw = 0, dh = 0;
    double angle = 0;
    float centre_x = 0, centre_y = 0;
    Uint8 r = 255, g = 255, b = 255, a = 255;  // colour and opacity, or the clear colour
    std::uint64_t version = 0;                  // a canvas's content, when `tex` is one
    bool operator==(const Command&) const = default;
  };
  using Commands = std::vector<Command>;

  struct Canvas {
    TexturePtr tex;
    int w, h;
    Commands drawn;               // what its content was last drawn from
    bool reusable = false;        // `drawn` began with a clear, so the same calls give the same content
    std::uint64_t version = 0;    // counts the times the content was drawn
  };
  std::vector<Canvas> canvases;

  // Calls recorded for the current target; the screen's are drawn at the end
  // of the frame, a canvas's when drawing turns elsewhere.
  CanvasHandle recording = 0;
  Commands pending;        // the current canvas's
  Commands screen_calls;   // this frame's, for the screen
  Commands screen_drawn;   // the last frame's that was drawn
  std::size_t screen_done = 0;  // calls of screen_calls already drawn (a canvas redrawn after use)
  bool screen_valid = false;    // the screen target still holds screen_drawn
  bool present_again = false;   // the window lost its picture (exposed, resized): show the screen again
  std::uint64_t versions = 0;   // canvas contents drawn so far, to number each one

  struct Line {
    TexturePtr tex;
    int w, h;
    std::uint64_t last_used;
  };
  std::unordered_map<std::string, Line> lines;
  std::string line_key;
  std::uint64_t frame = 0;

  ~Impl() {
    stopping = true;  // a quick exit waits only for the sheets being decoded
    finish_decoders();
    for (Sheet& sh : sheets) {
      if (sh.decoding) SDL_FreeSurface(sh.decoding->surface);
      sh.slices.reset();
    }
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

  void run(const Command& c) {
    if (c.kind == Command::clear) {
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
      // A clear ignores the clip rectangle: within one it fills the rectangle.
      if (clip) {
        SDL_RenderFillRect(renderer, clip);
      } else {
        SDL_RenderClear(renderer);
      }
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      return;
    }
    if (c.kind == Command::fill) {
      const SDL_FRect rect{c.dx, c.dy, c.dw, c.dh};
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer, &rect);
      return;
    }
    SDL_SetTextureColorMod(c.tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(c.tex, c.a);
    SDL_SetTextureBlendMode(c.tex, c.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect src{c.sx, c.sy, c.sw, c.sh};
    const SDL_FRect dst{c.dx, c.dy, c.dw, c.dh};
    const SDL_FPoint centre{c.centre_x, c.centre_y};
    if (!c.rotated) {
      SDL_RenderCopyF(renderer, c.tex, c.whole ? nullptr : &src, &dst);
    } else {
      SDL_RenderCopyExF(renderer, c.tex, c.whole ? nullptr : &src, &dst, c.angle, c.has_centre ? &centre : nullptr,
                        static_cast<SDL_RendererFlip>(c.flip));
    }
  }

  // Whether `c` paints every pixel of the screen with opaque colour.
  static bool covers_screen(const Command& c) {
    return c.kind == Command::copy && c.opaque && c.a == 255 && !c.rotated && c.dx <= 0 && c.dy <= 0 &&
           c.dx + c.dw >= kW && c.dy + c.dh >= kH;
  }

  // Draws the screen's calls from `from` on; a clear that the next call paints
  // over entirely is left out.
  void run_screen(std::size_t from) {
    target(nullptr);
    if (clip) SDL_RenderSetClipRect(renderer, clip);
    for (std::size_t i = from; i < screen_calls.size(); ++i) {
      const Command& c = screen_calls[i];
      if (c.kind == Command::clear && i + 1 < screen_calls.size() && covers_screen(screen_calls[i + 1])) continue;
      run(c);
    }
    if (clip) SDL_RenderSetClipRect(renderer, nullptr);
  }

  // Where this frame's calls differ from the last frame's, in screen pixels:
  // a few rectangles around what moved, where it was and where it is. False
  // when the frame is better drawn whole (a different list of calls, a clear,
  // or changes over much of the screen).
  bool changed_areas(std::vector<SDL_Rect>& out) const;
  // Shows only `areas` of the screen target in a window drawn by the processor.
  void present_areas(const std::vector<SDL_Rect>& areas);
  const SDL_Rect* clip = nullptr;  // screen drawing is limited to it, when set
  int shown_at[4] = {-1, -1, -1, -1};  // the letterbox last shown: left, top, width, height
  bool software = false;           // the window's renderer is SDL's own, into the window's buffer

  void record(const Command& c) {
    if (recording) {
      pending.push_back(c);
    } else {
      screen_calls.push_back(c);
    }
  }

  // Draws what was recorded for the current canvas, unless the canvas holds it already.
  void finish_canvas() {
    const CanvasHandle h = recording;
    recording = 0;
    Canvas* cv = canvas(h);
    if (!cv || !cv->tex || pending.empty()) {
      pending.clear();
      return;
    }
    const bool from_clear = pending.front().kind == Command::clear;
    if (from_clear && cv->reusable && pending == cv->drawn) {
      pending.clear();
      return;
    }
    // The screen drew this canvas earlier in the frame: those calls must see
    // its content as it was, so they are drawn now.
    for (std::size_t i = screen_done; i < screen_calls.size(); ++i) {
      if (screen_calls[i].tex == cv->tex.get()) {
        run_screen(screen_done);
        screen_done = screen_calls.size();
        break;
      }
    }
    target(cv->tex.get());
    for (const Command& c : pending) run(c);
    cv->version = ++versions;
    cv->reusable = from_clear;
    cv->drawn.swap(pending);
    pending.clear();
  }

  // Directs drawing to `tex` (or the screen) in screen pixels.
  void target(SDL_Texture* tex) {
    SDL_SetRenderTarget(renderer, tex ? tex : screen_target());
    if (density != 1) SDL_RenderSetScale(renderer, static_cast<float>(density), static_cast<float>(density));
  }

  // Where a rectangle of the game's sheet pixels lies in the texture.
  static int to_texture(int v, int from, int to) { return from == to ? v : (v / from) * to + (v % from) * to / from; }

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

#ifdef __EMSCRIPTEN__
namespace {
const SdlRenderer* page_renderer = nullptr;  // the one a page shows, for its tests
}  // namespace

// Pixels drawn per screen pixel now, for the page's tests; 0 before the window.
extern "C" EMSCRIPTEN_KEEPALIVE int tarot_density() { return page_renderer ? page_renderer->density() : 0; }
#endif

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
#ifdef __EMSCRIPTEN__
  if (impl_->window) page_renderer = this;
#endif
}
SdlRenderer::~SdlRenderer() {
#ifdef __EMSCRIPTEN__
  if (page_renderer == this) page_renderer = nullptr;
#endif
}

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

namespace {

// Whether the renderer's OpenGL is a software rasteriser (Mesa's llvmpipe,
// softpipe), as on a machine without a graphics driver or under Xvfb.
bool drawn_by_the_processor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string ? get_string(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!name) return false;
  const std::string n(reinterpret_cast<const char*>(name));
  return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
         n.find("Software") != std::string::npos;
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::windowed(const std::string& title, std::string& error) {
  auto impl = std::make_unique<Impl>();
  if (!start_ttf(*impl, error)) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // As large as the display allows, up to the screen's own size: a window that
  // opened larger than a small display would leave its buttons off it.
  WindowSize size{kW, kH};
#ifndef __EMSCRIPTEN__
  SDL_Rect area;
  float ddpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) != 0) ddpi = 0;
  if (SDL_GetDisplayUsableBounds(0, &area) == 0) {
    const WindowSize fits = opening_window_size({area.w, area.h}, ddpi);
    if (fits.w > 0) size = fits;
  }
#endif
  impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
#ifndef __EMSCRIPTEN__
  fit_window_to_display(impl->window);  // less its frame, now that it has one
#endif
  // The density the window's letterbox has the pixels for; chosen again
  // whenever the window changes size (begin_frame).
  int pw = kW, ph = kH, ww = kW, wh = kH;
  SDL_GetWindowSizeInPixels(impl->window, &pw, &ph);
  SDL_GetWindowSize(impl->window, &ww, &wh);
  impl->density = ScreenMapping::fit(pw, ph, ww, wh).density();
#ifdef __EMSCRIPTEN__
  // SDL's software renderer draws a browser's canvas at its CSS size, into a
  // corner of a canvas of device pixels; WebGL fills it at every ratio.
  const bool accelerated_only = true;
#else
  const bool accelerated_only = pw != ww || ph != wh;
#endif
  // At density 1 the frames are small and mostly unchanged: SDL's software
  // renderer draws them on one core and starts at once, where a graphics
  // driver first builds its context. At 2 a graphics card earns its keep,
  // unless its OpenGL is emulated on the processor. SDL_RENDER_DRIVER, when
  // set, decides instead.
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if ((asked && *asked) || impl->density > 1 || accelerated_only) {
    impl->renderer = SDL_CreateRenderer(impl->window, -1,
                                        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (impl->renderer && !(asked && *asked) && !accelerated_only && drawn_by_the_processor(impl->renderer)) {
      SDL_DestroyRenderer(impl->renderer);
      impl->renderer = nullptr;
    }
  }
  if (!impl->renderer) {
    // Straight into the window's own buffer, not through an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!impl->renderer) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  impl->software = SDL_GetRendererInfo(impl->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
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

void SdlRenderer::window_changed() { impl_->present_again = true; }
void SdlRenderer::redraw_next_frame() { impl_->screen_valid = false; }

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

// The average of four pixels, colour weighted by opacity so that transparent
// neighbours do not darken the edges; as ARGB8888.
struct FourPixels {
  std::uint32_t a = 0, r = 0, g = 0, b = 0;
  void add(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha) {
    a += alpha;
    r += red * alpha;
    g += green * alpha;
    b += blue * alpha;
  }
  std::uint32_t average() const { return a > 0 ? ((a + 2) / 4) << 24 | (r / a) << 16 | (g / a) << 8 | (b / a) : 0; }
};

// Halves a frame: each pixel the average of four.
void halve(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to) {
  for (int y = 0; y < to.h; ++y) {
    for (int x = 0; x < to.w; ++x) {
      FourPixels four;
      for (int dy = 0; dy < 2; ++dy) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                                 (from.y + 2 * y + dy) * src->pitch);
        for (int dx = 0; dx < 2; ++dx) {
          const std::uint32_t p = row[from.x + 2 * x + dx];
          four.add((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24);
        }
      }
      auto* drow = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + (to.y + y) * dst->pitch);
      drow[to.x + x] = four.average();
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

bool fully_opaque(SDL_Surface* s) {
  if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) return true;
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;  // not worth a conversion to find out
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if ((row[x] >> 24) != 0xFF) return false;
    }
  }
  return true;
}

// A sheet made at twice the size it is drawn at, decoded two rows at a time
// and each block of four pixels averaged as halve() does, so that neither the
// full-size picture nor a converted copy of it is ever held (the card sheet
// alone would be 58 MB twice over). Null when the file is not a plain
// 8-bit-or-less, non-interlaced PNG: the caller then takes the general path.
SDL_Surface* decode_halved(const Renderer::SheetRequest& r) {
  const int nw = static_cast<int>(std::lround(r.frame_w * r.scale));
  const int nh = static_cast<int>(std::lround(r.frame_h * r.scale));
  if (nw * 2 != r.frame_w || nh * 2 != r.frame_h) return nullptr;
  // Everything a failure must release lives here, out of reach of longjmp's
  // rules on locals changed after setjmp.
  struct Reading {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    SDL_Surface* out = nullptr;
    std::vector<png_byte> rows;
    ~Reading() {
      png_destroy_read_struct(&png, &info, nullptr);
      if (file) std::fclose(file);
      SDL_FreeSurface(out);
    }
  };
  auto rd = std::make_unique<Reading>();
  rd->file = std::fopen(r.path.c_str(), "rb");
  if (!rd->file) return nullptr;
  png_byte signature[8];
  if (std::fread(signature, 1, 8, rd->file) != 8 || png_sig_cmp(signature, 0, 8) != 0) return nullptr;  // a WebP
  rd->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, [](png_structp, png_const_charp) {});
  rd->info = rd->png ? png_create_info_struct(rd->png) : nullptr;
  if (!rd->png || !rd->info) return nullptr;
  if (setjmp(png_jmpbuf(rd->png))) return nullptr;  // a damaged picture: the general path names it
  png_init_io(rd->png, rd->file);
  png_set_sig_bytes(rd->png, 8);
  png_read_info(rd->png, rd->info);
  const png_uint_32 w = png_get_image_width(rd->png, rd->info), h = png_get_image_height(rd->png, rd->info);
  if (png_get_interlace_type(rd->png, rd->info) != PNG_INTERLACE_NONE || png_get_bit_depth(rd->png, rd->info) > 8) {
    return nullptr;
  }
  // Whatever the PNG holds becomes 8-bit R, G, B, A, as SDL_image reads it.
  png_set_expand(rd->png);
  png_set_gray_to_rgb(rd->png);
  png_set_add_alpha(rd->png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(rd->png, rd->info);
  const int cols = static_cast<int>(w) / r.frame_w, frame_rows = static_cast<int>(h) / r.frame_h;
  if (cols <= 0 || frame_rows <= 0) return nullptr;
  rd->out = SDL_CreateRGBSurfaceWithFormat(0, cols * nw, frame_rows * nh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!rd->out) return nullptr;
  rd->rows.resize(static_cast<std::size_t>(w) * 4 * 2);
  png_bytep row_ptrs[2] = {rd->rows.data(), rd->rows.data() + static_cast<std::size_t>(w) * 4};
  SDL_Surface* out = rd->out;
  for (int y = 0; y < out->h; ++y) {
    png_read_row(rd->png, row_ptrs[0], nullptr);
    png_read_row(rd->png, row_ptrs[1], nullptr);
    auto* drow = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < out->w; ++x) {
      FourPixels four;
      for (png_bytep row : row_ptrs) {
        for (int dx = 0; dx < 2; ++dx) {
          const png_byte* p = row + (2 * x + dx) * 4;
          four.add(p[0], p[1], p[2], p[3]);
        }
      }
      drow[x] = four.average();
    }
  }
  // The rest of the picture, past the last whole frame, is not needed.
  rd->out = nullptr;
  return out;
}

// A sheet's bands decoded and stacked into one picture, in the format SDL_image
// gives each of them, or RGBA where they differ (one band with alpha, another
// without): the pixels and the format of the same picture in one file.
SDL_Surface* stack_bands(const Renderer::SheetRequest& r, std::string& error) {
  struct Bands {
    std::vector<SDL_Surface*> each;
    ~Bands() {
      for (SDL_Surface* s : each) SDL_FreeSurface(s);
    }
  } bands;
  int h = 0;
  for (std::size_t i = 0; i <= r.below.size(); ++i) {
    const std::string& path = i == 0 ? r.path : r.below[i - 1];
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
      error = shown(path) + ": " + shown(IMG_GetError());
      return nullptr;
    }
    bands.each.push_back(s);
    if (s->w != bands.each[0]->w) {
      error = shown(path) + ": not as wide as the band above it";
      return nullptr;
    }
    h += s->h;
  }
  std::uint32_t format = bands.each[0]->format->format;
  for (SDL_Surface* s : bands.each) {
    if (s->format->format != format || SDL_ISPIXELFORMAT_INDEXED(format)) format = SDL_PIXELFORMAT_RGBA32;
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, bands.each[0]->w, h, SDL_BITSPERPIXEL(format), format);
  if (!out) {
    error = shown(r.path) + ": " + shown(SDL_GetError());
    return nullptr;
  }
  const std::size_t row_bytes = static_cast<std::size_t>(out->w) * out->format->BytesPerPixel;
  int y = 0;
  for (SDL_Surface*& s : bands.each) {
    if (s->format->format != format) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, format, 0);
      if (!converted) {
        SDL_FreeSurface(out);
        error = shown(r.path) + ": " + shown(SDL_GetError());
        return nullptr;
      }
      SDL_FreeSurface(s);
      s = converted;
    }
    for (int row = 0; row < s->h; ++row, ++y) {
      std::memcpy(static_cast<std::uint8_t*>(out->pixels) + static_cast<std::size_t>(y) * out->pitch,
                  static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(row) * s->pitch, row_bytes);
    }
  }
  return out;
}

// Decodes and resamples one sheet; safe to run on any thread.
SDL_Surface* decode_sheet(const Renderer::SheetRequest& r, std::string& error) {
  if (r.scale != 1 && r.below.empty()) {
    if (SDL_Surface* halved = decode_halved(r)) return halved;
  }
  SDL_Surface* surf = r.below.empty() ? IMG_Load(r.path.c_str()) : stack_bands(r, error);
  if (!surf) {
    if (r.below.empty()) error = shown(r.path) + ": " + shown(IMG_GetError());
    return nullptr;
  }
  if (r.scale != 1) {
    SDL_Surface* scaled = r.frame_w > 0 && r.frame_h > 0 ? resample(surf, r.frame_w, r.frame_h, r.scale) : nullptr;
    SDL_FreeSurface(surf);
    if (!scaled) error = shown(r.path) + ": smaller than one frame, or cannot be resampled";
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

namespace {

// "" when the picture's header is within the bounds of engine/assets.h, else why not.
std::string read_head(const std::string& path, PictureHead& out) {
  std::string why;
  if (!is_regular_file(path, why)) return why;
  unsigned char head[30] = {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  const ssize_t got = fd >= 0 ? ::read(fd, head, sizeof head) : -1;
  if (fd >= 0) ::close(fd);
  std::uint32_t uw = 0, uh = 0;
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got >= 24 && std::memcmp(head, signature, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0) {
    auto be = [&](int at) {
      return static_cast<std::uint32_t>(head[at]) << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
    };
    uw = be(16);
    uh = be(20);
  } else if (got >= 30 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0) {
    auto le = [&](int at, int bytes) {
      std::uint32_t v = 0;
      for (int i = bytes - 1; i >= 0; --i) v = v << 8 | head[at + i];
      return v;
    };
    if (std::memcmp(head + 12, "VP8L", 4) == 0 && head[20] == 0x2F) {
      const std::uint32_t bits = le(21, 4);
      uw = (bits & 0x3FFF) + 1;
      uh = ((bits >> 14) & 0x3FFF) + 1;
      out.alpha = (bits >> 28) & 1;
    } else if (std::memcmp(head + 12, "VP8X", 4) == 0) {
      uw = le(24, 3) + 1;
      uh = le(27, 3) + 1;
      out.alpha = (head[20] & 0x10) != 0;
    }
    out.webp = uw != 0;
  }
  if (uw == 0 || uh == 0) return "not a PNG or WebP picture";
  if (uw > static_cast<std::uint32_t>(kMaxPictureSide) || uh > static_cast<std::uint32_t>(kMaxPictureSide) ||
      static_cast<std::int64_t>(uw) * uh > kMaxPicturePixels) {
    return std::to_string(uw) + " x " + std::to_string(uh) + " pixels, more than a picture may have (" +
           std::to_string(kMaxPictureSide) + " a side, " + std::to_string(kMaxPicturePixels >> 20) + " M in all)";
  }
  out.w = static_cast<int>(uw);
  out.h = static_cast<int>(uh);
  return "";
}

// The headers of a sheet's pictures, top to bottom, and its size: its
// picture's, or its bands' stacked. "" when each header is sound, the bands
// are as wide as one another and the sheet is within the bounds of a picture;
// else why not, naming the file at fault.
std::string read_heads(const Renderer::SheetRequest& r, std::vector<PictureHead>& heads, int& w, int& h) {
  heads.assign(1 + r.below.size(), PictureHead{});
  std::int64_t total = 0;
  for (std::size_t i = 0; i < heads.size(); ++i) {
    const std::string& path = i == 0 ? r.path : r.below[i - 1];
    if (const std::string why = read_head(path, heads[i]); !why.empty()) return shown(path) + ": " + why;
    if (heads[i].w != heads[0].w) {
      return shown(path) + ": " + std::to_string(heads[i].w) + " pixels wide, where the band above it is " +
             std::to_string(heads[0].w);
    }
    total += heads[i].h;
  }
  if (total > kMaxPictureSide || total * heads[0].w > kMaxPicturePixels) {
    return shown(r.path) + ": with the bands below it " + std::to_string(heads[0].w) + " x " + std::to_string(total) +
           " pixels, more than a picture may have (" + std::to_string(kMaxPictureSide) + " a side, " +
           std::to_string(kMaxPicturePixels >> 20) + " M in all)";
  }
  w = heads[0].w;
  h = static_cast<int>(total);
  return "";
}

}  // namespace

void SdlRenderer::Impl::decode(Decoding& d) {
  std::string error;
  SDL_Surface* surface = decode_sheet(d.request, error);
  std::lock_guard<std::mutex> lock(decoded_mutex);
  d.surface = surface;
  d.error = std::move(error);
  d.state = 2;
  decoded.notify_all();
}

void SdlRenderer::Impl::work() {
  for (const std::shared_ptr<Decoding>& d : queue) {
    if (stopping) break;
    int waiting = 0;
    if (d->state.compare_exchange_strong(waiting, 1)) decode(*d);
  }
  SDL_TLSCleanup();  // SDL keeps an error buffer per thread; a thread not its own must free it
}

SDL_Texture* SdlRenderer::Impl::ready(std::size_t i) {
  Sheet& sh = sheets[i];
  if (!sh.decoding) return sh.tex.get();
  Decoding& d = *sh.decoding;
  // In slices a sheet begins with its top band; in one go it waits for all of them.
  if (d.state == 0 && !arrived(d.request, !in_slices)) return nullptr;
  if (sh.slices || (in_slices && d.state == 0)) {
    if (!sh.slices) {
      int idle = 0;
      if (!d.state.compare_exchange_strong(idle, 1)) return ready(i);  // a thread took it meanwhile
      sh.slices = std::make_unique<Slices>();
    }
    // Live, it is drawn once it is whole; otherwise (a script) it is made whole now.
    advance(i, !in_slices);
    return sh.slices ? nullptr : sh.tex.get();
  }
  int idle = 0;
  if (d.state.compare_exchange_strong(idle, 1)) {
    decode(d);
  } else {
    std::unique_lock<std::mutex> lock(decoded_mutex);
    decoded.wait(lock, [&] { return d.state == 2; });
  }
  SDL_Surface* surf = d.surface;
  d.surface = nullptr;
  std::string error = d.error;
  sh.tex = surf ? texture_of(surf, sh.opaque, error) : nullptr;
  if (!sh.tex && sheet_error.empty()) sheet_error = error;
  sh.decoding.reset();
  return sh.tex.get();
}

namespace {

double now_ms() {
  return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The file's bytes; empty when it cannot be read (a decoding in one go then says why).
std::vector<std::uint8_t> file_bytes(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  std::uint8_t piece[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof piece, f)) > 0) bytes.insert(bytes.end(), piece, piece + got);
  if (std::ferror(f)) bytes.clear();
  std::fclose(f);
  return bytes;
}

// The format SDL_CreateTextureFromSurface gives a texture of `s`: its own if
// the renderer has it, else the first with alpha if it has alpha, or without.
std::uint32_t texture_format(SDL_Renderer* renderer, const SDL_Surface* s) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.num_texture_formats == 0) return s->format->format;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
    if (info.texture_formats[i] == s->format->format) return s->format->format;
  }
  const bool alpha = s->format->Amask != 0;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
    const Uint32 f = info.texture_formats[i];
    if (!SDL_ISPIXELFORMAT_FOURCC(f) && SDL_ISPIXELFORMAT_ALPHA(f) == alpha) return f;
  }
  return info.texture_formats[0];
}

bool is_webp(const std::vector<std::uint8_t>& f) {
  return f.size() >= 16 && std::memcmp(f.data(), "RIFF", 4) == 0 && std::memcmp(f.data() + 8, "WEBP", 4) == 0;
}

}  // namespace

bool SdlRenderer::Impl::arrived(const Renderer::SheetRequest& r, bool all) const {
  if (!not_arrived) return true;
  if (not_arrived(r.path)) return false;
  return !all || std::none_of(r.below.begin(), r.below.end(), not_arrived);
}

bool SdlRenderer::Impl::can_go_on(const Sheet& sh) const {
  const Slices& sl = *sh.slices;
  const Renderer::SheetRequest& r = sh.decoding->request;
  if (!sl.begun) return arrived(r, false);
  if (sl.one_go && !sl.decoded) return arrived(r, true);
  if (sl.decoded || sl.idec || !not_arrived) return true;
  return !not_arrived(sl.band == 0 ? r.path : r.below[sl.band - 1]);
}

void SdlRenderer::Impl::begin_slices(Sheet& sh) {
  Slices& sl = *sh.slices;
  const Renderer::SheetRequest& r = sh.decoding->request;
  sl.begun = true;
  const bool exact_half = r.scale != 1 && r.frame_w > 0 && r.frame_h > 0 &&
                          std::lround(r.frame_w * r.scale) * 2 == r.frame_w &&
                          std::lround(r.frame_h * r.scale) * 2 == r.frame_h;
  // Halved, each pair of rows lies within one band: every band but the last has an even height.
  bool sliceable = r.scale == 1 || exact_half;
  bool alpha = false;
  for (std::size_t b = 0; b < sh.heads.size(); ++b) {
    sliceable = sliceable && sh.heads[b].webp && (!exact_half || b + 1 == sh.heads.size() || sh.heads[b].h % 2 == 0);
    alpha = alpha || sh.heads[b].alpha;
  }
  sl.one_go = !sliceable;
  if (sl.one_go) return;
  sl.halve = exact_half;
  sl.full_w = sh.heads[0].w;
  if (sl.halve) {
    sl.out = SDL_CreateRGBSurfaceWithFormat(0, sh.w, sh.h, 32, SDL_PIXELFORMAT_ARGB8888);
    sl.mode = MODE_BGRA;
  } else {
    // In the surface SDL_image would make of the picture in one file, so that the texture is the same.
    sl.out = SDL_CreateRGBSurfaceWithFormat(0, sh.w, sh.h, alpha ? 32 : 24,
                                            alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    sl.mode = alpha ? MODE_RGBA : MODE_RGB;
  }
  // As a decoding in one go finds: opaque when it has no alpha at all, or,
  // halved, when no pixel is transparent (checked as the rows come).
  sl.opaque = sl.halve || !alpha;
  if (!sl.out) sl.error = shown(r.path) + ": " + shown(SDL_GetError());
  make_slices_texture(sl);
}

void SdlRenderer::Impl::make_slices_texture(Slices& sl) {
  if (!sl.out) return;
  sl.tex_format = texture_format(renderer, sl.out);
  sl.tex.reset(SDL_CreateTexture(renderer, sl.tex_format, SDL_TEXTUREACCESS_STATIC, sl.out->w, sl.out->h));
  if (sl.tex) {
    SDL_SetTextureBlendMode(sl.tex.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sl.tex.get(), SDL_ScaleModeLinear);
  } else {
    sl.error = std::string("cannot make a texture: ") + SDL_GetError();
  }
}

bool SdlRenderer::Impl::start_band(Sheet& sh) {
  Slices& sl = *sh.slices;
  const Renderer::SheetRequest& r = sh.decoding->request;
  const std::string& path = sl.band == 0 ? r.path : r.below[sl.band - 1];
  if (not_arrived && not_arrived(path)) return false;
  const PictureHead& head = sh.heads[sl.band];
  sl.file = file_bytes(path);
  WebPBitstreamFeatures features;
  // The file as its header said when the sheet was loaded, or refused.
  if (sl.file.empty() || !is_webp(sl.file) ||
      WebPGetFeatures(sl.file.data(), sl.file.size(), &features) != VP8_STATUS_OK || features.width != sl.full_w ||
      features.height != head.h) {
    sl.one_go = true;
    return false;
  }
  sl.fed = 0;
  sl.chunk = std::clamp(sl.file.size() / 16, Slices::kSmallestChunk, Slices::kChunk);
  if (sl.halve) {
    sl.full.resize(static_cast<std::size_t>(head.w) * head.h);
    sl.idec = WebPINewRGB(sl.mode, reinterpret_cast<std::uint8_t*>(sl.full.data()), sl.full.size() * 4, head.w * 4);
  } else {
    std::uint8_t* rows = static_cast<std::uint8_t*>(sl.out->pixels) + static_cast<std::size_t>(sl.band_top) * sl.out->pitch;
    sl.idec = WebPINewRGB(sl.mode, rows, static_cast<std::size_t>(sl.out->pitch) * head.h, sl.out->pitch);
  }
  if (!sl.idec) sl.one_go = true;
  return sl.idec != nullptr;
}

bool SdlRenderer::Impl::advance(std::size_t i, bool whole) {
  Sheet& sh = sheets[i];
  Slices& sl = *sh.slices;
  const Renderer::SheetRequest& r = sh.decoding->request;
  const double start = now_ms();
  auto time_left = [&] { return whole || slice_spent_ms + (now_ms() - start) < kSliceBudgetMs; };
  if (!whole && slice_spent_ms >= kSliceBudgetMs) return false;
  if (!sl.begun) begin_slices(sh);
  // To the end of each band, past the last whole frame too: a picture damaged
  // there is refused, as a decoding in one go refuses it.
  for (;;) {
    if (sl.one_go && !sl.decoded) {
      // The whole picture at once, once its bands are all there; then up in strips.
      if (!arrived(r, true)) break;
      sl.end_band();
      sl.full = {};
      sl.tex.reset();
      SDL_FreeSurface(sl.out);
      sl.out = decode_sheet(r, sl.error);
      sl.decoded = true;
      sl.rows = sl.uploaded = 0;
      if (!sl.out) break;
      sl.rows = sl.out->h;
      sl.opaque = fully_opaque(sl.out);
      make_slices_texture(sl);
    }
    if (!sl.tex || (sl.decoded && sl.uploaded == sl.out->h)) break;
    if (!sl.decoded) {
      if (!sl.idec && !start_band(sh)) {
        if (sl.one_go) continue;  // refused
        break;                    // not arrived yet
      }
      const int band_h = sh.heads[sl.band].h;
      const std::size_t n = std::min(sl.chunk, sl.file.size() - sl.fed);
      const VP8StatusCode status = WebPIAppend(sl.idec, sl.file.data() + sl.fed, n);
      sl.fed += n;
      int last_y = 0;
      WebPIDecGetRGB(sl.idec, &last_y, nullptr, nullptr, nullptr);
      const bool band_done = status == VP8_STATUS_OK;
      if ((!band_done && (status != VP8_STATUS_SUSPENDED || sl.fed == sl.file.size())) ||
          (band_done && last_y != band_h)) {
        sl.one_go = true;  // damaged: a decoding in one go names why
        continue;
      }
      const int top = sl.band_top;
      const int upto = std::min(sl.out->h, sl.halve ? (top + last_y) / 2 : top + last_y);
      for (; sl.rows < upto; ++sl.rows) {
        if (!sl.halve) continue;  // decoded in place
        auto* drow = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(sl.out->pixels) + sl.rows * sl.out->pitch);
        const std::uint32_t* above = sl.full.data() + static_cast<std::size_t>(2 * sl.rows - top) * sl.full_w;
        const std::uint32_t* under = above + sl.full_w;
        for (int x = 0; x < sl.out->w; ++x) {
          FourPixels four;
          for (const std::uint32_t p : {above[2 * x], above[2 * x + 1], under[2 * x], under[2 * x + 1]}) {
            four.add((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24);
          }
          drow[x] = four.average();
          if ((drow[x] >> 24) != 0xFF) sl.opaque = false;
        }
      }
      if (band_done) {
        sl.end_band();
        sl.band_top += band_h;
        if (++sl.band == sh.heads.size()) {
          sl.decoded = true;
          sl.full = {};
        }
      }
    }
    if (sl.rows > sl.uploaded) {
      constexpr int kStripRows = 64;  // a picture decoded in one go goes up in strips
      const int upto = std::min(sl.rows, sl.uploaded + kStripRows);
      const SDL_Rect strip{0, sl.uploaded, sl.out->w, upto - sl.uploaded};
      const void* rows = static_cast<std::uint8_t*>(sl.out->pixels) + sl.uploaded * sl.out->pitch;
      int pitch = sl.out->pitch;
      if (sl.tex_format != sl.out->format->format) {
        pitch = sl.out->w * SDL_BYTESPERPIXEL(sl.tex_format);
        sl.converted.resize(static_cast<std::size_t>(pitch) * strip.h);
        SDL_ConvertPixels(strip.w, strip.h, sl.out->format->format, rows, sl.out->pitch, sl.tex_format,
                          sl.converted.data(), pitch);
        rows = sl.converted.data();
      }
      SDL_UpdateTexture(sl.tex.get(), &strip, rows, pitch);
      sl.uploaded = upto;
    }
    if (!time_left()) break;
  }
  slice_spent_ms += now_ms() - start;
  // Whole, or not to be had: damaged, or no texture for it.
  const bool done = (sl.decoded && (!sl.tex || sl.uploaded == sl.out->h)) || (!sl.one_go && !sl.tex);
  if (!done) return false;
  if (sl.tex) {
    sh.tex = std::move(sl.tex);
    sh.opaque = sl.opaque;
  } else if (sheet_error.empty()) {
    sheet_error = sl.error.empty() ? shown(r.path) + ": cannot be decoded" : sl.error;
  }
  sh.decoding->state = 2;
  sh.decoding.reset();
  sh.slices.reset();
  screen_valid = false;  // a new texture may take a freed one's address
  return true;
}

TexturePtr SdlRenderer::Impl::texture_of(SDL_Surface* surf, bool& opaque, std::string& error) {
  opaque = fully_opaque(surf);
  TexturePtr tex(SDL_CreateTextureFromSurface(renderer, surf));
  if (tex) {
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
  } else {
    error = std::string("cannot make a texture: ") + SDL_GetError();
  }
  SDL_FreeSurface(surf);  // no decoded copy is kept once it is a texture
  return tex;
}

void SdlRenderer::Impl::adopt_redecoded(std::size_t i) {
  Sheet& sh = sheets[i];
  Decoding& d = *sh.redecoding;
  SDL_Surface* surf = d.surface;
  d.surface = nullptr;
  std::string error;
  bool opaque = false;
  // A picture that cannot be had at the new density keeps the one it has.
  if (TexturePtr tex = surf ? texture_of(surf, opaque, error) : nullptr) {
    sh.tex = std::move(tex);
    sh.opaque = opaque;
    sh.tex_fw = sh.re_fw;
    sh.tex_fh = sh.re_fh;
    screen_valid = false;  // a new texture may take a freed one's address
  }
  sh.redecoding.reset();
}

bool SdlRenderer::Impl::start_decoders() {
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u) - 1;
  try {
    for (unsigned t = 0; t < std::max(threads, 1u); ++t) decoders.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // No threads here (the browser build has none).
  }
  return !decoders.empty();
}

void SdlRenderer::Impl::set_density(int d) {
  TexturePtr target_tex(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW * d, kH * d));
  if (!target_tex) return;  // no memory for it: the old density goes on
  SDL_SetTextureScaleMode(target_tex.get(), SDL_ScaleModeLinear);
  std::vector<TTF_Font*> raster;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    TTF_Font* f = d == 1 ? fonts[i] : TTF_OpenFont(font_files[i].path.c_str(), font_files[i].size * d);
    if (!f) {
      for (std::size_t j = 0; j < raster.size(); ++j) {
        if (raster[j] != fonts[j]) TTF_CloseFont(raster[j]);
      }
      return;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    raster.push_back(f);
  }
  lines.clear();
  for (std::size_t i = 0; i < raster_fonts.size(); ++i) {
    if (raster_fonts[i] != fonts[i]) TTF_CloseFont(raster_fonts[i]);
  }
  raster_fonts.swap(raster);
  screen = std::move(target_tex);
  density = d;
  // A canvas keeps its handle; its owner draws its content every frame, and
  // the content no longer matches what it was drawn from.
  for (Canvas& c : canvases) {
    if (!c.tex) continue;
    c.tex.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, c.w * d, c.h * d));
    if (c.tex) SDL_SetTextureBlendMode(c.tex.get(), SDL_BLENDMODE_BLEND);
    c.drawn.clear();
    c.reusable = false;
    c.version = ++versions;
  }
  screen_valid = false;
  screen_drawn.clear();
  present_again = true;

  // The pictures are decoded again at the new density as frames draw them
  // (want_density), so that only those in use take the memory it costs.
}

void SdlRenderer::Impl::want_density(std::size_t i) {
  Sheet& sh = sheets[i];
  if (sh.redecoding || !sh.tex) return;
  const double scale = sh.request.scale * density / sh.load_density;
  const int fw = std::max(1, static_cast<int>(std::lround(sh.request.frame_w * scale)));
  const int fh = std::max(1, static_cast<int>(std::lround(sh.request.frame_h * scale)));
  if (fw == sh.tex_fw && fh == sh.tex_fh) return;
  auto re = std::make_shared<Decoding>();
  re->request = sh.request;
  re->request.scale = scale;
  sh.redecoding = re;
  sh.re_fw = fw;
  sh.re_fh = fh;
  wanted.push_back(re);
}

void SdlRenderer::Impl::decode_wanted() {
  // The threads take a new list only once they are done with the last one.
  if (wanted.empty() || !decoders.empty()) return;
  queue.swap(wanted);
  wanted.clear();
  if (start_decoders()) return;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    if (!sheets[i].redecoding) continue;
    if (sheets[i].redecoding->state == 0) decode(*sheets[i].redecoding);
    adopt_redecoded(i);
  }
  queue.clear();
}

std::vector<SheetHandle> SdlRenderer::load_sheets(const std::vector<SheetRequest>& requests, std::string& error) {
  // Decoding the pictures is most of the start-up, and the first frames need
  // few of them: here only their headers are read, for their sizes and to
  // refuse a file that is not a picture; a few threads then decode them in
  // the background, and a frame that draws one before it is done waits for
  // that one alone, so every run draws the same frames.
  impl_->finish_decoders();
  std::vector<Impl::Sheet> added;
  std::int64_t all_pixels = 0;
  for (const Impl::Sheet& sh : impl_->sheets) all_pixels += static_cast<std::int64_t>(sh.w) * sh.h;
  for (const SheetRequest& r : requests) {
    int w = 0, h = 0;
    std::vector<PictureHead> heads;
    if (const std::string why = read_heads(r, heads, w, h); !why.empty()) {
      error = why;
      return {};
    }
    if (r.scale != 1) {
      const int cols = r.frame_w > 0 ? w / r.frame_w : 0, rows = r.frame_h > 0 ? h / r.frame_h : 0;
      const double nw = std::round(r.frame_w * r.scale), nh = std::round(r.frame_h * r.scale);
      if (cols <= 0 || rows <= 0 || !(nw >= 1) || !(nh >= 1)) {
        error = shown(r.path) + ": smaller than one frame, or cannot be resampled";
        return {};
      }
      // Counted in doubles before anything is made: a density far from the
      // picture's own would otherwise ask for gigabytes.
      if (cols * nw * rows * nh > static_cast<double>(kMaxSheetPixels)) {
        error = shown(r.path) + ": resampled to the screen's density it would be " +
                std::to_string(static_cast<long long>(cols * nw)) + " x " +
                std::to_string(static_cast<long long>(rows * nh)) + " pixels, more than the " +
                std::to_string(kMaxSheetPixels >> 20) + " M a sheet may have (see its density)";
        return {};
      }
      w = cols * static_cast<int>(nw);
      h = rows * static_cast<int>(nh);
    }
    all_pixels += static_cast<std::int64_t>(w) * h;
    if (all_pixels > kMaxAllSheetsPixels) {
      error = shown(r.path) + ": the pictures together would be more than the " +
              std::to_string(kMaxAllSheetsPixels >> 20) + " M pixels all sheets may have";
      return {};
    }
    auto d = std::make_shared<Impl::Decoding>();
    d->request = r;
    Impl::Sheet sh;
    sh.w = w;
    sh.h = h;
    sh.heads = std::move(heads);
    sh.decoding = d;
    sh.request = r;
    sh.load_density = impl_->density;
    sh.fw = sh.tex_fw = r.scale != 1 ? static_cast<int>(std::lround(r.frame_w * r.scale)) : std::max(r.frame_w, 1);
    sh.fh = sh.tex_fh = r.scale != 1 ? static_cast<int>(std::lround(r.frame_h * r.scale)) : std::max(r.frame_h, 1);
    added.push_back(std::move(sh));
  }
  std::vector<SheetHandle> out;
  for (Impl::Sheet& sh : added) {
    impl_->queue.push_back(sh.decoding);
    impl_->sheets.push_back(std::move(sh));
    out.push_back(static_cast<SheetHandle>(impl_->sheets.size()));
  }
  // Without threads (the browser) each picture is decoded when a frame first
  // draws it, as a frame that outruns the threads does.
  if (!impl_->in_slices) impl_->start_decoders();
  return out;
}

std::string SdlRenderer::damaged_sheet() const { return impl_->sheet_error; }

std::string SdlRenderer::check_sheets() {
  for (std::size_t i = 0; i < impl_->sheets.size(); ++i) {
    Impl::Sheet& sh = impl_->sheets[i];
    // A sheet still waiting for a band is checked once it has them all.
    if (sh.slices && !impl_->advance(i, true)) continue;
    if (!sh.decoding) continue;
    Impl::Decoding& d = *sh.decoding;
    int waiting = 0;
    if (d.state.compare_exchange_strong(waiting, 1)) {
      impl_->decode(d);
    } else {
      std::unique_lock<std::mutex> lock(impl_->decoded_mutex);
      impl_->decoded.wait(lock, [&] { return d.state == 2; });
    }
    if (!d.surface && impl_->sheet_error.empty()) impl_->sheet_error = d.error;
  }
  return impl_->sheet_error;
}

void SdlRenderer::decode_in_slices(bool on) {
  if (!on) {
    for (std::size_t i = 0; i < impl_->sheets.size(); ++i) {
      if (impl_->sheets[i].slices) impl_->advance(i, true);
    }
  }
  impl_->in_slices = on;
}

void SdlRenderer::decode_ahead() {
  Impl& m = *impl_;
  if (m.in_slices) {
    // The sheet a frame is waiting for first, else the next one here, in the
    // order they were loaded.
    // A sheet waiting for a band that has not arrived waits its turn.
    std::size_t next = m.sheets.size();
    for (std::size_t i = 0; i < m.sheets.size() && next == m.sheets.size(); ++i) {
      if (m.sheets[i].slices && m.can_go_on(m.sheets[i])) next = i;
    }
    for (std::size_t i = 0; i < m.sheets.size() && next == m.sheets.size(); ++i) {
      const Impl::Sheet& sh = m.sheets[i];
      if (sh.decoding && sh.decoding->state == 0 && m.arrived(sh.decoding->request, false)) next = i;
    }
    if (next < m.sheets.size() && m.slice_spent_ms < Impl::kSliceBudgetMs) {
      if (!m.sheets[next].slices) {
        int idle = 0;
        if (m.sheets[next].decoding->state.compare_exchange_strong(idle, 1)) {
          m.sheets[next].slices = std::make_unique<Impl::Slices>();
        }
      }
      if (m.sheets[next].slices) m.advance(next, false);
    }
  }
  m.slice_spent_ms = 0;
}

bool SdlRenderer::decoding_arrived() const {
  const Impl& m = *impl_;
  if (!m.sheet_error.empty()) return false;
  return std::any_of(m.sheets.begin(), m.sheets.end(), [&m](const Impl::Sheet& sh) {
    return sh.decoding && m.arrived(sh.decoding->request, true);
  });
}

void SdlRenderer::set_waiting_check(std::function<bool(const std::string& path)> waiting) {
  impl_->not_arrived = std::move(waiting);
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
  SDL_Texture* tex = impl_->ready(static_cast<std::size_t>(s - 1));
  if (!tex) return;
  impl_->want_density(static_cast<std::size_t>(s - 1));
  const Impl::Sheet& sheet = impl_->sheets[s - 1];
  Impl::Command c;
  c.tex = tex;
  c.opaque = sheet.opaque;
  c.sx = Impl::to_texture(sx, sheet.fw, sheet.tex_fw);
  c.sy = Impl::to_texture(sy, sheet.fh, sheet.tex_fh);
  c.sw = Impl::to_texture(sw, sheet.fw, sheet.tex_fw);
  c.sh = Impl::to_texture(sh, sheet.fh, sheet.tex_fh);
  c.dx = static_cast<float>(cx - std::fabs(w) / 2);
  c.dy = static_cast<float>(cy - std::fabs(h) / 2);
  c.dw = static_cast<float>(std::fabs(w));
  c.dh = static_cast<float>(std::fabs(h));
  c.flip = (w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (h < 0 ? SDL_FLIP_VERTICAL : 0);
  c.rotated = angle != 0 || c.flip != 0;
  c.angle = -angle;
  c.a = to_byte(alpha);
  impl_->record(c);
}

// --- text --------------------------------------------------------------------------

FontHandle SdlRenderer::load_font(const std::string& path, int size, std::string& error) {
  TTF_Font* f = TTF_OpenFont(path.c_str(), size);
  if (!f) {
    error = shown(path) + ": " + shown(TTF_GetError());
    return 0;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  TTF_Font* raster = f;
  if (impl_->density != 1) {
    raster = TTF_OpenFont(path.c_str(), size * impl_->density);
    if (!raster) {
      error = shown(path) + ": " + shown(TTF_GetError());
      TTF_CloseFont(f);
      return 0;
    }
    TTF_SetFontHinting(raster, TTF_HINTING_LIGHT);
  }
  impl_->fonts.push_back(f);
  impl_->raster_fonts.push_back(raster);
  impl_->font_files.push_back({path, size});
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
  Impl::Command c;
  c.tex = line->tex.get();
  c.whole = true;
  c.dx = dst.x;
  c.dy = dst.y;
  c.dw = dst.w;
  c.dh = dst.h;
  c.r = (color >> 16) & 0xFF;
  c.g = (color >> 8) & 0xFF;
  c.b = color & 0xFF;
  c.a = to_byte(alpha);
  c.flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
  if (angle != 0 || c.flip != 0) {
    c.rotated = true;
    c.has_centre = true;
    c.angle = -angle;
    c.centre_x = static_cast<float>(px - dst.x);
    c.centre_y = static_cast<float>(py - dst.y);
  }
  impl_->record(c);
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
      impl_->canvases[i] = Impl::Canvas{std::move(tex), w, h, {}, false, 0};
      return static_cast<CanvasHandle>(i + 1);
    }
  }
  impl_->canvases.push_back(Impl::Canvas{std::move(tex), w, h, {}, false, 0});
  return static_cast<CanvasHandle>(impl_->canvases.size());
}

void SdlRenderer::free_canvas(CanvasHandle c) {
  if (c == impl_->recording) impl_->finish_canvas();
  Impl::Canvas* cv = impl_->canvas(c);
  if (!cv || !cv->tex) return;
  // The screen's calls of this frame may still draw it: draw them first.
  impl_->run_screen(impl_->screen_done);
  impl_->screen_done = impl_->screen_calls.size();
  impl_->screen_valid = false;
  *cv = Impl::Canvas{};
}

bool SdlRenderer::canvas_alive(CanvasHandle c) const {
  return c > 0 && c <= static_cast<int>(impl_->canvases.size()) && impl_->canvases[c - 1].tex != nullptr;
}

void SdlRenderer::lose_canvases() {
  impl_->recording = 0;
  impl_->pending.clear();
  impl_->run_screen(impl_->screen_done);
  impl_->screen_done = impl_->screen_calls.size();
  impl_->screen_valid = false;
  for (Impl::Canvas& c : impl_->canvases) c = Impl::Canvas{};
}

void SdlRenderer::set_target(CanvasHandle c) {
  if (impl_->recording) impl_->finish_canvas();
  Impl::Canvas* cv = impl_->canvas(c);
  if (cv && cv->tex) impl_->recording = c;
}

void SdlRenderer::clear_target(Color color, double alpha) {
  Impl::Command c;
  c.kind = Impl::Command::clear;
  c.r = (color >> 16) & 0xFF;
  c.g = (color >> 8) & 0xFF;
  c.b = color & 0xFF;
  c.a = to_byte(alpha);
  impl_->record(c);
}

void SdlRenderer::draw_canvas(CanvasHandle h, double x, double y, double alpha) {
  Impl::Canvas* cv = impl_->canvas(h);
  if (!cv || !cv->tex) return;
  Impl::Command c;
  c.tex = cv->tex.get();
  c.whole = true;
  c.dx = static_cast<float>(x);
  c.dy = static_cast<float>(y);
  c.dw = static_cast<float>(cv->w);
  c.dh = static_cast<float>(cv->h);
  c.a = to_byte(alpha);
  c.version = cv->version;
  impl_->record(c);
}

void SdlRenderer::fill_rect(double x, double y, double w, double h, Color color, double alpha) {
  if (w <= 0 || h <= 0 || alpha <= 0) return;
  Impl::Command c;
  c.kind = Impl::Command::fill;
  c.dx = static_cast<float>(x);
  c.dy = static_cast<float>(y);
  c.dw = static_cast<float>(w);
  c.dh = static_cast<float>(h);
  c.r = (color >> 16) & 0xFF;
  c.g = (color >> 8) & 0xFF;
  c.b = color & 0xFF;
  c.a = to_byte(alpha);
  impl_->record(c);
}

// --- frames --------------------------------------------------------------------------

void SdlRenderer::begin_frame(Color bg) {
  ++impl_->frame;
  if (impl_->window) {
    const ScreenMapping m = mapping();
    if (m.density() != impl_->density) impl_->set_density(m.density());
    // A canvas resized by the page shows nothing until drawn again, even
    // before the window's event says so (a browser page driven by a script).
    const int shape[] = {m.left(), m.top(), m.width(), m.height()};
    if (!std::equal(std::begin(shape), std::end(shape), impl_->shown_at)) {
      std::copy(std::begin(shape), std::end(shape), impl_->shown_at);
      impl_->present_again = true;
    }
  }
  impl_->adopt_decoded();
  impl_->decode_wanted();
  impl_->recording = 0;
  impl_->pending.clear();
  impl_->screen_calls.clear();
  impl_->screen_done = 0;
  Impl::Command clear;
  clear.kind = Impl::Command::clear;
  clear.r = (bg >> 16) & 0xFF;
  clear.g = (bg >> 8) & 0xFF;
  clear.b = bg & 0xFF;
  impl_->screen_calls.push_back(clear);
}

void SdlRenderer::end_frame() {
  Impl& m = *impl_;
  if (m.recording) m.finish_canvas();
  // A frame drawn from the same calls as the last one is the same picture:
  // nothing is drawn or presented, so a screen at rest costs next to nothing.
  const bool same = m.screen_done == 0 && m.screen_valid && m.screen_calls == m.screen_drawn;
  // Where only a little moved (a turning logo, pulsing buttons), a window drawn
  // by the processor draws and shows only that: the rest of the picture stands.
  std::vector<SDL_Rect> areas;
  const bool partial = !same && m.window && m.software && m.screen_valid && m.screen_done == 0 && !m.present_again &&
                       m.changed_areas(areas);
  if (!same) {
    if (partial) {
      for (const SDL_Rect& a : areas) {
        m.clip = &a;
        m.run_screen(0);
      }
      m.clip = nullptr;
    } else {
      m.run_screen(m.screen_done);
    }
    m.screen_drawn.swap(m.screen_calls);
    m.screen_valid = m.screen_done == 0;
  }
  if (partial) {
    m.present_areas(areas);
  } else if (m.window && (!same || m.present_again)) {
    m.present_again = false;
    SDL_SetRenderTarget(m.renderer, nullptr);
    SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
    SDL_RenderClear(m.renderer);
    const ScreenMapping map = mapping();
    const SDL_Rect dst{map.left(), map.top(), map.width(), map.height()};
    SDL_RenderCopy(m.renderer, m.screen.get(), nullptr, &dst);
    SDL_RenderPresent(m.renderer);
  }
  m.screen_calls.clear();
  m.screen_done = 0;
  // Lines not drawn for a few seconds are dropped. A new line may then take a
  // dropped one's address, so recorded calls no longer say what was drawn.
  if (impl_->frame % 120 == 0) {
    bool dropped = false;
    for (auto it = impl_->lines.begin(); it != impl_->lines.end();) {
      if (impl_->frame - it->second.last_used > 300) {
        it = impl_->lines.erase(it);
        dropped = true;
      } else {
        ++it;
      }
    }
    if (dropped) {
      impl_->screen_valid = false;
      for (Impl::Canvas& c : impl_->canvases) c.reusable = false;
    }
  }
}

bool SdlRenderer::Impl::changed_areas(std::vector<SDL_Rect>& out) const {
  if (screen_calls.size() != screen_drawn.size()) return false;
  constexpr int kMargin = 2;  // the linear filter reaches a pixel beyond an edge
  auto bounds = [](const Command& c, SDL_Rect& r) {
    if (c.kind == Command::clear) return false;
    double x0 = c.dx, y0 = c.dy, x1 = c.dx + c.dw, y1 = c.dy + c.dh;
    if (c.rotated) {
      // Whatever the angle, the picture stays within this circle round its pivot.
      const double px = c.has_centre ? c.dx + c.centre_x : c.dx + c.dw / 2;
      const double py = c.has_centre ? c.dy + c.centre_y : c.dy + c.dh / 2;
      const double rx = std::max(std::fabs(px - x0), std::fabs(x1 - px)), ry = std::max(std::fabs(py - y0), std::fabs(y1 - py));
      const double radius = std::hypot(rx, ry);
      x0 = px - radius;
      x1 = px + radius;
      y0 = py - radius;
      y1 = py + radius;
    }
    const int l = std::max(0, static_cast<int>(std::floor(x0)) - kMargin);
    const int t = std::max(0, static_cast<int>(std::floor(y0)) - kMargin);
    const int r_ = std::min(kW, static_cast<int>(std::ceil(x1)) + kMargin);
    const int b = std::min(kH, static_cast<int>(std::ceil(y1)) + kMargin);
    r = SDL_Rect{l, t, std::max(0, r_ - l), std::max(0, b - t)};
    return true;
  };
  std::vector<SDL_Rect> rects;
  for (std::size_t i = 0; i < screen_calls.size(); ++i) {
    if (screen_calls[i] == screen_drawn[i]) continue;
    SDL_Rect now, before;
    if (!bounds(screen_calls[i], now) || !bounds(screen_drawn[i], before)) return false;
    if (!SDL_RectEmpty(&now)) rects.push_back(now);
    if (!SDL_RectEmpty(&before)) rects.push_back(before);
  }
  // Overlapping rectangles become one, until none overlap.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        if (SDL_HasIntersection(&rects[i], &rects[j])) {
          SDL_UnionRect(&rects[i], &rects[j], &rects[i]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
  long area = 0;
  for (const SDL_Rect& r : rects) area += static_cast<long>(r.w) * r.h;
  // Each rectangle runs the frame's calls again; past a few, or over half the
  // screen, one whole frame is cheaper.
  if (rects.size() > 6 || area * 2 > static_cast<long>(kW) * kH) return false;
  out = std::move(rects);
  return true;
}

namespace {

// The window pixel near `from` (searching away from the picture's inside by
// `dir`) whose place in the screen target is nearest a whole pixel, so that a
// part of the picture scaled on its own samples as the whole picture did.
int aligned_edge(int from, int dir, int origin, double target_per_window, int lo, int hi) {
  int best = from;
  double best_error = 1;
  for (int i = 0; i < 32; ++i) {
    const int w = std::clamp(from + dir * i, lo, hi);
    const double t = (w - origin) * target_per_window;
    const double error = std::fabs(t - std::round(t));
    if (error < best_error - 1e-9) {
      best = w;
      best_error = error;
    }
  }
  return best;
}

}  // namespace

void SdlRenderer::Impl::present_areas(const std::vector<SDL_Rect>& areas) {
  SDL_SetRenderTarget(renderer, nullptr);
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  if (SDL_GetRendererOutputSize(renderer, &pw, &ph) != 0) {
    pw = ww;
    ph = wh;
  }
  const ScreenMapping m = ScreenMapping::fit(pw, ph, ww, wh);
  const double kx = static_cast<double>(kW * density) / m.width(), ky = static_cast<double>(kH * density) / m.height();
  std::vector<SDL_Rect> shown;
  for (const SDL_Rect& a : areas) {
    const double sx = static_cast<double>(m.width()) / kW, sy = static_cast<double>(m.height()) / kH;
    const int right = m.left() + m.width(), bottom = m.top() + m.height();
    const int x0 = aligned_edge(static_cast<int>(std::floor(m.left() + a.x * sx)), -1, m.left(), kx, m.left(), right);
    const int x1 = aligned_edge(static_cast<int>(std::ceil(m.left() + (a.x + a.w) * sx)), 1, m.left(), kx, m.left(), right);
    const int y0 = aligned_edge(static_cast<int>(std::floor(m.top() + a.y * sy)), -1, m.top(), ky, m.top(), bottom);
    const int y1 = aligned_edge(static_cast<int>(std::ceil(m.top() + (a.y + a.h) * sy)), 1, m.top(), ky, m.top(), bottom);
    if (x1 <= x0 || y1 <= y0) continue;
    const int tx0 = static_cast<int>(std::lround((x0 - m.left()) * kx)), tx1 = static_cast<int>(std::lround((x1 - m.left()) * kx));
    const int ty0 = static_cast<int>(std::lround((y0 - m.top()) * ky)), ty1 = static_cast<int>(std::lround((y1 - m.top()) * ky));
    const SDL_Rect src{tx0, ty0, tx1 - tx0, ty1 - ty0};
    const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderCopy(renderer, screen.get(), &src, &dst);
    shown.push_back(dst);
  }
  SDL_RenderFlush(renderer);
  // The software renderer draws into the window's own buffer: only these parts
  // of it go to the display.
  if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window, shown.data(), static_cast<int>(shown.size()));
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
  if (!ok) error = shown(path) + ": " + shown(IMG_GetError());
  if (out) SDL_FreeRW(out);
  if (owned) SDL_FreeSurface(shot);
  return ok && write_file_whole(path, png.bytes, error);
}

}  // namespace tarot
