// Writing a file whole: planted links, devices and pipes, and failures that
// leave the old file and no temporary behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <csignal>
#include <random>
#include <thread>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/whole_file.h"
#include "tests/files/file_size_limit.h"

namespace tarot {
namespace {

namespace fs = std::filesystem;

class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tarot_whole_file_" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string path(const std::string& name) const { return (dir / name).string(); }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir;
};

TEST_F(WholeFile, ALinkPlantedAtAnyFormerTemporaryNameIsNotWrittenThrough) {
  std::ofstream(path("victim")) << "precious";
  for (const char* planted : {"s.json.part", "s.json.tmp", ".s.json.part"}) fs::create_symlink(path("victim"), path(planted));
  std::string error;
  ASSERT_TRUE(write_file_whole(path("s.json"), "new state", error)) << error;
  EXPECT_EQ(read(path("s.json")), "new state");
  EXPECT_EQ(read(path("victim")), "precious");
}

TEST_F(WholeFile, ALinkAtTheTargetIsReplacedNotFollowed) {
  std::ofstream(path("victim")) << "precious";
  fs::create_symlink(path("victim"), path("shot.png"));
  std::string error;
  ASSERT_TRUE(write_file_whole(path("shot.png"), "png bytes", error)) << error;
  EXPECT_FALSE(fs::is_symlink(path("shot.png")));
  EXPECT_EQ(read(path("shot.png")), "png bytes");
  EXPECT_EQ(read(path("victim")), "precious");
  EXPECT_EQ(names(), (std::vector<std::string>{"shot.png", "victim"}));
}

TEST_F(WholeFile, ADeviceIsWrittenInPlaceAndStaysADevice) {
  // A null device of the test's own, so that a regression cannot replace /dev/null.
  if (mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node";
  const int usable = open(path("null").c_str(), O_WRONLY);
  if (usable < 0) GTEST_SKIP() << "devices cannot be opened in " << dir;  // a nodev mount
  close(usable);
  std::string error;
  ASSERT_TRUE(write_file_whole(path("null"), "discarded", error)) << error;
  struct stat st;
  ASSERT_EQ(lstat(path("null").c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(names(), (std::vector<std::string>{"null"}));
}

TEST_F(WholeFile, APipeGetsTheBytesAndStaysAPipe) {
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  // Opened for reading first, so the write finds a reader and the bytes wait in
  // the pipe's buffer.
  const int reader = open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string error;
  EXPECT_TRUE(write_file_whole(path("pipe"), "through the pipe", error)) << error;
  char buf[64] = {};
  const ssize_t n = ::read(reader, buf, sizeof buf);
  close(reader);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe");
  EXPECT_TRUE(fs::is_fifo(path("pipe")));
  EXPECT_EQ(names(), (std::vector<std::string>{"pipe"}));
}

TEST_F(WholeFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  std::ofstream(path("t.csv")) << "old";
  fs::create_directory(path("folder"));
  struct Case {
    std::string target, why;
  };
  const std::vector<Case> cases = {
      {path("folder"), "it is a folder"},
      {path("no/such/folder/t.csv"), "No such file or directory"},
      {"", "not a file name"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(write_file_whole(c.target, "new", error)) << c.target;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
  {
    testing::FileSizeLimit limit(4);  // the temporary file cannot grow to its length
    std::string error;
    EXPECT_FALSE(write_file_whole(path("t.csv"), "a longer new text", error));
    EXPECT_NE(error.find(path("t.csv")), std::string::npos) << error;
  }
  EXPECT_EQ(read(path("t.csv")), "old");
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "t.csv"}));
  std::string error;
  ASSERT_TRUE(write_file_whole(path("t.csv"), "new", error)) << error;
  EXPECT_EQ(read(path("t.csv")), "new");
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "t.csv"}));
}

