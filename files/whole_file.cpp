#include "files/whole_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarot {
namespace {

std::string failure(const std::string& path, int err) {
  return "cannot write " + shown(path) + ": " + std::strerror(err);
}

// --- temporaries removed on a signal ----------------------------------------------
//
// A fixed table of names, so that the handler touches no allocator and no lock:
// it unlinks every name in use and lets the signal end the process. A slot is
// filled before its file is created and emptied after the rename, so no file
// exists unnamed here (a name whose file is already renamed unlinks nothing).

constexpr int kSlots = 32;
constexpr std::size_t kSlotBytes = 4096 + 128;  // the longest path a message accepts, and the suffix
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct Slot {
  std::atomic<int> state{0};  // 0 free, 1 being filled, 2 holds a name
  char path[kSlotBytes];
};
Slot g_slots[kSlots];

void on_signal(int sig) {
  for (Slot& s : g_slots) {
    if (s.state.load(std::memory_order_acquire) == 2) ::unlink(s.path);
  }
  // The default action, as if no handler had been there: the process ends by
  // the signal, and its parent sees that.
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}

// Handlers are there only while a temporary exists, and only for signals the
// program leaves at their default: a program that handles them itself (SDL's
// window turns Ctrl-C into a quit event) ends between writes, and one that
// ignores them keeps running.
std::mutex g_handlers_mutex;
int g_handler_users = 0;
bool g_installed[std::size(kSignals)] = {};

void hold_handlers() {
  std::lock_guard<std::mutex> lock(g_handlers_mutex);
  if (g_handler_users++ > 0) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction old{};
    g_installed[i] = false;
    if (::sigaction(kSignals[i], nullptr, &old) != 0) continue;
    if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
    struct sigaction act{};
    act.sa_handler = on_signal;
    sigemptyset(&act.sa_mask);
    for (int s : kSignals) sigaddset(&act.sa_mask, s);
    g_installed[i] = ::sigaction(kSignals[i], &act, nullptr) == 0;
  }
}

void release_handlers() {
  std::lock_guard<std::mutex> lock(g_handlers_mutex);
  if (--g_handler_users > 0) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction now{};
    if (!g_installed[i] || ::sigaction(kSignals[i], nullptr, &now) != 0 || now.sa_handler != on_signal) continue;
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(kSignals[i], &dfl, nullptr);
    g_installed[i] = false;
  }
}

// -1 when every slot is taken or the name is too long: the write goes on, only
// unguarded against a signal.
int register_temporary(const std::string& path) {
  if (path.size() >= kSlotBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int free = 0;
    if (g_slots[i].state.compare_exchange_strong(free, 1)) {
      std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
      g_slots[i].state.store(2, std::memory_order_release);
      return i;
    }
  }
  return -1;
}

void unregister_temporary(int slot) {
  if (slot >= 0) g_slots[slot].state.store(0, std::memory_order_release);
}

// --- names --------------------------------------------------------------------------

struct Split {
  std::string folder;  // with its trailing slash, or "" for the current folder
  std::string name;
};

Split split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The part of a temporary's name that says whose it is: ".<name>." with the
// name cut to 64 bytes, short enough for any file-name limit.
std::string temporary_prefix(const std::string& name) {
  std::string prefix(".");
  prefix.append(name, 0, 64);
  return prefix += '.';
}

// "<folder>/.<name>.<pid>.<tag>.part": hidden in a listing, unique, and telling
// which process wrote it, so that a later write can tell a leftover from a live one.
std::string temporary_name(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  const Split s = split(path);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::uint64_t bits = random() ^ counter.fetch_add(1);
  std::string tag;
  for (int i = 0; i < 12; ++i, bits >>= 4) tag += kDigits[bits & 15];
  return s.folder + temporary_prefix(s.name) + std::to_string(::getpid()) + "." + tag + ".part";
}

