#include "posix/plain_file.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix/descriptor.h"

namespace klok {

namespace {

// The bytes of `fd` up to `limit`, and whether more followed. False when a read failed, which
// ends the bytes there (errno says why).
bool readUpTo(int fd, std::size_t limit, FileBytes& file) {
    file.status = FileBytes::Status::read;
    char chunk[65536];
    bool whole = true;
    // One byte more than the limit tells a file that goes on from one that ends there.
    while (file.bytes.size() <= limit) {
        std::size_t want = std::min(sizeof chunk, limit + 1 - file.bytes.size());
        ssize_t n = ::read(fd, chunk, want);
        if (n > 0) {
            file.bytes.append(chunk, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // a descriptor set not to wait (standard input shared with such a program): wait here
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
            whole = false;
            break;
        } else {
            whole = n == 0;
            break;
        }
    }
    file.cut = file.bytes.size() > limit;
    if (file.cut) file.bytes.resize(limit);
    return whole;
}

// A script read in part is no script: it is unreadable, not shorter.
void refuseUnlessWhole(bool whole, FileBytes& file) {
    if (whole) return;
    int why = errno;
    file = FileBytes{};
    file.status = FileBytes::Status::unreadable;
    errno = why;
}

bool readable(int fd, bool pipes) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return false;
    return S_ISREG(status.st_mode) || (pipes && S_ISFIFO(status.st_mode));
}

// The file at `path` opened for reading, or -1 with errno set. Where the system can, the
// path is first opened without opening what it names (O_PATH): a device is then never opened
// at all - opening some does something of itself - and only the very file that was checked is
// opened for reading, through its descriptor.
int openChecked(const std::string& path, int flags, bool pipes) {
#if defined(O_PATH)
    int located = openRetrying(path.c_str(), O_PATH);
    if (located < 0) return -1;
    Descriptor held(located);
    if (!readable(located, pipes)) {
        errno = EINVAL;
        return -1;
    }
    int fd = openRetrying(("/proc/self/fd/" + std::to_string(located)).c_str(), O_RDONLY | O_NOCTTY | flags);
    if (fd >= 0 || errno != ENOENT) return fd;
        // no /proc: the path itself, checked again once open
#endif
    return openRetrying(path.c_str(), O_RDONLY | O_NOCTTY | flags);
}

// The file at `path` up to `limit`. A script (`pipes`: it may be a pipe) is unreadable when a
// read fails; the data file's bytes end there, as at the end of a stream.
FileBytes readOpened(const std::string& path, std::size_t limit, int flags, bool pipes) {
    FileBytes file;
    int fd = openChecked(path, flags, pipes);
    Descriptor opened(fd);
    if (fd < 0) {
        if (errno != ENOENT) file.status = FileBytes::Status::unreadable;
        return file;
    }
    file.status = FileBytes::Status::unreadable;
    if (!readable(fd, pipes)) return file;
    if (flags & O_NONBLOCK) {
        // A plain file never waits; the flag only kept the open from waiting on a pipe.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    bool whole = readUpTo(fd, limit, file);
    if (pipes) refuseUnlessWhole(whole, file);
    return file;
}

}  // namespace

FileBytes readPlainFile(const std::string& path, std::size_t limit) {
    return readOpened(path, limit, O_NONBLOCK, false);
}

FileBytes readScriptFile(const std::string& path, std::size_t limit) {
    return readOpened(path, limit, 0, true);
}

FileBytes readDescriptor(int fd, std::size_t limit) {
    FileBytes file;
    refuseUnlessWhole(readUpTo(fd, limit, file), file);
    return file;
}

}  // namespace klok
