#include "platform/plain_file.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace klok {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

// The bytes of `fd` up to `limit`, and whether more followed. A read that fails ends the file
// there, as the end of a stream would.
void readUpTo(int fd, std::size_t limit, FileBytes& file) {
    file.status = FileBytes::Status::read;
    char chunk[65536];
    // One byte more than the limit tells a file that goes on from one that ends there.
    while (file.bytes.size() <= limit) {
        std::size_t want = std::min(sizeof chunk, limit + 1 - file.bytes.size());
        ssize_t n = ::read(fd, chunk, want);
        if (n > 0) file.bytes.append(chunk, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR) continue;
        else break;
    }
    file.cut = file.bytes.size() > limit;
    if (file.cut) file.bytes.resize(limit);
}

FileBytes readOpened(const std::string& path, std::size_t limit, int flags, bool pipes) {
    FileBytes file;
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | flags);
    while (fd < 0 && errno == EINTR);
    Descriptor opened(fd);
    if (fd < 0) {
        if (errno != ENOENT) file.status = FileBytes::Status::unreadable;
        return file;
    }
    file.status = FileBytes::Status::unreadable;
    struct stat status{};
    if (::fstat(fd, &status) != 0) return file;
    if (!S_ISREG(status.st_mode) && !(pipes && S_ISFIFO(status.st_mode))) return file;
    if (flags & O_NONBLOCK) {
        // A plain file never waits; the flag only kept the open from waiting on a pipe.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    readUpTo(fd, limit, file);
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
    readUpTo(fd, limit, file);
    return file;
}

}  // namespace klok
