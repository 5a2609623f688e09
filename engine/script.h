// The script by which tests and tools drive the app: one command per line
// (frames, down, move, up, tap, back, lose-canvases, screenshot, state).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tarot {

class Game;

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
