#include "terminal/terminal_host.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "posix/held_signals.h"
#include "terminal/terminal_signals.h"

namespace klok {

namespace {

using namespace std::chrono_literals;

SignalContext& context = signalContext;

// How long an Escape waits for the rest of a sequence before it counts as the Escape key. Long
// enough for a sequence split over an SSH connection, short enough not to be felt.
constexpr auto escapeTimeout = 50ms;
// The longest a sleep with no time left waits for input: below the clock's hundredth.
constexpr int idleMilliseconds = 5;
// The longest sleep of a wait with a deadline; the wait loop asks again for what is left.
constexpr double longestSleepSeconds = 60;

// Into the host's modes: the alternate screen (which saves the cursor), the cursor hidden,
// no line wrap (so the bottom-right cell never scrolls), plain colours, a clear screen (the
// way back is in terminal_signals.cpp).
constexpr char enterSequence[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";

}  // namespace

std::unique_ptr<TerminalHost> TerminalHost::open(std::string& error) {
    if (context.open) {
        error = "the terminal is already taken over";
        return nullptr;
    }
    std::string why;
    if (!usable(why)) {
        error = why;
        return nullptr;
    }
    if (::tcgetattr(STDIN_FILENO, &context.saved) != 0) {
        error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<TerminalHost> host(new TerminalHost());
    context.open = true;
    context.closeSignal = 0;
    context.resized = 0;
    context.stopRequested = 0;
    context.continued = 0;
    if (!context.exitHookSet) {
        // A path out that skips the destructor (exit() from deep inside) still gives the
        // terminal back.
        std::atexit(restoreTerminal);
        context.exitHookSet = true;
    }
    context.cleanup = nullptr;
    host->openOutput();
    installHandlers();
    host->takeOver();
    host->learnCapabilities();
    host->redraw();
    return host;
}

TerminalHost::~TerminalHost() {
    giveBack();
    if (state_.presented && !state_.outputLost) write(plainTextOf(state_.current));
    removeHandlers();
    closeOutput();
    context.open = false;
}

void TerminalHost::takeOver() {
    termios raw = context.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;  // a read after poll() said so returns what is there
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    context.active = 1;
    write(enterSequence);
    state_.shownValid = false;
}

void TerminalHost::giveBack() {
    if (!context.active) return;
    if (state_.outputLost) {
        context.active = 0;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &context.saved);
        return;
    }
    restoreModes();
}

std::string TerminalHost::pollKey() { return state_.keys.pop(); }

bool TerminalHost::closeRequested() { return state_.closed || context.closeSignal != 0; }

LocalTime TerminalHost::now() { return state_.time.now(); }

void TerminalHost::takeSignals() {
    if (context.continued) {
        // Back from a stop we did not ask for: the shell may have changed the modes.
        context.continued = 0;
        takeOver();
        redraw();
    }
    if (context.stopRequested) {
        context.stopRequested = 0;
        suspend();
    }
    if (context.resized) {
        context.resized = 0;
        redraw();
    }
}

void TerminalHost::sleepUntil(const Wake& wake) {
    if (wake.seconds) {
        idleFor(*wake.seconds);
    } else {
        waitForEvent();
    }
}

// A resize or a return from a stop is drawn at once; then a wait on the terminal's input, so
// that a key ends it at once and no core burns: a few milliseconds, or up to the hundredth in
// which a deadline at most a minute away falls (a tour's page waits in one sleep).
void TerminalHost::idleFor(double seconds) {
    takeSignals();
    if (!(seconds > 0)) {
        readInput(untilDue(idleMilliseconds));
    } else {
        // A deadline of a hundredth or less (a clock reading that fell just short of it) sleeps
        // to the clock's next hundredth in one go, not in polls of a few milliseconds. The
        // signals the host acts on are held back until the sleep lets them in, as for a key.
        long hundredths = std::lround(std::min(seconds, longestSleepSeconds) * 100);
        HeldSignals held(hostSignals());
        bool signalled = context.closeSignal || context.resized || context.stopRequested || context.continued;
        readInput(untilDue(signalled ? 0 : state_.time.millisecondsFor(hundredths)), held.sleepMask());
    }
    takeSignals();   // a resize during the wait is drawn at once
    presentImage();  // a page held back by the image's rate
}

// Sleeps until input comes, a signal (a resize, a stop, a close) or the end of an unfinished
// escape sequence or of the image's rate.
void TerminalHost::waitForEvent() {
    takeSignals();
    // The signals the host acts on are held back from here to the sleep, which lets them in:
    // one that comes in between still ends the sleep.
    {
        HeldSignals held(hostSignals());
        bool signalled = context.closeSignal || context.resized || context.stopRequested || context.continued;
        int timeout = signalled || !state_.keys.empty() || state_.closed ? 0 : -1;
        readInput(untilDue(timeout), held.sleepMask());
    }
    takeSignals();
    presentImage();
}

int TerminalHost::untilDue(int timeout) const {
    auto atMost = [&](long long ms) {
        ms = std::max(ms, 0LL);
        if (timeout < 0 || ms < timeout) timeout = static_cast<int>(ms);
    };
    auto now = std::chrono::steady_clock::now();
    if (state_.decoderWaiting)
        atMost(
            std::chrono::duration_cast<std::chrono::milliseconds>(escapeTimeout - (now - state_.waitingSince))
                .count());
    if (state_.imagePending)
        atMost(
            std::chrono::ceil<std::chrono::milliseconds>(imageInterval - (now - state_.imageSentAt)).count());
    return timeout;
}

void TerminalHost::readInput(int timeoutMilliseconds, const sigset_t* signalMask) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    timespec limit{timeoutMilliseconds / 1000, (timeoutMilliseconds % 1000) * 1000000L};
    int ready = ::ppoll(&input, 1, timeoutMilliseconds < 0 ? nullptr : &limit, signalMask);
    if (ready > 0) {
        if (input.revents & POLLIN) {
            char bytes[256];
            ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (got > 0) state_.decoder.feed(std::string_view(bytes, static_cast<std::size_t>(got)));
            else if (got == 0 || (errno != EINTR && errno != EAGAIN)) state_.closed = true;
        } else if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            state_.closed = true;  // the terminal hung up
        }
    }
    auto now = std::chrono::steady_clock::now();
    bool timedOut = state_.decoderWaiting && now - state_.waitingSince >= escapeTimeout;
    while (auto event = state_.decoder.next(timedOut)) {
        switch (event->kind) {
            case TerminalInput::Kind::key:
                state_.keys.push(std::move(event->key));
                break;
            case TerminalInput::Kind::interrupt:
                state_.closed = true;
                break;
            case TerminalInput::Kind::suspend:
                suspend();
                break;
        }
    }
    if (!state_.decoder.waiting()) {
        state_.decoderWaiting = false;
    } else if (!state_.decoderWaiting || timedOut) {
        state_.decoderWaiting = true;
        state_.waitingSince = now;
    }
}

void TerminalHost::suspend() {
    // Ctrl+Z or SIGTSTP: the terminal back to the shell and the job stopped, then, on `fg`,
    // the terminal taken over again and drawn afresh. Where no shell could take the terminal
    // back, the clock goes on.
    if (!jobCanStop()) return;
    giveBack();
    restoreOutputFlags();  // the shell's while the program is stopped
    stopJob();
    if (context.outputFlags >= 0) ::fcntl(STDOUT_FILENO, F_SETFL, context.outputFlags | O_NONBLOCK);
    context.continued = 0;
    context.stopRequested = 0;
    takeOver();
    redraw();
}

}  // namespace klok
