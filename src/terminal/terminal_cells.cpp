#include "terminal/terminal_cells.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "pixels/code_page_437.h"
#include "readback/page_labels.h"
#include "pixels/palette.h"

namespace klok {

namespace {

// Painting a pixel of the cell's lesser colour over costs one; losing one costs this much, so
// that thin lines (box outlines, graph axes and grid lines) are kept rather than dropped.
constexpr int missCost = 5;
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
    int first = 0;    // the colour covering more of the cell
    int second = -1;  // -1 when the cell has one colour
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

// The pixels of a cell, bit dy * 8 + dx.
using CellMask = std::bitset<128>;

CellMask maskWhere(bool (*inside)(int dx, int dy, int k), int k) {
    CellMask mask;
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 8; ++dx)
            if (inside(dx, dy, k)) mask.set(static_cast<std::size_t>(dy * 8 + dx));
    return mask;
}

struct Shape {
    char32_t character;
    CellMask foreground;  // the pixels the character paints in the foreground
};

// The block characters a picture cell may become. Each stands for its complement too (the
// colours swapped), so only one of each pair is listed and every look has one form.
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> list = [] {
        std::vector<Shape> all;
        for (int pattern = 1; pattern < 8; ++pattern)  // quadrants, the bottom right one clear
            all.push_back(
                {quadrantCharacter(pattern),
                 maskWhere([](int dx, int dy, int p) { return ((p >> ((dy / 8) * 2 + dx / 4)) & 1) != 0; },
                           pattern)});
        for (int eighths = 1; eighths < 8; ++eighths) {
            if (eighths == 4) continue;  // the half blocks are quadrants already
            all.push_back({static_cast<char32_t>(U'\u2580' + eighths),  // lower eighths
                           maskWhere([](int, int dy, int k) { return dy >= 16 - 2 * k; }, eighths)});
            all.push_back({static_cast<char32_t>(U'\u2590' - eighths),  // left eighths
                           maskWhere([](int dx, int, int k) { return dx < k; }, eighths)});
        }
        return all;
    }();
    return list;
}

const std::vector<Shape>& halfBlocks() {
    static const std::vector<Shape> list = [] {
        std::vector<Shape> halves;
        for (const Shape& shape : shapes())
            if (shape.character == U'\u2580' || shape.character == U'\u258C') halves.push_back(shape);
        return halves;
    }();
    return list;
}

TerminalCell twoColours(char32_t character, int foreground, int background) {
    TerminalCell cell;
    cell.character = character;
    cell.foreground = static_cast<std::uint8_t>(character == U' ' ? background : foreground);
    cell.background = static_cast<std::uint8_t>(background);
    return cell;
}

// A line one or two pixels thin across the cell, lying between its edges where no block
// character can show it: drawn as the thin block at the nearer edge, so that grid lines stay
// thin lines rather than vanish or turn into half blocks.
std::optional<TerminalCell> thinLine(const CellMask& lesser, int lesserColor, int greaterColor) {
    int rows[16] = {}, columns[8] = {};
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 8; ++dx)
            if (lesser.test(static_cast<std::size_t>(dy * 8 + dx))) ++rows[dy], ++columns[dx];
    auto span = [](const int* counts, int n, int& first, int& last) {
        first = -1;
        for (int i = 0; i < n; ++i)
            if (counts[i] > 0) {
                if (first < 0) first = i;
                last = i;
            }
    };
    int first = 0, last = 0;
    auto total = static_cast<int>(lesser.count());
    span(rows, 16, first, last);
    if (first >= 0 && last - first <= 1 && total >= 6 * (last - first + 1)) {
        if (last < 8) return twoColours(U'\u2587', greaterColor, lesserColor);  // top eighth
        return twoColours(U'\u2581', lesserColor, greaterColor);                // bottom eighth
    }
    span(columns, 8, first, last);
    if (first >= 0 && last - first <= 1 && total >= 12 * (last - first + 1)) {
        if (last < 4) return twoColours(U'\u258F', lesserColor, greaterColor);  // left eighth
        return twoColours(U'\u2589', greaterColor, lesserColor);                // right eighth
    }
    return std::nullopt;
}

