// The program against hostile files and stuck peers: pipes and devices where a
// file belongs, endless or huge inputs, pictures that lie about their size,
// names that hold escape bytes, a full disk, a stopped first copy. Each case
// must end at once with a clear message, never hang, crash or fill the memory.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/sdl/desktop.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status;  // 124 when it had to be stopped: a hang
  std::string out;
};

// Runs `command` through the shell with standard error merged, stopped after
// 60 seconds so that a hang fails the case instead of the whole run.
Result shell(const std::string& command) {
  Result r{0, ""};
  FILE* p = popen(("timeout 60 " + command + " 2>&1").c_str(), "r");
  std::array<char, 4096> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The program headless on `assets` with a script; "-" reads it from `script`.
Result tarot(const std::string& args, const std::string& script = "") {
  return shell("printf '%s' " + quote(script) + " | " TAROT_PROGRAM " " + args);
}

const std::string kHeadless = "--headless --assets " TAROT_ASSETS;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool has_temporary(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".part") return true;
  }
  return false;
}

// A folder of the test's own, with the build's assets read through links, so
// that any one part can be replaced by something hostile.
class Folder {
 public:
  explicit Folder(const std::string& name) : dir_(fs::temp_directory_path() / (name + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Folder() { fs::remove_all(dir_); }
  fs::path operator/(const std::string& name) const { return dir_ / name; }
  const fs::path& path() const { return dir_; }

  // The build's assets, each part a link, under `manifest` (the shipped one by default).
  nlohmann::json link_assets() {
    for (const char* part : {"sprites", "fonts", "sounds", "textos.ini"}) {
      fs::create_symlink(fs::path(TAROT_ASSETS) / part, dir_ / part);
    }
    std::ifstream in(fs::path(TAROT_ASSETS) / "manifest.json");
    return nlohmann::json::parse(in);
  }
  void write_manifest(const nlohmann::json& m) const { std::ofstream(dir_ / "manifest.json") << m.dump(); }

 private:
  fs::path dir_;
};

// Row 1: a density within its documented range that resamples a sheet past
// what memory holds; row 4: pictures whose header claims more than a picture may be.
TEST(HostileInput, APictureOrADensityThatWouldTakeGigabytesIsRefusedByName) {
  Folder f("tarot_hostile_pictures");
  const nlohmann::json shipped = f.link_assets();
  // A 68-byte PNG whose header says 32768 x 32768, and one that says 16384 x 16384.
  auto huge_png = [&](const std::string& name, std::uint32_t side) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>(side >> shift);
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>(side >> shift);
    png += std::string("\x08\x06\0\0\0", 5);
    png.resize(68, '\0');
    std::ofstream(f / name, std::ios::binary) << png;
  };
  huge_png("side.png", 32768);
  huge_png("area.png", 16384);
  struct Case {
    std::string pointer, value, message;
  };
  const std::vector<Case> cases = {
      {"/sprites/spr_carta/density", "0.125", "spr_carta.png: resampled to the screen's density it would be"},
      {"/sprites/spr_carta/density", "0.0625", "more than the 64 M a sheet may have"},
      {"/sprites/spr_fondo/file", R"("side.png")", "side.png: 32768 x 32768 pixels, more than a picture may have"},
      {"/sprites/spr_fondo/file", R"("area.png")", "area.png: 16384 x 16384 pixels"},
  };
  for (const Case& c : cases) {
    nlohmann::json m = shipped;
    m[nlohmann::json::json_pointer(c.pointer)] = nlohmann::json::parse(c.value);
    f.write_manifest(m);
    Result r = tarot("--headless --assets " + f.path().string() + " --script -", "frames 3\n");
    EXPECT_EQ(r.status, 2) << c.pointer << " " << c.value << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

// Rows 2, 3 and 4: a folder, a pipe or a device where the program reads or
// writes a file. Nothing waits for a reader or a writer, and nothing reads for ever.
TEST(HostileInput, APipeADeviceOrAFolderWhereAFileBelongsNeverHangs) {
  Folder f("tarot_hostile_special");
  const nlohmann::json shipped = f.link_assets();
  ASSERT_EQ(mkfifo((f / "pipe").c_str(), 0600), 0);
  const std::string pipe = (f / "pipe").string();
  const std::string assets = "--headless --assets " + f.path().string();
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string args, script;
    int status;
    std::string message;
  };
  nlohmann::json sprite_pipe = shipped, font_pipe = shipped;
  sprite_pipe["sprites"]["spr_fondo"]["file"] = "pipe";
  font_pipe["fonts"]["font_default"]["file"] = "pipe";
  const std::vector<Case> cases = {
      {"state into a pipe nobody reads", [] {}, kHeadless + " --script -", "state " + pipe + "\n", 1,
       "nothing reads the pipe"},
      {"screenshot into a pipe", [] {}, kHeadless + " --script -", "frames 1\nscreenshot " + pipe + "\n", 1,
       "nothing reads the pipe"},
      {"the log into a pipe", [] {}, kHeadless + " --log " + pipe + " --script -", "", 2, "nothing reads the pipe"},
      {"an export file that is a pipe",
       [&] { fs::create_directories(f / "export"), mkfifo((f / "export" / "arcanosMenores_en.csv").c_str(), 0600); },
       "--export-catalogue " + (f / "export").string(), "", 2, "arcanosMenores_en.csv: a pipe, not a file; no file was changed"},
      {"a sprite that is a pipe", [&] { f.write_manifest(sprite_pipe); }, assets + " --script -", "frames 1\n", 2,
       "pipe: a pipe, not a file"},
      {"a font that is a pipe", [&] { f.write_manifest(font_pipe); }, assets + " --script -", "frames 1\n", 2,
       "pipe: a pipe, not a file"},
      {"a manifest that is a pipe", [&] { fs::remove(f / "manifest.json"), mkfifo((f / "manifest.json").c_str(), 0600); },
       assets + " --script -", "frames 1\n", 2, "manifest.json: a pipe, not a file"},
      {"a manifest that is a folder", [&] { fs::remove(f / "manifest.json"), fs::create_directory(f / "manifest.json"); },
       assets + " --script -", "frames 1\n", 2, "manifest.json: a folder, not a file"},
      {"a script that is a device", [] {}, kHeadless + " --script /dev/zero", "", 2,
       "cannot read the script /dev/zero: a device"},
      {"a script that never ends its line", [] {}, kHeadless + " --script - < /dev/zero", "", 1,
       "line 1: longer than 16384 bytes"},
      {"a script that cannot be read", [] {}, kHeadless + " --script /proc/self/mem", "", 2,
       "cannot read the script after line 0"},
  };
  for (const Case& c : cases) {
    fs::remove_all(f / "manifest.json");
    f.write_manifest(shipped);
    c.arrange();
    Result r = tarot(c.args, c.script);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.name << "\n" << r.out;
  }
  EXPECT_TRUE(fs::is_fifo(f / "export" / "arcanosMenores_en.csv"));
  EXPECT_FALSE(has_temporary(f / "export"));
}

// Rows 3 and 4: the captions file as a pipe, an endless device or a huge line.
// The app goes on without those captions, as it must without the file, and says why.
TEST(HostileInput, ACaptionsFileThatIsAPipeOrEndlessEmptiesTheCaptionsAndGoesOn) {
  Folder f("tarot_hostile_captions");
  f.write_manifest(f.link_assets());
  const fs::path texts = f / "textos.ini";
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"a pipe", [&] { mkfifo(texts.c_str(), 0600); }, "a pipe, not a file"},
      {"an endless device", [&] { fs::create_symlink("/dev/zero", texts); }, "a device, not a file"},
      {"a line of 100 kB", [&] { std::ofstream(texts) << "[es]\nhealth=" << std::string(100000, 'x') << "\n[en]\n"; },
       "line 2 is longer than 65536 bytes and is skipped"},
  };
  for (const Case& c : cases) {
    fs::remove(texts);
    c.arrange();
    Result r = tarot("--headless --log - --assets " + f.path().string() + " --script -", "frames 61\nstate -\n");
    ASSERT_EQ(r.status, 0) << c.name << "\n" << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find(c.logged), std::string::npos) << c.name << "\n" << r.out.substr(0, 2000);
    EXPECT_EQ(nlohmann::json::parse(r.out.substr(r.out.rfind("\n{") + 1))["room"], "rm_main") << c.name;
  }
}

