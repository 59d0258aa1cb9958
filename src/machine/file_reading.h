// Reading a file the program does not own (the data file): what was found, and at most a given
// number of its bytes, so that no file can hold a reading up for long. Hosts read through the
// machine's own calls (see Host::readFile); this is the reading any machine with the standard
// library can do.
#pragma once

#include <cstddef>
#include <string>

namespace klok {

struct FileBytes {
    enum class Status { read, missing, unreadable };
    Status status = Status::missing;
    std::string bytes;  // the first bytes of the file, at most the limit asked for
    bool cut = false;   // the file goes on past them
};

// The plain file at `path`, up to `limit` bytes: `missing` when there is nothing at `path`,
// `unreadable` (nothing read) for a folder, a pipe, a device or a file that cannot be opened.
// The type is checked by name before the file is opened, which a host that can check the
// opened file itself does better.
FileBytes readFilePortably(const std::string& path, std::size_t limit);

}  // namespace klok