// Splits ".<inner>.<pid>.<tag>.part" into its inner name and the writer's
// process id; false when `entry` is not of that form.
bool parse_temporary(std::string_view entry, std::string_view& inner, pid_t& pid) {
  constexpr std::string_view kSuffix = ".part";
  if (entry.size() < 1 + 1 + 1 + 1 + 12 + kSuffix.size() || entry[0] != '.' ||
      entry.substr(entry.size() - kSuffix.size()) != kSuffix) {
    return false;
  }
  std::string_view rest = entry.substr(1, entry.size() - 1 - kSuffix.size());
  const std::size_t tag_dot = rest.size() - 13;
  if (rest[tag_dot] != '.') return false;
  for (char c : rest.substr(tag_dot + 1)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  rest = rest.substr(0, tag_dot);
  const std::size_t pid_dot = rest.rfind('.');
  if (pid_dot == std::string_view::npos || pid_dot == 0 || rest.size() - pid_dot - 1 > 9 ||
      rest.size() - pid_dot - 1 == 0) {
    return false;
  }
  long n = 0;
  for (char c : rest.substr(pid_dot + 1)) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  inner = rest.substr(0, pid_dot);
  pid = static_cast<pid_t>(n);
  return true;
}

// The writer's process id when `entry` is a temporary of the target `name`, or a
// temporary of one of its temporaries (a FileSet's staged file is written whole
// in its turn), else 0.
pid_t temporary_owner(std::string_view entry, const std::string& name) {
  const std::string own = name.substr(0, 64);
  std::string_view inner;
  pid_t pid = 0;
  if (!parse_temporary(entry, inner, pid)) return 0;
  if (inner == own) return pid;
  std::string_view innermost;
  pid_t staged_by = 0;
  return parse_temporary(inner, innermost, staged_by) && innermost == own ? pid : 0;
}

// Removes this user's temporaries of `path` whose writer no longer runs (killed
// mid-write, where no handler could run). A live writer's are never touched.
void remove_leftovers(const std::string& path) {
  const Split s = split(path);
  DIR* dir = ::opendir(s.folder.empty() ? "." : s.folder.c_str());
  if (!dir) return;
  const int fd = ::dirfd(dir);
  while (dirent* e = ::readdir(dir)) {
    const pid_t owner = temporary_owner(e->d_name, s.name);
    if (owner <= 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
      continue;
    }
    ::unlinkat(fd, e->d_name, 0);
  }
  ::closedir(dir);
}

void sync_folder(const std::string& path) {
  const Split s = split(path);
  const int fd = ::open(s.folder.empty() ? "." : s.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The rename has happened: a folder that cannot be flushed (some file systems
  // refuse) still holds the new file, so this is not a failure of the write.
  ::fsync(fd);
  ::close(fd);
}

// --- writing ------------------------------------------------------------------------

// Writes all of `bytes`, through short writes and interruptions. A descriptor that
// would block (a pipe whose reader is slow) is waited on for at most
// kPipeWaitSeconds without progress. 0, or the errno.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
      pollfd p{fd, POLLOUT, 0};
      const int ready = ::poll(&p, 1, kPipeWaitSeconds * 1000);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return ETIMEDOUT;
      continue;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int close_checked(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

// A device or pipe takes the bytes as they are; there is nothing to replace and a
// rename would put a plain file where the device was. Opened without blocking: a
// pipe with no reader would otherwise wait for one for ever.
bool write_in_place(const std::string& path, const struct stat& st, std::string_view bytes, std::string& error) {
  if (S_ISSOCK(st.st_mode)) {
    error = "cannot write " + shown(path) + ": it is a socket";
    return false;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ENXIO ? "cannot write " + shown(path) + ": nothing reads the pipe" : failure(path, errno);
    return false;
  }
  // A reader that goes away mid-write would end the process with SIGPIPE; here
  // it is only a failed write.
  sigset_t pipe_only, old;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
  int err = write_all(fd, bytes);
  if (err == EPIPE) {
    const timespec none{0, 0};
    while (sigtimedwait(&pipe_only, nullptr, &none) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  const int closed = close_checked(fd);
  if (!err) err = closed;
  if (err) {
    error = err == ETIMEDOUT ? "cannot write " + shown(path) + ": the reader of the pipe takes nothing"
                             : failure(path, err);
    return false;
  }
  return true;
}

// Creates the temporary for `path`, registered for the signals. -1 with errno.
int create_temporary(const std::string& path, std::string& temporary, int& slot) {
  // O_EXCL with O_NOFOLLOW: a name someone planted (a file or a link) is never
  // opened; another name is tried instead.
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = temporary_name(path);
    slot = register_temporary(temporary);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0) break;
    const int err = errno;
    unregister_temporary(slot);
    slot = -1;
    errno = err;
    if (err != EEXIST) break;
  }
  return fd;
}

// What a regular file about to be replaced keeps: its owner first, as a change of
// owner may clear the set-id bits that the mode then puts back.
void keep_owner_and_mode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    [[maybe_unused]] const int group_only = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  ::fchmod(fd, old.st_mode & 07777);
}

bool check_target(const std::string& path, struct stat& st, bool& exists, std::string& error) {
  if (path.empty() || path.back() == '/') {
    error = "cannot write \"" + shown(path) + "\": not a file name";
    return false;
  }
  exists = ::lstat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    error = "cannot write " + shown(path) + ": it is a folder";
    return false;
  }
  // A file its owner made read-only is not for this program to replace, even
  // though the folder would let a rename through.
  if (exists && S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
      errno == EACCES) {
    error = failure(path, EACCES);
    return false;
  }
  return true;
}

// Writes the temporary of `path` whole. On success `temporary` and `slot` hold it.
bool write_temporary(const std::string& path, std::string_view bytes, const struct stat* old, std::string& temporary,
                     int& slot, std::string& error) {
  remove_leftovers(path);
  const int fd = create_temporary(path, temporary, slot);
  if (fd < 0) {
    error = failure(path, errno);
    return false;
  }
  int err = write_all(fd, bytes);
  if (!err && old) keep_owner_and_mode(fd, *old);
  // A file system that cannot flush (EINVAL) still gets the file, as it keeps any.
  if (!err && ::fsync(fd) != 0 && errno != EINVAL) err = errno;
  const int closed = close_checked(fd);
  if (!err) err = closed;
  if (err) {
    ::unlink(temporary.c_str());
    unregister_temporary(slot);
    error = failure(path, err);
    return false;
  }
  return true;
}

bool is_utf8_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the UTF-8 sequence at `s`, or 0 when it is not one.
std::size_t utf8_length(std::string_view s) {
  const unsigned char c = static_cast<unsigned char>(s[0]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || n > s.size() || (n == 2 && c < 0xC2) || (n == 4 && c > 0xF4)) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (!is_utf8_continuation(static_cast<unsigned char>(s[i]))) return 0;
  }
  return n;
}

}  // namespace