// Row 8: a picture whose header is whole but whose data is cut short stops the
// start, before the first frame, instead of the app in the middle of its use.
TEST(HostileInput, ADamagedPictureIsFoundBeforeTheFirstFrame) {
  Folder f("tarot_hostile_damaged");
  f.write_manifest(f.link_assets());
  fs::remove(f / "sprites");
  fs::create_directory(f / "sprites");
  for (const auto& e : fs::directory_iterator(fs::path(TAROT_ASSETS) / "sprites")) {
    fs::create_symlink(e.path(), f / "sprites" / e.path().filename());
  }
  fs::remove(f / "sprites" / "spr_carta_small.png");
  fs::copy_file(fs::path(TAROT_ASSETS) / "sprites" / "spr_carta_small.png", f / "sprites" / "spr_carta_small.png");
  fs::resize_file(f / "sprites" / "spr_carta_small.png", 20000);
  Result r = tarot("--headless --assets " + f.path().string() + " --script -", "state -\nframes 3\nstate -\n");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("spr_carta_small.png"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\"frame\""), std::string::npos) << "the script ran: " << r.out.substr(0, 300);
}

// Row 9: a message quotes at most 80 characters of an outside value, and shows
// escape and control bytes written out, so nothing reaches the terminal as a command.
TEST(HostileInput, AMessageIsShortAndShowsEscapeBytesWrittenOut) {
  Folder f("tarot_hostile_messages");
  const nlohmann::json shipped = f.link_assets();
  const std::string deep = (f.path() / std::string(4000, 'd')).string();
  nlohmann::json long_file = shipped, long_name = shipped;
  long_file["sprites"]["spr_fondo"]["file"] = std::string(1 << 20, 'f');
  long_name["sprites"][std::string(1 << 20, 'n')] = {{"file", "x.png"}, {"frame_w", "wide"}, {"frame_h", 1}};
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string args, script, message;
  };
  const std::vector<Case> cases = {
      {"--log", [] {}, kHeadless + " --log " + deep + "/x --script -", "", "cannot open the log file"},
      {"--assets", [] {}, "--headless --assets " + deep + " --script -", "", "File name too long"},
      {"--export-catalogue", [] {}, "--export-catalogue " + deep + "/x", "", "cannot create the folder"},
      {"state", [] {}, kHeadless + " --script -", "state " + deep + "/x\n", "cannot write"},
      {"a manifest file name", [&] { f.write_manifest(long_file); },
       "--headless --assets " + f.path().string() + " --script -", "", "ffff...: File name too long"},
      {"a sprite name", [&] { f.write_manifest(long_name); }, "--headless --assets " + f.path().string() + " --script -",
       "", "manifest.json: sprite nnnn"},
      {"an option", [] {}, "\"$(printf '\\055\\055\\033[2J\\033]0;x\\007')\"", "", "unknown option --\\e[2J\\e]0;x\\x07"},
      {"a script line", [] {}, kHeadless + " --script -", "\x1b]0;x\a\x9b" "2J\n", "unknown command \\e]0;x\\x07\\x9b2J"},
      {"a C1 control", [] {}, kHeadless + " --script -", "\xc2\x9b" "2J\n", "unknown command \\xc2\\x9b2J"},
  };
  for (const Case& c : cases) {
    c.arrange();
    Result r = tarot(c.args, c.script);
    EXPECT_NE(r.status, 0) << c.name;
    const std::string first = r.out.substr(0, r.out.find('\n'));
    EXPECT_NE(first.find(c.message), std::string::npos) << c.name << ": " << first.substr(0, 300);
    EXPECT_LT(first.size(), 250u) << c.name << ": " << first.substr(0, 300);
    for (char ch : r.out) EXPECT_FALSE(ch == '\x1b' || ch == '\a') << c.name << ": a raw control byte reached the terminal";
  }
}

