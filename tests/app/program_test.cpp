// The real program, run headless on scripts: its exit codes, messages, state
// dump and screenshots.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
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
      // "" or a folder where a file or folder belongs
      {kHeadless + " --script ''", "", 2, "--script needs a file"},
      {kHeadless + " --script /", "", 2, "--script: a folder"},
      {"--export-catalogue ''", "", 2, "--export-catalogue needs a folder"},
      {kHeadless + " --log '' --script -", "", 2, "--log needs a file"},
      {"--headless --assets '' --script -", "", 2, "--assets needs a folder"},
      // a seed is digits only, at most 20, within 64 bits
      {"--seed ' -5'", "", 2, "--seed"},
      {"--seed +5", "", 2, "--seed"},
      {"--seed '5 '", "", 2, "--seed"},
      {"--seed 18446744073709551616", "", 2, "--seed"},
      {"--seed 000000000000000000001", "", 2, "--seed"},
      {"--lang 12", "", 2, "--lang: not a language code"},
      {kHeadless + " --script -", "frames 10000001\n", 1, "line 1: frames"},
  };
  for (const Case& c : cases) {
    Result r = run(c.args, c.script);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
}

TEST(Program, TheLargestSeedAndTheLongestFramesAreTaken) {
  // Frames after the app has ended run nothing: the largest count returns at once.
  Result r = run(kHeadless + " --seed 18446744073709551615 --script -", "frames 60\nback\nframes 1\nframes 10000000\n");
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST(Program, AMessageQuotesAtMostEightyCharactersOfABadValue) {
  const std::string huge(100000, 'x');
  const std::string long_line(10000, 'x');  // within a script line's bound
  struct Case {
    std::string args, script, message;
  };
  const std::vector<Case> cases = {
      {"--date " + huge, "", "--date"},
      {"--" + huge, "", "unknown option"},
      {kHeadless + " --script -", long_line + "\n", "line 1: unknown command"},
      {kHeadless + " --script -", "state " + long_line + "\n", "line 1: state"},
      {"--headless --log " + huge, "", "--log: the name is too long"},
      {"--headless --assets " + huge, "", "--assets: the name is too long"},
  };
  for (const Case& c : cases) {
    Result r = run(c.args, c.script);
    EXPECT_NE(r.status, 0) << c.message;
    const std::string first = r.out.substr(0, r.out.find('\n'));
    EXPECT_NE(first.find(c.message), std::string::npos) << first.substr(0, 200);
    EXPECT_NE(first.find(std::string(78, 'x') + "..."), std::string::npos) << first.substr(0, 200);  // "--" counts too
    EXPECT_LT(first.size(), 200u) << c.message;
  }
}

TEST(Program, TheLanguageOptionTakesALocaleAsTheSystemGivesIt) {
  for (const char* lang : {"ES", "es_ES", "es-MX", "es_ES.UTF-8"}) {
    Result r = run(kHeadless + " --lang " + lang + " --script -", "frames 60\nstate -\n");
    ASSERT_EQ(r.status, 0) << lang << "\n" << r.out;
    EXPECT_EQ(nlohmann::json::parse(r.out)["globals"]["idioma"], "es") << lang;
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
// the file named, before the first frame.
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

// An asset folder of the build's pictures, fonts, sounds and captions, read
// through links, under a manifest of the test's own.
class AssetFolder {
 public:
  explicit AssetFolder(const std::string& name) : dir_(fs::temp_directory_path() / (name + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const char* part : {"sprites", "fonts", "sounds", "textos.ini"}) {
      fs::create_symlink(fs::path(TAROT_ASSETS) / part, dir_ / part);
    }
    std::ifstream in(fs::path(TAROT_ASSETS) / "manifest.json");
    shipped_ = nlohmann::json::parse(in);
  }
  ~AssetFolder() { fs::remove_all(dir_); }
  const nlohmann::json& shipped() const { return shipped_; }
  std::string write(const nlohmann::json& manifest) const {
    std::ofstream(dir_ / "manifest.json") << manifest.dump();
    return dir_.string();
  }
  fs::path path(const std::string& name) const { return dir_ / name; }

 private:
  fs::path dir_;
  nlohmann::json shipped_;
};

// A manifest that lacked what the app draws and plays started with exit 0.
TEST(Program, AMissingAssetExitsTwoNamingIt) {
  AssetFolder assets("tarot_missing_assets");
  std::ofstream(assets.path("garbage.otf")) << "not a font";
  std::ofstream(assets.path("empty.ogg"));
  struct Case {
    std::string pointer;  // the entry to change; removed when `value` is empty
    std::string value, message;
  };
  const std::vector<Case> cases = {
      {"", "{}", "manifest.json: no sprite spr_boton_ancho"},
      {"/sprites/spr_fondo", "", "manifest.json: no sprite spr_fondo"},
      {"/sprites/spr_carta", "", "manifest.json: no sprite spr_carta"},
      {"/fonts/font_default", "", "manifest.json: no font font_default"},
      {"/sounds/snd_principal", "", "manifest.json: no sound snd_principal"},
      {"/sprites/spr_fondo/file", R"("sprites/gone.png")", "sprites/gone.png: missing"},
      {"/fonts/font_default/file", R"("garbage.otf")", "garbage.otf"},
      {"/sounds/snd_principal/file", R"("sounds/gone.ogg")", "sounds/gone.ogg: missing"},
      {"/sounds/snd_principal/file", R"("empty.ogg")", "empty.ogg: cannot be read"},
      {"/sprites/spr_fondo/frame_w", R"("wide")", "manifest.json: sprite spr_fondo field frame_w"},
  };
  for (const Case& c : cases) {
    nlohmann::json manifest = assets.shipped();
    const auto at = nlohmann::json::json_pointer(c.pointer);
    if (c.value.empty()) {
      manifest[at.parent_pointer()].erase(at.back());
    } else {
      manifest[at] = nlohmann::json::parse(c.value);
    }
    Result r = run("--headless --log - --assets " + assets.write(manifest) + " --script -", "frames 1\n");
    EXPECT_EQ(r.status, 2) << c.pointer << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.pointer << "\n" << r.out;
  }
}

// Without its captions the app still reaches the main menu, as the captions
// rules require; one debug line says which file could not be read.
TEST(Program, ABadCaptionsFileKeepsTheAppGoingAndIsLoggedOnce) {
  AssetFolder assets("tarot_bad_captions");
  const std::string dir = assets.write(assets.shipped());
  const fs::path texts = assets.path("textos.ini");
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"cannot be read", std::nullopt},
      {"is empty", ""},
      {"holds no [es] or [en] section", std::string("\x01\xff garbled \x00 bytes", 18)},
  };
  for (const auto& [problem, content] : cases) {
    fs::remove(texts);
    if (content) std::ofstream(texts, std::ios::binary) << *content;
    Result r = run("--headless --log - --assets " + dir + " --script -", "frames 61\nstate -\n");
    ASSERT_EQ(r.status, 0) << problem << "\n" << r.out;
    const std::string line = "captions file " + texts.string() + ": " + problem;
    const std::size_t at = r.out.find(line);
    EXPECT_NE(at, std::string::npos) << r.out.substr(0, 2000);
    EXPECT_EQ(r.out.find("captions file", at + 1), std::string::npos) << "logged more than once";
    const std::string state = r.out.substr(r.out.rfind("\n{") + 1);
    EXPECT_EQ(nlohmann::json::parse(state)["room"], "rm_main") << problem;
  }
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

// The program wrote to fixed names beside the target (FILE.part, FILE.tmp): a
// link planted there made it write into any file the user can write.
TEST(Program, WritesNeverFollowALinkPlantedBesideTheTarget) {
  const fs::path dir = fs::temp_directory_path() / ("tarot_planted_links" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path victim = dir / "victim";
  struct Case {
    std::string args, script, target;
  };
  const std::vector<Case> cases = {
      {kHeadless + " --script -", "frames 1\nstate " + (dir / "s.json").string() + "\n", "s.json"},
      {kHeadless + " --script -", "frames 1\nscreenshot " + (dir / "s.png").string() + "\n", "s.png"},
      {"--export-catalogue " + dir.string(), "", "arcanosMayores_es.csv"},
  };
  for (const Case& c : cases) {
    std::ofstream(victim) << "precious";
    for (const char* suffix : {".part", ".tmp"}) fs::create_symlink(victim, dir / (c.target + suffix));
    Result r = run(c.args, c.script);
    EXPECT_EQ(r.status, 0) << c.args << "\n" << r.out;
    std::ifstream in(victim);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "precious") << c.target;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / c.target))) << c.target;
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