TerminalCell blockCellOf(const Page& page, int row, int column, BlockSet blocks) {
    int x0 = (column - 1) * 8, y0 = (row - 1) * 16;
    Histogram cell{};
    for (int dy = 0; dy < 16; ++dy) {
        const std::uint8_t* line = page.row(y0 + dy) + x0;
        for (int dx = 0; dx < 8; ++dx) ++cell[line[dx]];
    }
    Pair pair = bestPair(cell);
    if (pair.second < 0) return twoColours(U' ', pair.first, pair.first);
    // Every colour joins the nearer of the two; the lesser is the one that then covers less.
    CellMask second;
    for (int dy = 0; dy < 16; ++dy) {
        const std::uint8_t* line = page.row(y0 + dy) + x0;
        for (int dx = 0; dx < 8; ++dx) {
            int c = line[dx];
            if (c == pair.second || (c != pair.first && distance(c, pair.second) < distance(c, pair.first)))
                second.set(static_cast<std::size_t>(dy * 8 + dx));
        }
    }
    int lesserColor = pair.second, greaterColor = pair.first;
    CellMask lesser = second;
    if (second.count() > 64) {
        lesser = ~second;
        std::swap(lesserColor, greaterColor);
    }
    if (lesser.none()) return twoColours(U' ', greaterColor, greaterColor);
    if (blocks == BlockSet::full)
        if (auto line = thinLine(lesser, lesserColor, greaterColor)) return *line;
    // The block that shows the lesser colour best: a blank or solid cell, or a shape with the
    // lesser colour inside it or around it.
    auto cost = [&](const CellMask& painted) {
        return missCost * static_cast<long>((lesser & ~painted).count()) +
               static_cast<long>((~lesser & painted).count());
    };
    TerminalCell best = twoColours(U' ', greaterColor, greaterColor);
    long bestCost = cost(CellMask{});
    auto consider = [&](long c, const TerminalCell& candidate) {
        if (c < bestCost) {
            bestCost = c;
            best = candidate;
        }
    };
    consider(cost(~CellMask{}), twoColours(U' ', lesserColor, lesserColor));
    for (const Shape& shape : blocks == BlockSet::full ? shapes() : halfBlocks()) {
        consider(cost(shape.foreground), twoColours(shape.character, lesserColor, greaterColor));
        consider(cost(~shape.foreground), twoColours(shape.character, greaterColor, lesserColor));
    }
    return best;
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

constexpr char32_t fullBlock = U'\u2588';
constexpr char32_t upperHalf = U'\u2580', lowerHalf = U'\u2584';
constexpr char32_t leftHalfBlock = U'\u258C', rightHalfBlock = U'\u2590';

bool bright(int color) { return color >= 8; }

// How far apart two colours look in lightness and, weighted twice, in hue: so that a bright
// colour's dim one is its own hue (yellow's brown, light blue's blue), and grey stays grey.
long hueDistance(int a, int b) {
    auto parts = [](int color, long& luma, long& red, long& blue) {
        long r = channel(vgaPalette[color], 16), g = channel(vgaPalette[color], 8),
             b = channel(vgaPalette[color], 0);
        luma = (2 * r + 4 * g + 3 * b) / 9;
        red = r - luma;
        blue = b - luma;
    };
    long ya, ra, ba, yb, rb, bb;
    parts(a, ya, ra, ba);
    parts(b, yb, rb, bb);
    return (ya - yb) * (ya - yb) + 2 * ((ra - rb) * (ra - rb) + (ba - bb) * (ba - bb));
}

// The dim colour (0-7) that looks nearest to `color`; of two as near, the darker.
std::uint8_t nearestDim(int color) {
    int best = 0;
    for (int c = 1; c < 8; ++c)
        if (hueDistance(color, c) < hueDistance(color, best)) best = c;
    return static_cast<std::uint8_t>(best);
}

// The Linux console shows backgrounds 8-15 as 0-7: a bright background goes to the
// foreground, the half block turned over; where both are bright the background becomes the
// nearest dim colour.
TerminalCell consoleCell(TerminalCell cell) {
    if (cell.text || cell.character == fullBlock || !bright(cell.background)) return cell;
    if (cell.character == U' ') {
        cell.character = fullBlock;
        cell.foreground = cell.background;
        cell.background = nearestDim(cell.background);
        return cell;
    }
    if (!bright(cell.foreground)) {
        char32_t turned = cell.character;
        if (cell.character == upperHalf) turned = lowerHalf;
        else if (cell.character == lowerHalf) turned = upperHalf;
        else if (cell.character == leftHalfBlock) turned = rightHalfBlock;
        else if (cell.character == rightHalfBlock) turned = leftHalfBlock;
        if (turned != cell.character) {
            cell.character = turned;
            std::swap(cell.foreground, cell.background);
            return cell;
        }
    }
    cell.background = nearestDim(cell.background);
    return cell;
}

// A colour a monochrome terminal shows lit: the light ones. Black and the dark colours (blue,
// red, magenta, dark grey: the backdrops and panels) stay dark.
bool lit(int color) {
    static constexpr std::array<bool, 16> on = {false, false, true, true, false, false, true, true,
                                                false, true,  true, true, true,  true,  true, true};
    return on[color & 15];
}

// Monochrome cells: foreground 15 on 0 is plain, 0 on 15 is reverse video.
constexpr std::uint8_t on = 15, off = 0;

TerminalCell monochromeCell(TerminalCell cell) {
    if (cell.text) return {cell.character, on, off, true};
    bool foreground = lit(cell.foreground), background = lit(cell.background);
    if (cell.character == fullBlock || cell.character == U' ') {
        foreground = background = cell.character == fullBlock ? foreground : background;
        cell.character = U' ';
    }
    if (foreground == background) return {U' ', background ? off : on, background ? on : off, false};
    return {cell.character, foreground ? on : off, foreground ? off : on, false};
}

// The ASCII form of a character of the page's text.
char32_t asciiText(char32_t character) {
    if (character < 0x80) return character;
    if (character == U'\u00B7' || character == U'\u2022' || character == U'\u2219') return U'*';
    if (character >= 0x2500 && character <= 0x257F) {  // box drawing
        if (character == U'\u2500' || character == U'\u2550') return U'-';
        if (character == U'\u2502' || character == U'\u2551') return U'|';
        return U'+';
    }
    return U'?';
}

// The ASCII shade for a cell whose foreground covers `pixels` of its 128 pixels.
char32_t asciiShade(int pixels) {
    if (pixels == 0) return U' ';
    if (pixels <= 16) return U'.';
    if (pixels <= 40) return U':';
    if (pixels <= 64) return U'+';
    if (pixels <= 96) return U'*';
    return U'#';
}

TerminalCell asciiCell(TerminalCell cell, ColorDepth depth) {
    if (cell.text) {
        cell.character = asciiText(cell.character);
        return cell;
    }
    auto swapColours = [&] { std::swap(cell.foreground, cell.background); };
    // The console keeps its bright colour in the foreground; elsewhere the minority colour is
    // the one the character draws.
    bool maySwap = depth != ColorDepth::linuxConsole;
    switch (cell.character) {
        case U' ':
            return cell;
        case U'\u2581':
            cell.character = U'_';
            return cell;  // bottom eighth: the line in front
        case U'\u258F':
            cell.character = U'|';
            return cell;  // left eighth
        case U'\u2587':
            cell.character = U'-';
            swapColours();
            return cell;  // top eighth, turned
        case U'\u2589':
            cell.character = U'|';
            swapColours();
            return cell;  // right eighth, turned
        default:
            break;
    }
    int pixels = 0;
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 8; ++dx) pixels += blockPixel(cell, dx, dy) == cell.foreground;
    if (cell.foreground == cell.background) pixels = 128;
    if (pixels == 128 && depth != ColorDepth::linuxConsole && depth != ColorDepth::monochrome) {
        cell.character = U' ';
        cell.background = cell.foreground;
        return cell;
    }
    if (pixels > 64 && maySwap && !(depth == ColorDepth::monochrome && pixels == 128)) {
        swapColours();
        pixels = 128 - pixels;
    }
    cell.character = asciiShade(pixels);
    return cell;
}
}  // namespace