// Row 12: a name holding NUL would be cut at it where the system reads it.
TEST(HostileInput, AManifestFileNameHoldingNulIsRefused) {
  Folder f("tarot_hostile_nul");
  nlohmann::json m = f.link_assets();
  m["sprites"]["spr_fondo"]["file"] = std::string("sprites/spr_fondo.png\0.txt", 26);
  f.write_manifest(m);
  Result r = tarot("--headless --assets " + f.path().string() + " --script -", "frames 1\n");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("sprite spr_fondo field file must be the name of a file"), std::string::npos) << r.out;
}

// Row 10: on a full disk (here a file-size limit) the export changes no file,
// and the message gives the cause.
TEST(HostileInput, AFailedExportChangesNoFileAndSaysWhy) {
  Folder f("tarot_hostile_export");
  const std::vector<std::string> names = {"arcanosMayores_es.csv", "arcanosMenores_es.csv", "arcanosMayores_en.csv",
                                          "arcanosMenores_en.csv"};
  for (const std::string& n : names) std::ofstream(f / n) << "old";
  // 64 kB: the first two tables fit, the third does not.
  Result r = shell("sh -c \"trap '' XFSZ; ulimit -f 128; exec " TAROT_PROGRAM " --export-catalogue " +
                   f.path().string() + "\"");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("File too large"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("no file was changed"), std::string::npos) << r.out;
  for (const std::string& n : names) EXPECT_EQ(read(f / n), "old") << n;
  EXPECT_FALSE(has_temporary(f.path()));
  r = shell(TAROT_PROGRAM " --export-catalogue " + f.path().string());
  ASSERT_EQ(r.status, 0) << r.out;
  for (const std::string& n : names) EXPECT_EQ(read(f / n).rfind("1,", 0), 0u) << n;
  EXPECT_FALSE(has_temporary(f.path()));
}

// Row 5: a first copy that is stopped (kill -STOP) holds the lock and a full
// queue; every later launch goes on alone at once instead of waiting for it.
TEST(HostileInput, AStoppedFirstCopyKeepsNoLaterOneWaiting) {
  char tmpl[] = "/tmp/tarot_one_copy_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string runtime = tmpl;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t first = fork();
  if (first == 0) {
    auto claim = tarot::SingleInstance::claim(runtime, "session", nullptr);
    const char ok = claim.role == tarot::SingleInstance::Role::first ? 'y' : 'n';
    if (::write(ready[1], &ok, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  kill(first, SIGSTOP);
  // More launches than the listener's queue holds: each must come back, not wait.
  for (int launch = 0; launch < 12; ++launch) {
    auto later = std::async(std::launch::async, [&] { return tarot::SingleInstance::claim(runtime, "session", nullptr); });
    ASSERT_EQ(later.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "launch " << launch << " hangs";
    const auto claim = later.get();
    EXPECT_EQ(claim.role, tarot::SingleInstance::Role::alone) << launch;
    EXPECT_EQ(claim.note, "another copy holds the lock but does not answer") << launch;
  }
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  fs::remove_all(runtime);
}

}  // namespace
