// Starting the program (or Xvfb, or xdotool) from a test and talking to it over
// pipes, for the tests that drive a real window.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

// The program started with pipes to its standard input and from its output: with
// `--script -` a test sends it script lines and reads its state back.
class PipedProgram {
 public:
  // Starts `argv` as spawn() does; pid() is -1 when the pipes cannot be made.
  PipedProgram(const std::vector<std::string>& argv, const std::string& display, const char* lsan_suppressions) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = spawn(argv, in[0], out[1], display, lsan_suppressions);
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  // Closes the pipes, which ends a script run, and waits up to 5 s; a program
  // still running then is killed, so that a stuck one fails its test rather than
  // hanging it.
  ~PipedProgram() {
    if (to_ >= 0) close(to_);
    if (from_ >= 0) close(from_);
    if (pid_ <= 0) return;
    for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;

  pid_t pid() const { return pid_; }
  void send(const std::string& line) {
    const std::string l = line + "\n";
    ASSERT_EQ(write(to_, l.data(), l.size()), static_cast<ssize_t>(l.size()));
  }
  // The state after the lines sent so far have run; null when none comes within 20 s.
  nlohmann::json state() {
    send("state -");
    const std::string line = read_line(from_, std::chrono::milliseconds(20000));
    return line.empty() ? nlohmann::json() : nlohmann::json::parse(line, nullptr, false);
  }
  // Asks the program to close as the desktop does at log-out; its exit status,
  // -1 if it did not exit within 10 s.
  int terminate() {
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;  // still running: the destructor kills it
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
};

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
