// Where the debug log goes: a file, standard output, memory (the tests), or nowhere.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tarot {

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const std::string& line) = 0;
};

// Appends each line to a file and flushes it, so a crash loses nothing logged.
class FileLog final : public LogSink {
 public:
  FileLog() = default;
  ~FileLog() override;
  FileLog(const FileLog&) = delete;
  FileLog& operator=(const FileLog&) = delete;

  // "" logs nowhere, "-" to standard output. False, with `error`, when the file cannot be opened.
  bool open(const std::string& path, std::string& error);
  void write(const std::string& line) override;

 private:
  std::FILE* file_ = nullptr;
};

class MemoryLog final : public LogSink {
 public:
  void write(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

}  // namespace tarot
