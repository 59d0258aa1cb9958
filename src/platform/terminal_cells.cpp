#include "platform/terminal_cells.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "display/code_page_437.h"
#include "display/palette.h"

namespace klok {

namespace {

constexpr int subCellWidth = 4;
constexpr int subCellHeight = 8;
// A sub-cell shows the cell's second colour once that many of its 32 pixels have it: a line
// one pixel thin across a sub-cell is worth keeping, or box outlines and graph axes vanish.
constexpr int detailPixels = 4;
// Unchanged cells between two changed ones on a row are written again when there are at most
// that many: a cursor move costs six bytes or more.
constexpr int bridgeCells = 4;

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// How far apart two page colours look: squared RGB distance, green weighted most.
long distance(int a, int b) {
    long dr = channel(vgaPalette[a], 16) - channel(vgaPalette[b], 16);
    long dg = channel(vgaPalette[a], 8) - channel(vgaPalette[b], 8);
    long db = channel(vgaPalette[a], 0) - channel(vgaPalette[b], 0);
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

using Histogram = std::array<int, 16>;

struct Pair {
    int first = 0;   // the colour covering more of the cell
    int second = -1; // -1 when the cell has one colour
};

// The two colours that stand for all the cell's colours with the least error: every other
// colour counts as the nearer of the two.
Pair bestPair(const Histogram& cell) {
    int present[16];
    int count = 0;
    for (int c = 0; c < 16; ++c)
        if (cell[c] > 0) present[count++] = c;
    if (count == 1) return {present[0], -1};
    Pair best;
    long bestError = std::numeric_limits<long>::max();
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            int a = present[i], b = present[j];
            long error = 0;
            for (int k = 0; k < count; ++k) {
                int c = present[k];
                error += cell[c] * std::min(distance(c, a), distance(c, b));
            }
            if (error < bestError) {
                bestError = error;
                best = {a, b};
            }
        }
    }
    return best;
}

TerminalCell blockCellOf(const Page& page, int row, int column) {
    int x0 = (column - 1) * 8, y0 = (row - 1) * 16;
    Histogram cell{};
    std::array<Histogram, 4> quarter{};
    for (int dy = 0; dy < 16; ++dy) {
        const std::uint8_t* line = page.row(y0 + dy) + x0;
        for (int dx = 0; dx < 8; ++dx) {
            int color = line[dx];
            ++cell[color];
            ++quarter[(dy / subCellHeight) * 2 + dx / subCellWidth][color];
        }
    }
    Pair pair = bestPair(cell);
    TerminalCell result;
    if (pair.second < 0) {
        result.background = result.foreground = static_cast<std::uint8_t>(pair.first);
        return result;
    }
    // Every colour joins the nearer of the two; `first` is the one that then covers more.
    auto nearSecond = [&](int c) { return distance(c, pair.second) < distance(c, pair.first); };
    int secondTotal = 0;
    std::array<int, 4> secondIn{};
    for (int q = 0; q < 4; ++q)
        for (int c = 0; c < 16; ++c)
            if (c == pair.second || (c != pair.first && nearSecond(c))) secondIn[q] += quarter[q][c];
    for (int q = 0; q < 4; ++q) secondTotal += secondIn[q];
    int background = pair.first, foreground = pair.second;
    if (secondTotal * 2 > 128) {
        std::swap(background, foreground);
        for (int& n : secondIn) n = 32 - n;
    }
    int pattern = 0;
    for (int q = 0; q < 4; ++q)
        if (secondIn[q] >= detailPixels) pattern |= 1 << q;
    if (pattern == 15) {
        // Detail in every sub-cell: keep those holding most of it, so that a line lying across
        // the middle of the cell stays a line; evenly spread detail (a dither) fills the cell.
        int most = *std::max_element(secondIn.begin(), secondIn.end());
        pattern = 0;
        for (int q = 0; q < 4; ++q)
            if (secondIn[q] * 2 > most) pattern |= 1 << q;
    }
    // One form for each look, so equal-looking cells compare equal: the bottom right sub-cell
    // always shows the background, and a cell of one colour is a blank on it.
    if (pattern & 8) {
        pattern ^= 15;
        std::swap(background, foreground);
    }
    result.character = quadrantCharacter(pattern);
    result.background = static_cast<std::uint8_t>(background);
    result.foreground = static_cast<std::uint8_t>(pattern == 0 ? background : foreground);
    return result;
}

// The xterm 256-colour entry nearest to each page colour, from the 6x6x6 cube and the grey
// ramp only: entries 0-15 are whatever the user's theme makes of them.
std::array<int, 16> palette256Entries() {
    std::array<int, 16> entries{};
    const int levels[6] = {0, 95, 135, 175, 215, 255};
    for (int color = 0; color < 16; ++color) {
        int r = channel(vgaPalette[color], 16), g = channel(vgaPalette[color], 8),
            b = channel(vgaPalette[color], 0);
        long best = std::numeric_limits<long>::max();
        for (int entry = 16; entry < 256; ++entry) {
            int er, eg, eb;
            if (entry < 232) {
                int i = entry - 16;
                er = levels[i / 36], eg = levels[(i / 6) % 6], eb = levels[i % 6];
            } else {
                er = eg = eb = 8 + 10 * (entry - 232);
            }
            long d = long(r - er) * (r - er) + long(g - eg) * (g - eg) + long(b - eb) * (b - eb);
            if (d < best) {
                best = d;
                entries[color] = entry;
            }
        }
    }
    return entries;
}

// Page colour number to ANSI colour number: the two orders differ (VGA blue 1 is ANSI 4,
// VGA red 4 is ANSI 1, cyan and brown swap likewise); the bright half follows the dim one.
constexpr std::array<int, 8> ansiOfVga = {0, 4, 2, 6, 1, 5, 3, 7};

// Characters some terminals draw two columns wide (emoji presentation); after one of them the
// cursor is placed again rather than trusted.
bool mayBeWide(char32_t character) {
    if (character < 0x2000) return false;
    if (character >= 0x2500 && character <= 0x259F) return false;  // box drawing and blocks
    return true;
}

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

// The pen the terminal draws with, as far as this encoding knows it (-1: not known).
struct Pen {
    int foreground = -1;
    int background = -1;
};

}  // namespace

ColorDepth colorDepthOf(const char* colorterm, const char* term) {
    if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
        return ColorDepth::truecolor;
    if (term && std::strstr(term, "256color")) return ColorDepth::palette256;
    return ColorDepth::ansi16;
}

char32_t quadrantCharacter(int pattern) {
    static constexpr std::array<char32_t, 16> characters = {
        U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
        U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
    };
    return characters[pattern & 15];
}

TerminalCell terminalCellOf(const Page& page, int row, int column) {
    TextCell text = page.cellAt(row, column);
    TerminalCell cell;
    switch (text.kind) {
        case TextCell::Kind::blank:
            cell.text = true;
            return cell;
        case TextCell::Kind::glyph:
            cell.text = true;
            cell.character = unicodeOf(text.character);
            cell.foreground = text.color;
            return cell;
        case TextCell::Kind::picture:
            break;
    }
    return blockCellOf(page, row, column);
}

CellGrid cellGridOf(const Page& page) {
    CellGrid grid;
    for (int row = 1; row <= Page::rows; ++row)
        for (int column = 1; column <= Page::columns; ++column)
            grid[(row - 1) * Page::columns + column - 1] = terminalCellOf(page, row, column);
    return grid;
}

std::string colorParameters(std::uint8_t color, bool foreground, ColorDepth depth) {
    color &= 15;
    std::string out;
    switch (depth) {
        case ColorDepth::ansi16: {
            int ansi = ansiOfVga[color & 7];
            int base = color < 8 ? (foreground ? 30 : 40) : (foreground ? 90 : 100);
            appendNumber(out, base + ansi);
            break;
        }
        case ColorDepth::palette256: {
            static const std::array<int, 16> entries = palette256Entries();
            out = foreground ? "38;5;" : "48;5;";
            appendNumber(out, entries[color]);
            break;
        }
        case ColorDepth::truecolor: {
            std::uint32_t rgb = vgaPalette[color];
            out = foreground ? "38;2;" : "48;2;";
            appendNumber(out, channel(rgb, 16));
            out += ';';
            appendNumber(out, channel(rgb, 8));
            out += ';';
            appendNumber(out, channel(rgb, 0));
            break;
        }
    }
    return out;
}

