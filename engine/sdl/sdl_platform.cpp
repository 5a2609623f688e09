/*
 * Plays sounds through SDL_mixer, answers for the user's language and the date, and turns SDL's
 * event queue into touches, keys and window state. A sound loaded while the device is closed is
 * registered without data and stays silent, so opening comes before loading. Playing, stopping and
 * listing sounds rest on one test that asks the mixer what is sounding now, since sounds end by
 * themselves. The event pump keeps the finger that owns the touch in the caller's WindowState,
 * because a touch outlasts one call.
 */
#include "engine/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "engine/game.h"
#include "engine/locale.h"
#include "engine/sdl/desktop.h"
#include "engine/sdl/sdl_renderer.h"

namespace tarot {

// --- MixerAudio ----------------------------------------------------------------------

MixerAudio::MixerAudio() = default;

MixerAudio::~MixerAudio() {
  if (!open_) return;
  // Everything is halted before the data it plays is freed, and the device is closed last. At most
  // one of a sound's two pointers is set; both free calls accept null.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [name, s] : sounds_) {
    Mix_FreeChunk(s.chunk);
    Mix_FreeMusic(s.music);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = std::string("no audio device: ") + Mix_GetError();
    return false;
  }
  Mix_AllocateChannels(16);
  open_ = true;
  return true;
}

bool MixerAudio::load(const std::string& name, const std::string& path, double seconds, std::string& error) {
  if (!open_) {
    // Without a device the name is still registered, with no data, so loading succeeds and play()
    // returns early for it.
    sounds_[name] = Sound{};
    return true;
  }
  Sound s;
  // The music is decoded as it plays: decoding a minute of it whole would hold
  // up the start by a tenth of a second and ten megabytes.
  if (seconds >= kStreamedSeconds && !music_loaded_) {
    s.music = Mix_LoadMUS(path.c_str());
    // Only a successful load takes the single music slot; later long sounds are then decoded whole
    // as chunks.
    music_loaded_ = s.music != nullptr;
  } else {
    s.chunk = Mix_LoadWAV(path.c_str());
  }
  if (!s.chunk && !s.music) {
    error = path + ": " + Mix_GetError();
    return false;
  }
  sounds_[name] = s;
  return true;
}

void MixerAudio::play(const std::string& name, bool loop, int) {
  auto it = sounds_.find(name);
  if (it == sounds_.end() || (!it->second.chunk && !it->second.music)) return;
  // A sound already playing starts afresh; otherwise a second channel would play it too and the
  // first one's number would be lost.
  stop(name);
  if (it->second.music) {
    // The counts differ: music takes the number of plays, so 1 is once, while a channel takes the
    // repeats after the first, so 0 is once.
    Mix_PlayMusic(it->second.music, loop ? -1 : 1);
  } else {
    it->second.channel = Mix_PlayChannel(-1, it->second.chunk, loop ? -1 : 0);
  }
  // Numbers start at 1, so 0 means never played; playing() sorts by them.
  it->second.started = ++plays_;
}

bool MixerAudio::is_playing(const std::string& name) const {
  auto it = sounds_.find(name);
  if (it == sounds_.end()) return false;
  if (it->second.music) return it->second.started > 0 && Mix_PlayingMusic();
  if (it->second.channel < 0) return false;
  // A finished sound's channel may have been given to another: if this one ended on channel 3 and
  // a new one plays there, the channel is busy but holds a different chunk.
  return Mix_Playing(it->second.channel) && Mix_GetChunk(it->second.channel) == it->second.chunk;
}

void MixerAudio::stop(const std::string& name) {
  if (!is_playing(name)) return;
  // The lookup cannot miss, since is_playing() is true only for a registered name.
  const Sound& s = sounds_.find(name)->second;
  if (s.music) {
    Mix_HaltMusic();
  } else {
    Mix_HaltChannel(s.channel);
  }
}

