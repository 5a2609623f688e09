#include "engine/log_sink.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/whole_file.h"

namespace tarot {

FileLog::~FileLog() {
  // stdout belongs to the process, so only a stream from fopen is closed.
  if (file_ && file_ != stdout) std::fclose(file_);
}

bool FileLog::open(const std::string& path, std::string& error) {
  if (path.empty()) return true;
  if (path == "-") {
    file_ = stdout;
    return true;
  }
  // Opened without blocking, so that a pipe nobody reads is refused at once
  // instead of waiting for a reader; writes then block as standard output's do.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int err = errno;
    error = "cannot open the log file " + shown(path) + ": " +
            (fd < 0 && err == ENXIO ? "nothing reads the pipe" : std::strerror(fd < 0 ? err : EISDIR));
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file_ = ::fdopen(fd, "a");
  if (!file_) {
    error = "cannot open the log file " + shown(path) + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  return true;
}

void FileLog::write(const std::string& line) {
  if (!file_) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

}  // namespace tarot