bool write_file_whole(const std::string& path, std::string_view bytes, std::string& error) {
  struct stat st{};
  bool exists = false;
  if (!check_target(path, st, exists, error)) return false;
  if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return write_in_place(path, st, bytes, error);

  hold_handlers();
  std::string temporary;
  int slot = -1;
  bool ok = write_temporary(path, bytes, exists && S_ISREG(st.st_mode) ? &st : nullptr, temporary, slot, error);
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = failure(path, errno);
    ::unlink(temporary.c_str());
    ok = false;
  }
  unregister_temporary(slot);
  release_handlers();
  if (ok) sync_folder(path);
  return ok;
}

WholeFileWriter::WholeFileWriter(const std::string& path) : path_(path) {
  struct stat st{};
  bool exists = false;
  if (!check_target(path, st, exists, error_)) return;
  if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    in_place_ = true;
    return;
  }
  if (exists && S_ISREG(st.st_mode)) {
    has_old_ = true;
    old_ = {st.st_uid, st.st_gid, st.st_mode};
  }
  hold_handlers();
  held_ = true;
  remove_leftovers(path);
  fd_ = create_temporary(path, temporary_, slot_);
  if (fd_ < 0) err_ = errno;
}

WholeFileWriter::~WholeFileWriter() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temporary_.c_str());
  }
  unregister_temporary(slot_);
  if (held_) release_handlers();
}

void WholeFileWriter::write(std::string_view bytes) {
  if (!error_.empty() || err_) return;
  if (in_place_) {
    gathered_.append(bytes);
    return;
  }
  // A file past a few megabytes has its disk space set aside a quarter ahead of what is
  // written, which costs the file system less than finding each page a place as it comes
  // (and more than it saves on a smaller file); a hint only (the size is what is
  // written), and commit() gives back what is left over.
  written_ += bytes.size();
#if defined(__linux__)
  if (written_ > reserved_ && written_ >= (std::size_t{4} << 20)) {
    const std::size_t ahead = written_ + written_ / 4 + bytes.size();
    if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(reserved_), static_cast<off_t>(ahead - reserved_)) == 0) {
      reserved_ = ahead;
    }
  }
#endif
  err_ = write_all(fd_, bytes);
}

bool WholeFileWriter::commit(std::string& error) {
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  if (in_place_) {
    struct stat st{};
    if (::lstat(path_.c_str(), &st) != 0) {
      error = failure(path_, errno);
      return false;
    }
    return write_in_place(path_, st, gathered_, error);
  }
  int err = err_;
  if (!err && has_old_) {
    struct stat old{};
    old.st_uid = old_.uid;
    old.st_gid = old_.gid;
    old.st_mode = old_.mode;
    keep_owner_and_mode(fd_, old);
  }
  // Space set aside past the end is given back (the bytes are the same either way).
  if (!err && reserved_ > written_) (void)::ftruncate(fd_, static_cast<off_t>(written_));
  // A file system that cannot flush (EINVAL) still gets the file, as it keeps any.
  if (!err && ::fsync(fd_) != 0 && errno != EINVAL) err = errno;
  if (fd_ >= 0) {
    const int closed = close_checked(fd_);
    if (!err) err = closed;
    fd_ = -1;
  }
  if (!err && ::rename(temporary_.c_str(), path_.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temporary_.c_str());
    error = failure(path_, err);
    return false;
  }
  unregister_temporary(slot_);
  slot_ = -1;
  release_handlers();
  held_ = false;
  sync_folder(path_);
  return true;
}