void MixerAudio::set_gain(double gain) {
  // Kept as given, before clamping and even without a device, so gain() returns what was set.
  gain_ = gain;
  if (!open_) return;
  // The mixer counts volume from 0 to 128: a gain of 0.3 gives 38.4, rounded to 38, and 1.5 is
  // held at 128.
  const int volume = static_cast<int>(std::lround(std::clamp(gain, 0.0, 1.0) * MIX_MAX_VOLUME));
  Mix_MasterVolume(volume);
  Mix_VolumeMusic(volume);
}

void MixerAudio::pause(bool paused) {
  if (!open_) return;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

std::vector<std::string> MixerAudio::playing() const {
  std::vector<std::pair<std::uint64_t, std::string>> on;
  for (const auto& [name, s] : sounds_) {
    if (is_playing(name)) on.emplace_back(s.started, name);
  }
  // The start number comes first in each pair, so the names come out in the order they were last
  // started.
  std::sort(on.begin(), on.end());
  std::vector<std::string> out;
  for (auto& [t, n] : on) out.push_back(n);
  return out;
}

// --- SdlDevice --------------------------------------------------------------------------

SdlDevice::SdlDevice(DeviceOptions options, LogSink& log) : options_(std::move(options)), log_(log) {}

std::string SdlDevice::language() const {
  if (options_.language) return primary_language(*options_.language);
  // Every language the user prefers, in order: the desktop's LANGUAGE list,
  // which outranks the locale as it does for every program's messages, then
  // what SDL finds (the system's, or the browser's), then the locale itself.
  std::vector<std::string> preferred;
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      // "de:fr" gives "de", then "fr": with no colon left, substr takes all that remains and the
      // rest becomes empty, which ends the loop.
      const std::size_t colon = rest.find(':');
      preferred.emplace_back(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    for (const SDL_Locale* l = locales; l->language; ++l) preferred.push_back(l->language);
    SDL_free(locales);
  }
  // The first of these that is set and not empty decides alone, in the order the C library gives
  // them.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      preferred.push_back(v);
      break;
    }
  }
  return preferred_language(preferred);
}

Date SdlDevice::today() const {
  if (options_.date) return *options_.date;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The C library counts days of the year and months from 0 and years from 1900: 1 March 2024
  // arrives as 60, 2 and 124 and becomes 61, 3 and 2024.
  return Date{tm.tm_mday, tm.tm_yday + 1, tm.tm_mon + 1, tm.tm_year + 1900};
}

void SdlDevice::open_url(const std::string& url) {
  if (!is_web_address(url)) {
    log("open_url: refused, not an http or https address: " + url);
    return;
  }
  // Recorded in both modes, so opened_urls() lists the address headless too, where nothing is
  // opened.
  urls_.push_back(url);
  if (!options_.headless) SDL_OpenURL(url.c_str());
}

void SdlDevice::log(const std::string& line) { log_.write(line); }

std::optional<std::uint64_t> parse_seed(const std::string& text) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  std::uint64_t seed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
  // Twenty digits can still exceed 64 bits: 99999999999999999999 passes the length check and is
  // refused here as out of range.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return seed;
}

std::optional<Date> parse_date(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char extra = 0;
  // A fourth value read means text left over after the day, as in "2024-03-1x", so exactly three
  // are wanted.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &extra) != 3 || text[4] != '-' ||
      text[7] != '-') {
    return std::nullopt;
  }
  // sscanf skips spaces and accepts signs, so "2024-03- 5" and "2024-03-+5" get this far and are
  // refused here.
  if (!std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-'; })) {
    return std::nullopt;
  }
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes the table.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > days[m - 1]) return std::nullopt;
  // For 2024-03-01 this is 1 + 31 + 29 = 61, counted from 1 as today() does.
  int yday = d;
  for (int i = 0; i < m - 1; ++i) yday += days[i];
  return Date{d, yday, m, y};
}

// --- events -------------------------------------------------------------------------------

