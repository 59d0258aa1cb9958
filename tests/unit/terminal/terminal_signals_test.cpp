// The real program in a pseudo-terminal of the test's own: every signal that ends it gives the
// terminal back (the modes `stty -a` shows as before, the normal screen) and ends it as that
// signal would; Ctrl+Z gives the terminal back and stops the whole job, under a job-control
// shell of the test's own that changes no modes itself, and continuing it draws the page
// afresh; where no shell could continue it, Ctrl+Z leaves the clock as it is; a terminal that
// stops reading cannot hold it, SIGTERM ends it within a second all the same; a terminal that
// claims absurd cell sizes gets characters, not a gigantic image.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/test_rig.h"

namespace klok {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr char enterAlternate[] = "\x1b[?1049h";
constexpr char leaveAlternate[] = "\x1b[?1049l";

// How the program is started.
struct Start {
    // As the only job of a job-control shell (see runJobShell), not as the session's leader.
    bool asJob = false;
    // Through `sh -c 'klok94 --terminal; echo back'`, which waits for it (with asJob).
    bool underSh = false;
    // With SIGTSTP ignored, as a parent that does not want it stopped starts it.
    bool stopIgnored = false;
};

// A job-control shell, as small as it gets: the session's leader, it runs `job` as a job of its
// own and gives it the terminal, and when the job stops takes the terminal back, says so on
// `report` and waits for a byte on `control` before it gives the terminal to the job again and
// continues it. It changes no terminal modes. Its exit status is the job's.
[[noreturn]] void runJobShell(pid_t job, int report, int control) {
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    if (::write(report, &job, sizeof job) != sizeof job) _exit(123);
    for (;;) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) != job) _exit(125);
        if (!WIFSTOPPED(status)) _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        tcsetpgrp(STDIN_FILENO, getpgrp());
        char stopped = 's', go = 0;
        if (::write(report, &stopped, 1) != 1 || ::read(control, &go, 1) != 1) _exit(124);
        tcsetpgrp(STDIN_FILENO, job);
        kill(-job, SIGCONT);
    }
}

// klok94 --terminal with a pseudo-terminal as its controlling terminal, started in a scratch
// folder (no data file) without a display.
class PtyRun {
public:
    PtyRun(std::vector<std::string> environment, winsize size = {30, 80, 0, 0}, Start start = {}) {
        int slave = -1;
        if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
        slave_ = slave;
        slaveName_ = ttyname(slave_);
        environment.push_back("PATH=/usr/bin:/bin");
        environment.push_back("LC_ALL=C.UTF-8");
        std::vector<char*> envp;
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string binary = KLOK_BINARY;
        std::vector<char*> argv = {binary.data(), const_cast<char*>("--terminal"), nullptr};
        std::string shell = "/bin/sh", script = "\"$0\" --terminal; echo back";
        if (start.underSh)
            argv = {shell.data(), const_cast<char*>("-c"), script.data(), binary.data(), nullptr};
        int report[2] = {-1, -1}, control[2] = {-1, -1};
        if (start.asJob && (pipe(report) != 0 || pipe(control) != 0)) throw std::runtime_error("pipe");
        before_ = stty();
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            dup2(slave_, 0), dup2(slave_, 1), dup2(slave_, 2);
            close(master_);
            if (slave_ > 2) close(slave_);
            rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            if (chdir(folder_.path.c_str()) != 0) _exit(126);
            if (start.asJob) {
                signal(SIGTTOU, SIG_IGN);  // the shell takes the terminal back from the background
                close(report[0]), close(control[1]);
                pid_t job = fork();
                if (job > 0) runJobShell(job, report[1], control[0]);
                close(report[1]), close(control[0]);
                // As a job-control shell does, the job makes itself the terminal's foreground too:
                // the program must not reach the terminal before the shell has, or it is stopped
                // as a background job before its first page.
                setpgid(0, 0);
                tcsetpgrp(STDIN_FILENO, getpid());
                signal(SIGTTOU, SIG_DFL);
            }
            if (start.stopIgnored) signal(SIGTSTP, SIG_IGN);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        if (start.asJob) {
            close(report[1]), close(control[0]);
            report_ = report[0], control_ = control[1];
            if (::read(report_, &job_, sizeof job_) != sizeof job_) throw std::runtime_error("the job shell");
        }
    }
    ~PtyRun() {
        if (job_ > 0) kill(-job_, SIGKILL);
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (report_ >= 0) close(report_), close(control_);
        close(master_);
        close(slave_);
    }

