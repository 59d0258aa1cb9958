#include "headless/output_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix/descriptor.h"

namespace klok {

namespace {

// What is found at an output's path when it is not a plain file, as a message says it.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something";
}

int refuse(const std::string& path, const std::string& why, std::string& error) {
    error = "cannot write " + path + " (" + why + ")";
    return -1;
}

int refuseKind(const std::string& path, const char* kind, std::string& error) {
    return refuse(path, std::string(kind) + ", not a plain file", error);
}

// The folder a path's file is in, as the path names it.
std::string folderOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Why an absent name could not be made: a missing folder is named as such.
int failToMake(const std::string& path, int code, std::string& error) {
    if (code == ENOENT) return refuse(path, "there is no folder " + folderOf(path), error);
    if (code == EISDIR) {
        // "newdir/": a name that ends in / names a folder, and there is none
        return refuse(path,
                      "a name that ends in / is a folder's, and there is no folder " +
                          path.substr(0, path.find_last_not_of('/') + 1),
                      error);
    }
    if (code == ENXIO) return refuseKind(path, "a pipe", error);
    return refuse(path, std::strerror(code), error);
}

int fail(const std::string& path, int code, std::string& error) {
    return refuse(path, std::strerror(code), error);
}

// The plain file at `fd`, emptied and made blocking: the descriptor, or -1 with `error`.
int emptied(const std::string& path, int fd, std::string& error) {
    Descriptor opened(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0) return fail(path, errno, error);
    if (!S_ISREG(status.st_mode)) return refuseKind(path, kindOf(status.st_mode), error);
    // Only now that it is known to be a plain file is it emptied, and written as any file is.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (::ftruncate(fd, 0) != 0) return fail(path, errno, error);
    return opened.release();
}

// Times the name may change between a look and an open before the program gives up on it.
constexpr int lookLimit = 8;

}  // namespace

int openOutputFile(const std::string& path, std::string& error) {
    // Never waits: a pipe with no reader fails at once (ENXIO) instead of waiting for one.
    const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY;
    for (int look = 0; look < lookLimit; ++look) {
#if defined(O_PATH)
        // What is already there is looked at before it is opened, so that a device or a pipe is
        // never opened (opening some devices does something of itself); the file that was
        // looked at is then opened through its descriptor, whatever is put under the name
        // meanwhile.
        int located = openRetrying(path.c_str(), O_PATH);
        if (located >= 0) {
            Descriptor held(located);
            struct stat status {};
            if (::fstat(located, &status) != 0) return fail(path, errno, error);
            if (!S_ISREG(status.st_mode)) return refuseKind(path, kindOf(status.st_mode), error);
            int fd = openRetrying(("/proc/self/fd/" + std::to_string(located)).c_str(), flags);
            if (fd >= 0) return emptied(path, fd, error);
            if (errno != ENOENT) return fail(path, errno, error);
            // No /proc: the name itself, not through a link put there since, checked once open.
            fd = openRetrying(path.c_str(), flags | O_NOFOLLOW);
            if (fd < 0 && errno == ELOOP)
                return refuse(path, "a link, and no /proc to open it through", error);
            if (fd < 0) return fail(path, errno, error);
            return emptied(path, fd, error);
        }
        if (errno != ENOENT) return failToMake(path, errno, error);
        // A link to nothing is not followed to make the file it names.
        int link = openRetrying(path.c_str(), O_PATH | O_NOFOLLOW);
        if (link >= 0) {
            ::close(link);
            return refuse(path, "a link to a file that does not exist", error);
        }
#endif
        // The name is absent: it is made here, or the open fails if anything - a link, a pipe, a
        // file - was put there since the look, and then it is looked at again.
        int fd = openRetrying(path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (fd >= 0) return emptied(path, fd, error);
        if (errno != EEXIST) return failToMake(path, errno, error);
    }
    return refuse(path, "something else keeps changing it", error);
}

OutputWriter::~OutputWriter() {
    if (fd_ >= 0) ::close(fd_);
}

bool OutputWriter::write(const void* bytes, std::size_t count) {
    if (failure_ != 0) return false;
    pending_.append(static_cast<const char*>(bytes), count);
    constexpr std::size_t piece = 1 << 16;
    return pending_.size() < piece || flush();
}

bool OutputWriter::flush() {
    for (std::size_t done = 0; done < pending_.size() && failure_ == 0;) {
        ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failure_ = n < 0 ? errno : EIO;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    pending_.clear();
    return failure_ == 0;
}

bool OutputWriter::finish(std::string& error) {
    flush();
    if (fd_ >= 0 && ::close(fd_) != 0 && failure_ == 0) failure_ = errno;
    fd_ = -1;
    if (failure_ == 0) return true;
    fail(path_, failure_, error);
    return false;
}

bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& error) {
    int fd = openOutputFile(path, error);
    if (fd < 0) return false;
    OutputWriter writer(fd, path);
    writer.write(bytes.data(), bytes.size());
    return writer.finish(error);
}

}  // namespace klok
