// What the terminal host shares with its signal handlers, and everything that runs inside
// them: the handlers themselves, giving the terminal back (its saved modes, the sequences that
// leave the host's screen), stopping the job on Ctrl+Z, and the one bounded write that every
// byte for the terminal goes through. All of it is async-signal-safe: plain flags, system calls
// that may be made in a handler, no allocation and no lock. A handler cannot reach an object,
// so this lives beside the host, in one record.
#pragma once

#include <csignal>
#include <cstddef>

#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace klok {

// Plain flags and the saved modes, written before any handler can run.
struct SignalContext {
    termios saved{};
    volatile std::sig_atomic_t active = 0;       // the terminal is in the host's modes
    volatile std::sig_atomic_t closeSignal = 0;  // SIGINT, SIGTERM or SIGHUP came
    volatile std::sig_atomic_t resized = 0;
    volatile std::sig_atomic_t stopRequested = 0;
    volatile std::sig_atomic_t continued = 0;
    bool stopIgnored = false;  // the program was started with SIGTSTP ignored: Ctrl+Z stops nothing
    const char* volatile cleanup = nullptr;  // written before the way out: kitty's images away
    int output = STDOUT_FILENO;              // the terminal, written without blocking (see openOutput)
    int outputFlags = -1;                    // standard output's own flags, when they had to be changed
    bool open = false;                       // a host exists
    bool exitHookSet = false;
    struct sigaction previous[NSIG] {};
};

extern SignalContext signalContext;

// How a bounded write ended.
enum class WriteOutcome {
    written,  // all of it
    stalled,  // the terminal took no more in time (or `abandon` was raised): the rest is not sent
    failed,   // the terminal is gone (a hang-up)
};

// Writes `size` bytes of `data` to the terminal as far as it takes them, waiting for it while
// it takes them: for no longer than `stallMilliseconds` without progress, `limitMilliseconds`
// in all, and no longer once `*abandon` (when given) is raised.
WriteOutcome writeBounded(const char* data, std::size_t size, int stallMilliseconds, int limitMilliseconds,
                          const volatile std::sig_atomic_t* abandon = nullptr);

// Gives the terminal back as it was (the host's screen left, the saved modes), bounded in
// time whatever the terminal does; nothing when it is not in the host's modes.
void restoreModes();
// Standard output's own flags back, where they had to be changed (see openOutput).
void restoreOutputFlags();
// Both, on the way out of the program (a signal, exit()).
void restoreTerminal();

// The signals the host acts on: the close signals, a resize, a stop and a continue.
sigset_t hostSignals();
// The host's handlers in, the ones found before kept for removeHandlers; a signal the program
// was started with ignored stays ignored.
void installHandlers();
void removeHandlers();

// Whether stopping the program's job hands the terminal to a shell that can continue it.
bool jobCanStop();
// Stops the program's whole process group as Ctrl+Z in the shell would; returns once the job
// is continued.
void stopJob();

}  // namespace klok
