#include "table_store/whole_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarot {
namespace {

std::string failure(const std::string& path, int err) { return "cannot write " + path + ": " + std::strerror(err); }

// Writes all of `bytes`, through short writes and interruptions. 0, or the errno.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int close_checked(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

// A device, pipe or socket takes the bytes as they are; there is nothing to
// replace and a rename would put a plain file where the device was.
bool write_in_place(const std::string& path, std::string_view bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = failure(path, errno);
    return false;
  }
  int err = write_all(fd, bytes);
  const int closed = close_checked(fd);
  if (!err) err = closed;
  if (err) {
    error = failure(path, err);
    return false;
  }
  return true;
}

// "<folder>/.<name>.<random>.part": hidden in a listing, unique, and short enough
// for any file-name limit whatever the length of the target's name.
std::string temporary_name(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > 64) name.resize(64);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::uint64_t bits = random() ^ counter.fetch_add(1);
  std::string tag;
  for (int i = 0; i < 12; ++i, bits >>= 4) tag += kDigits[bits & 15];
  return folder + "." + name + "." + tag + ".part";
}

}  // namespace

bool write_file_whole(const std::string& path, std::string_view bytes, std::string& error) {
  if (path.empty() || path.back() == '/') {
    error = "cannot write \"" + path + "\": not a file name";
    return false;
  }
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = "cannot write " + path + ": it is a folder";
      return false;
    }
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return write_in_place(path, bytes, error);
  }

  // O_EXCL with O_NOFOLLOW: a name someone planted (a file or a link) is never
  // opened; another name is tried instead.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = temporary_name(path);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = failure(path, errno);
    return false;
  }
  int err = write_all(fd, bytes);
  // A file system that cannot flush (EINVAL) still gets the file, as it keeps any.
  if (!err && ::fsync(fd) != 0 && errno != EINVAL) err = errno;
  const int closed = close_checked(fd);
  if (!err) err = closed;
  if (!err && ::rename(temporary.c_str(), path.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temporary.c_str());
    error = failure(path, err);
    return false;
  }
  return true;
}

}  // namespace tarot