ColorDepth colorDepthOf(const char* colorterm, const char* term) {
    if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
        return ColorDepth::truecolor;
    if (term && std::strstr(term, "256color")) return ColorDepth::palette256;
    return ColorDepth::ansi16;
}

BlockSet blockSetOf(const char* term) {
    if (term && (std::strcmp(term, "linux") == 0 || std::strncmp(term, "linux-", 6) == 0))
        return BlockSet::halves;
    return BlockSet::full;
}

char32_t quadrantCharacter(int pattern) {
    static constexpr std::array<char32_t, 16> characters = {
        U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
        U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
    };
    return characters[pattern & 15];
}

std::uint8_t blockPixel(const TerminalCell& cell, int dx, int dy) {
    auto bit = static_cast<std::size_t>(dy * 8 + dx);
    if (cell.character == U'\u2588') return cell.foreground;
    for (int pattern = 8; pattern < 15; ++pattern)  // the quadrants not among the shapes
        if (cell.character == quadrantCharacter(pattern))
            return ((pattern >> ((dy / 8) * 2 + dx / 4)) & 1) ? cell.foreground : cell.background;
    for (const Shape& shape : shapes())
        if (shape.character == cell.character)
            return shape.foreground.test(bit) ? cell.foreground : cell.background;
    return cell.background;
}