namespace {

// Tab and Shift+Tab move the keyboard's focus; Enter and Space, held, hold a
// touch on the focused button (engine/accessibility.h).
void key_to_focus(Game& game, const SDL_KeyboardEvent& k, bool down) {
  Accessibility& a = game.accessibility();
  switch (k.keysym.sym) {
    case SDLK_TAB:
      if (down) a.key_down((k.keysym.mod & KMOD_SHIFT) ? AccessKey::shift_tab : AccessKey::tab);
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      // A held key repeats its press; only the first counts, so the touch it holds is not begun
      // again. Tab has no such check and moves on with each repeat.
      if (k.repeat) break;
      if (down) {
        a.key_down(k.keysym.sym == SDLK_SPACE ? AccessKey::space : AccessKey::enter);
      } else {
        a.key_up(k.keysym.sym == SDLK_SPACE ? AccessKey::space : AccessKey::enter);
      }
      break;
    default: break;
  }
}

}  // namespace

void pump_events(SdlRenderer& r, Game& game, WindowState& window) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Taken per event: a resize earlier in the same batch moves the screen.
    const ScreenMapping m = r.mapping();
    ScreenPoint p;
    switch (e.type) {
      case SDL_QUIT: window.open = false; break;
      case SDL_WINDOWEVENT:
        r.window_changed();  // whatever happened to the window, show the screen afresh
        switch (e.window.event) {
          case SDL_WINDOWEVENT_HIDDEN:
          case SDL_WINDOWEVENT_MINIMIZED: window.visible = false; break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_EXPOSED: window.visible = true; break;
          default: break;
        }
        break;
      // A phone sends the app to the background and back.
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND: window.visible = false; break;
      case SDL_APP_DIDENTERFOREGROUND: window.visible = true; break;
      case SDL_MOUSEBUTTONDOWN:
        // SDL also reports a finger as a mouse with this id; those events are skipped, since the
        // finger events below handle it already.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          p = m.to_screen(e.button.x, e.button.y);
          game.input().touch_down(p.x, p.y);
        }
        break;
      case SDL_MOUSEMOTION:
        if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID) {
          p = m.to_screen(e.motion.x, e.motion.y);
          game.input().touch_move(p.x, p.y);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          p = m.to_screen(e.button.x, e.button.y);
          // touch_up() takes no position, so the touch is first moved to where the button was
          // released.
          game.input().touch_move(p.x, p.y);
          game.input().touch_up();
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Any other finger than the touch's own is ignored, as a second mouse would be.
        std::optional<std::int64_t>& owner = window.finger;
        if (e.type == SDL_FINGERDOWN) {
          if (owner) break;
          owner = e.tfinger.fingerId;
        } else if (!owner || *owner != e.tfinger.fingerId) {
          break;
        }
        // SDL gives finger positions as fractions of the window, not in pixels as for the mouse.
        p = m.fraction_to_screen(e.tfinger.x, e.tfinger.y);
        if (e.type == SDL_FINGERDOWN) game.input().touch_down(p.x, p.y);
        if (e.type == SDL_FINGERMOTION) game.input().touch_move(p.x, p.y);
        if (e.type == SDL_FINGERUP) {
          owner.reset();
          game.input().touch_move(p.x, p.y);
          game.input().touch_up();
        }
        break;
      }
      case SDL_KEYDOWN:
        if (toggles_full_screen(key_press(e))) {
          game.log(toggle_full_screen(r.window()) ? "window: full screen" : "window: back in its window");
          // The key is used up here, so Alt+Enter does not also press the focused button.
          break;
        }
        // Escape stays the back key in full screen too: F11 leaves it, as it entered.
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_BACKSPACE || e.key.keysym.sym == SDLK_ESCAPE ||
                              e.key.keysym.sym == SDLK_AC_BACK)) {
          game.input().press_back();
        }
        key_to_focus(game, e.key, true);
        break;
      case SDL_KEYUP: key_to_focus(game, e.key, false); break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET: game.drawing().lose_canvases(); break;
      default:
        if (is_raise_request(e)) {
          raise_window(r.window());
          game.log("window: raised for a second launch");
        }
        break;
    }
  }
}

}  // namespace tarot
