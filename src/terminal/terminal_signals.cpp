#include "terminal/terminal_signals.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>

namespace klok {

SignalContext signalContext;

namespace {

SignalContext& context = signalContext;

// Back from the host's modes: plain colours, line wrap, the cursor, the normal screen with its
// cursor (the host's way in is in terminal_host.cpp).
constexpr char leaveSequence[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// How long the way out waits for the terminal to take the sequence that gives it back.
constexpr int leaveMilliseconds = 200;
// While a write may be abandoned, it looks at the flag at least this often.
constexpr int abandonCheckMilliseconds = 10;

constexpr int closeSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Every other signal whose default ends the program (the real-time signals too, see
// forEachFatalSignal): the terminal is given back, then the signal ends the program as it
// would have.
constexpr int fatalSignals[] = {SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGSEGV,
                                SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,   SIGXCPU, SIGXFSZ, SIGVTALRM,
                                SIGPROF, SIGSYS,  SIGIO,   SIGSTKFLT, SIGPWR};
constexpr int otherSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

// Milliseconds on the monotonic clock.
long long monotonicMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

bool writeWithin(const char* data, std::size_t size, int milliseconds) {
    return writeBounded(data, size, milliseconds, milliseconds) == WriteOutcome::written;
}

// Ends the program as `signal` would have: with its default action, which it meets as soon as
// the handler returns (the signal is blocked until then).
void reraise(int signal) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    std::raise(signal);
}

void onFatal(int signal) {
    restoreTerminal();
    reraise(signal);
}

// The first close signal asks the program to end as Q does; a second one, while the program
// has not yet ended, ends it at once.
void onClose(int signal) {
    if (context.closeSignal) {
        restoreTerminal();
        reraise(signal);
        return;
    }
    context.closeSignal = signal;
}

void onOther(int signal) {
    if (signal == SIGWINCH) context.resized = 1;
    if (signal == SIGTSTP) context.stopRequested = 1;
    if (signal == SIGCONT) context.continued = 1;
}

void install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, &context.previous[signal]);
}

// A signal the program was started with ignored stays ignored, as it would have; true when
// it was.
bool keepIgnored(int signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_IGN) return false;
    context.previous[signal] = current;
    return true;
}

template <typename Action>
void forEachFatalSignal(Action action) {
    for (int signal : fatalSignals) action(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) action(signal);
}

}  // namespace

WriteOutcome writeBounded(const char* data, std::size_t size, int stallMilliseconds, int limitMilliseconds,
                          const volatile std::sig_atomic_t* abandon) {
    const long long start = monotonicMilliseconds();
    long long progress = start;
    while (size > 0) {
        ssize_t written = ::write(context.output, data, size);
        long long now = monotonicMilliseconds();
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            progress = now;
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return WriteOutcome::failed;
        long long left = std::min(progress + stallMilliseconds, start + limitMilliseconds) - now;
        if (left <= 0 || (abandon && *abandon)) return WriteOutcome::stalled;
        if (abandon) left = std::min<long long>(left, abandonCheckMilliseconds);
        pollfd output{context.output, POLLOUT, 0};
        ::poll(&output, 1, static_cast<int>(left));
    }
    return WriteOutcome::written;
}

// Bounded whatever the terminal does: the sequences that give the terminal back are written as
// far as it takes them within a moment; a terminal that takes nothing has the output it has
// not read thrown away (stale frames) to make room for them. The modes are set back at once
// (TCSANOW): waiting for the output to drain could wait for ever, and the host's modes leave
// output processing as it was, so nothing still queued is shown differently.
void restoreModes() {
    if (!context.active) return;
    context.active = 0;
    int saved = errno;
    const char* cleanup = context.cleanup;
    bool sent = !cleanup || writeWithin(cleanup, std::strlen(cleanup), leaveMilliseconds);
    sent = sent && writeWithin(leaveSequence, sizeof leaveSequence - 1, leaveMilliseconds);
    if (!sent) {
        ::tcflush(context.output, TCOFLUSH);
        // An escape sequence cut short ends here, so the terminal reads what follows afresh.
        constexpr char afterCut[] = "\x1b\\";
        if (writeWithin(afterCut, sizeof afterCut - 1, leaveMilliseconds / 2)) {
            if (cleanup) writeWithin(cleanup, std::strlen(cleanup), leaveMilliseconds / 2);
            writeWithin(leaveSequence, sizeof leaveSequence - 1, leaveMilliseconds / 2);
        }
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &context.saved);
    errno = saved;
}

void restoreOutputFlags() {
    if (context.outputFlags >= 0) ::fcntl(STDOUT_FILENO, F_SETFL, context.outputFlags);
}

void restoreTerminal() {
    restoreModes();
    restoreOutputFlags();
}

sigset_t hostSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : closeSignals) sigaddset(&set, signal);
    for (int signal : otherSignals) sigaddset(&set, signal);
    return set;
}

void installHandlers() {
    for (int signal : closeSignals) install(signal, onClose);
    forEachFatalSignal([](int signal) {
        if (!keepIgnored(signal)) install(signal, onFatal);
    });
    // Whoever started the program with SIGTSTP ignored does not want it stopped (nor the job
    // it belongs to).
    context.stopIgnored = keepIgnored(SIGTSTP);
    for (int signal : otherSignals)
        if (signal != SIGTSTP || !context.stopIgnored) install(signal, onOther);
}

void removeHandlers() {
    auto back = [](int signal) { sigaction(signal, &context.previous[signal], nullptr); };
    for (int signal : closeSignals) back(signal);
    forEachFatalSignal(back);
    for (int signal : otherSignals) back(signal);
}

// Not when the program was started with SIGTSTP ignored, nor when its group is the session's
// first (the program started as a terminal's or an SSH session's own command, or by a shell
// that has no job control there). Nothing is above such a group to take the terminal back, and
// the system throws a stop sent to it away.
bool jobCanStop() { return !context.stopIgnored && ::getpgrp() != ::getsid(0); }

// The program and whatever started it and waits for it (a script, make, `sh -c`) are stopped
// together, so that the job-control shell that runs the job sees it stopped and takes the
// terminal back.
void stopJob() {
    struct sigaction standard {
    }, ours{};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGTSTP, &standard, &ours);
    // The stop must come here, not when a wait lets the signals in again; SIGCONT's handler
    // runs before kill() returns.
    sigset_t let, previous;
    sigemptyset(&let);
    sigaddset(&let, SIGTSTP);
    sigaddset(&let, SIGCONT);
    pthread_sigmask(SIG_UNBLOCK, &let, &previous);
    ::kill(0, SIGTSTP);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace klok
