#include "terminal/terminal_host.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "terminal/terminal_signals.h"

namespace klok {

namespace {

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

// The cells that changed since the last frame go out as one write; nothing when the page's
// generation has not moved. While the terminal is too small the cells are kept up to date
// behind the size message.
void TerminalHost::present(Page& page) {
    if (state_.presented && page.generation() == state_.generation) return;
    state_.generation = page.generation();
    state_.presented = true;
    refreshCells(page);
    if (state_.outputLost || !signalContext.active) return;
    if (imageShown()) {
        state_.imagePending = true;
        presentImage();
        return;
    }
    if (state_.tooSmall) return;
    std::string out;
    if (!state_.shownValid ||
        isChangeOfScreen(state_.current, state_.shown, state_.unshownFirst, state_.unshownLast)) {
        out = "\x1b[0m\x1b[2J" + encodeCells(state_.current, nullptr, state_.kind.depth, state_.origin);
        showAllCells();
    } else if (state_.unshownFirst <= state_.unshownLast) {
        // Only the rows read again since the terminal was last written to can differ; the
        // neighbours of their changed glyphs are written with them.
        int first = state_.unshownFirst, last = state_.unshownLast;
        markSpillNeighbours(state_.current, state_.shown, first, last);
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

void TerminalHost::refreshCells(Page& page) {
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
    if (!state_.imagePending || state_.outputLost || !signalContext.active || !imageShown()) return;
    auto now = std::chrono::steady_clock::now();
    if (state_.sentValid && now - state_.imageSentAt < imageInterval) return;
    const auto& layout = state_.layout;
    IndexedImage image{Page::width, Page::height, state_.pixels.data()};
    auto cursorAt = [&](int strip, int left) {
        return "\x1b[" + std::to_string(layout.origin.row + strip + 1) + ";" +
               std::to_string(layout.origin.column + left / layout.cellWidth + 1) + "H";
    };
    // A run of strips that ends on the terminal's last row is drawn so that the screen does not
    // scroll, or scrolls back at once; the top row that scroll lost is drawn again.
    auto sixelRun = [&](int first, int last, const PageRect& run) {
        std::string drawn = cursorAt(first, run.x1) + sixelImage(image, layout.scale, run);
        if (layout.origin.row + last + 1 < state_.terminalRows) return drawn;
        if (state_.sixelLastRow == SixelLastRow::cursorRight)
            return sixelCursorRightOn + drawn + sixelCursorRightOff;
        drawn += sixelScrollTakenBack;
        if (layout.origin.row == 0)
            drawn += cursorAt(0, 0) + sixelImage(image, layout.scale,
                                                 {0, stripTop(layout, 0), Page::width * layout.scale - 1,
                                                  stripBottom(layout, 0) - 1});
        return drawn;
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
            out += sixelRun(runStart, strip - 1, run);
            runStart = -1;
        }
    }
    state_.unsentColumns.fill({});
    state_.sentValid = true;
    state_.imagePending = false;
    state_.imageSentAt = now;
    if (!out.empty()) write(out);
}

}  // namespace klok
