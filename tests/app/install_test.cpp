// `cmake --install` into a fresh prefix: the tree a desktop looks in, and the
// installed program finding its assets there when started by name, as a
// desktop launcher starts it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/sdl/sdl_platform.h"

namespace {

namespace fs = std::filesystem;

// Outcome of one shell command: its exit code, or -1 when it gave none, and what it printed.
struct Result {
  int status;
  std::string out;
};

// The command goes through the shell, so callers quote their paths. The redirection is appended at
// the end, so in a list such as "cd X && env Y" it covers only the last command.
Result run(const std::string& cmd) {
  Result r{0, ""};
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return {-1, "cannot run " + cmd};
  std::array<char, 4096> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  // The output has been read to its end by now, so the command cannot be stuck on a full pipe
  // while pclose waits for it. One ended by a signal has no exit code and gives -1.
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A file that cannot be opened gives "", so the searches in its text fail rather than this
// function.
std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Installs once for the whole suite; the tests share the tree and the installer's result through
// static pointers, made before the first test and freed after the last.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new fs::path(fs::temp_directory_path() / ("tarot_install_" + std::to_string(getpid())));
    // Files left by an earlier run with the same process id could hide one that the install no
    // longer puts there.
    fs::remove_all(*prefix_);
    install_ = new Result(run("'" TAROT_CMAKE "' --install '" TAROT_BUILD_DIR "' --prefix '" + prefix_->string() + "'"));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*prefix_);
    delete prefix_;
    delete install_;
  }
  // A fatal failure here keeps the test body from running, so after a failed install each test
  // reports the installer's output.
  void SetUp() override { ASSERT_EQ(install_->status, 0) << install_->out; }

  static const fs::path& prefix() { return *prefix_; }
  static fs::path* prefix_;
  static Result* install_;
};
fs::path* Installed::prefix_ = nullptr;
Result* Installed::install_ = nullptr;

TEST_F(Installed, PutsTheProgramItsAssetsTheEntryAndTheIconWhereADesktopLooks) {
  EXPECT_EQ(access((prefix() / "bin/tarot").c_str(), X_OK), 0);
  EXPECT_TRUE(fs::exists(prefix() / "share/tarot/assets/manifest.json"));
  EXPECT_TRUE(fs::exists(prefix() / "share/tarot/assets/icons/tarot-128.png")) << "the window's own icon";

  // Every size the generator drew, and nothing else, as a square of that size.
  std::set<int> drawn, installed;
  for (const auto& e : fs::directory_iterator(fs::path(TAROT_BUILD_DIR) / "icons")) {
    // "tarot-128.png" has the stem "tarot-128"; past the six characters of "tarot-" stands 128.
    drawn.insert(std::stoi(e.path().stem().string().substr(std::string("tarot-").size())));
  }
  for (const auto& e : fs::directory_iterator(prefix() / "share/icons/hicolor")) {
    SCOPED_TRACE(e.path().string());
    const int size = std::stoi(e.path().filename().string());
    // stoi stops at the "x", so "48x32" would also read as 48; rebuilding the name as "48x48"
    // catches that.
    EXPECT_EQ(e.path().filename().string(), std::to_string(size) + "x" + std::to_string(size));
    tarot::Picture icon;
    std::string error;
    ASSERT_TRUE(tarot::read_picture((e.path() / "apps/tarot.png").string(), icon, error)) << error;
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
    installed.insert(size);
  }
  EXPECT_EQ(installed, drawn);
  EXPECT_TRUE(drawn.count(48) && drawn.count(256)) << "the sizes desktops ask for first";
}

TEST_F(Installed, TheDesktopEntryIsValidAndStartsTheInstalledProgram) {
  const fs::path entry = prefix() / "share/applications/tarot.desktop";
  ASSERT_EQ(run("command -v desktop-file-validate >/dev/null").status, 0)
      << "desktop-file-validate is missing: run scripts/setup.sh";
  const Result valid = run("desktop-file-validate '" + entry.string() + "'");
  EXPECT_EQ(valid.status, 0) << valid.out;
  // The validator can print warnings and still exit with 0, so silence is required as well.
  EXPECT_EQ(valid.out, "");
  const std::string text = read_file(entry);
  // The newlines on both sides make this match a whole line: extra arguments after the path, or a
  // key such as TryExec, would not pass.
  EXPECT_NE(text.find("\nExec=" + (prefix() / "bin/tarot").string() + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nIcon=tarot\n"), std::string::npos) << text;
  // The window's class, so the desktop groups the window under this entry.
  EXPECT_NE(text.find("\nStartupWMClass=tarot\n"), std::string::npos) << text;
}

TEST_F(Installed, TheProgramStartedByNameFindsItsAssets) {
  // From another folder, by bare name through PATH, with no --assets: only the
  // install location can answer.
  const fs::path elsewhere = prefix() / "elsewhere";
  fs::create_directories(elsewhere);
  // The unnamed stream closes at the end of this statement, so the script is on disk before the
  // program starts.
  std::ofstream(elsewhere / "script.txt") << "frames 70\nstate -\n";
  const Result r = run("cd '" + elsewhere.string() + "' && env PATH='" + (prefix() / "bin").string() +
                       ":/usr/bin:/bin' tarot --headless --lang en --date 2026-12-24 --seed 2 --script script.txt");
  ASSERT_EQ(r.status, 0) << r.out;
  // With exceptions off, bad JSON comes back as a discarded value. Standard error is merged in, so
  // a stray warning fails the next check and is shown.
  const nlohmann::json state = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(state.is_discarded()) << r.out;
  EXPECT_EQ(state["room"], "rm_main");
  EXPECT_FALSE(state["texts"].empty()) << "the fonts were found too";
}

}  // namespace
