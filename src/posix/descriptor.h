// The descriptors the POSIX hosts open themselves (the data file, a script, an output file):
// opened apart from any program the host starts, again when a signal interrupts the opening,
// and closed on every way out but the one that hands the descriptor over.
#pragma once

#include <cerrno>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace klok {

struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // The descriptor, which the caller closes from now on.
    int release() {
        int handed = fd;
        fd = -1;
        return handed;
    }
    int fd;
};

// open(2) of `path` with close-on-exec: -1 with errno set when it fails.
inline int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace klok
