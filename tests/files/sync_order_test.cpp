// A file written whole is on the disk before it replaces the old one, and the
// rename is on the disk after it: this binary is linked with fsync and rename
// wrapped (-Wl,--wrap), so every call the whole-file library makes is recorded,
// in order, with the file it was made on.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "files/whole_file.h"

// The wrappers append each call to one shared list and then forward it, so files really are
// flushed and renamed while the list grows. The test runs each way of writing twice on one target,
// emptying the list before each write. It then finds the rename onto the target and looks for a
// flush of the renamed file before it and of the folder after it.
extern "C" int __real_fsync(int fd);
extern "C" int __real_rename(const char* from, const char* to);

namespace {

struct Call {
  std::string what, path, to;
};
std::vector<Call> calls;

// A flush gets only a descriptor, so its file name is read from the /proc link. readlink adds no
// terminating zero, hence the explicit length; a failure gives an empty string.
std::string path_of(int fd) {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::string real(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) ? std::string(buf) : p;
}

}  // namespace

extern "C" int __wrap_fsync(int fd) {
  calls.push_back({"fsync", path_of(fd), {}});
  return __real_fsync(fd);
}

extern "C" int __wrap_rename(const char* from, const char* to) {
  // The source must be resolved before the real rename, after which that name is gone. The
  // destination is kept as passed, so the test compares it with the unresolved target.
  calls.push_back({"rename", real(from), to});
  return __real_rename(from, to);
}

namespace tarot {
namespace {

namespace fs = std::filesystem;

struct Way {
  const char* name;
  std::function<bool(const std::string& path, std::string& error)> write;
};

void PrintTo(const Way& way, std::ostream* os) { *os << way.name; }

class SyncOrder : public ::testing::TestWithParam<Way> {};

TEST_P(SyncOrder, TheNewFileIsFlushedBeforeTheRenameAndTheFolderAfterIt) {
  const fs::path dir = fs::temp_directory_path() / ("tarot_sync_" + std::to_string(std::random_device()()));
  fs::create_directories(dir);
  // The folder is resolved because /proc reports resolved paths; a symlink in the temporary path
  // would otherwise make the comparison fail.
  const std::string folder = real(dir.string()), target = (dir / "table.json").string();
  // The first pass creates the target and the second finds it there.
  for (bool replacing : {false, true}) {
    calls.clear();
    std::string error;
    ASSERT_TRUE(GetParam().write(target, error)) << error;
    // The list's size means not found. With file flush, rename and folder flush at 0, 1 and 2, the
    // size is 3; without the last, folder_sync stays 2 and 2 < 2 fails.
    std::size_t rename = calls.size(), file_sync = calls.size(), folder_sync = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].what == "rename" && calls[i].to == target) rename = i;
    }
    ASSERT_LT(rename, calls.size()) << "no rename onto " << target;
    for (std::size_t i = 0; i < rename; ++i) {
      if (calls[i].what == "fsync" && calls[i].path == calls[rename].path) file_sync = i;
    }
    for (std::size_t i = rename + 1; i < calls.size(); ++i) {
      if (calls[i].what == "fsync" && calls[i].path == folder) folder_sync = i;
    }
    EXPECT_LT(file_sync, rename) << "the temporary " << calls[rename].path << " was not flushed before its rename"
                                 << (replacing ? " (replacing a file)" : " (a new file)");
    EXPECT_LT(folder_sync, calls.size()) << "the folder " << folder << " was not flushed after the rename"
                                         << (replacing ? " (replacing a file)" : " (a new file)");
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    WholeFile, SyncOrder,
    ::testing::Values(Way{"at_once", [](const std::string& path,
                                        std::string& error) { return write_file_whole(path, "{\"rows\": 1}\n", error); }},
                      Way{"in_pieces",
                          [](const std::string& path, std::string& error) {
                            WholeFileWriter w(path);
                            for (int i = 0; i < 100; ++i) w.write("a piece of a large table file\n");
                            return w.commit(error);
                          }}),
    [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarot
