#include "terminal/terminal_host.h"

#include "terminal/terminal_capabilities.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace klok {

namespace {

using namespace std::chrono_literals;

// How long an Escape waits for the rest of a sequence before it counts as the Escape key. Long
// enough for a sequence split over an SSH connection, short enough not to be felt.
constexpr auto escapeTimeout = 50ms;
// The longest idle() waits for input: below the clock's hundredth.
constexpr int idleMilliseconds = 5;
// The image is sent at most this often: each frame of it is far larger than a frame of cells.
constexpr auto imageInterval = 100ms;
// How long the terminal has to answer the start-up questions (device attributes, cell size).
constexpr auto replyTimeout = 300ms;

// Into the host's modes: the alternate screen (which saves the cursor), the cursor hidden,
// no line wrap (so the bottom-right cell never scrolls), plain colours, a clear screen.
constexpr char enterSequence[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// And back: plain colours, line wrap, the cursor, the normal screen with its cursor.
constexpr char leaveSequence[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// How long a write may wait for a terminal that takes no more: then it is stalled (an SSH
// session whose network stopped, a terminal whose reader is stopped) and the rest of the frame
// is dropped. A slow terminal that goes on taking bytes is waited for up to writeLimit.
constexpr int stallMilliseconds = 100;
constexpr int writeLimitMilliseconds = 500;
// How long the way out waits for the terminal to take the sequence that gives it back.
constexpr int leaveMilliseconds = 200;

constexpr int closeSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Every other signal whose default ends the program (the real-time signals too, see
// forEachFatalSignal): the terminal is given back, then the signal ends the program as it
// would have.
constexpr int fatalSignals[] = {SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGSEGV,
                                SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,   SIGXCPU, SIGXFSZ, SIGVTALRM,
                                SIGPROF, SIGSYS,  SIGIO,   SIGSTKFLT, SIGPWR};
constexpr int otherSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

// What the signal handlers share with the host: plain flags and the saved modes, written
// before any handler can run.
struct SignalContext {
    termios saved{};
    volatile std::sig_atomic_t active = 0;       // the terminal is in the host's modes
    volatile std::sig_atomic_t closeSignal = 0;  // SIGINT, SIGTERM or SIGHUP came
    volatile std::sig_atomic_t resized = 0;
    volatile std::sig_atomic_t stopRequested = 0;
    volatile std::sig_atomic_t continued = 0;
    bool stopIgnored = false;  // the program was started with SIGTSTP ignored: Ctrl+Z stops nothing
    const char* volatile cleanup = nullptr;  // written before `leaveSequence`: kitty's images away
    int output = STDOUT_FILENO;              // the terminal, written without blocking (see openOutput)
    int outputFlags = -1;                    // standard output's own flags, when they had to be changed
    bool open = false;                       // a host exists
    bool exitHookSet = false;
    struct sigaction previous[NSIG] {};
};

SignalContext context;

// Milliseconds on the monotonic clock (async-signal-safe).
long long monotonicMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Writes what the terminal takes of `size` bytes within `milliseconds`; true when all of it
// went. Async-signal-safe: write(2), poll(2) and clock_gettime(2) only.
bool writeWithin(const char* data, std::size_t size, int milliseconds) {
    long long deadline = monotonicMilliseconds() + milliseconds;
    while (size > 0) {
        ssize_t written = ::write(context.output, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        long long left = deadline - monotonicMilliseconds();
        if (left <= 0) return false;
        pollfd output{context.output, POLLOUT, 0};
        ::poll(&output, 1, static_cast<int>(left));
    }
    return true;
}

// Async-signal-safe, and bounded whatever the terminal does: the sequences that give the
// terminal back are written as far as it takes them within a moment; a terminal that takes
// nothing has the output it has not read thrown away (stale frames) to make room for them.
// The modes are set back at once (TCSANOW): waiting for the output to drain could wait for
// ever, and the host's modes leave output processing as it was, so nothing still queued is
// shown differently.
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

// Standard output's own flags back, where they had to be changed (see openOutput).
void restoreOutputFlags() {
    if (context.outputFlags >= 0) ::fcntl(STDOUT_FILENO, F_SETFL, context.outputFlags);
}

// On the way out of the program (a signal, exit()): the terminal as it was.
void restoreTerminal() {
    restoreModes();
    restoreOutputFlags();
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

// Whether stopping the program's process group hands the terminal to a shell that can continue
// it: not when the program was started with SIGTSTP ignored, nor when its group is the
// session's first (the program started as a terminal's or an SSH session's own command, or by
// a shell that has no job control there). Nothing is above such a group to take the terminal
// back, and the system throws a stop sent to it away.
bool jobCanStop() { return !context.stopIgnored && ::getpgrp() != ::getsid(0); }

// Stops the program's whole process group as Ctrl+Z in the shell would: the program and
// whatever started it and waits for it (a script, make, `sh -c`), so that the job-control
// shell that runs the job sees it stopped and takes the terminal back. Returns once the job
// is continued. Async-signal-safe.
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

// The terminal as a descriptor of the program's own, non-blocking, so that no write can hold
// the program: standard output's open file is shared with the shell, which must not find it
// non-blocking afterwards. Where the terminal cannot be opened again by name, standard output
// is made non-blocking and its flags are put back on the way out.
void openOutput() {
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

void closeOutput() {
    restoreOutputFlags();
    context.outputFlags = -1;
    if (context.output != STDOUT_FILENO) ::close(context.output);
    context.output = STDOUT_FILENO;
}

// The lines of `text` broken at blanks to fit `width` columns.
std::string wrapped(const std::string& text, int width) {
    std::string out, line, word;
    auto flushWord = [&] {
        if (word.empty()) return;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            out += line + "\r\n";
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word.substr(0, static_cast<std::size_t>(width));
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') flushWord();
        else if (c == '\n') {
            flushWord();
            out += line + "\r\n";
            line.clear();
        } else {
            word += c;
        }
    }
    flushWord();
    return out + line;
}

}  // namespace

bool TerminalHost::usable(std::string& why) {
    if (!::isatty(STDIN_FILENO)) {
        why = "standard input is not a terminal";
        return false;
    }
    if (!::isatty(STDOUT_FILENO)) {
        why = "standard output is not a terminal";
        return false;
    }
    const char* term = std::getenv("TERM");
    if (term && std::strcmp(term, "dumb") == 0) {
        why = "the terminal (TERM=dumb) cannot place the cursor";
        return false;
    }
    return true;
}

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
    host->state_.kind = terminalKindOf(systemTerminalFacts());
    GraphicsEnvironment environment{
        std::getenv("TERM"), std::getenv("TERM_PROGRAM"), std::getenv("KITTY_WINDOW_ID"),
        std::getenv("TMUX"), std::getenv("STY"),          std::getenv("KLOK94_TERMINAL_GRAPHICS")};
    GraphicsChoice choice = graphicsChoiceOf(environment);
    context.cleanup = nullptr;
    openOutput();
    installHandlers();
    host->takeOver();
    if (choice.askForSixel || choice.mode != GraphicsMode::characters) {
        winsize size{};
        bool kernelKnows =
            ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_xpixel > 0 && size.ws_ypixel > 0;
        if (choice.askForSixel || !kernelKnows) host->askTerminal(!kernelKnows);
        host->state_.graphics = choice.mode;
        if (choice.askForSixel && host->state_.replies.sixel) host->state_.graphics = GraphicsMode::sixel;
        if (host->state_.graphics == GraphicsMode::kitty) context.cleanup = kittyDeleteAll;
    }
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
    std::size_t done = 0;
    auto start = std::chrono::steady_clock::now();
    auto lastProgress = start;
    while (done < text.size()) {
        ssize_t written = ::write(context.output, text.data() + done, text.size() - done);
        auto now = std::chrono::steady_clock::now();
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            lastProgress = now;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            using std::chrono::milliseconds;
            bool stalled = now - lastProgress >= milliseconds(stallMilliseconds) ||
                           now - start >= milliseconds(writeLimitMilliseconds) || context.closeSignal;
            if (stalled) {
                dropFrame();
                return;
            }
            pollfd output{context.output, POLLOUT, 0};
            ::poll(&output, 1, 10);
        } else {
            // The terminal is gone (a hang-up): end as Q does, quietly.
            state_.outputLost = true;
            state_.closed = true;
            return;
        }
    }
}

void TerminalHost::dropFrame() {
    // The terminal takes nothing: the rest of this frame, and every frame until it takes
    // output again, is dropped rather than waited for.
    state_.stalled = true;
    state_.shownValid = false;
    state_.sentValid = false;
}

void TerminalHost::askTerminal(bool cellSize) {
    // The device attributes go last: every terminal answers them, and in order, so their reply
    // ends the wait. Keys typed meanwhile go on to the key decoder.
    write(cellSize ? "\x1b[16t\x1b[c" : "\x1b[c");
    std::string pending;
    auto deadline = std::chrono::steady_clock::now() + replyTimeout;
    while (!state_.replies.attributesSeen) {
        auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        int ready = ::poll(&input, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(input.revents & POLLIN)) break;
        char bytes[256];
        ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got <= 0) break;
        pending.append(bytes, static_cast<std::size_t>(got));
        state_.decoder.feed(takeReplies(pending, state_.replies));
    }
    state_.decoder.feed(pending);
}

void TerminalHost::measure() {
    winsize size{};
    int cellWidth = state_.replies.cellWidth;
    int cellHeight = state_.replies.cellHeight;
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        state_.terminalRows = size.ws_row;
        state_.terminalColumns = size.ws_col;
        if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
            cellWidth = size.ws_xpixel / size.ws_col;
            cellHeight = size.ws_ypixel / size.ws_row;
        }
    } else {
        state_.terminalRows = Page::rows;
        state_.terminalColumns = Page::columns;
    }
    state_.tooSmall = state_.terminalRows < Page::rows || state_.terminalColumns < Page::columns;
    state_.origin = {(state_.terminalRows - Page::rows) / 2, (state_.terminalColumns - Page::columns) / 2};
    state_.layout =
        graphicsLayoutOf(state_.graphics, state_.terminalRows, state_.terminalColumns, cellWidth, cellHeight);
}

void TerminalHost::redraw() {
    measure();
    state_.shownValid = false;
    state_.sentValid = false;
    // Kitty's images outlive a cleared screen.
    if (state_.graphics == GraphicsMode::kitty) write(kittyDeleteAll);
    if (imageShown()) {
        write("\x1b[0m\x1b[2J");
        state_.imagePending = state_.presented;
        presentImage();
        return;
    }
    if (state_.tooSmall) {
        drawSizeMessage();
        return;
    }
    std::string out = "\x1b[0m\x1b[2J";
    if (state_.presented) {
        out += encodeCells(state_.current, nullptr, state_.kind.depth, state_.origin);
        showAllCells();
    }
    write(out);
}

void TerminalHost::drawSizeMessage() {
    std::string message = "klok94 needs a terminal of at least 80 x 30 characters; this one is " +
                          std::to_string(state_.terminalColumns) + " x " +
                          std::to_string(state_.terminalRows) +
                          ".\nMake it larger to see the clock, or press Ctrl+C to quit.";
    write("\x1b[0m\x1b[2J\x1b[H" + wrapped(message, state_.terminalColumns));
}

void TerminalHost::present(const Page& page) {
    if (state_.presented && page.generation() == state_.generation) return;
    state_.generation = page.generation();
    state_.presented = true;
    refreshCells(page);
    if (state_.outputLost || !context.active) return;
    if (imageShown()) {
        state_.imagePending = true;
        presentImage();
        return;
    }
    if (state_.tooSmall) return;
    std::string out;
    if (!state_.shownValid) {
        out = "\x1b[0m\x1b[2J" + encodeCells(state_.current, nullptr, state_.kind.depth, state_.origin);
        showAllCells();
    } else if (state_.unshownFirst <= state_.unshownLast) {
        // Only the rows read again since the terminal was last written to can differ.
        int first = state_.unshownFirst, last = state_.unshownLast;
        out = encodeCells(state_.current, &state_.shown, state_.kind.depth, state_.origin, first, last);
        std::copy(state_.current.begin() + first * Page::columns,
                  state_.current.begin() + (last + 1) * Page::columns,
                  state_.shown.begin() + first * Page::columns);
        state_.unshownFirst = Page::rows, state_.unshownLast = -1;
    }
    if (!out.empty()) write(out);
}

void TerminalHost::showAllCells() {
    state_.shown = state_.current;
    state_.shownValid = true;
    state_.unshownFirst = Page::rows, state_.unshownLast = -1;
}

void TerminalHost::refreshCells(const Page& page) {
    // Reading a cell back costs a font lookup; only the cells the page's changed areas touch
    // are read, and those a number label covers or uncovers; only those pixels are copied.
    ChangedAreas changes = page.takeChanges();
    if (!state_.pixelsValid || state_.page != &page) {
        changes.clear();
        changes.add({0, 0, Page::width - 1, Page::height - 1});
    }
    state_.page = &page;
    const auto& pixels = page.pixels();
    std::vector<bool>& changed = state_.changedCells;
    changed.assign(Page::rows * Page::columns, false);
    for (const PageRect& area : changes) {
        for (int row = area.y1 / 16; row <= area.y2 / 16; ++row)
            for (int column = area.x1 / 8; column <= area.x2 / 8; ++column)
                changed[row * Page::columns + column] = true;
        for (int y = area.y1; y <= area.y2; ++y) {
            // The pixels of the row that changed (an area covers some that did not), and with
            // them the image's changed columns of the row, until the image is next sent.
            std::size_t at = static_cast<std::size_t>(y * Page::width + area.x1);
            const std::uint8_t* now = &pixels[at];
            std::uint8_t* kept = &state_.pixels[at];
            int first = 0, last = area.width() - 1;
            while (first <= last && now[first] == kept[first]) ++first;
            while (last >= first && now[last] == kept[last]) --last;
            if (first > last) continue;
            std::memcpy(kept + first, now + first, static_cast<std::size_t>(last - first + 1));
            auto& span = state_.unsentColumns[static_cast<std::size_t>(y)];
            span.first = std::min(span.first, area.x1 + first);
            span.last = std::max(span.last, area.x1 + last);
        }
    }
    state_.labels.update(page, changes, changed);
    for (int row = 0; row < Page::rows; ++row) {
        for (int column = 0; column < Page::columns; ++column) {
            if (!changed[row * Page::columns + column]) continue;
            TerminalCell cell = state_.labels.cellAt(row + 1, column + 1, state_.kind.blocks);
            state_.current[row * Page::columns + column] = cellForKind(cell, state_.kind);
            state_.unshownFirst = std::min(state_.unshownFirst, row);
            state_.unshownLast = std::max(state_.unshownLast, row);
        }
    }
    state_.pixelsValid = true;
}

PageRect TerminalHost::changedRect(int strip) const {
    // The strip's rows, and the columns between the first and the last changed pixel widened
    // to whole terminal columns (an image starts at a cell); empty when nothing changed.
    const auto& layout = state_.layout;
    const int top = stripTop(layout, strip), bottom = stripBottom(layout, strip);  // rows [top, bottom)
    int first = Page::width, last = -1;
    for (int y = top / layout.scale; y <= (bottom - 1) / layout.scale; ++y) {
        if (!state_.sentValid) {
            first = 0, last = Page::width - 1;
            break;
        }
        const auto& span = state_.unsentColumns[static_cast<std::size_t>(y)];
        first = std::min(first, span.first);
        last = std::max(last, span.last);
    }
    if (last < 0) return {0, top, -1, bottom - 1};
    int left = first * layout.scale / layout.cellWidth * layout.cellWidth;
    int right = (last + 1) * layout.scale;
    right = std::min((right + layout.cellWidth - 1) / layout.cellWidth * layout.cellWidth,
                     Page::width * layout.scale);
    return {left, top, right - 1, bottom - 1};
}

void TerminalHost::presentImage() {
    if (!state_.imagePending || state_.outputLost || !context.active || !imageShown()) return;
    auto now = std::chrono::steady_clock::now();
    if (state_.sentValid && now - state_.imageSentAt < imageInterval) return;
    const auto& layout = state_.layout;
    IndexedImage image{Page::width, Page::height, state_.pixels.data()};
    auto cursorAt = [&](int strip, int left) {
        return "\x1b[" + std::to_string(layout.origin.row + strip + 1) + ";" +
               std::to_string(layout.origin.column + left / layout.cellWidth + 1) + "H";
    };
    // Kitty: the tiles the change touches, each replaced by its id. Sixel: each run of changed
    // strips one image over the columns changed in any of them, painted over what was there.
    std::string out;
    int tileWidth = kittyTileColumns * layout.cellWidth;
    PageRect run{};
    int runStart = -1;
    for (int strip = 0; strip <= layout.strips; ++strip) {
        PageRect changed = strip < layout.strips ? changedRect(strip) : PageRect{};
        bool any = !changed.empty();
        if (state_.graphics == GraphicsMode::kitty) {
            if (!any) continue;
            for (int tile = changed.x1 / tileWidth; tile * tileWidth <= changed.x2; ++tile) {
                PageRect part{tile * tileWidth, changed.y1, (tile + 1) * tileWidth - 1, changed.y2};
                out += cursorAt(strip, part.x1) +
                       kittyImage(image, layout.scale, part, kittyTileId(layout, strip, tile));
            }
            continue;
        }
        if (any && runStart < 0) {
            runStart = strip;
            run = changed;
        } else if (any) {
            run = {std::min(run.x1, changed.x1), run.y1, std::max(run.x2, changed.x2), changed.y2};
        } else if (runStart >= 0) {
            out += cursorAt(runStart, run.x1) + sixelImage(image, layout.scale, run);
            runStart = -1;
        }
    }
    state_.unsentColumns.fill({});
    state_.sentValid = true;
    state_.imagePending = false;
    state_.imageSentAt = now;
    if (!out.empty()) write(out);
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

void TerminalHost::idle() { idleFor(0); }

void TerminalHost::idleFor(double seconds) {
    takeSignals();
    int timeout = idleMilliseconds;
    long hundredths = std::lround(std::min(seconds, 1.0) * 100);
    // A deadline of a hundredth or less (a clock reading that fell just short of it) sleeps to
    // the clock's next hundredth in one go, not in polls of a few milliseconds.
    if (seconds > 0) timeout = state_.time.millisecondsFor(hundredths);
    if (state_.decoderWaiting) {
        auto left = escapeTimeout - (std::chrono::steady_clock::now() - state_.waitingSince);
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
        timeout = static_cast<int>(std::clamp<long long>(ms, 0, timeout));
    }
    if (state_.imagePending) {
        auto left = imageInterval - (std::chrono::steady_clock::now() - state_.imageSentAt);
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        timeout = static_cast<int>(std::clamp<long long>(ms, 0, timeout));
    }
    readInput(timeout);
    takeSignals();   // a resize during the wait is drawn at once
    presentImage();  // a page held back by the image's rate
}

void TerminalHost::waitForEvent() {
    takeSignals();
    // The signals the host acts on are held back from here to the sleep, which lets them in:
    // one that comes in between still ends the sleep.
    sigset_t held, previous;
    sigemptyset(&held);
    for (int signal : closeSignals) sigaddset(&held, signal);
    for (int signal : otherSignals) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &previous);
    bool signalled = context.closeSignal || context.resized || context.stopRequested || context.continued;
    int timeout = signalled || !state_.keys.empty() || state_.closed ? 0 : -1;
    auto atMost = [&](long long ms) {
        ms = std::max(ms, 0LL);
        if (timeout < 0 || ms < timeout) timeout = static_cast<int>(ms);
    };
    if (state_.decoderWaiting) {
        auto left = escapeTimeout - (std::chrono::steady_clock::now() - state_.waitingSince);
        atMost(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
    }
    if (state_.imagePending) {
        auto left = imageInterval - (std::chrono::steady_clock::now() - state_.imageSentAt);
        atMost(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    readInput(timeout, &previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    takeSignals();
    presentImage();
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
