// The terminal host's picture of the page: every 8x16 cell of the page becomes one character
// cell of the terminal. A cell that reads back as a glyph of the font is that character in its
// colour, and so is the nearest cell of a number label (page_labels.h); any other cell is a
// block graphic in two colours chosen from its pixels: 2x2 sub-cells (half blocks and
// quadrants), and eighth blocks for edges and thin lines. Each cell is then made fit for the
// kind of terminal (the Linux console's dim backgrounds, one colour, ASCII), and the encoder
// turns the cells that changed since the last frame into one escape text. Pure: no terminal,
// no I/O, so it can be tested on its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pixels/page.h"

namespace klok {

// How many colours the terminal can show: none (one colour, and reverse video), the Linux
// console's (16 foregrounds but only the 8 dim backgrounds), 16, 256 or 24-bit.
enum class ColorDepth { monochrome, linuxConsole, ansi16, palette256, truecolor };

// What the names alone say, for a terminal the terminfo database does not know: COLORTERM
// truecolor or 24bit, else TERM naming 256color, else the 16 ANSI colours. Null pointers count
// as unset.
ColorDepth colorDepthOf(const char* colorterm, const char* term);

// The block characters the terminal's font has: all of Unicode's block elements, or only the
// half blocks of code page 437 (the Linux console's fonts have no quadrants or eighths).
enum class BlockSet { full, halves };

// The set for the terminal TERM names (null: unset).
BlockSet blockSetOf(const char* term);

// The characters the locale can show: UTF-8, or ASCII only.
enum class CharacterSet { utf8, ascii };

// Everything the cells are drawn for.
struct TerminalKind {
    ColorDepth depth = ColorDepth::ansi16;
    BlockSet blocks = BlockSet::full;
    CharacterSet characters = CharacterSet::utf8;
};

// One character cell as the terminal shows it: a character in a foreground colour on a
// background colour (page colour numbers 0-15).
struct TerminalCell {
    char32_t character = U' ';
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    bool text = false;  // the page's text (a glyph of the font), not a block graphic
    bool operator==(const TerminalCell&) const = default;
};

using CellGrid = std::array<TerminalCell, Page::rows * Page::columns>;

// The block characters of the 2x2 sub-cells, by pattern: bit 0 top left, 1 top right,
// 2 bottom left, 3 bottom right set means that sub-cell shows the foreground.
char32_t quadrantCharacter(int pattern);

// The colour a block cell (a block character or a blank) shows at pixel dx 0-7, dy 0-15,
// drawn as the terminal draws the character.
std::uint8_t blockPixel(const TerminalCell& cell, int dx, int dy);

// The cell at row 1-30, column 1-80 of the page.
TerminalCell terminalCellOf(const Page& page, int row, int column, BlockSet blocks = BlockSet::full);
// All cells of the page, row by row, as a terminal of `kind` shows them, the page's number
// labels (page_labels.h) as text.
CellGrid cellGridOf(const Page& page, const TerminalKind& kind = {});

// A number label's cell: its digit in its colour on black.
TerminalCell labelCell(std::uint8_t character, std::uint8_t color);

// A cell of the full 16 colours and block set made fit for a terminal of `kind`. The Linux
// console: a bright background becomes the foreground of the half block turned over, or the
// nearest dim colour where both halves are bright. Monochrome: light colours on, black and the
// dark ones (blue, red, magenta, dark grey) off, an "on" background shown in reverse video;
// text is plain. ASCII: text as itself (the bullet as '*'), blocks as a few ASCII shades and
// line characters.
TerminalCell cellForKind(TerminalCell cell, const TerminalKind& kind);

// The SGR parameters selecting page colour `color` as foreground or background, e.g. "34",
// "38;5;19" or "38;2;0;0;170".
std::string colorParameters(std::uint8_t color, bool foreground, ColorDepth depth);

// Where the page sits in the terminal: the 0-based terminal row and column of its top-left cell.
struct CellOrigin {
    int row = 0;
    int column = 0;
    bool operator==(const CellOrigin&) const = default;
};

// The escape text that draws the cells of `grid` differing from `previous` (every cell when
// `previous` is null), each changed run placed with a cursor move. Colours are chosen only
// where they change (monochrome: reverse video on or off for cells whose background is on);
// the text ends with the terminal's colours reset when it set any, and it is empty when
// nothing changed. Only rows `firstRow`..`lastRow` (0-29) are looked at: a caller that knows
// the other rows to be the same in both passes the rows that may differ.
std::string encodeCells(const CellGrid& grid, const CellGrid* previous, ColorDepth depth, CellOrigin origin,
                        int firstRow = 0, int lastRow = Page::rows - 1);

// Terminals draw some glyphs (letters and block characters alike, in an outline font) a pixel
// wider than their cell, and repaint only the cells they are sent: the pixels a glyph spilt
// into a neighbour stay there after the glyph itself is replaced. So the neighbours left and
// right of every cell of `shown` that holds a glyph (any character but a blank) and differs
// from `grid` are made unlike any cell, for encodeCells to write them again. Rows
// `firstRow`..`lastRow` are looked at.
void markSpillNeighbours(const CellGrid& grid, CellGrid& shown, int firstRow, int lastRow);

// True when so many cells of rows `firstRow`..`lastRow` differ between `grid` and `shown` (a
// third of the page's) that the screen has changed: it is cleared and drawn whole, which
// leaves nothing of the screen before it and costs little more than the changes.
bool isChangeOfScreen(const CellGrid& grid, const CellGrid& shown, int firstRow, int lastRow);

// The page's text as the terminal showed it: the rows up to the last one holding text, each
// without its trailing blanks and followed by a line feed; block graphics count as blanks.
std::string plainTextOf(const CellGrid& grid);

}  // namespace klok
