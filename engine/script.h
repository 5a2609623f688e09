// The script by which tests and tools drive the app: one command per line
// (frames, down, move, up, tap, back, key, lose-canvases, screenshot, state).
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace tarot {

class Game;

// The most frames one `frames` command may run: enough for any test or tool (46
// hours of the app at 60 frames a second), and a bound on a mistyped count.
inline constexpr long kMaxScriptFrames = 10'000'000;

// The longest script line, in bytes: a command and a file name fit many times
// over, and a script that never breaks its line (/dev/zero) stops here instead of
// filling the memory.
inline constexpr std::size_t kMaxScriptLine = 16384;

// No system takes a longer file name; refusing one where it is given keeps every
// later message that names the file short.
inline constexpr std::size_t kMaxPathLength = 4096;

// A script file opened for reading: a regular file or a pipe (read as its lines
// arrive, like standard input); "-" is standard input. A folder, a device or a
// socket is refused. Null, with the reason naming the file in `error`.
std::unique_ptr<std::streambuf> open_script(const std::string& path, std::string& error);

class ScriptRunner {
 public:
  // `frame` runs one frame of the app (input, the frame loop, presenting it).
  // `out` receives `state -`.
  ScriptRunner(Game& game, std::function<void()> frame, std::ostream& out);

  // Runs one line. False, with the reason in `error`, when the command cannot be
  // carried out; nothing has changed then.
  bool run_line(std::string_view line, std::string& error);

  // Runs every line of `in` as it arrives. Returns 0 at the end of the script, or
  // 1 after writing "line N: reason" to `err` for the first command that failed
  // or a line longer than kMaxScriptLine; 2, with "cannot read the script after
  // line N: reason", when reading fails (the reason is known for a stream of
  // open_script).
  int run(std::istream& in, std::ostream& err);

 private:
  Game& game_;
  std::function<void()> frame_;
  std::ostream& out_;
  bool held_ = false;
};

}  // namespace tarot
