/*
 * Decides whether the program can run on this terminal, how it can draw graphics there and where
 * the page sits in the window. Environment variables give a first choice of graphics, which the
 * terminal's own replies can turn into sixel; the results gather in state_. learnCapabilities must
 * run before measure, which builds the layout from the graphics mode and the cell size left there.
 */
#include "terminal/terminal_host.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_signals.h"

namespace klok {

namespace {

using namespace std::chrono_literals;

// How long the terminal has to answer the start-up questions (device attributes, cell size).
constexpr auto replyTimeout = 300ms;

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
    // An unset TERM passes; only the exact value "dumb" is refused.
    if (term && std::strcmp(term, "dumb") == 0) {
        why = "the terminal (TERM=dumb) cannot place the cursor";
        return false;
    }
    return true;
}

void TerminalHost::learnCapabilities() {
    state_.kind = terminalKindOf(systemTerminalFacts());
    GraphicsEnvironment environment{
        std::getenv("TERM"),          std::getenv("TERM_PROGRAM"), std::getenv("KITTY_WINDOW_ID"),
        std::getenv("TMUX"),          std::getenv("STY"),          std::getenv("KLOK94_TERMINAL_GRAPHICS"),
        std::getenv("XTERM_VERSION"), std::getenv("MLTERM")};
    GraphicsChoice choice = graphicsChoiceOf(environment);
    // Characters need no cell size, so nothing is asked and start-up does not wait for a reply.
    if (!choice.askForSixel && choice.mode == GraphicsMode::characters) return;
    winsize size{};
    bool kernelKnows =
        ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_xpixel > 0 && size.ws_ypixel > 0;
    if (choice.askForSixel || !kernelKnows) askTerminal(!kernelKnows);
    state_.graphics = choice.mode;
    if (choice.askForSixel && state_.replies.sixel) state_.graphics = GraphicsMode::sixel;
    state_.sixelLastRow = sixelLastRowOf(environment);
    if (state_.graphics == GraphicsMode::kitty) signalContext.cleanup = kittyDeleteAll;
}

void TerminalHost::askTerminal(bool cellSize) {
    // The device attributes go last: every terminal answers them, and in order, so their reply
    // ends the wait. Keys typed meanwhile go on to the key decoder.
    write(cellSize ? "\x1b[16t\x1b[c" : "\x1b[c");
    std::string pending;
    auto deadline = std::chrono::steady_clock::now() + replyTimeout;
    while (!state_.replies.attributesSeen) {
        // Rounded up, since 0.4 ms cut to 0 would end the wait early. Counting from a fixed
        // deadline keeps interruptions and partial replies from stretching it.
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
    // Whatever is still pending when the wait ends goes to the decoder too, so that typed keys are
    // not lost.
    state_.decoder.feed(pending);
}

void TerminalHost::measure() {
    winsize size{};
    int cellWidth = state_.replies.cellWidth;
    int cellHeight = state_.replies.cellHeight;
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        state_.terminalRows = size.ws_row;
        state_.terminalColumns = size.ws_col;
        // The kernel's pixel size wins over the terminal's reply: 1280 pixels over 160 columns
        // make cells 8 wide.
        if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
            cellWidth = size.ws_xpixel / size.ws_col;
            cellHeight = size.ws_ypixel / size.ws_row;
        }
    } else {
        // Without a window size the page's own is assumed, which leaves tooSmall false and the
        // origin at 0, 0.
        state_.terminalRows = Page::rows;
        state_.terminalColumns = Page::columns;
    }
    state_.tooSmall = state_.terminalRows < Page::rows || state_.terminalColumns < Page::columns;
    // Half the spare room goes before the page: 11 spare rows give row 5. The origin can be
    // negative when tooSmall is set.
    state_.origin = {(state_.terminalRows - Page::rows) / 2, (state_.terminalColumns - Page::columns) / 2};
    state_.layout = graphicsLayoutOf(state_.graphics, state_.terminalRows, state_.terminalColumns, cellWidth,
                                     cellHeight, state_.sixelLastRow);
}

}  // namespace klok