TerminalCell terminalCellOf(const Page& page, int row, int column, BlockSet blocks) {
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
    return blockCellOf(page, row, column, blocks);
}

CellGrid cellGridOf(const Page& page, const TerminalKind& kind) {
    std::vector<PageLabel> labels = shownPageLabels(page, findPageLabels(page));
    auto rest = std::make_unique<Page>(page);
    erasePageLabels(*rest, labels);
    CellGrid grid;
    for (int row = 1; row <= Page::rows; ++row)
        for (int column = 1; column <= Page::columns; ++column) {
            const PageLabel* label = pageLabelAt(labels, row, column);
            TerminalCell cell = label ? labelCell(label->character, label->color)
                                      : terminalCellOf(*rest, row, column, kind.blocks);
            grid[(row - 1) * Page::columns + column - 1] = cellForKind(cell, kind);
        }
    return grid;
}

TerminalCell labelCell(std::uint8_t character, std::uint8_t color) {
    return {unicodeOf(character), color, 0, true};
}

TerminalCell cellForKind(TerminalCell cell, const TerminalKind& kind) {
    if (kind.depth == ColorDepth::linuxConsole) cell = consoleCell(cell);
    if (kind.depth == ColorDepth::monochrome) cell = monochromeCell(cell);
    if (kind.characters == CharacterSet::ascii) cell = asciiCell(cell, kind.depth);
    return cell;
}

std::string colorParameters(std::uint8_t color, bool foreground, ColorDepth depth) {
    color &= 15;
    std::string out;
    switch (depth) {
        case ColorDepth::monochrome:
            break;                      // no colours: encodeCells uses reverse video
        case ColorDepth::linuxConsole:  // bright foregrounds as 90-97; cells keep backgrounds dim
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

std::string encodeCells(const CellGrid& grid, const CellGrid* previous, ColorDepth depth, CellOrigin origin,
                        int firstRow, int lastRow) {
    std::string out;
    Pen pen;
    int cursorRow = -1, cursorColumn = -1;  // where the next character lands, if known
    bool coloured = false;
    for (int row = std::max(firstRow, 0); row <= std::min(lastRow, Page::rows - 1); ++row) {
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
            if ((needForeground || needBackground) && depth == ColorDepth::monochrome) {
                // One colour: only reverse video, for the cells whose background is lit.
                bool reverse = cell.background != 0;
                out += reverse ? "\x1b[7m" : "\x1b[0m";
                pen.foreground = reverse ? 0 : 15;
                pen.background = reverse ? 15 : 0;
                coloured = true;
            } else if (needForeground || needBackground) {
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

void markSpillNeighbours(const CellGrid& grid, CellGrid& shown, int firstRow, int lastRow) {
    // Every neighbour is marked from the cells as they were shown, before any is marked.
    const CellGrid before = shown;
    const TerminalCell unlike{U'\0', 0xFF, 0xFF, false};
    for (int row = std::max(firstRow, 0); row <= std::min(lastRow, Page::rows - 1); ++row) {
        for (int column = 0; column < Page::columns; ++column) {
            const int at = row * Page::columns + column;
            const TerminalCell& was = before[at];
            if (was.character == U' ' || was == grid[at]) continue;
            if (column > 0) shown[at - 1] = unlike;
            if (column + 1 < Page::columns) shown[at + 1] = unlike;
        }
    }
}

bool isChangeOfScreen(const CellGrid& grid, const CellGrid& shown, int firstRow, int lastRow) {
    int changed = 0;
    for (int row = std::max(firstRow, 0); row <= std::min(lastRow, Page::rows - 1); ++row)
        for (int column = 0; column < Page::columns; ++column)
            changed += grid[row * Page::columns + column] != shown[row * Page::columns + column];
    return changed * 3 >= Page::rows * Page::columns;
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