// A file written in pieces (a large table file) keeps the guarantees of one
// written at once: nothing in place before commit, the mode kept, and a failure
// or a writer dropped uncommitted leaves the old file and no temporary.
TEST_F(WholeFile, AFileWrittenInPiecesIsReplacedOnlyWhole) {
  std::ofstream(path("t")) << "old";
  ASSERT_EQ(chmod(path("t").c_str(), 0640), 0);
  std::string error;
  {
    WholeFileWriter w(path("t"));
    for (int i = 0; i < 1000; ++i) w.write("piece ");
    EXPECT_EQ(read(path("t")), "old");
    ASSERT_TRUE(w.commit(error)) << error;
  }
  struct stat st;
  ASSERT_EQ(stat(path("t").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(read(path("t")).size(), 6000u);
  {
    WholeFileWriter dropped(path("t"));
    dropped.write("never committed");
  }
  {
    testing::FileSizeLimit limit(100);
    WholeFileWriter w(path("t"));
    for (int i = 0; i < 100; ++i) w.write("too long for the limit ");
    EXPECT_FALSE(w.commit(error));
    EXPECT_NE(error.find(path("t")), std::string::npos) << error;
  }
  EXPECT_EQ(read(path("t")).size(), 6000u);
  EXPECT_EQ(names(), (std::vector<std::string>{"t"}));
}

TEST_F(WholeFile, APipeNobodyReadsIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(write_file_whole(path("pipe"), "state", error));
  EXPECT_NE(error.find("nothing reads the pipe"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_fifo(path("pipe")));
}

// A replaced file keeps its permissions (and owner, where the process may set
// it); a file made read-only is not replaced by one that may not write it.
TEST_F(WholeFile, AReplacedFileKeepsItsModeAndOwner) {
  for (mode_t mode : {0600, 0640, 0755}) {
    std::ofstream(path("t")) << "old";
    ASSERT_EQ(chmod(path("t").c_str(), mode), 0);
    std::string error;
    ASSERT_TRUE(write_file_whole(path("t"), "new", error)) << error;
    struct stat st;
    ASSERT_EQ(stat(path("t").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(read(path("t")), "new");
  }
  std::ofstream(path("ro")) << "kept";
  ASSERT_EQ(chmod(path("ro").c_str(), 0444), 0);
  std::string error;
  if (geteuid() != 0) {
    EXPECT_FALSE(write_file_whole(path("ro"), "new", error));
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(read(path("ro")), "kept");
  } else {
    // Root may write any file, as it may open any; the mode still stays.
    ASSERT_TRUE(write_file_whole(path("ro"), "new", error)) << error;
    struct stat st;
    ASSERT_EQ(stat(path("ro").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    std::ofstream(path("theirs")) << "old";
    ASSERT_EQ(chown(path("theirs").c_str(), 4321, 4321), 0);
    ASSERT_TRUE(write_file_whole(path("theirs"), "new", error)) << error;
    ASSERT_EQ(stat(path("theirs").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4321u);
  }
  // A hard link is a name of the old file: it keeps the old bytes.
  std::ofstream(path("a")) << "old";
  ASSERT_EQ(link(path("a").c_str(), path("b").c_str()), 0);
  ASSERT_TRUE(write_file_whole(path("a"), "new", error)) << error;
  EXPECT_EQ(read(path("a")), "new");
  EXPECT_EQ(read(path("b")), "old");
}

// A process killed mid-write (SIGKILL: no handler runs) leaves its temporary;
// the next write of the same target removes it, and never a live writer's.
TEST_F(WholeFile, TheNextWriteRemovesTheTemporariesOfADeadWriter) {
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string dead_one = ".s.json." + std::to_string(dead) + ".0123456789ab.part";
  const std::string live_one = ".s.json." + std::to_string(getppid()) + ".0123456789ab.part";
  const std::string other_target = ".t.json." + std::to_string(dead) + ".0123456789ab.part";
  // A file set's staged file, and the temporary of one being written whole.
  const std::string staged_then = "." + dead_one + "." + std::to_string(dead) + ".ba9876543210.part";
  for (const std::string& n : {dead_one, live_one, other_target, staged_then}) std::ofstream(path(n)) << "left";
  std::string error;
  ASSERT_TRUE(write_file_whole(path("s.json"), "state", error)) << error;
  EXPECT_EQ(names(), (std::vector<std::string>{live_one, other_target, "s.json"}));
}

// SIGTERM, SIGINT or SIGHUP in the middle of a write: the process ends by the
// signal as before, and its temporary goes with it.
TEST_F(WholeFile, ASignalMidWriteLeavesNoTemporary) {
  const std::string big(64 << 20, 'x');
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    if (writer == 0) {
      std::string error;
      if (::write(ready[1], "w", 1) != 1) _exit(3);
      for (;;) write_file_whole(path("big"), big, error);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    // Until its first temporary appears, so that the signal lands mid-write.
    for (int i = 0; i < 2000; ++i) {
      bool found = false;
      for (const auto& e : fs::directory_iterator(dir)) found |= e.path().extension() == ".part";
      if (found) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(writer, sig);
    int status = 0;
    waitpid(writer, &status, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    for (const std::string& n : names()) EXPECT_EQ(n.find(".part"), std::string::npos) << n << " after signal " << sig;
  }
}

// Several files replaced together: none changes until every one is written.
TEST_F(WholeFile, AFileSetChangesNothingUnlessEveryFileIsWritten) {
  for (const char* n : {"a.csv", "b.csv"}) std::ofstream(path(n)) << "old";
  {
    FileSet set;
    std::string error;
    ASSERT_TRUE(write_file_whole(set.stage(path("a.csv"), error), "new a", error)) << error;
    testing::FileSizeLimit limit(8);
    EXPECT_FALSE(write_file_whole(set.stage(path("b.csv"), error), "a longer new b", error));
  }
  EXPECT_EQ(read(path("a.csv")), "old");
  EXPECT_EQ(read(path("b.csv")), "old");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.csv", "b.csv"}));
  FileSet set;
  std::string error;
  ASSERT_TRUE(write_file_whole(set.stage(path("a.csv"), error), "new a", error)) << error;
  ASSERT_TRUE(write_file_whole(set.stage(path("b.csv"), error), "new b", error)) << error;
  EXPECT_EQ(read(path("a.csv")), "old");
  ASSERT_TRUE(set.commit(error)) << error;
  EXPECT_EQ(read(path("a.csv")), "new a");
  EXPECT_EQ(read(path("b.csv")), "new b");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.csv", "b.csv"}));
}

TEST_F(WholeFile, ReadingRefusesWhatIsNotARegularFileOrTooLarge) {
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  fs::create_directory(path("folder"));
  std::ofstream(path("big")) << std::string(100, 'x');
  struct Case {
    std::string path, why;
  };
  const std::vector<Case> cases = {
      {path("pipe"), "a pipe, not a file"}, {path("folder"), "a folder, not a file"},
      {"/dev/zero", "a device, not a file"}, {path("gone"), "missing"},
      {path("big"), "larger than 99 bytes"},
  };
  for (const Case& c : cases) {
    std::string bytes = "stale", error;
    EXPECT_FALSE(read_file_whole(c.path, 99, bytes, error)) << c.path;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
  }
  std::string bytes, error;
  ASSERT_TRUE(read_file_whole(path("big"), 100, bytes, error)) << error;
  EXPECT_EQ(bytes, std::string(100, 'x'));
}

TEST(Shown, WritesControlBytesOutAndKeepsEightyCharacters) {
  EXPECT_EQ(shown("plain name.csv"), "plain name.csv");
  EXPECT_EQ(shown("a\x1b[2Jb\n\t\x07"), "a\\e[2Jb\\n\\t\\x07");
  EXPECT_EQ(shown("\xc2\x9b" "2J \xff"), "\\xc2\\x9b2J \\xff");
  EXPECT_EQ(shown("espa\xc3\xb1ol"), "espa\xc3\xb1ol");
  EXPECT_EQ(shown(std::string(80, 'a')), std::string(80, 'a'));
  EXPECT_EQ(shown(std::string(81, 'a')), std::string(80, 'a') + "...");
  EXPECT_EQ(shown(std::string(79, 'a') + "\x1b"), std::string(79, 'a') + "...");  // an escape is not cut in two
}

}  // namespace
}  // namespace tarot