FileSet::~FileSet() {
  for (const Entry& e : entries_) {
    ::unlink(e.temporary.c_str());
    unregister_temporary(e.slot);
    release_handlers();
  }
}

std::string FileSet::stage(const std::string& target, std::string& error) {
  struct stat st{};
  bool exists = false;
  if (!check_target(target, st, exists, error)) return "";
  if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    std::string why;
    is_regular_file(target, why);
    error = "cannot write " + shown(target) + ": " + why;
    return "";
  }
  hold_handlers();
  remove_leftovers(target);
  std::string temporary = temporary_name(target);
  entries_.push_back({target, temporary, register_temporary(temporary)});
  return temporary;
}

bool FileSet::commit(std::string& error) {
  std::vector<std::string> done;
  std::string failed;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (::rename(e.temporary.c_str(), e.target.c_str()) != 0) {
      failed = failure(e.target, errno);
      break;
    }
    done.push_back(split(e.target).name);
  }
  for (const Entry& e : entries_) sync_folder(e.target);
  if (failed.empty()) {
    for (const Entry& e : entries_) {
      unregister_temporary(e.slot);
      release_handlers();
    }
    entries_.clear();
    return true;
  }
  error = failed;
  if (!done.empty()) {
    error += " (already replaced:";
    for (const std::string& d : done) error.append(" ").append(shown(d));
    error += "; the rest are as they were)";
  }
  // The destructor removes what is left; the ones renamed are gone from there.
  return false;
}

bool is_regular_file(const std::string& path, std::string& why) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    why = errno == ENOENT ? "missing" : std::strerror(errno);
    return false;
  }
  if (S_ISREG(st.st_mode)) return true;
  why = S_ISDIR(st.st_mode)    ? "a folder, not a file"
        : S_ISFIFO(st.st_mode) ? "a pipe, not a file"
        : S_ISSOCK(st.st_mode) ? "a socket, not a file"
                               : "a device, not a file";
  return false;
}

bool read_file_whole(const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
  bytes.clear();
  std::string why;
  if (!is_regular_file(path, why)) {
    error = shown(path) + ": " + why;
    return false;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = shown(path) + ": " + (fd < 0 ? std::strerror(errno) : "not a regular file");
    if (fd >= 0) ::close(fd);
    return false;
  }
  const std::string too_large = shown(path) + ": larger than " + std::to_string(limit) + " bytes";
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    ::close(fd);
    error = too_large;
    return false;
  }
  // The size said is only a hint (files under /proc say 0): read to the end, or
  // one byte past the limit.
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = shown(path) + ": " + std::strerror(errno);
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    if (bytes.size() > limit) {
      ::close(fd);
      bytes.clear();
      error = too_large;
      return false;
    }
  }
  ::close(fd);
  return true;
}

std::string shown(std::string_view value) {
  std::string out;
  std::size_t characters = 0;
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < value.size();) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    std::size_t n = utf8_length(value.substr(i));
    // The longest piece is four bytes shown as \xNN each; a fixed buffer rather
    // than a string, which GCC's -O3 flow analysis misreads as used uninitialised.
    char piece[16];
    std::size_t len = 0;
    // C1 controls, two bytes in UTF-8, are commands to some terminals too.
    const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(value[i + 1]) < 0xA0;
    if (n == 1 && c >= 0x20 && c != 0x7F) {
      piece[len++] = static_cast<char>(c);
    } else if (n == 1 && (c == '\n' || c == '\t' || c == '\r' || c == 0x1B)) {
      piece[len++] = '\\';
      piece[len++] = c == '\n' ? 'n' : c == '\t' ? 't' : c == '\r' ? 'r' : 'e';
    } else if (n > 1 && !c1) {
      len = value.copy(piece, n, i);
    } else {
      if (n == 0) n = 1;
      for (std::size_t k = 0; k < n; ++k) {
        const unsigned char b = static_cast<unsigned char>(value[i + k]);
        piece[len++] = '\\';
        piece[len++] = 'x';
        piece[len++] = kHex[b >> 4];
        piece[len++] = kHex[b & 15];
      }
    }
    const std::size_t width = len == n ? 1 : len;  // a UTF-8 letter is one character
    if (characters + width > kMaxShown) return out + "...";
    characters += width;
    out.append(piece, len);
    i += n;
  }
  return out;
}

}  // namespace tarot
