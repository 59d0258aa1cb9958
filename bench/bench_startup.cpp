// Start-up as a user waits for it: from exec to the first page shown, median and spread of 21
// runs, beside `klok94 --version` (exec to exit) as the floor any start of the binary pays.
//   headless: exec to the exit of a run whose script writes the first page as a PNG snapshot
//             at the first hundredth (the snapshot is what a headless user gets);
//   window:   exec to the moment the X server shows the main screen's debt counter frame in
//             the window, on a virtual X server (Xvfb) of this benchmark's own, polled every
//             half millisecond; skipped when Xvfb is not installed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Wall = std::chrono::steady_clock;
constexpr int runs = 21;

double millisecondsSince(Wall::time_point start) {
    return std::chrono::duration<double, std::milli>(Wall::now() - start).count();
}

pid_t spawn(const std::vector<std::string>& args, bool quiet) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

double runToExit(const std::vector<std::string>& args) {
    auto start = Wall::now();
    pid_t pid = spawn(args, true);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return millisecondsSince(start);
}

void report(const char* name, std::vector<double> times) {
    times.erase(std::remove(times.begin(), times.end(), -1.0), times.end());
    if (times.empty()) {
        std::printf("%-34s failed\n", name);
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-34s median %7.1f ms  (min %.1f, max %.1f, %zu runs)\n", name, times[times.size() / 2],
                times.front(), times.back(), times.size());
}

// The top-level window named `title`, or 0.
Window findWindow(Display* display, Window parent, const char* title) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, title) == 0) found = children[i];
            XFree(name);
        }
        if (!found) found = findWindow(display, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Exec to the window showing the debt counter's outer frame (colour 9, light blue) at page
// pixel (30, 65); the window opens at scale 2 on the 1920x1080 screen.
double windowToFirstPage(const std::string& binary, Display* display) {
    auto start = Wall::now();
    pid_t pid = spawn({binary, "--window"}, true);
    if (pid < 0) return -1;
    double result = -1;
    Window window = 0;
    while (millisecondsSince(start) < 10000) {
        if (!window)
            window = findWindow(display, DefaultRootWindow(display), "klok94 - U.S. National Debt 1994");
        if (window) {
            XImage* image = XGetImage(display, window, 60, 130, 1, 1, AllPlanes, ZPixmap);
            if (image) {
                unsigned long pixel = XGetPixel(image, 0, 0);
                XDestroyImage(image);
                if ((pixel & 0xFFFFFF) == 0x5555FF) {
                    result = millisecondsSince(start);
                    break;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return result;
}

void benchWindow(const std::string& binary) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
        std::printf("%-34s skipped (Xvfb is not installed)\n", "window, exec to first page");
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    pid_t xvfb =
        spawn({"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, true);
    close(fds[1]);
    char number[32] = {};
    ssize_t got = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (xvfb < 0 || got <= 0) {
        std::printf("%-34s failed (Xvfb did not start)\n", "window, exec to first page");
        return;
    }
    std::string name(":");
    name.append(number, std::strcspn(number, "\n"));
    setenv("DISPLAY", name.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("WAYLAND_DISPLAY");
    Display* display = XOpenDisplay(name.c_str());
    if (display) {
        XSetErrorHandler(ignoreErrors);  // the window may go while it is looked at
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) times.push_back(windowToFirstPage(binary, display));
        report("window, exec to first page", times);
        XCloseDisplay(display);
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
}

}  // namespace

int main() {
    const std::string binary = KLOK_BINARY;
    char folder[] = "/tmp/klok94-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string script = std::string(folder) + "/first-page.txt";
    const std::string snapshot = std::string(folder) + "/first-page.png";
    std::ofstream(script) << "clock 01-15-1994 12:00:00.00\nwait 0.01\nsnapshot " << snapshot << "\n";
    if (chdir(folder) != 0) return 1;  // no data file lying about

    std::vector<double> version, headless;
    for (int i = 0; i < runs; ++i) {
        version.push_back(runToExit({binary, "--version"}));
        headless.push_back(runToExit({binary, "--headless", script}));
    }
    report("klok94 --version (the floor)", version);
    report("headless, exec to first page", headless);
    benchWindow(binary);

    std::remove(script.c_str());
    std::remove(snapshot.c_str());
    rmdir(folder);
    return 0;
}
