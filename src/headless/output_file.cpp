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

int refuse(const std::string& path, const char* kind, std::string& error) {
    error = "cannot write " + path + " (" + kind + ", not a plain file)";
    return -1;
}

int fail(const std::string& path, int code, std::string& error) {
    error = "cannot write " + path + " (" + std::strerror(code) + ")";
    return -1;
}

}  // namespace

int openOutputFile(const std::string& path, std::string& error) {
    // Never waits: a pipe with no reader fails at once (ENXIO) instead of waiting for one.
    const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY;
    int fd = -1;
#if defined(O_PATH)
    // What is already there is looked at before it is opened, so that a device is never opened
    // (opening some does something of itself); the file that was looked at is then opened
    // through its descriptor, whatever is put under the name meanwhile.
    int located = openRetrying(path.c_str(), O_PATH);
    if (located >= 0) {
        Descriptor held(located);
        struct stat status {};
        if (::fstat(located, &status) != 0) return fail(path, errno, error);
        if (!S_ISREG(status.st_mode)) return refuse(path, kindOf(status.st_mode), error);
        fd = openRetrying(("/proc/self/fd/" + std::to_string(located)).c_str(), flags);
        if (fd < 0 && errno != ENOENT) return fail(path, errno, error);
        // no /proc: the path itself, checked once open
    } else if (errno != ENOENT) {
        return fail(path, errno, error);
    }
#endif
    if (fd < 0) fd = openRetrying(path.c_str(), flags | O_CREAT, 0666);
    if (fd < 0) {
        if (errno == ENXIO) return refuse(path, "a pipe", error);
        if (errno == EISDIR) return refuse(path, "a folder", error);
        return fail(path, errno, error);
    }
    Descriptor opened(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0) return fail(path, errno, error);
    if (!S_ISREG(status.st_mode)) return refuse(path, kindOf(status.st_mode), error);
    // Only now that it is known to be a plain file is it emptied, and written as any file is.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (::ftruncate(fd, 0) != 0) return fail(path, errno, error);
    return opened.release();
}

bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& error) {
    Descriptor file(openOutputFile(path, error));
    if (file.fd < 0) return false;
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(path, n < 0 ? errno : EIO, error);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(file.release()) == 0) return true;
    fail(path, errno, error);  // a full disk or a network file system may say so only here
    return false;
}

}  // namespace klok
