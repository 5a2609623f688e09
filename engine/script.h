// The script by which tests and tools drive the app: one command per line
// (frames, down, move, up, tap, back, lose-canvases, screenshot, state).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tarot {

class Game;

// The most frames one `frames` command may run: enough for any test or tool (46
// hours of the app at 60 frames a second), and a bound on a mistyped count.
inline constexpr long kMaxScriptFrames = 10'000'000;

// The most characters of a bad value that an error message quotes.
inline constexpr std::size_t kMaxQuoted = 80;

// No system takes a longer file name; refusing one where it is given keeps every
// later message that names the file short.
inline constexpr std::size_t kMaxPathLength = 4096;

// `value` as an error message quotes it: whole up to kMaxQuoted characters (UTF-8
// sequences counted as one), else its first kMaxQuoted followed by "...".
std::string quoted_excerpt(std::string_view value);

class ScriptRunner {
 public:
  // `frame` runs one frame of the app (input, the frame loop, presenting it).
  // `out` receives `state -`.
  ScriptRunner(Game& game, std::function<void()> frame, std::ostream& out);

  // Runs one line. False, with the reason in `error`, when the command cannot be
  // carried out; nothing has changed then.
  bool run_line(std::string_view line, std::string& error);

  // Runs every line of `in` as it arrives. Returns 0 at the end of the script, or
  // 1 after writing "line N: reason" to `err` for the first command that failed.
  int run(std::istream& in, std::ostream& err);

 private:
  Game& game_;
  std::function<void()> frame_;
  std::ostream& out_;
  bool held_ = false;
};

}  // namespace tarot
