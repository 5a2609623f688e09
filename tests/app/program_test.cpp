// The real program, run headless on scripts: its exit codes, messages, state
// dump and screenshots.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/sdl/sdl_platform.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out;
};

// Runs the program with `args`, feeding `script` on standard input; standard
// error is merged into the output. `env` comes before the program on the
// command line (an env(1) call, say).
Result run(const std::string& args, const std::string& script = "", const std::string& env = "") {
  // Tests run in parallel processes: each its own script file.
  static int runs = 0;
  const fs::path in = fs::temp_directory_path() /
                      ("tarot_program_test_" + std::to_string(getpid()) + "_" + std::to_string(++runs) + ".txt");
  std::ofstream(in) << script;
  std::string cmd = env + std::string(TAROT_PROGRAM) + " " + args + " < " + in.string() + " 2>&1";
  Result r{0, ""};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  fs::remove(in);
  return r;
}

const std::string kHeadless = std::string("--headless --assets ") + TAROT_ASSETS;

TEST(Program, RunsAScriptAndDumpsTheState) {
  Result r = run(kHeadless + " --lang es --date 2026-01-01 --seed 3 --script -", "frames 59\nstate -\nframes 1\nstate -\n");
  ASSERT_EQ(r.status, 0) << r.out;
  std::size_t nl = r.out.find('\n');
  auto before = nlohmann::json::parse(r.out.substr(0, nl));
  auto after = nlohmann::json::parse(r.out.substr(nl + 1));
  EXPECT_EQ(before["frame"], 59);
  EXPECT_EQ(before["room"], "rm_splash");
  EXPECT_EQ(after["room"], "rm_main");
  EXPECT_EQ(after["globals"]["idioma"], "es");
  EXPECT_EQ(after["globals"]["dia"], 6);  // 1 January: 3 x 2 x 1
  EXPECT_EQ(after["ended"], false);
}

TEST(Program, ScreenshotShowsWhatWasDrawn) {
  const fs::path shot = fs::temp_directory_path() / ("tarot_program_test" + std::to_string(getpid()) + ".png");
  fs::remove(shot);
  Result r = run(kHeadless + " --script -", "frames 61\nscreenshot " + shot.string() + "\n");
  ASSERT_EQ(r.status, 0) << r.out;
  tarot::Picture s;
  std::string error;
  ASSERT_TRUE(tarot::read_picture(shot.string(), s, error)) << error;
  EXPECT_EQ(s.width, 1024);
  EXPECT_EQ(s.height, 600);
  // The main menu over the night sky: many colours, not one flat fill.
  std::set<std::uint32_t> colours;
  for (int y = 0; y < s.height; y += 7) {
    for (int x = 0; x < s.width; x += 7) colours.insert(s.pixels[static_cast<std::size_t>(y) * s.width + x]);
  }
  EXPECT_GT(colours.size(), 200u);
}

TEST(Program, BadInputGivesAClearMessageAndStatus) {
  struct Case {
    std::string args, script;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"--frobnicate", "", 2, "unknown option --frobnicate"},
      {"--date 2026-02-30", "", 2, "--date"},
      {"--seed -4", "", 2, "--seed"},
      {"--lang", "", 2, "--lang needs"},
      {"--headless --assets /nonexistent --script -", "", 2, "/nonexistent/manifest.json"},
      {kHeadless + " --script -", "frames 2\nteleport 3 4\n", 1, "line 2: unknown command teleport"},
      {kHeadless + " --script -", "up\n", 1, "line 1: up: no touch is held"},
      {kHeadless + " --script /nonexistent/script.txt", "", 2, "/nonexistent/script.txt"},
  };
  for (const Case& c : cases) {
    Result r = run(c.args, c.script);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
}

// A window nobody can see would run for ever: without a display the program
// stops at once, whichever video driver SDL would fall back to.
TEST(Program, WithoutADisplayItExitsAtOnceSuggestingHeadless) {
  const std::string assets = std::string(" --assets ") + TAROT_ASSETS;
  for (const std::string display : {"-u DISPLAY", "DISPLAY=:97"}) {
    // timeout(1) ends a run that hangs, with status 124.
    Result r = run(assets, "",
                   "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + display + " LSAN_OPTIONS=suppressions=" TAROT_SOURCE_DIR
                   "/tests/app/lsan.supp timeout 20 ");
    EXPECT_EQ(r.status, 2) << display << "\n" << r.out;
    EXPECT_NE(r.out.find("use --headless"), std::string::npos) << display << "\n" << r.out;
  }
}

TEST(Program, ADamagedAssetIsNamed) {
  const fs::path dir = fs::temp_directory_path() / ("tarot_damaged_assets" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::copy(TAROT_ASSETS, dir, fs::copy_options::recursive);
  std::ofstream(dir / "sprites" / "spr_fondo.png") << "not a picture";
  Result r = run("--headless --assets " + dir.string() + " --script -", "frames 1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("spr_fondo.png"), std::string::npos) << r.out;
  fs::remove_all(dir);
}

// Pictures are decoded in the background after their headers are read: one
// whose header is whole but whose picture is cut short still ends the run with
// the file named, once decoding comes to it.
TEST(Program, APictureCutShortIsNamedWhenDecoded) {
  const fs::path dir = fs::temp_directory_path() / ("tarot_cut_assets" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::copy(TAROT_ASSETS, dir, fs::copy_options::recursive);
  const fs::path carta = dir / "sprites" / "spr_carta.png";
  fs::resize_file(carta, 4096);
  Result r = run("--headless --assets " + dir.string() + " --script -", "frames 600\nstate -\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("spr_carta.png"), std::string::npos) << r.out;
  fs::remove_all(dir);
}

TEST(Program, ExportsTheCatalogueAsCsv) {
  const fs::path dir = fs::temp_directory_path() / ("tarot_export_test" + std::to_string(getpid()));
  fs::remove_all(dir);
  Result r = run("--export-catalogue " + dir.string());
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* t : {"arcanosMayores_es", "arcanosMenores_es", "arcanosMayores_en", "arcanosMenores_en"}) {
    std::ifstream in(dir / (std::string(t) + ".csv"));
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("1,", 0), 0u) << t;
  }
  fs::remove_all(dir);
}

TEST(Program, EndedAppStillAnswersTheScript) {
  Result r = run(kHeadless + " --script -", "frames 60\nback\nframes 1\nframes 5\nstate -\n");
  ASSERT_EQ(r.status, 0) << r.out;
  auto state = nlohmann::json::parse(r.out);
  EXPECT_EQ(state["ended"], true);
  EXPECT_EQ(state["frame"], 61);
}

}  // namespace
