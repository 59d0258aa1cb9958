// The outputs of a script under a name that another program swaps while it is opened: a thread
// puts links to a pipe (with a reader, so that opening it would succeed), to a device node and
// to another file under the name, and takes them away again, a few hundred times over. Nothing
// but a plain file is ever opened for writing (the kernel reports every close of a file opened
// for writing), and the other file holds its own bytes or the whole output, never less.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "headless/output_file.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::ScratchFolder;

TEST(OutputFile, ANameSwappedWhileItIsOpenedOpensNoPipeDeviceOrOtherFile) {
    ScratchFolder folder;
    const std::string name = folder.file("out");
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
    int reader = ::open(folder.file("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::vector<std::string> targets = {"pipe", "other"};
    // A device node of its own (the null device) where the machine allows one to be made.
    if (::mknod(folder.file("device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        targets.push_back("device");
    folder.write("other", "the other file's own bytes");

    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const std::string& target : targets) {
        if (target != "other") {
            ASSERT_GE(inotify_add_watch(watch, folder.file(target).c_str(), IN_CLOSE_WRITE), 0);
        }
    }

    std::atomic<bool> done{false};
    std::thread swapper([&] {
        const std::string temporary = folder.file("out.new");
        for (std::size_t k = 0; !done; ++k) {
            ::unlink(temporary.c_str());
            if (::symlink(targets[k % targets.size()].c_str(), temporary.c_str()) == 0)
                ::rename(temporary.c_str(), name.c_str());  // replaces whatever is there, a new file too
            ::unlink(name.c_str());
        }
    });
    const std::string output = "the output";
    int opened = 0, refused = 0, shortOther = 0;
    for (int run = 0; run < 400; ++run) {
        std::string error;
        int fd = openOutputFile(name, error);
        if (fd < 0) {
            ++refused;
            continue;
        }
        ++opened;
        struct stat status {};
        EXPECT_EQ(::fstat(fd, &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode)) << "run " << run;
        EXPECT_EQ(::write(fd, output.data(), output.size()), static_cast<ssize_t>(output.size()));
        ::close(fd);
        std::string other = folder.read("other");
        if (other != output && other != "the other file's own bytes") ++shortOther;
        folder.write("other", "the other file's own bytes");
    }
    done = true;
    swapper.join();
    char events[4096];
    ssize_t reported = ::read(watch, events, sizeof events);
    EXPECT_LE(reported, 0) << "a pipe or a device was opened for writing";
    EXPECT_EQ(shortOther, 0);
    EXPECT_GT(opened + refused, 0);
    ::close(watch);
    ::close(reader);
}

}  // namespace
}  // namespace klok
