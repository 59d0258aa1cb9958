// The hosts' reading of the data file and of a script: what is found at a path, and how much
// of it is read. A pipe, a device or a folder is never read and never waited on, however it
// got there, and a file is read only up to its bound: a loop that swaps a pipe, a link to
// /dev/zero and a plain file in under the data file's name cannot hold up a restart.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "program/main_screen.h"
#include "program/startup.h"
#include "posix/plain_file.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::ScratchFolder;
using Status = FileBytes::Status;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(PlainFile, OnlyAPlainFileIsReadAndOnlyUpToItsBound) {
    ScratchFolder folder;
    const std::string path = folder.file("KLOKFY93.DAT");
    struct Case {
        const char* name;
        std::function<void()> setup;
        Status status;
        std::string bytes;
        bool cut;
    };
    const Case cases[] = {
        {"nothing there", [] {}, Status::missing, "", false},
        {"a plain file", [&] { folder.write("KLOKFY93.DAT", "1,2,3\r\n"); }, Status::read, "1,2,3\r\n",
         false},
        {"an empty file", [&] { folder.write("KLOKFY93.DAT", ""); }, Status::read, "", false},
        {"exactly the bound", [&] { folder.write("KLOKFY93.DAT", "12345678"); }, Status::read, "12345678",
         false},
        {"past the bound", [&] { folder.write("KLOKFY93.DAT", "123456789"); }, Status::read, "12345678",
         true},
        {"a link to a plain file",
         [&] {
             folder.write("figures", "4,5,6");
             std::filesystem::create_symlink("figures", path);
         },
         Status::read, "4,5,6", false},
        {"a folder", [&] { std::filesystem::create_directory(path); }, Status::unreadable, "", false},
        {"a pipe without a writer", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, Status::unreadable, "",
         false},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); },
         Status::unreadable, "", false},
        {"a link to a terminal device", [&] { std::filesystem::create_symlink("/dev/tty", path); },
         Status::unreadable, "", false},
        {"a dangling link", [&] { std::filesystem::create_symlink("gone", path); }, Status::missing, "",
         false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(path);
        c.setup();
        auto start = Clock::now();
        FileBytes file = readPlainFile(path, 8);
        EXPECT_LT(secondsSince(start), 1.0) << c.name;
        EXPECT_EQ(file.status, c.status) << c.name;
        EXPECT_EQ(file.bytes, c.bytes) << c.name;
        EXPECT_EQ(file.cut, c.cut) << c.name;
    }
}

TEST(PlainFile, AScriptComesFromAPlainFileOrAPipeButNeverADevice) {
    ScratchFolder folder;
    folder.write("script", "wait 1\n");
    FileBytes file = readScriptFile(folder.file("script"), 100);
    EXPECT_EQ(file.status, Status::read);
    EXPECT_EQ(file.bytes, "wait 1\n");

    // a pipe with a writer (a shell's process substitution) is read to its end
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        std::string text = "keys q\n";
        EXPECT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(ends[1]);
    });
    file = readScriptFile("/proc/self/fd/" + std::to_string(ends[0]), 100);
    writer.join();
    close(ends[0]);
    EXPECT_EQ(file.status, Status::read);
    EXPECT_EQ(file.bytes, "keys q\n");

    EXPECT_EQ(readScriptFile("/dev/zero", 100).status, Status::unreadable);
    EXPECT_EQ(readScriptFile(folder.path, 100).status, Status::unreadable);
    EXPECT_EQ(readScriptFile(folder.file("none"), 100).status, Status::missing);

    // a standard input that cannot be read (closed, a folder) is no empty script
    EXPECT_EQ(readDescriptor(-1, 100).status, Status::unreadable);
    int opened = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(opened, 0);
    EXPECT_EQ(readDescriptor(opened, 100).status, Status::unreadable);
    close(opened);

    // standard input, or any descriptor: up to the bound, and whether it went on
    int fd = open("/dev/zero", O_RDONLY);
    ASSERT_GE(fd, 0);
    file = readDescriptor(fd, 100000);
    close(fd);
    EXPECT_EQ(file.bytes, std::string(100000, '\0'));
    EXPECT_TRUE(file.cut);
}

// Puts `make` under a fresh name beside the data file, then renames it over the data file, so
// that the name always holds something and the swap is a single step.
void swapIn(const std::function<void(const char*)>& make) {
    std::error_code ignored;
    std::filesystem::remove("swap", ignored);
    make("swap");
    std::filesystem::rename("swap", DebtFigures::fileName, ignored);
}

TEST(PlainFile, RestartsWhileAPipeALinkToDevZeroAndAFileAreSwappedInEndWithinTheirBound) {
    ScratchFolder folder;
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);
    // the name holds something from the start: a restart never finds it missing
    swapIn([](const char* name) { std::filesystem::create_symlink("/dev/zero", name); });
    std::atomic<bool> done{false};
    std::atomic<long> swaps{0};
    std::thread swapper([&] {
        while (!done) {
            swapIn([](const char* name) { mkfifo(name, 0644); });
            swapIn([](const char* name) { std::filesystem::create_symlink("/dev/zero", name); });
            swapIn([](const char* name) {
                std::FILE* f = std::fopen(name, "w");
                std::fputs("7000000000,8000000000000,9000000", f);
                std::fclose(f);
            });
            ++swaps;
        }
    });

    struct Restarts {
        long count = 0, plain = 0, other = 0;
        double slowest = 0;
    };
    // the restarts run apart from the test, so that one that hung would show as a failure
    auto restarts = std::async(std::launch::async, [] {
        testing::TestRig rig;
        Startup::prepare(rig.program);
        Restarts result;
        auto start = Clock::now();
        while (secondsSince(start) < 3 || result.plain == 0 || result.other == 0) {
            rig.program.figures = {1, 2, 3};
            auto begin = Clock::now();
            rig.complete(Startup::loadFigures(rig.program));
            MainScreen::start(rig.program);
            result.slowest = std::max(result.slowest, secondsSince(begin));
            ++result.count;
            if (rig.program.figures.deficit == 7e9 && rig.program.figures.debtAtYearStart == 8e12)
                ++result.plain;
            else if (rig.program.figures.deficit == 1 && rig.program.figures.debtAtYearStart == 2)
                ++result.other;
            else
                ADD_FAILURE() << "figures " << rig.program.figures.deficit << ", "
                              << rig.program.figures.debtAtYearStart;
            if (secondsSince(start) > 60) break;
        }
        return result;
    });
    if (restarts.wait_for(std::chrono::seconds(90)) != std::future_status::ready) {
        std::fprintf(stderr, "a restart hung on the swapped data file\n");
        std::_Exit(1);
    }
    Restarts result = restarts.get();
    done = true;
    swapper.join();
    std::filesystem::current_path(previous);

    std::printf(
        "%ld restarts (%ld read the file, %ld found a pipe or a device), %ld swaps, slowest %.1f ms\n",
        result.count, result.plain, result.other, swaps.load(), result.slowest * 1000);
    EXPECT_GT(result.plain, 0);
    EXPECT_GT(result.other, 0);
    EXPECT_LT(result.slowest, 1.0);  // a restart takes milliseconds; a hang would take for ever
}

}  // namespace
}  // namespace klok