std::string encodeCells(const CellGrid& grid, const CellGrid* previous, ColorDepth depth,
                        CellOrigin origin) {
    std::string out;
    Pen pen;
    int cursorRow = -1, cursorColumn = -1;  // where the next character lands, if known
    bool coloured = false;
    for (int row = 0; row < Page::rows; ++row) {
        for (int column = 0; column < Page::columns; ++column) {
            const TerminalCell& cell = grid[row * Page::columns + column];
            if (previous && (*previous)[row * Page::columns + column] == cell) continue;
            if (cursorRow == row && cursorColumn >= 0 && cursorColumn < column &&
                column - cursorColumn <= bridgeCells) {
                // A short gap of unchanged cells is cheaper written again than jumped over,
                // as long as the pen fits them.
                bool fits = true;
                for (int c = cursorColumn; c < column && fits; ++c) {
                    const TerminalCell& gap = grid[row * Page::columns + c];
                    fits = !mayBeWide(gap.character) &&
                           (gap.character == U' ' || pen.foreground == gap.foreground) &&
                           (gap.character == U'\u2588' || pen.background == gap.background);
                }
                if (fits) {
                    for (int c = cursorColumn; c < column; ++c)
                        appendUtf8(out, grid[row * Page::columns + c].character);
                    cursorColumn = column;
                }
            }
            if (cursorRow != row || cursorColumn != column) {
                out += "\x1b[";
                appendNumber(out, origin.row + row + 1);
                out += ';';
                appendNumber(out, origin.column + column + 1);
                out += 'H';
            }
            // A blank shows only its background, a full block only its foreground.
            bool needForeground = cell.character != U' ' && pen.foreground != cell.foreground;
            bool needBackground = cell.character != U'\u2588' && pen.background != cell.background;
            if (needForeground || needBackground) {
                out += "\x1b[";
                if (needForeground) out += colorParameters(cell.foreground, true, depth);
                if (needForeground && needBackground) out += ';';
                if (needBackground) out += colorParameters(cell.background, false, depth);
                out += 'm';
                if (needForeground) pen.foreground = cell.foreground;
                if (needBackground) pen.background = cell.background;
                coloured = true;
            }
            appendUtf8(out, cell.character);
            cursorRow = row;
            cursorColumn = mayBeWide(cell.character) ? -1 : column + 1;
        }
    }
    if (coloured) out += "\x1b[0m";
    return out;
}

std::string plainTextOf(const CellGrid& grid) {
    std::string text;
    std::size_t keep = 0;  // the length up to the last row that holds text
    for (int row = 0; row < Page::rows; ++row) {
        std::string line;
        std::size_t visible = 0;
        for (int column = 0; column < Page::columns; ++column) {
            const TerminalCell& cell = grid[row * Page::columns + column];
            if (cell.text && cell.character != U' ') {
                appendUtf8(line, cell.character);
                visible = line.size();
            } else {
                line += ' ';
            }
        }
        line.resize(visible);
        text += line + "\n";
        if (visible > 0) keep = text.size();
    }
    text.resize(keep);
    return text;
}

}  // namespace klok