    pid_t pid() const { return pid_; }
    // The process group of the job (with Start::asJob), whose leader is the program or sh.
    pid_t job() const { return job_; }
    // True when the job shell says the job stopped within `seconds`.
    bool jobStopped(double seconds) {
        pollfd in{report_, POLLIN, 0};
        char stopped = 0;
        return poll(&in, 1, static_cast<int>(seconds * 1000)) == 1 && ::read(report_, &stopped, 1) == 1;
    }
    // The job shell gives the terminal to the job and continues it, as `fg` does.
    void continueJob() {
        char go = 'g';
        ASSERT_EQ(::write(control_, &go, 1), 1);
    }
    int master() const { return master_; }
    const std::string& before() const { return before_; }
    const std::string& output() const { return output_; }

    // What the terminal's reader gets now, waiting up to `milliseconds` for it.
    void read(int milliseconds) {
        pollfd in{master_, POLLIN, 0};
        if (poll(&in, 1, milliseconds) <= 0) return;
        char bytes[65536];
        for (ssize_t got; (got = ::read(master_, bytes, sizeof bytes)) > 0;)
            output_.append(bytes, static_cast<std::size_t>(got));
    }
    // Reads until `text` has come after the first `from` bytes, at most `seconds`.
    bool readUntil(const std::string& text, double seconds, std::size_t from = 0) {
        auto start = Clock::now();
        while (output_.find(text, from) == std::string::npos) {
            if (secondsSince(start) > seconds) return false;
            read(20);
        }
        return true;
    }
    // The program's wait status once it ended within `seconds` (reading on while `reading`).
    std::optional<int> waitForEnd(double seconds, bool reading) {
        auto start = Clock::now();
        while (!status_ && secondsSince(start) <= seconds) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
            else if (reading) read(5);
            else usleep(5000);
        }
        return status_;
    }
    // The terminal's modes as `stty -a` shows them.
    std::string stty() const {
        std::string command = "stty -a -F " + slaveName_ + " 2>&1";
        std::FILE* pipe = popen(command.c_str(), "r");
        std::string text;
        char line[512];
        while (pipe && std::fgets(line, sizeof line, pipe)) text += line;
        if (pipe) pclose(pipe);
        return text;
    }
    // True when the last screen switch the program wrote left the alternate screen.
    bool onNormalScreen() const {
        std::size_t enter = output_.rfind(enterAlternate), leave = output_.rfind(leaveAlternate);
        return leave != std::string::npos && (enter == std::string::npos || leave > enter);
    }

private:
    testing::ScratchFolder folder_;
    int master_ = -1, slave_ = -1, report_ = -1, control_ = -1;
    std::string slaveName_, before_, output_;
    pid_t pid_ = -1, job_ = -1;
    std::optional<int> status_;
};

const std::vector<std::string> plainTerminal = {"TERM=xterm-256color", "KLOK94_TERMINAL_GRAPHICS=none"};
constexpr const char* title = "U.S. NATIONAL DEBT - 1994";

std::string describe(int status) {
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

TEST(TerminalSignals, EverySignalThatEndsTheProgramGivesTheTerminalBack) {
    struct Case {
        int signal;
        bool endsAsQ;  // the close signals end the program as Q does, with status 0
    };
    std::vector<Case> cases = {{SIGTERM, true}, {SIGINT, true}, {SIGHUP, true}};
    for (int signal : {SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,   SIGXFSZ,  SIGPIPE,
                       SIGVTALRM, SIGPROF, SIGSEGV, SIGABRT, SIGBUS,    SIGFPE,   SIGILL,
                       SIGTRAP,   SIGSYS,  SIGIO,   SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMAX})
        cases.push_back({signal, false});
    for (const Case& c : cases) {
        std::string name = strsignal(c.signal);
        PtyRun run(plainTerminal);
        ASSERT_TRUE(run.readUntil(title, 20)) << name << ": the main screen comes up";
        ASSERT_NE(run.stty(), run.before()) << name << ": the program has the terminal in its own modes";
        kill(run.pid(), c.signal);
        auto status = run.waitForEnd(10, true);
        ASSERT_TRUE(status) << name << ": the program ends";
        if (c.endsAsQ) {
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << name << ": " << describe(*status);
        } else {
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal)
                << name << ": " << describe(*status);
        }
        run.read(50);
        EXPECT_EQ(run.stty(), run.before()) << name << ": the modes as before";
        EXPECT_TRUE(run.onNormalScreen()) << name << ": the normal screen";
    }
}

