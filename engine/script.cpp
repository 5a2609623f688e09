/*
 * Drives a running Game from a text script in place of a person's touches and keys. A stream
 * buffer over a raw descriptor supplies bytes, run() cuts them into lines, and run_line() splits a
 * line into words and acts on the game's input, accessibility, drawing or renderer. The frame
 * callback runs just for frames, tap and the Enter and Space keys, so after other commands a
 * script must ask for frames itself. Whether a touch is held carries over from line to line, so
 * down, move and up must come in a sensible order. The first failure ends the run.
 */
#include "engine/script.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

#include "engine/game.h"
#include "engine/state_dump.h"
#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarot {
namespace {

// Splits at runs of white space with no quoting, so an argument such as a file name cannot contain
// a blank. A blank line gives an empty vector.
std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The whole word must be consumed: "12px" stops at the p and is refused. from_chars also accepts
// "inf" and "nan", which isfinite turns away.
bool parse_number(const std::string& s, double& v) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return ec == std::errc() && p == end && std::isfinite(v);
}

// "-1" parses but falls to the range check, "1e3" stops at the e, and a value too large for long
// comes back as an error in ec.
bool parse_count(const std::string& s, long& v) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return ec == std::errc() && p == end && v >= 0 && v <= kMaxScriptFrames;
}

// Compact, on one line. Bytes that are not valid UTF-8 become replacement characters; the default
// handler would throw.
std::string dump(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Reads a descriptor without the buffering of stdio, so that a line of standard
// input runs as soon as it arrives, and keeps why a read failed.
class ScriptInput final : public std::streambuf {
 public:
  ScriptInput(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~ScriptInput() override {
    if (owned_) ::close(fd_);
  }
  const std::string& failure() const { return failure_; }

 protected:
  // Returns after a single read, even a short one, so a line arriving through a pipe is not held
  // back until the buffer fills.
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
    // The only handlers that interrupt a read are the window's for SIGINT and
    // SIGTERM, which ask the program to end: the script ends there, as it did
    // when standard input was read through stdio.
    if (n < 0 && errno == EINTR) return traits_type::eof();
    // A stream buffer reports an error and a plain end alike as eof; the text kept here lets run()
    // tell them apart.
    if (n < 0) failure_ = std::strerror(errno);
    if (n <= 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  int fd_;
  bool owned_;
  std::string failure_;
  char buffer_[4096];
};

}  // namespace

std::unique_ptr<std::streambuf> open_script(const std::string& path, std::string& error) {
  // Descriptor 0 belongs to the process, so it is not closed with the buffer.
  if (path == "-") return std::make_unique<ScriptInput>(0, false);
  std::string why;
  // Pipes are let through by the exact wording is_regular_file() gives as its reason; the two
  // texts must stay the same.
  if (!is_regular_file(path, why) && why != "a pipe, not a file") {
    error = "cannot read the script " + shown(path) + ": " + why;
    return nullptr;
  }
  // A pipe waits here for its writer, as standard input would.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  struct stat st;
  // Checks the kind again on the open descriptor, since the path may name something else by now.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
    error = "cannot read the script " + shown(path) + ": " + (fd < 0 ? std::strerror(errno) : "not a file");
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  return std::make_unique<ScriptInput>(fd, true);
}

// The game and the output stream are held by reference and must outlive the runner.
ScriptRunner::ScriptRunner(Game& game, std::function<void()> frame, std::ostream& out)
    : game_(game), frame_(std::move(frame)), out_(out) {}

bool ScriptRunner::run_line(std::string_view line, std::string& error) {
  std::vector<std::string> w = words(line);
  // A word from words() has at least one character, so w[0][0] exists. A # further along the line
  // is an ordinary argument and starts no comment.
  if (w.empty() || w[0][0] == '#') return true;
  const std::string& cmd = w[0];
  auto args = [&](std::size_t n) {
    if (w.size() == n + 1) return true;
    error = cmd + " takes " + std::to_string(n) + (n == 1 ? " argument" : " arguments");
    return false;
  };
  auto point = [&](double& x, double& y) {
    if (!args(2)) return false;
    if (!parse_number(w[1], x) || !parse_number(w[2], y)) {
      error = cmd + ": coordinates must be numbers";
      return false;
    }
    return true;
  };
  // The limit itself is refused: 4095 bytes is the longest name that passes.
  auto file_name = [&](const std::string& name) {
    if (name.size() < kMaxPathLength) return true;
    error = cmd + ": the file name is too long: " + shown(name);
    return false;
  };
  // Stops early once the app has ended; the command still counts as carried out.
  auto run_frames = [&](long n) {
    for (long i = 0; i < n && !game_.screens().ended(); ++i) frame_();
  };

  if (cmd == "frames") {
    long n = 0;
    if (!args(1)) return false;
    if (!parse_count(w[1], n)) {
      error = "frames: N must be a whole number from 0 to " + std::to_string(kMaxScriptFrames);
      return false;
    }
    run_frames(n);
  } else if (cmd == "down" || cmd == "tap") {
    double x = 0, y = 0;
    if (!point(x, y)) return false;
    if (held_) {
      error = cmd + ": a touch is held already; lift it with up";
      return false;
    }
    game_.input().touch_down(x, y);
    if (cmd == "tap") {
      // One frame runs with the touch down and one after it is lifted. held_ stays false because
      // the touch ends within the command.
      run_frames(1);
      game_.input().touch_up();
      run_frames(1);
    } else {
      held_ = true;
    }
  } else if (cmd == "move") {
    double x = 0, y = 0;
    if (!point(x, y)) return false;
    if (!held_) {
      error = "move: no touch is held";
      return false;
    }
    game_.input().touch_move(x, y);
  } else if (cmd == "up") {
    if (!args(0)) return false;
    if (!held_) {
      error = "up: no touch is held";
      return false;
    }
    held_ = false;
    game_.input().touch_up();
  } else if (cmd == "back") {
    if (!args(0)) return false;
    game_.input().press_back();
  } else if (cmd == "key") {
    // Tab moves the focus at once; Enter and Space go down and up over two frames, as tap does.
    static const std::pair<const char*, AccessKey> kKeys[] = {
        {"tab", AccessKey::tab}, {"shift+tab", AccessKey::shift_tab}, {"enter", AccessKey::enter},
        {"space", AccessKey::space}, {"escape", AccessKey::back},     {"backspace", AccessKey::back}};
    if (!args(1)) return false;
    const auto* k = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const auto& p) { return w[1] == p.first; });
    if (k == std::end(kKeys)) {
      error = "key: no key named " + shown(w[1]) + " (tab, shift+tab, enter, space, escape, backspace)";
      return false;
    }
    game_.accessibility().key_down(k->second);
    if (k->second == AccessKey::enter || k->second == AccessKey::space) run_frames(1);
    game_.accessibility().key_up(k->second);
    if (k->second == AccessKey::enter || k->second == AccessKey::space) run_frames(1);
  } else if (cmd == "lose-canvases") {
    if (!args(0)) return false;
    game_.drawing().lose_canvases();
  } else if (cmd == "screenshot") {
    if (!args(1) || !file_name(w[1])) return false;
    if (!game_.renderer().screenshot(w[1], error)) return false;
  } else if (cmd == "state") {
    if (!args(1) || !file_name(w[1])) return false;
    std::string text = dump(state_json(game_));
    if (w[1] == "-") {
      out_ << text << '\n';
      // Flushed at once so that a program waiting for the answer can read it before sending its
      // next command.
      out_.flush();
    } else if (!write_file_whole(w[1], text + "\n", error)) {
      return false;
    }
  } else {
    error = "unknown command " + shown(cmd);
    return false;
  }
  return true;
}

