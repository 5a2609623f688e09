#include "engine/sdl/desktop.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

#include "engine/game.h"
#include "engine/screen_mapping.h"
#include "files/whole_file.h"

namespace tarot {

// --- full screen --------------------------------------------------------------------

bool toggles_full_screen(const KeyPress& k) {
  if (k.repeat || k.ctrl || k.shift || k.gui) return false;
  return (k.key == DesktopKey::f11 && !k.alt) || (k.key == DesktopKey::enter && k.alt);
}

KeyPress key_press(const SDL_Event& e) {
  KeyPress k;
  const SDL_Keycode sym = e.key.keysym.sym;
  if (sym == SDLK_F11) k.key = DesktopKey::f11;
  if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) k.key = DesktopKey::enter;
  const Uint16 mod = e.key.keysym.mod;
  k.alt = mod & KMOD_ALT;
  k.ctrl = mod & KMOD_CTRL;
  k.shift = mod & KMOD_SHIFT;
  k.gui = mod & KMOD_GUI;
  k.repeat = e.key.repeat != 0;
  return k;
}

bool toggle_full_screen(SDL_Window* window) {
  if (!window) return false;
  const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
  // Desktop full screen keeps the display's mode: no flicker, no mode switch,
  // and the screen is letterboxed into it like into any window.
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return full;
  return !full;
}

// --- size and icon --------------------------------------------------------------------

WindowSize minimum_window_size(double smallest_text_px) {
  if (smallest_text_px <= 0) return {};
  const double scale = std::min(1.0, kSmallestReadableTextPx / smallest_text_px);
  return {static_cast<int>(std::ceil(kScreenWidth * scale)), static_cast<int>(std::ceil(kScreenHeight * scale))};
}

void set_minimum_window_size(SDL_Window* window, double smallest_text_px) {
  if (!window || smallest_text_px <= 0) return;
  // Window sizes are in points, not pixels: on a high-density display a point
  // is several pixels, and readability is about the size a person sees.
  const WindowSize min = minimum_window_size(smallest_text_px);
  SDL_SetWindowMinimumSize(window, min.w, min.h);
}

WindowSize opening_window_size(WindowSize usable, double dpi) {
  if (usable.w <= 0 || usable.h <= 0) return {};
  // A dense display (a laptop's 200 dpi panel without desktop scaling) gets
  // the window a person would see on a plain one.
  const double largest = ScreenMapping::density_for_scale(dpi / kDesktopDpi) > 1 ? dpi / kDesktopDpi : 1.0;
  const double scale = std::min({largest, static_cast<double>(usable.w) / kScreenWidth,
                                 static_cast<double>(usable.h) / kScreenHeight});
  return {std::max(1, static_cast<int>(std::floor(kScreenWidth * scale + 1e-9))),
          std::max(1, static_cast<int>(std::floor(kScreenHeight * scale + 1e-9)))};
}

void fit_window_to_display(SDL_Window* window) {
  if (!window) return;
  const int display = SDL_GetWindowDisplayIndex(window);
  SDL_Rect area;
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0) return;
  float ddpi = 0;
  if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) ddpi = 0;
  // The frame (title bar, borders) is known once a window manager has framed
  // the window; without one there is none.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  const WindowSize size = opening_window_size({area.w - left - right, area.h - top - bottom}, ddpi);
  if (size.w <= 0) return;
  SDL_SetWindowSize(window, size.w, size.h);
  SDL_SetWindowPosition(window, area.x + left + (area.w - left - right - size.w) / 2,
                        area.y + top + (area.h - top - bottom - size.h) / 2);
}

namespace {

// One of the asset generator's icon set: large enough for a task switcher on a
// high-density display, small enough to hand to the window system once.
constexpr const char* kWindowIcon = "icons/tarot-128.png";

}  // namespace

