/*
 * Sends log lines to the stream open() chose; while file_ is null, write() drops them.
 */
#include "engine/log_sink.h"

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
  file_ = std::fopen(path.c_str(), "a");
  if (!file_) {
    error = "cannot open the log file " + path;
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
