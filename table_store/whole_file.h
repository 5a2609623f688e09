// Writing a file whole: the one way this program writes a file that a person or
// another program may read (table files, CSV exports, state dumps, screenshots).
//
// It stands beside the table store, as a library of its own on the standard
// library and POSIX alone, because the store must keep building from the standard
// library and the serialization library only; the engine and the card compiler
// link this small library, not the table engine.
#pragma once

#include <string>
#include <string_view>

namespace tarot {

// Writes `bytes` to `path` so that a reader sees either the old file or the whole
// new one, never a part:
// - the bytes go to a temporary file with a unique name in the folder of `path`,
//   created exclusively (it never opens a file or link that was there before),
//   flushed to the disk and then renamed over `path`;
// - a symbolic link at `path` itself is replaced by the new file, as a rename
//   does; the file it pointed to is left as it was, never written through;
// - when `path` exists and is not a regular file (a device such as /dev/null, a
//   pipe, a socket), the bytes are written to it in place: it is never renamed over;
// - on every failure the temporary file is removed and `path` is as it was (a
//   device or pipe may have taken part of the bytes).
// False, with a reason naming `path` in `error`, when the file cannot be written.
bool write_file_whole(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace tarot
