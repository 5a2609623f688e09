/*
 * Drives the game from text commands. run() reads lines and stops at the first failure; run_line()
 * splits a line into words, checks the arguments and then calls the game or runs frames through
 * the frame_ callback. held_ carries over from line to line, so down, move and up must come in a
 * workable order.
 */
#include "engine/script.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

#include "engine/game.h"
#include "table_store/whole_file.h"

namespace tarot {
namespace {

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The whole word must be a finite number: "12px" stops short of the end, and "inf" parses but is
// turned down by isfinite.
bool parse_number(const std::string& s, double& v) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return ec == std::errc() && p == end && std::isfinite(v);
}

// A count too large for long fails in from_chars, "3.5" leaves text unread, and "-5" fails the
// range check.
bool parse_count(const std::string& s, long& v) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return ec == std::errc() && p == end && v >= 0 && v <= kMaxScriptFrames;
}

// Invalid UTF-8 in a string becomes the replacement character; the default handler would throw.
std::string dump(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// UTF-8 continuation bytes (10xxxxxx) are not counted, and the cut falls where character
// kMaxQuoted + 1 starts, so no sequence is split. With 81 ASCII letters it cuts at i = 80.
std::string quoted_excerpt(std::string_view value) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const bool starts_character = (static_cast<unsigned char>(value[i]) & 0xC0) != 0x80;
    if (starts_character && ++characters > kMaxQuoted) return std::string(value.substr(0, i)) + "...";
  }
  return std::string(value);
}

ScriptRunner::ScriptRunner(Game& game, std::function<void()> frame, std::ostream& out)
    : game_(game), frame_(std::move(frame)), out_(out) {}

bool ScriptRunner::run_line(std::string_view line, std::string& error) {
  std::vector<std::string> w = words(line);
  if (w.empty() || w[0][0] == '#') return true;
  const std::string& cmd = w[0];
  // w[0] is the command, hence n + 1. Call this before reading w[1] or w[2], which may not exist.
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
  auto file_name = [&](const std::string& name) {
    if (name.size() < kMaxPathLength) return true;
    error = cmd + ": the file name is too long: " + quoted_excerpt(name);
    return false;
  };
  // Stops early once the game has ended; that is no error, and the script goes on with its next
  // line.
  auto run_frames = [&](long n) {
    for (long i = 0; i < n && !game_.ended(); ++i) frame_();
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
    game_.touch_down(x, y);
    // A tap has one frame with the touch down and one after it is lifted. It begins and ends
    // within this command, so held_ stays false.
    if (cmd == "tap") {
      run_frames(1);
      game_.touch_up();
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
    game_.touch_move(x, y);
  } else if (cmd == "up") {
    if (!args(0)) return false;
    if (!held_) {
      error = "up: no touch is held";
      return false;
    }
    held_ = false;
    game_.touch_up();
  } else if (cmd == "back") {
    if (!args(0)) return false;
    game_.press_back();
  } else if (cmd == "lose-canvases") {
    if (!args(0)) return false;
    game_.lose_canvases();
  } else if (cmd == "screenshot") {
    if (!args(1) || !file_name(w[1])) return false;
    if (!game_.renderer().screenshot(w[1], error)) return false;
  } else if (cmd == "state") {
    if (!args(1) || !file_name(w[1])) return false;
    std::string text = dump(game_.state_json());
    if (w[1] == "-") {
      out_ << text << '\n';
      out_.flush();
    } else if (!write_file_whole(w[1], text + "\n", error)) {
      return false;
    }
  } else {
    error = "unknown command " + quoted_excerpt(cmd);
    return false;
  }
  return true;
}

int ScriptRunner::run(std::istream& in, std::ostream& err) {
  std::string line;
  long number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline removes only the newline, so a script with CRLF line ends would otherwise keep a
    // carriage return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string error;
    if (!run_line(line, error)) {
      err << "line " << number << ": " << error << std::endl;
      return 1;
    }
  }
  return 0;
}

}  // namespace tarot