// Takes bytes straight from the stream's buffer, so the state flags of `in` are neither consulted
// nor set. A missing buffer reads as an empty script.
int ScriptRunner::run(std::istream& in, std::ostream& err) {
  std::streambuf* buf = in.rdbuf();
  std::string line, failure;
  long number = 0;
  for (;;) {
    // One line, read no further than kMaxScriptLine: the next byte decides.
    line.clear();
    bool ended = false, too_long = false;
    try {
      for (;;) {
        const auto c = buf ? buf->sbumpc() : std::char_traits<char>::eof();
        if (c == std::char_traits<char>::eof()) {
          ended = true;
          break;
        }
        if (c == '\n') break;
        // Tested after the newline, so a line of exactly 16384 bytes passes and one more byte
        // makes it too long.
        if (line.size() == kMaxScriptLine) {
          too_long = true;
          break;
        }
        line += static_cast<char>(c);
      }
    } catch (const std::exception& e) {
      ended = true;
      failure = e.what();
    }
    if (const auto* input = dynamic_cast<const ScriptInput*>(buf); input && failure.empty()) failure = input->failure();
    // Comes before the line is run, because a failed read may have cut it short: "frames 100"
    // could have arrived as "frames 10". The number reported is that of the last line read whole.
    if (!failure.empty()) {
      err << "cannot read the script after line " << number << ": " << failure << std::endl;
      return 2;
    }
    // A final newline leaves an empty remainder, which is not counted as a line. A last line
    // without a newline is still run, and the loop ends after it.
    if (ended && line.empty()) return 0;
    ++number;
    if (too_long) {
      err << "line " << number << ": longer than " << kMaxScriptLine << " bytes" << std::endl;
      return 1;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string error;
    if (!run_line(line, error)) {
      err << "line " << number << ": " << error << std::endl;
      return 1;
    }
    if (ended) return 0;
  }
}

}  // namespace tarot
