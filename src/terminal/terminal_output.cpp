#include "terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "terminal/terminal_signals.h"

namespace klok {

namespace {

SignalContext& context = signalContext;

// How long a write may wait for a terminal that takes no more: then it is stalled (an SSH
// session whose network stopped, a terminal whose reader is stopped) and the rest of the frame
// is dropped. A slow terminal that goes on taking bytes is waited for up to writeLimit.
constexpr int stallMilliseconds = 100;
constexpr int writeLimitMilliseconds = 500;

}  // namespace

// The terminal as a descriptor of the program's own, non-blocking, so that no write can hold
// the program: standard output's open file is shared with the shell, which must not find it
// non-blocking afterwards. Where the terminal cannot be opened again by name, standard output
// is made non-blocking and its flags are put back on the way out.
void TerminalHost::openOutput() {
    context.output = STDOUT_FILENO;
    context.outputFlags = -1;
    if (const char* name = ::ttyname(STDOUT_FILENO)) {
        int fd = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0 && ::isatty(fd)) {
            context.output = fd;
            return;
        }
        if (fd >= 0) ::close(fd);
    }
    int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (flags >= 0 && ::fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) == 0) context.outputFlags = flags;
}

void TerminalHost::closeOutput() {
    restoreOutputFlags();
    context.outputFlags = -1;
    if (context.output != STDOUT_FILENO) ::close(context.output);
    context.output = STDOUT_FILENO;
}

bool TerminalHost::outputStalled() {
    if (!state_.stalled) return false;
    pollfd output{context.output, POLLOUT, 0};
    if (::poll(&output, 1, 0) <= 0 || !(output.revents & POLLOUT)) return true;
    // It takes output again: what it shows is not known, so the next frame is drawn whole.
    state_.stalled = false;
    state_.resumed = true;
    return false;
}

void TerminalHost::write(const std::string& text) {
    if (state_.outputLost) return;
    if (outputStalled()) {
        dropFrame();
        return;
    }
    if (state_.resumed) {
        // An escape sequence the stall cut short ends here, so the terminal reads this afresh.
        state_.resumed = false;
        write("\x1b\\");
        if (state_.stalled || state_.outputLost) return;
    }
    // A close signal ends the wait for a slow terminal: the way out has its own bound.
    switch (writeBounded(text.data(), text.size(), stallMilliseconds, writeLimitMilliseconds,
                         &context.closeSignal)) {
        case WriteOutcome::written:
            break;
        case WriteOutcome::stalled:
            dropFrame();
            break;
        case WriteOutcome::failed:
            // The terminal is gone (a hang-up): end as Q does, quietly.
            state_.outputLost = true;
            state_.closed = true;
            break;
    }
}

void TerminalHost::dropFrame() {
    // The terminal takes nothing: the rest of this frame, and every frame until it takes
    // output again, is dropped rather than waited for.
    state_.stalled = true;
    state_.shownValid = false;
    state_.sentValid = false;
}

}  // namespace klok
