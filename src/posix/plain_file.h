// Files read by the hosts through the machine's own calls, so that nothing found at a path can
// hold the program up: the file is opened once, without waiting (a pipe with no writer opens at
// once), and the opened file itself is checked before a byte is read - a pipe or a device
// swapped in is never read, and at most a bound of bytes is. On Linux a device is not even
// opened: the path is located first (O_PATH), and only the file checked is opened.
#pragma once

#include <cstddef>
#include <string>

#include "machine/file_reading.h"

namespace klok {

// The data file's reading (Host::readFile): a plain file only, its first `limit` bytes.
FileBytes readPlainFile(const std::string& path, std::size_t limit);

// A script's reading: a plain file or a pipe (a shell's process substitution), waiting for the
// pipe's writer as any command that reads one does; a device or a folder is `unreadable`, and
// so is a file whose reading fails part way.
FileBytes readScriptFile(const std::string& path, std::size_t limit);

// Up to `limit` bytes of the open descriptor `fd` (standard input), `cut` when it had more;
// `unreadable`, with errno saying why, when it cannot be read (closed, a folder) or its
// reading fails part way.
FileBytes readDescriptor(int fd, std::size_t limit);

}  // namespace klok
