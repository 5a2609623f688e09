// The script reader: any bytes as a script, read line by line and run against a
// game of one screen. Files are written only inside a scratch folder: an input
// holding a '/' is not run, and the one name of a state or screenshot command
// is put inside that folder, so no name can reach outside it.
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/game.h"
#include "engine/script.h"
#include "tests/engine/fake_renderer.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratch() {
  static const fs::path dir = [] {
    char tmpl[] = "/tmp/fuzz_script_XXXXXX";
    return fs::path(mkdtemp(tmpl));
  }();
  return dir;
}

// `text` with the file of each command that writes one moved into `dir`.
std::string inside(const std::string& text, const fs::path& dir) {
  std::string out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string cmd, name, more;
    if (in >> cmd >> name && !(in >> more) && (cmd == "state" || cmd == "screenshot") && name != "-") {
      line = cmd + " " + (dir / name).string();
    }
    out += line + "\n";
  }
  if (!text.empty() && text.back() != '\n' && !out.empty()) out.pop_back();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('/') != std::string::npos) return 0;
  const fs::path& dir = scratch();
  tarot::testing::FakeRenderer renderer;
  tarot::HeadlessAudio audio;
  tarot::testing::FakeDevice device;
  tarot::RecordingAdNetwork ads{[](const std::string&) {}};
  tarot::Game game{{&renderer, &audio, &device, &ads}};
  game.registry().add_screen({"rm_a", {}, {}});
  game.start();
  std::ostringstream out, err;
  // A `frames` count up to ten million is valid: the game ends after a few
  // hundred so that every input runs in a moment.
  long frames = 0;
  tarot::ScriptRunner runner(game, [&] {
    if (++frames == 300) game.screens().end_app();
    game.run_frame();
  }, out);
  std::istringstream in(inside(text, dir));
  const int status = runner.run(in, err);
  if (status < 0 || status > 2) __builtin_trap();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  return 0;
}
