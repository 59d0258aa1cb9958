// The terminal host: the program in the terminal it was started from, over SSH or in any
// terminal emulator. The page is drawn as 80x30 character cells (text as text, pictures as
// block graphics, see terminal_cells.h), centred in the alternate screen, and only the cells
// that changed are written; a terminal smaller than 80x30 is shown a message instead until it
// is made larger. Keys come from the terminal in raw mode. Whatever way the program ends - Q,
// Ctrl+C, a hang-up, SIGTERM, any other signal whose default ends it (which then ends it as it
// would have) - the terminal is given back as it was, and on a normal end the text of the last
// page (the date Q writes) is left on the normal screen. Ctrl+Z gives the terminal back and
// stops the whole job, whatever started the program, and `fg` draws the page afresh. Output
// never blocks for long: a terminal that stops reading has frames dropped until it reads
// again, and the way out is bounded in time whatever the terminal does. A terminal that can
// show images (kitty's graphics protocol or sixel, see terminal_graphics.h) is shown the page
// pixel for pixel instead, at a whole scale that fits, the strips that changed sent at most
// ten times a second.
//
// Its files: terminal_host.cpp takes the terminal over and gives it back and takes in input;
// terminal_present.cpp draws; terminal_output.cpp writes, bounded in time;
// terminal_queries.cpp asks the terminal its size and what it can show; terminal_signals.cpp
// holds all that runs in a signal handler.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>

#include "machine/host.h"
#include "machine/keyboard.h"
#include "posix/posix_host.h"
#include "posix/system_time.h"
#include "terminal/terminal_cells.h"
#include "terminal/terminal_graphics.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_page_labels.h"

namespace klok {

class TerminalHost : public PosixHost {
public:
    // True when standard input and output are terminals that can place the cursor; otherwise
    // false, with the reason in `why`.
    static bool usable(std::string& why);
    // Takes over the terminal (raw keys, alternate screen, hidden cursor, signal handlers) and
    // draws nothing yet. Null, with the reason in `error`, when it cannot; only one at a time.
    static std::unique_ptr<TerminalHost> open(std::string& error);
    // Gives the terminal back as it was and prints the last page's text on the normal screen.
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    // The Host interface (host.h says what each method does).
    void present(Page& page) override;
    std::string pollKey() override;
    bool closeRequested() override;
    LocalTime now() override;
    // A wake with a moment sleeps as idleFor, one without as waitForEvent.
    void sleepUntil(const Wake& wake) override;

private:
    // Sleeps on the terminal's input up to the hundredth in which a deadline `seconds` away
    // falls (at most a minute), drawing a resize or a return from a stop at once.
    void idleFor(double seconds);
    // Sleeps until input comes, a signal (a resize, a stop, a close) or the end of an
    // unfinished escape sequence or of the image's rate.
    void waitForEvent();

    // The image is sent at most this often: each frame of it is far larger than a frame of cells.
    static constexpr std::chrono::milliseconds imageInterval{100};

    TerminalHost() = default;
    // The terminal in the host's modes (raw keys, the alternate screen), and back.
    void takeOver();
    void giveBack();
    // Acts on the signals that came: a resize, a stop, a continue.
    void takeSignals();
    // `timeout` (-1: no limit) shortened to the end of an unfinished escape sequence and of the
    // image's rate.
    int untilDue(int timeout) const;
    // Waits up to the timeout (-1: no limit) for input, with `signalMask` in force while it
    // sleeps (null: the current one), and takes in the keys that came.
    void readInput(int timeoutMilliseconds, const sigset_t* signalMask = nullptr);
    // Ctrl+Z or SIGTSTP: the terminal given back and the job stopped until it is continued.
    void suspend();

    // What the terminal can show (colours, block characters, images), asking it where the
    // system does not know.
    void learnCapabilities();
    void askTerminal(bool cellSize);
    void measure();

    bool imageShown() const { return state_.layout.scale > 0; }
    PageRect changedRect(int strip) const;
    void presentImage();
    void refreshCells(Page& page);
    void redraw();
    void drawSizeMessage();
    // The terminal shows `current` whole now.
    void showAllCells();
    // The terminal's own descriptor to write to, opened and closed.
    void openOutput();
    void closeOutput();
    // Writes `text` without ever blocking for long: a terminal that stops taking output is
    // stalled, and the frame is dropped (see dropFrame) until it takes output again.
    void write(const std::string& text);
    bool outputStalled();
    void dropFrame();

    // What signal handlers need (the saved terminal modes, the flags they raise) lives beside
    // the host in terminal_signals.h, since a handler cannot reach an object.
    struct State {
        SystemTime time;
        KeyBuffer keys;
        KeyDecoder decoder;
        std::chrono::steady_clock::time_point waitingSince;  // when an unfinished sequence began
        bool decoderWaiting = false;
        bool closed = false;      // Ctrl+C or a hang-up
        bool outputLost = false;  // the terminal went away: write nothing more
        bool stalled = false;     // the terminal took no output for a while: frames are dropped
        bool resumed = false;     // it takes output again after a stall
        TerminalKind kind;        // what the terminal can show (terminal_capabilities.h)
        int terminalRows = 0;
        int terminalColumns = 0;
        bool tooSmall = false;
        CellOrigin origin;
        CellGrid current{};  // the cells of the last page presented
        std::array<std::uint8_t, Page::width * Page::height> pixels{};  // and its pixels
        bool pixelsValid = false;
        const Page* page = nullptr;      // that page: another one is taken in whole
        std::vector<bool> changedCells;  // of the page being taken in, the cells to read again
        TerminalPageLabels labels;       // and its page labels
        CellGrid shown{};                // the cells the terminal shows now
        int unshownFirst = Page::rows;   // the rows of `current` read again since `shown` was
        int unshownLast = -1;            // written: only they can differ from it
        bool shownValid = false;         // `shown` matches the terminal
        bool presented = false;          // a page has been presented
        std::uint64_t generation = 0;
        GraphicsMode graphics = GraphicsMode::characters;  // what the terminal can show
        TerminalReplies replies;                           // its cell size, when the kernel does not know it
        GraphicsLayout layout;  // where the image goes; scale 0: characters instead
        // How a sixel image may reach the terminal's last row.
        SixelLastRow sixelLastRow = SixelLastRow::avoided;
        // Of each page row, the first and last column changed since the image was last sent.
        struct ColumnSpan {
            int first = Page::width;
            int last = -1;
        };
        std::array<ColumnSpan, Page::height> unsentColumns{};
        bool sentValid = false;     // `sentPixels` matches the terminal
        bool imagePending = false;  // a page waits to be sent
        std::chrono::steady_clock::time_point imageSentAt;
    } state_;
};

}  // namespace klok
