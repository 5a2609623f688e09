// Starting the program (or Xvfb, or xdotool) from a test and talking to it over
// pipes, for the tests that drive a real window.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tarot::test_support {

// Starts `argv` with the given standard input and output (-1: inherited) and its
// standard error on /dev/null; with `display`, on that X display alone. A
// sanitizer build's leak check reads `lsan_suppressions`, which would otherwise
// turn a clean exit into 1 over what libdbus keeps.
inline pid_t spawn(const std::vector<std::string>& argv, int in, int out, const std::string& display,
                   const char* lsan_suppressions) {
  pid_t pid = fork();
  if (pid == 0) {
    if (in >= 0) dup2(in, 0);
    if (out >= 0) dup2(out, 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    setenv("LSAN_OPTIONS", (std::string("suppressions=") + lsan_suppressions).c_str(), 0);
    if (!display.empty()) {
      setenv("DISPLAY", display.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      unsetenv("SDL_VIDEODRIVER");
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Reads one line from `fd`, waiting at most `timeout`; "" on time-out or end.
inline std::string read_line(int fd, std::chrono::milliseconds timeout) {
  std::string line;
  const auto until = std::chrono::steady_clock::now() + timeout;
  char c = 0;
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return "";
}

// Output of a shell command, trailing newline dropped.
inline std::string output_of(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace tarot::test_support
