// What a desktop expects of the window: full screen on F11 and Alt+Enter, a
// minimum size that keeps the smallest text readable, the program's icon, and
// one copy per user and display (a second launch raises the first window).
#pragma once

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace tarot {

// --- full screen --------------------------------------------------------------------

// A key as the full-screen rule sees it; the SDL event is translated in one place.
enum class DesktopKey { f11, enter, other };
struct KeyPress {
  DesktopKey key = DesktopKey::other;
  bool alt = false, ctrl = false, shift = false, gui = false;  // lock keys do not count
  bool repeat = false;                                         // held down, the system repeating it
};

// F11 alone, or Alt with Enter (either Enter key, either Alt), switches full
// screen; any other modifier keeps the chord free for the desktop, and a held
// key switches once, not at the repeat rate.
bool toggles_full_screen(const KeyPress& key);

// Translates a key-down event; DesktopKey::other for anything that is not one.
KeyPress key_press(const SDL_Event& key_down);

// Desktop full screen (the screen keeps its letterbox) or back to the window it
// was. True when the window is full screen afterwards.
bool toggle_full_screen(SDL_Window* window);

// --- size and icon --------------------------------------------------------------------

struct WindowSize {
  int w = 0, h = 0;
};

// Below this many pixels to the em, text set in the app's faces (a book face for
// the card texts) loses its serifs and counters to blur: the floor for reading
// whole paragraphs, not just a label.
inline constexpr double kSmallestReadableTextPx = 12;

// The dots per inch a desktop assumes of a plain display; a display counts as
// dense from ScreenMapping::kDenseScale times that.
inline constexpr double kDesktopDpi = 96;

// The smallest window, in points, in which text drawn at `smallest_text_px`
// screen pixels still gets kSmallestReadableTextPx: the screen is letterboxed, so
// both sides must keep that scale. Never larger than the screen itself; no
// limit ({0, 0}) when there is no text.
WindowSize minimum_window_size(double smallest_text_px);

// The size a window opens at, in points: the largest that fits `usable` (the
// display's area less its panels, and less the window's frame) and keeps the
// screen's shape, but no larger than the screen itself unless the display has
// a dots-per-inch figure above the desktop's 96, where
// a 1024 x 600 window would look small. {0, 0} for an unknown display.
WindowSize opening_window_size(WindowSize usable, double dpi);

// Keeps `window` from shrinking below minimum_window_size(smallest_text_px).
void set_minimum_window_size(SDL_Window* window, double smallest_text_px);

// Resizes and centres a just-created `window` to opening_window_size() of its
// display, once its frame is known; leaves it alone when the display says nothing.
void fit_window_to_display(SDL_Window* window);

// Gives `window` the program's icon from the asset folder. False, with `error`,
// when the picture cannot be read; the window keeps the desktop's default.
bool set_window_icon(SDL_Window* window, const std::string& assets_dir, std::string& error);

// --- one copy -------------------------------------------------------------------------

// One copy of the program per user and display. The first copy holds a lock and
// listens on a socket, both in the user's own runtime folder; a later copy finds
// the lock taken, asks the first over the socket to raise its window, and ends.
// Only a peer of the same user is heard, and only the one request it knows.
class SingleInstance {
 public:
  enum class Role {
    first,         // this copy runs and answers later ones
    other_raised,  // another copy runs and was asked to come to the front: end now
    alone,         // no safe place for the lock, or the other copy does not answer: run unchecked
  };
  struct Claim {
    Role role = Role::alone;
    std::unique_ptr<SingleInstance> instance;  // set for Role::first
    std::string note;                          // why, for Role::alone; for the debug log
  };

  // `runtime_dir` is $XDG_RUNTIME_DIR: it must be an absolute folder of this user
  // that nobody else may enter, or the check is skipped. `session` names the
  // display, so that each display keeps its own copy. `on_raise` runs on the
  // listener's own thread for each request of a later copy, so it must be
  // thread-safe (the platform posts an event).
  static Claim claim(const std::string& runtime_dir, const std::string& session, std::function<void()> on_raise);

  // Stops listening and removes the socket; the lock goes with the process.
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 private:
  struct Listener;
  explicit SingleInstance(std::unique_ptr<Listener> listener);
  std::unique_ptr<Listener> listener_;
};

// The session name claim() wants for this process: the display SDL will open.
std::string display_session();

// The event the listener posts; true for it. Registered on first use.
bool is_raise_request(const SDL_Event& event);
// Posts a raise request into SDL's queue; safe from any thread.
void post_raise_request();
// Brings `window` back on screen, restored and in front.
void raise_window(SDL_Window* window);

}  // namespace tarot