bool set_window_icon(SDL_Window* window, const std::string& assets_dir, std::string& error) {
  if (!window) return true;
  const std::string path = (std::filesystem::path(assets_dir) / kWindowIcon).string();
  // A pipe or a device in its place would hold the start for ever.
  if (std::string why; !is_regular_file(path, why)) return error = shown(path) + ": " + why, false;
  SDL_Surface* icon = IMG_Load(path.c_str());
  if (!icon) {
    error = path + ": " + IMG_GetError();
    return false;
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
  return true;
}

// --- one copy -------------------------------------------------------------------------

namespace {

// The whole protocol: one line each way. Anything else is dropped unanswered.
constexpr char kRequest[] = "raise\n";
constexpr char kAnswer[] = "ok\n";
constexpr int kAnswerWaitMs = 1000;    // the listener answers at once; this only bounds a stopped one
constexpr int kRequestWaitMs = 1000;   // a peer that connects says its line at once
constexpr int kConnectTries = 20;      // the first copy binds right after it locks
constexpr auto kConnectPause = std::chrono::milliseconds(50);

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Short and path-safe whatever the display is called.
std::string session_key(const std::string& session) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : session) h = (h ^ c) * 1099511628211ull;
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

bool fill_address(const std::string& path, sockaddr_un& a) {
  std::memset(&a, 0, sizeof a);
  a.sun_family = AF_UNIX;
  if (path.size() >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool same_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

// Reads until `want` bytes or a newline arrive, for at most `wait_ms`; what came.
std::string read_line(int fd, std::size_t want, int wait_ms) {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  while (got.size() < want && (got.empty() || got.back() != '\n')) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buf[16];
    const ssize_t n = ::recv(fd, buf, std::min(sizeof buf, want - got.size()), 0);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

bool send_all(int fd, const char* text) {
  const std::size_t len = std::strlen(text);
  return ::send(fd, text, len, MSG_NOSIGNAL) == static_cast<ssize_t>(len);
}

// The later copy's side: asks the copy behind `socket_path` to come to the front.
SingleInstance::Claim ask_first_copy(const std::string& socket_path) {
  sockaddr_un addr;
  if (!fill_address(socket_path, addr)) return {SingleInstance::Role::alone, nullptr, "socket path too long"};
  Fd s;
  bool full = false;
  for (int i = 0; i < kConnectTries; ++i) {
    // Non-blocking: a local connect either completes at once or, when the first
    // copy's queue is full (it is stopped and accepts nobody), fails with EAGAIN
    // instead of waiting until that copy runs again.
    s = Fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!s.ok()) break;
    if (::connect(s.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) break;
    full = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS;
    s.reset();
    if (full) break;
    std::this_thread::sleep_for(kConnectPause);  // the first copy binds right after it locks
  }
  // Two windows are better than none: a copy that holds the lock but does not
  // answer (stopped in a debugger, say) does not keep this one from running.
  if (full) return {SingleInstance::Role::alone, nullptr, "another copy holds the lock but does not answer"};
  if (!s.ok()) return {SingleInstance::Role::alone, nullptr, "another copy holds the lock but does not listen"};
  if (!same_user(s.get())) return {SingleInstance::Role::alone, nullptr, "the socket belongs to another user"};
  if (!send_all(s.get(), kRequest) || read_line(s.get(), sizeof kAnswer - 1, kAnswerWaitMs) != kAnswer) {
    return {SingleInstance::Role::alone, nullptr, "another copy holds the lock but does not answer"};
  }
  return {SingleInstance::Role::other_raised, nullptr, ""};
}

}  // namespace

struct SingleInstance::Listener {
  Fd lock, socket, stop_read, stop_write;
  std::string socket_path;
  std::function<void()> on_raise;
  std::thread thread;

  // Its own thread, asleep in poll() between requests: a resting window waits
  // in SDL's event queue, and only an event posted there wakes it at once.
  void serve() {
    for (;;) {
      pollfd p[2] = {{socket.get(), POLLIN, 0}, {stop_read.get(), POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (p[1].revents) return;
      if (!(p[0].revents & POLLIN)) continue;
      Fd peer(::accept4(socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!peer.ok() || !same_user(peer.get())) continue;
      if (read_line(peer.get(), sizeof kRequest - 1, kRequestWaitMs) != kRequest) continue;
      if (on_raise) on_raise();
      send_all(peer.get(), kAnswer);
    }
  }
};

SingleInstance::SingleInstance(std::unique_ptr<Listener> listener) : listener_(std::move(listener)) {}

SingleInstance::~SingleInstance() {
  const char stop = 's';
  if (::write(listener_->stop_write.get(), &stop, 1) != 1) listener_->stop_write.reset();  // closed wakes it too
  if (listener_->thread.joinable()) listener_->thread.join();
  // Removed while the lock is still held, so no newer first copy's socket goes with it.
  ::unlink(listener_->socket_path.c_str());
}

SingleInstance::Claim SingleInstance::claim(const std::string& runtime_dir, const std::string& session,
                                            std::function<void()> on_raise) {
  // The runtime folder is the one place a desktop guarantees is this user's
  // alone; anywhere shared, another user could squat the name or listen in.
  struct stat st{};
  if (runtime_dir.empty() || runtime_dir[0] != '/') return {Role::alone, nullptr, "no XDG_RUNTIME_DIR"};
  if (::stat(runtime_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0) {
    return {Role::alone, nullptr, "XDG_RUNTIME_DIR is not a private folder of this user: " + runtime_dir};
  }
  const std::string base = (std::filesystem::path(runtime_dir) / ("tarot-" + session_key(session))).string();

  auto l = std::make_unique<Listener>();
  l->lock = Fd(::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!l->lock.ok()) return {Role::alone, nullptr, "cannot open " + base + ".lock: " + std::strerror(errno)};
  // The kernel drops the lock with the process, however it ends; a socket file
  // left by a crash is then only a name, replaced below.
  if (::flock(l->lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return {Role::alone, nullptr, "cannot lock " + base + ".lock: " + std::strerror(errno)};
    return ask_first_copy(base + ".socket");
  }

  l->socket_path = base + ".socket";
  sockaddr_un addr;
  if (!fill_address(l->socket_path, addr)) return {Role::alone, nullptr, "socket path too long: " + l->socket_path};
  ::unlink(l->socket_path.c_str());
  l->socket = Fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  int stop[2];
  if (!l->socket.ok() || ::bind(l->socket.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(l->socket.get(), 4) != 0 || ::pipe2(stop, O_CLOEXEC) != 0) {
    return {Role::alone, nullptr, "cannot listen on " + l->socket_path + ": " + std::strerror(errno)};
  }
  l->stop_read = Fd(stop[0]);
  l->stop_write = Fd(stop[1]);
  l->on_raise = std::move(on_raise);
  Listener* raw = l.get();
  l->thread = std::thread([raw] { raw->serve(); });
  return {Role::first, std::unique_ptr<SingleInstance>(new SingleInstance(std::move(l))), ""};
}

std::string display_session() {
  // SDL prefers Wayland where both are offered; either names the session.
  std::string s;
  for (const char* var : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* v = std::getenv(var);
    s += std::string(var) + "=" + (v ? v : "") + ";";
  }
  return s;
}

namespace {

Uint32 raise_event_type() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

}  // namespace

bool is_raise_request(const SDL_Event& event) {
  return raise_event_type() != static_cast<Uint32>(-1) && event.type == raise_event_type();
}

void post_raise_request() {
  if (raise_event_type() == static_cast<Uint32>(-1)) return;
  SDL_Event e{};
  e.type = raise_event_type();
  SDL_PushEvent(&e);
}

void raise_window(SDL_Window* window) {
  if (!window) return;
  const Uint32 flags = SDL_GetWindowFlags(window);
  if (!(flags & SDL_WINDOW_SHOWN) || (flags & SDL_WINDOW_HIDDEN)) SDL_ShowWindow(window);
  if (flags & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window);
  // Window managers that guard focus may only mark the window as asking for
  // attention; that is theirs to decide.
  SDL_RaiseWindow(window);
}

}  // namespace tarot
