// The base of the hosts that run on a POSIX system (headless, terminal, window): the data file
// is read through the machine's own calls, opened once and never waited on, a plain file only
// (see plain_file.h), so that nothing found at its path can hold the program up.
#pragma once

#include <cstddef>
#include <string>

#include "machine/host.h"
#include "posix/plain_file.h"

namespace klok {

class PosixHost : public Host {
public:
    FileBytes readFile(const std::string& path, std::size_t limit) override {
        return readPlainFile(path, limit);
    }
};

}  // namespace klok