void type(PtyRun& run, const std::string& keys) {
    ASSERT_EQ(write(run.master(), keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

TEST(TerminalSignals, CtrlZStopsTheWholeJobAndContinuingDrawsThePageAfresh) {
    struct Case {
        const char* name;
        bool underSh;
        bool bySignal;    // SIGTSTP sent to the program, not Ctrl+Z typed
        const char* end;  // the key that ends the program after it was continued
    };
    const Case cases[] = {{"alone, Ctrl+Z, Ctrl+C", false, false, "\x03"},
                          {"under sh, Ctrl+Z, q", true, false, "q"},
                          {"alone, SIGTSTP, q", false, true, "q"}};
    for (const Case& c : cases) {
        PtyRun run(plainTerminal, {30, 80, 0, 0}, {.asJob = true, .underSh = c.underSh});
        ASSERT_TRUE(run.readUntil(title, 20)) << c.name << ": the main screen comes up";
        if (c.bySignal) {
            kill(run.job(), SIGTSTP);
        } else {
            type(run, "\x1a");
        }
        // sh, which waits for the program, stops too: the job shell waits for sh
        ASSERT_TRUE(run.jobStopped(5)) << c.name << ": the job stops";
        run.read(100);
        EXPECT_EQ(run.stty(), run.before()) << c.name << ": the modes as before while stopped";
        EXPECT_TRUE(run.onNormalScreen()) << c.name << ": the normal screen while stopped";
        std::size_t stopped = run.output().size();
        run.read(300);
        EXPECT_EQ(run.output().size(), stopped) << c.name << ": nothing is drawn while stopped";
        run.continueJob();
        ASSERT_TRUE(run.readUntil(enterAlternate, 5, stopped)) << c.name << ": the alternate screen again";
        EXPECT_TRUE(run.readUntil(title, 5, run.output().find(enterAlternate, stopped)))
            << c.name << ": the page drawn afresh";
        EXPECT_NE(run.stty(), run.before()) << c.name << ": the program's modes again";
        type(run, c.end);
        auto status = run.waitForEnd(10, true);
        ASSERT_TRUE(status) << c.name << ": the program ends";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << c.name << ": " << describe(*status);
        run.read(50);
        EXPECT_EQ(run.stty(), run.before()) << c.name << ": the modes as before";
        EXPECT_TRUE(run.onNormalScreen()) << c.name << ": the normal screen";
        bool back = run.output().find("back") != std::string::npos;
        EXPECT_EQ(back, c.underSh) << c.name << ": sh goes on after the program";
    }
}

// Started as the session's own command (a terminal's, or SSH's), no shell is there to take the
// terminal back; started with SIGTSTP ignored, whoever started it does not want it stopped.
TEST(TerminalSignals, CtrlZWhereNoShellWouldContinueTheClockLeavesItGoing) {
    struct Case {
        const char* name;
        Start start;
    };
    const Case cases[] = {{"the session's leader", {}},
                          {"SIGTSTP ignored", {.asJob = true, .stopIgnored = true}}};
    for (const Case& c : cases) {
        PtyRun run(plainTerminal, {30, 80, 0, 0}, c.start);
        ASSERT_TRUE(run.readUntil(title, 20)) << c.name;
        run.read(200);
        std::size_t before = run.output().size();
        type(run, "\x1a");
        if (c.start.asJob) {
            EXPECT_FALSE(run.jobStopped(0.5)) << c.name << ": the job goes on";
        } else {
            run.read(500);
        }
        run.read(700);
        EXPECT_GT(run.output().size(), before) << c.name << ": the clock goes on counting";
        EXPECT_EQ(run.output().find(leaveAlternate, before), std::string::npos)
            << c.name << ": the terminal is kept, not given back and taken again";
        EXPECT_NE(run.stty(), run.before()) << c.name << ": the program's modes";
        type(run, "q");
        auto status = run.waitForEnd(10, true);
        ASSERT_TRUE(status) << c.name;
        EXPECT_EQ(run.stty(), run.before()) << c.name;
    }
}

// The reader stops; every resize makes the program draw the whole page again, until the
// terminal's buffers are full and a write would block for good.
void stall(PtyRun& run) {
    for (int i = 0; i < 100; ++i) {
        winsize size{static_cast<unsigned short>(i % 2 ? 30 : 31), 80, 0, 0};
        ioctl(run.master(), TIOCSWINSZ, &size);
        usleep(10000);
    }
    usleep(500000);
}

TEST(TerminalSignals, AStalledTerminalThatReadsAgainIsDrawnAfresh) {
    PtyRun run(plainTerminal);
    ASSERT_TRUE(run.readUntil(title, 20));
    stall(run);
    // what was cut short ends, then the whole page: the frames of the stall were dropped
    EXPECT_TRUE(run.readUntil("\x1b\\\x1b[0m\x1b[2J", 5)) << "the page drawn afresh";
    std::size_t before = run.output().size();
    EXPECT_TRUE(run.readUntil(title, 5));
    run.read(300);
    EXPECT_GT(run.output().size(), before) << "the counter goes on";
    kill(run.pid(), SIGTERM);
    auto status = run.waitForEnd(5, true);
    ASSERT_TRUE(status);
    EXPECT_EQ(run.stty(), run.before());
    EXPECT_TRUE(run.onNormalScreen());
}

TEST(TerminalSignals, ATerminalThatStopsReadingCannotHoldTheProgram) {
    PtyRun run(plainTerminal);
    ASSERT_TRUE(run.readUntil(title, 20));
    stall(run);
    ASSERT_FALSE(run.waitForEnd(0, false)) << "the program still runs";
    auto start = Clock::now();
    kill(run.pid(), SIGTERM);
    auto status = run.waitForEnd(5, false);
    double seconds = secondsSince(start);
    ASSERT_TRUE(status) << "SIGTERM ends the program";
    EXPECT_LT(seconds, 1.0) << "SIGTERM ended the program after " << seconds << " s";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe(*status);
    EXPECT_EQ(run.stty(), run.before()) << "the modes as before";
    // The reader comes back: what it was sent ends with the terminal given back.
    std::size_t shown = run.output().size();
    run.read(100);
    std::printf("SIGTERM ended the stalled program in %.3f s; then %zu bytes waited for the reader\n",
                seconds, run.output().size() - shown);
    EXPECT_TRUE(run.onNormalScreen());
}

TEST(TerminalSignals, AbsurdCellSizesGetCharactersAndSigtermStillEndsIt) {
    // a window of 65535 x 65535 pixels for 80 x 30 cells, in kitty's image mode
    PtyRun huge({"TERM=xterm-kitty", "KLOK94_TERMINAL_GRAPHICS=kitty"}, {30, 80, 65535, 65535});
    EXPECT_TRUE(huge.readUntil(title, 20)) << "the page as characters";
    // a terminal that says its cells are 800 x 1600 pixels, and that it has sixel
    PtyRun reply({"TERM=xterm-256color", "KLOK94_TERMINAL_GRAPHICS=sixel"});
    ASSERT_TRUE(reply.readUntil("\x1b[c", 20)) << "the program asks the terminal";
    std::string answer = "\x1b[6;1600;800t\x1b[?62;4c";
    ASSERT_EQ(write(reply.master(), answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
    EXPECT_TRUE(reply.readUntil(title, 20)) << "the page as characters";
    EXPECT_EQ(reply.output().find("\x1bP"), std::string::npos) << "no sixel image";
    for (PtyRun* run : {&huge, &reply}) {
        auto start = Clock::now();
        kill(run->pid(), SIGTERM);
        auto status = run->waitForEnd(5, true);
        ASSERT_TRUE(status);
        EXPECT_LT(secondsSince(start), 1.0);
        EXPECT_EQ(run->stty(), run->before());
    }
}

}  // namespace
}  // namespace klok
