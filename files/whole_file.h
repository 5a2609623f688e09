// Writing and reading a file whole: the one way this program writes a file that a
// person or another program may read (table files, CSV exports, state dumps,
// screenshots), and the way it reads a file it was given.
//
// A library of its own on the standard library and POSIX alone, the lowest layer:
// the table store, which must keep building from the standard library and the
// serialization library only, writes through it, and so do the engine, the card
// compiler and the program, none of which links the table engine for it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarot {

// Writes `bytes` to `path` so that a reader sees either the old file or the whole
// new one, never a part:
// - the bytes go to a temporary file with a unique name in the folder of `path`
//   (".NAME.PID.TAG.part"), created exclusively (it never opens a file or link
//   that was there before), flushed to the disk and then renamed over `path`;
//   the folder is flushed after the rename, so the new name survives a power loss;
// - a replaced file keeps its permissions, and its owner and group where the
//   process may set them; it is a new file, so other hard links to the old one
//   keep the old bytes. A file this process may not write is refused, as opening
//   it for writing would be;
// - temporaries of `path` left by a process that no longer runs (one killed
//   mid-write) are removed first; on SIGINT, SIGTERM or SIGHUP, where the program
//   has no handler of its own, the temporaries being written are removed before
//   the signal ends the process as it would have;
// - a symbolic link at `path` itself is replaced by the new file, as a rename
//   does; the file it pointed to is left as it was, never written through;
// - when `path` exists and is not a regular file (a device such as /dev/null, a
//   pipe), the bytes are written to it in place, never blocking: a pipe nobody
//   reads is refused, and one whose reader takes nothing for kPipeWaitSeconds
//   fails; a socket is refused;
// - on every failure the temporary file is removed and `path` is as it was (a
//   device or pipe may have taken part of the bytes).
// False, with a reason naming `path` in `error`, when the file cannot be written.
bool write_file_whole(const std::string& path, std::string_view bytes, std::string& error);

inline constexpr int kPipeWaitSeconds = 10;

// A file written whole in pieces, for bytes too many to gather first (a large
// table file): every guarantee of write_file_whole holds, and nothing is in
// place until commit(). A target that is not a regular file or a link (a pipe, a
// device) gets the pieces gathered and written in place by commit(), as
// write_file_whole writes it.
class WholeFileWriter {
 public:
  explicit WholeFileWriter(const std::string& path);
  ~WholeFileWriter();  // removes the temporary unless commit() put it in place
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // Appends `bytes`. A failure is kept and reported by commit(); later pieces are
  // then dropped.
  void write(std::string_view bytes);

  // Flushes, renames over the target and flushes its folder. False, with a
  // reason naming the target in `error`; the target is then as it was.
  bool commit(std::string& error);

 private:
  std::string path_, temporary_, gathered_, error_;
  std::size_t written_ = 0, reserved_ = 0;  // bytes written, and disk space set aside for them
  int fd_ = -1;
  int slot_ = -1;
  int err_ = 0;
  bool in_place_ = false;
  bool held_ = false;
  bool has_old_ = false;
  struct Old {
    unsigned uid, gid, mode;
  } old_{};
};

// Several files replaced as one: each is written whole under a temporary name
// beside its target, and only once every one is written are they renamed into
// place, one after another. A rename within a folder needs no space and fails
// only when the folder itself goes wrong; if one does fail, the files before it
// are new, it and those after it are old, and the error says which are which.
class FileSet {
 public:
  FileSet() = default;
  ~FileSet();  // removes every temporary not put in place
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;

  // A fresh temporary name beside `target` for the caller to write whole (with
  // write_file_whole, say); it is removed on the signals above and by the
  // destructor unless commit() puts it in place. "", with the reason in `error`,
  // when `target` is there but not a regular file or a link (a folder, a pipe, a
  // device): a set of files is never written through one of those.
  std::string stage(const std::string& target, std::string& error);

  // Renames every staged file over its target, in the order staged, and flushes
  // the folders. False, with the reason, when a staged file is missing or a
  // rename fails.
  bool commit(std::string& error);

 private:
  struct Entry {
    std::string target, temporary;
    int slot;
  };
  std::vector<Entry> entries_;
};

// Reads the whole of the regular file at `path` (a link to one is followed) into
// `bytes`, never blocking: a folder, a pipe, a device or a socket is refused, as
// is a file of more than `limit` bytes. False, with a reason naming the file in
// `error`; `bytes` is then empty.
bool read_file_whole(const std::string& path, std::size_t limit, std::string& bytes, std::string& error);

// Whether `path` names a regular file (a link to one is followed), checked
// without opening it; otherwise, why not, in a few words ("missing", "a folder,
// not a file", "a pipe, not a file", ...).
bool is_regular_file(const std::string& path, std::string& why);

// The most characters of an outside value (a file name, a bad argument) that a
// message shows.
inline constexpr std::size_t kMaxShown = 80;

// `value` as a message shows it: control and escape bytes, C1 controls and bytes
// that are not UTF-8 written as \n, \t, \e or \xNN, so that nothing reaches a
// terminal as a command; whole up to kMaxShown characters as shown, else its
// first ones followed by "...".
std::string shown(std::string_view value);

}  // namespace tarot
