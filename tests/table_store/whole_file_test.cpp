// Writing a file whole: planted links, devices and pipes, and failures that
// leave the old file and no temporary behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "table_store/whole_file.h"
#include "tests/table_store/file_size_limit.h"

namespace tarot {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own under the system's temporary folder. The random number in
// its name keeps runs at the same time from sharing files, and the directory is removed with its
// contents after the test.
class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tarot_whole_file_" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string path(const std::string& name) const { return (dir / name).string(); }
  // Opened as binary so that the comparison sees the exact bytes on disk.
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Lists everything in the directory, so a temporary file left under any name shows up. Sorted,
  // because directory iteration has no fixed order.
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
  // All three links point at the victim. A writer that opened one of these names for its temporary
  // file would follow the link and overwrite "precious".
  for (const char* planted : {"s.json.part", "s.json.tmp", ".s.json.part"}) fs::create_symlink(path("victim"), path(planted));
  std::string error;
  ASSERT_TRUE(write_file_whole(path("s.json"), "new state", error)) << error;
  EXPECT_EQ(read(path("s.json")), "new state");
  EXPECT_EQ(read(path("victim")), "precious");
}

TEST_F(WholeFile, ALinkAtTheTargetIsReplacedNotFollowed) {
  std::ofstream(path("victim")) << "precious";
  // Here the link is at the target name itself. Opening it for writing would change the victim and
  // keep the link; the test wants a regular file in its place.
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
  // Making the node can succeed where opening it is refused, so this is tried first and the test
  // is skipped instead of failing for a reason outside write_file_whole.
  const int usable = open(path("null").c_str(), O_WRONLY);
  if (usable < 0) GTEST_SKIP() << "devices cannot be opened in " << dir;  // a nodev mount
  close(usable);
  std::string error;
  ASSERT_TRUE(write_file_whole(path("null"), "discarded", error)) << error;
  struct stat st;
  // lstat looks at the name itself and would not follow a link put in the device's place.
  ASSERT_EQ(lstat(path("null").c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(names(), (std::vector<std::string>{"null"}));
}

TEST_F(WholeFile, APipeGetsTheBytesAndStaysAPipe) {
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  // Opened for reading first, so the write finds a reader and the bytes wait in
  // the pipe's buffer.
  const int reader = open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  // A failed open would make the read below meaningless, so the test stops here.
  ASSERT_GE(reader, 0);
  std::string error;
  EXPECT_TRUE(write_file_whole(path("pipe"), "through the pipe", error)) << error;
  char buf[64] = {};
  // The leading colons are needed: inside the fixture, plain read means its own helper that loads
  // a file.
  const ssize_t n = ::read(reader, buf, sizeof buf);
  close(reader);
  // read returns -1 on failure, which would turn into a huge length if cast directly, so anything
  // not positive counts as no bytes.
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
  // Three ways to fail before any byte can reach the target: it is a folder, its parent folders
  // are missing, or the name is empty. The message must contain the reason.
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
    // The new text is 17 bytes, well over the limit of 4, so this failure comes while writing
    // rather than on opening. The limit object lives just for this block.
    testing::FileSizeLimit limit(4);  // the temporary file cannot grow to its length
    std::string error;
    EXPECT_FALSE(write_file_whole(path("t.csv"), "a longer new text", error));
    EXPECT_NE(error.find(path("t.csv")), std::string::npos) << error;
  }
  // The old content and the directory listing are checked after all four failures, so a trace left
  // by any of them is caught.
  EXPECT_EQ(read(path("t.csv")), "old");
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "t.csv"}));
  std::string error;
  // The same target can still be written after the failures, which shows that they left nothing in
  // the way.
  ASSERT_TRUE(write_file_whole(path("t.csv"), "new", error)) << error;
  EXPECT_EQ(read(path("t.csv")), "new");
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "t.csv"}));
}

}  // namespace
}  // namespace tarot
