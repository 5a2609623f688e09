// The desktop rules that need no window: the full-screen chords, the minimum
// window size, and one copy per user and display.
#include "engine/sdl/desktop.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/game.h"

namespace tarot {
namespace {

namespace fs = std::filesystem;
using Role = SingleInstance::Role;

TEST(FullScreen, F11AloneAndAltEnterToggleItAndNothingElseDoes) {
  struct Case {
    const char* what;
    // The values after the key are positional. Read against the labels they are Alt, Ctrl, Shift,
    // Super and held down, so a new or moved field in KeyPress changes what the rows mean without
    // a compile error.
    KeyPress key;
    bool toggles;
  };
  // Most refused rows stand one step from an accepted chord: one modifier more or less, another
  // key, or the same chord held down. A held key repeats, and toggling on repeats would flip the
  // window back and forth.
  const Case cases[] = {
      {"F11", {DesktopKey::f11}, true},
      {"Alt+Enter", {DesktopKey::enter, true}, true},
      {"Enter alone", {DesktopKey::enter}, false},
      {"Alt+F11", {DesktopKey::f11, true}, false},
      {"Ctrl+F11", {DesktopKey::f11, false, true}, false},
      {"Shift+F11", {DesktopKey::f11, false, false, true}, false},
      {"Super+F11", {DesktopKey::f11, false, false, false, true}, false},
      {"Ctrl+Alt+Enter", {DesktopKey::enter, true, true}, false},
      {"Alt+Shift+Enter", {DesktopKey::enter, true, false, true}, false},
      {"F11 held down", {DesktopKey::f11, false, false, false, false, true}, false},
      {"Alt+Enter held down", {DesktopKey::enter, true, false, false, false, true}, false},
      {"Alt with another key", {DesktopKey::other, true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(toggles_full_screen(c.key), c.toggles) << c.what;
}

TEST(MinimumWindowSize, KeepsTheSmallestTextReadableOnBothSidesOfTheLetterbox) {
  struct Case {
    double smallest_text_px;
    WindowSize expected;
  };
  // The minimum is the screen times 12 over the text size, each side rounded up by itself. For 24
  // the factor is one half and 1024 x 600 gives 512 x 300; for 21 the sides are 585.14 and 342.86,
  // hence 586 x 343.
  const Case cases[] = {
      {21, {586, 343}},  // the card texts' face: 12/21 of the screen, rounded up
      {24, {512, 300}},
      {12, {kScreenWidth, kScreenHeight}},  // already at the floor: no smaller than the screen
      {8, {kScreenWidth, kScreenHeight}},   // below it: the screen's own size, never larger
      {0, {0, 0}},                          // no text: no limit
  };
  for (const Case& c : cases) {
    const WindowSize got = minimum_window_size(c.smallest_text_px);
    EXPECT_EQ(got.w, c.expected.w) << c.smallest_text_px;
    EXPECT_EQ(got.h, c.expected.h) << c.smallest_text_px;
    if (c.smallest_text_px > 0) {
      // The letterbox scales by the tighter side; at the minimum, the text still makes the floor.
      const double scale = std::min(static_cast<double>(got.w) / kScreenWidth, static_cast<double>(got.h) / kScreenHeight);
      // For 21 the tighter side is the height, 343/600, and the text comes out at about 12.005
      // pixels. The inner minimum covers text that starts below the floor: 8 has to stay 8, not
      // reach 12. The 1e-9 absorbs rounding in the division.
      EXPECT_GE(c.smallest_text_px * scale + 1e-9, std::min(c.smallest_text_px, kSmallestReadableTextPx));
    }
  }
}

// A private runtime folder as a desktop session makes one, removed afterwards.
class RuntimeDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run side by side out of each
    // other's folder.
    dir_ = fs::temp_directory_path() / ("tarot_runtime_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that ended before TearDown may have left a folder of this
    // name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The mode is set outright because create_directories follows the umask, which can leave group
    // or other bits on. With those bits claim answers `alone`, and the tests that expect `first`
    // would fail.
    fs::permissions(dir_, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Connects to the first copy's socket as any local program could and says `line`.
  void say(const std::string& line) {
    for (const auto& entry : fs::directory_iterator(dir_)) {
      // The socket's file name is chosen by claim, so it is found by its extension rather than
      // spelled out here.
      if (entry.path().extension() != ".socket") continue;
      int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      // The struct starts zeroed and the copy stops one byte short, so the path stays terminated.
      std::strncpy(a.sun_path, entry.path().c_str(), sizeof a.sun_path - 1);
      ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
      // MSG_NOSIGNAL turns a connection closed by the listener into a failed send; without it
      // SIGPIPE would end the test program. The empty line sends 0 bytes, which matches its size.
      ASSERT_EQ(::send(s, line.data(), line.size(), MSG_NOSIGNAL), static_cast<ssize_t>(line.size()));
      ::shutdown(s, SHUT_WR);
      char buf[8];
      // Reading on until the listener closes its end makes say() return after the line has been
      // dealt with. Without this wait a check of the counter could run before the line was read.
      while (::recv(s, buf, sizeof buf, 0) > 0) {
      }
      ::close(s);
    }
  }

  std::string dir() const { return dir_.string(); }
  fs::path dir_;
};

TEST_F(RuntimeDir, ASecondCopyRaisesTheFirstAndEnds) {
  std::atomic<int> raised{0};
  // The claim is kept in a variable because the role lasts as long as the claim does; a temporary
  // would give it up at the end of the statement.
  SingleInstance::Claim first = SingleInstance::claim(dir(), "DISPLAY=:5", [&] { ++raised; });
  ASSERT_EQ(first.role, Role::first) << first.note;
  ASSERT_TRUE(first.instance);

  for (int launch = 1; launch <= 2; ++launch) {
    // A later copy must not run its own callback, so that callback fails the test if it is called.
    SingleInstance::Claim later = SingleInstance::claim(dir(), "DISPLAY=:5", [] { FAIL() << "not the first copy"; });
    EXPECT_EQ(later.role, Role::other_raised) << later.note;
    EXPECT_FALSE(later.instance);
    // There is no wait before this check: the first copy's callback has to have run by the time
    // the later claim returns.
    EXPECT_EQ(raised, launch);
  }
  // Another display keeps its own copy.
  EXPECT_EQ(SingleInstance::claim(dir(), "DISPLAY=:6", [] {}).role, Role::first);
}

TEST_F(RuntimeDir, OnlyTheOneRequestIsHeard) {
  std::atomic<int> raised{0};
  SingleInstance::Claim first = SingleInstance::claim(dir(), "s", [&] { ++raised; });
  ASSERT_EQ(first.role, Role::first) << first.note;
  // None of these is a request: nothing at all, another word, the word without its newline, with
  // more text after it, in capitals, after an empty line, and a long run of x.
  for (const char* line : {"", "quit\n", "raise", "raise now\n", "RAISE\n", "\nraise\n",
                           "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n"}) {
    say(line);
  }
  EXPECT_EQ(raised, 0);
  // Still listening after all that.
  EXPECT_EQ(SingleInstance::claim(dir(), "s", [] {}).role, Role::other_raised);
  // The count of exactly one also shows that the callback was connected all along, so the zero
  // above was not a dead counter.
  EXPECT_EQ(raised, 1);
}

TEST_F(RuntimeDir, TheNextCopyAfterTheFirstEndsIsTheFirstAgain) {
  {
    SingleInstance::Claim first = SingleInstance::claim(dir(), "s", [] {});
    ASSERT_EQ(first.role, Role::first) << first.note;
  }
  // This claim is a temporary and ends with the statement, which frees the role again for the
  // crash case below.
  EXPECT_EQ(SingleInstance::claim(dir(), "s", [] {}).role, Role::first);

  // A crash leaves a socket file behind that nobody listens on; the lock went
  // with the process.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().extension() != ".lock") continue;
    // The lock and the socket share a stem, so the leftover socket gets the path the next claim
    // will want for its own.
    const std::string socket = fs::path(entry.path()).replace_extension(".socket").string();
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, socket.c_str(), sizeof a.sun_path - 1);
    // bind creates the file and close does not remove it, which leaves a socket without a
    // listener. bind fails on an existing path, so this also shows that the copies above removed
    // theirs.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(s);
  }
  SingleInstance::Claim after_crash = SingleInstance::claim(dir(), "s", [] {});
  EXPECT_EQ(after_crash.role, Role::first) << after_crash.note;
  EXPECT_EQ(SingleInstance::claim(dir(), "s", [] {}).role, Role::other_raised);
}

TEST_F(RuntimeDir, RunsUncheckedWhereTheLockWouldNotBePrivate) {
  // An empty, a relative and a missing folder each lead to `alone`: the program may run, but
  // without the check for another copy.
  EXPECT_EQ(SingleInstance::claim("", "s", [] {}).role, Role::alone);
  EXPECT_EQ(SingleInstance::claim("relative/dir", "s", [] {}).role, Role::alone);
  EXPECT_EQ(SingleInstance::claim((dir_ / "missing").string(), "s", [] {}).role, Role::alone);
  // The two modes are 0750 and 0701, so a single execute bit for others is already enough to
  // refuse the folder.
  for (fs::perms open : {fs::perms::group_read | fs::perms::group_exec, fs::perms::others_exec}) {
    fs::permissions(dir_, fs::perms::owner_all | open);
    SingleInstance::Claim c = SingleInstance::claim(dir(), "s", [] {});
    EXPECT_EQ(c.role, Role::alone);
    EXPECT_FALSE(c.note.empty());
    // The folder's mode has to be judged before the lock or the socket is created, or a file would
    // be left here.
    EXPECT_TRUE(fs::is_empty(dir_)) << "nothing is made in a folder others can enter";
  }
}

}  // namespace
}  // namespace tarot
