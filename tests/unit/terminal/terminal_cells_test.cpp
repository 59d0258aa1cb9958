// The terminal host's cells: text read back as characters in their colours, pictures as
// quadrant blocks in two colours, only changed cells written, and the colours as the
// terminal's three depths name them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pixels/screen.h"
#include "terminal/terminal_cells.h"

namespace klok {
namespace {

constexpr char32_t leftHalf = U'\u258C', quadrantUpperLeft = U'\u2598';

TerminalCell text(char32_t character, int color) {
    return {character, static_cast<std::uint8_t>(color), 0, true};
}
TerminalCell block(char32_t character, int foreground, int background) {
    return {character, static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background), false};
}

}  // namespace

void PrintTo(const TerminalCell& cell, std::ostream* out) {
    *out << "U+" << std::hex << static_cast<std::uint32_t>(cell.character) << std::dec << " in "
         << int(cell.foreground) << " on " << int(cell.background) << (cell.text ? " (text)" : "");
}

namespace {

// The 8x16 pixels of the cell at row, column (1-based) filled with `color` where `inside` says.
template <typename Inside>
void paintCell(Page& page, int row, int column, int color, Inside inside) {
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 8; ++dx)
            if (inside(dx, dy)) page.setPixel((column - 1) * 8 + dx, (row - 1) * 16 + dy, color);
}

TEST(TerminalCells, TextCellsAreTheirCharactersInTheirColours) {
    Page page;
    Screen screen(page);
    screen.setColor(14);
    screen.locate(3, 5);
    screen.print("A$");
    screen.setColor(9);
    screen.locate(30, 80);
    screen.print("\xFA");  // the bullet of code page 437
    EXPECT_EQ(terminalCellOf(page, 3, 5), text(U'A', 14));
    EXPECT_EQ(terminalCellOf(page, 3, 6), text(U'$', 14));
    EXPECT_EQ(terminalCellOf(page, 30, 80), text(U'\u00B7', 9));
    EXPECT_EQ(terminalCellOf(page, 3, 7), text(U' ', 0));
    // A solid cell of one colour is a picture, not the full-block character it looks like.
    screen.fillBox(0, 0, 7, 15, 2);
    EXPECT_EQ(terminalCellOf(page, 1, 1), block(U' ', 2, 2));
}

// The cell's 8x16 pixels as colour digits, row by row: on the page, or as the terminal shows
// the block cell.
std::string pixelsOf(const Page& page, int row, int column) {
    std::string out;
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 8; ++dx)
            out += "0123456789abcdef"[page.pixel((column - 1) * 8 + dx, (row - 1) * 16 + dy)];
    return out;
}
std::string lookOf(const TerminalCell& cell) {
    std::string out;
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 8; ++dx) out += "0123456789abcdef"[blockPixel(cell, dx, dy)];
    return out;
}

using Inside = bool (*)(int dx, int dy);

// A cell of blue (1) with a red (4) shape drawn in it, at row 10, column 20.
Page redOnBlue(Inside inside) {
    Page page;
    paintCell(page, 10, 20, 1, [](int, int) { return true; });
    paintCell(page, 10, 20, 4, inside);
    return page;
}

TEST(TerminalCells, TwoColourShapesThatABlockCharacterHasAreShownExactly) {
    const std::pair<const char*, Inside> cases[] = {
        {"top left quadrant", [](int dx, int dy) { return dx < 4 && dy < 8; }},
        {"left half", [](int dx, int) { return dx < 4; }},
        {"right half", [](int dx, int) { return dx >= 4; }},
        {"diagonal quadrants", [](int dx, int dy) { return (dx < 4) == (dy < 8); }},
        {"three quadrants", [](int dx, int dy) { return dx < 4 || dy >= 8; }},
        {"a bar whose top is at pixel row 6", [](int, int dy) { return dy >= 6; }},
        {"a bar ending at pixel row 11", [](int, int dy) { return dy < 12; }},
        {"a bar whose edge is at pixel column 3", [](int dx, int) { return dx >= 3; }},
        {"a two-pixel line along the top", [](int, int dy) { return dy < 2; }},
        {"a one-pixel line down the left", [](int dx, int) { return dx == 0; }},
    };
    for (const auto& [what, inside] : cases) {
        Page page = redOnBlue(inside);
        TerminalCell cell = terminalCellOf(page, 10, 20);
        EXPECT_FALSE(cell.text) << what;
        EXPECT_EQ(lookOf(cell), pixelsOf(page, 10, 20)) << what;
    }
    // The same look with the colours the other way round is one cell, not two.
    EXPECT_EQ(terminalCellOf(redOnBlue([](int dx, int) { return dx >= 4; }), 10, 20), block(leftHalf, 1, 4));
    EXPECT_EQ(terminalCellOf(redOnBlue([](int dx, int) { return dx < 4; }), 10, 20), block(leftHalf, 4, 1));
}

TEST(TerminalCells, OtherShapesBecomeTheBlockThatKeepsTheirLinesAndDropsTheirSpecks) {
    const std::pair<const char*, std::pair<Inside, TerminalCell>> cases[] = {
        // A thin line between the edges goes to the nearer edge as a thin line.
        {"a grid line at pixel row 5", {[](int, int dy) { return dy == 5; }, block(U'\u2587', 1, 4)}},
        {"a grid line at pixel row 11", {[](int, int dy) { return dy == 11; }, block(U'\u2581', 4, 1)}},
        {"a two-pixel line at columns 5 and 6",
         {[](int dx, int) { return dx == 5 || dx == 6; }, block(U'\u2589', 1, 4)}},
        // A line three pixels wide across the middle stays on the side that holds it.
        {"a line at columns 2 to 4",
         {[](int dx, int) { return dx >= 2 && dx <= 4; }, block(U'\u258B', 4, 1)}},
        // A box corner keeps its upright; the top arm goes on in the next cell.
        {"a box corner", {[](int dx, int dy) { return dx == 0 || dy == 0; }, block(U'\u258F', 4, 1)}},
        {"a speck of two pixels",
         {[](int dx, int dy) { return dx == 6 && dy >= 13 && dy <= 14; }, block(U' ', 1, 1)}},
        {"a blob most of a quadrant",
         {[](int dx, int dy) { return dx < 4 && dy < 8 && !(dx == 0 && dy < 3); },
          block(quadrantUpperLeft, 4, 1)}},
    };
    for (const auto& [what, shape] : cases)
        EXPECT_EQ(terminalCellOf(redOnBlue(shape.first), 10, 20), shape.second) << what;
}

TEST(TerminalCells, TheLinuxConsoleGetsOnlyTheHalfBlocksItsFontsHave) {
    EXPECT_EQ(blockSetOf("linux"), BlockSet::halves);
    EXPECT_EQ(blockSetOf("xterm-256color"), BlockSet::full);
    EXPECT_EQ(blockSetOf(nullptr), BlockSet::full);
    const Inside shapes[] = {
        [](int dx, int dy) { return dx < 4 && dy < 8; },
        [](int, int dy) { return dy == 5; },
        [](int dx, int) { return dx >= 3; },
        [](int dx, int dy) { return dx < 4 || dy >= 8; },
    };
    for (Inside inside : shapes) {
        TerminalCell cell = terminalCellOf(redOnBlue(inside), 10, 20, BlockSet::halves);
        EXPECT_TRUE(cell.character == U' ' || cell.character == U'\u2580' || cell.character == leftHalf)
            << ::testing::PrintToString(cell);
    }
    // A half stays exact.
    EXPECT_EQ(terminalCellOf(redOnBlue([](int, int dy) { return dy >= 8; }), 10, 20, BlockSet::halves),
              block(U'\u2580', 1, 4));
}

TEST(TerminalCells, ThePairIsTheOneThatStandsForTheCellBestNotTheTwoMostFrequent) {
    // Black 56 pixels, dark grey 40, white 32: dark grey is nearer black than white is, so
    // the white quadrant stays and the grey goes to black.
    Page page;
    paintCell(page, 1, 1, 15, [](int dx, int dy) { return dx < 4 && dy < 8; });
    paintCell(page, 1, 1, 8, [](int dx, int dy) { return dy >= 8 && (dx >= 4 || dy == 8 || dy == 9); });
    EXPECT_EQ(terminalCellOf(page, 1, 1), block(quadrantUpperLeft, 15, 0));
}

TEST(TerminalCells, OnlyChangedCellsAreWritten) {
    Page page;
    Screen screen(page);
    screen.setColor(10);
    screen.locate(1, 26);
    screen.print("U.S.");
    CellGrid before = cellGridOf(page);
    EXPECT_EQ(encodeCells(before, &before, ColorDepth::truecolor, {}), "");

    screen.setColor(14);
    screen.locate(6, 8);
    screen.print("$4");
    CellGrid after = cellGridOf(page);
    // One cursor move, one colour change, the two characters, the colours reset.
    EXPECT_EQ(encodeCells(after, &before, ColorDepth::truecolor, {}),
              "\x1b[6;8H\x1b[38;2;255;255;85;48;2;0;0;0m$4\x1b[0m");
    // Centred in a larger terminal the same cells move by the origin.
    EXPECT_EQ(encodeCells(after, &before, ColorDepth::ansi16, {5, 20}), "\x1b[11;28H\x1b[93;40m$4\x1b[0m");

    // A gap of five unchanged cells is jumped; one comma between two changed digits is written
    // again rather than jumped.
    screen.locate(6, 8);
    screen.print("$5,");
    screen.locate(6, 16);
    screen.print("9");
    CellGrid later = cellGridOf(page);
    EXPECT_EQ(encodeCells(later, &after, ColorDepth::ansi16, {}), "\x1b[6;9H\x1b[93;40m5,\x1b[6;16H9\x1b[0m");
    screen.locate(6, 11);
    screen.print("7");
    EXPECT_EQ(encodeCells(cellGridOf(page), &later, ColorDepth::ansi16, {}), "\x1b[6;11H\x1b[93;40m7\x1b[0m");
    screen.locate(6, 9);
    screen.print("6");
    screen.locate(6, 11);
    screen.print("8");
    EXPECT_EQ(encodeCells(cellGridOf(page), &later, ColorDepth::ansi16, {}),
              "\x1b[6;9H\x1b[93;40m6,8\x1b[0m");

    // A full frame writes every cell, colours only where they change.
    std::string full = encodeCells(after, nullptr, ColorDepth::palette256, {});
    EXPECT_EQ(full.rfind("\x1b[1;1H", 0), 0u);
    EXPECT_NE(full.find("\x1b[38;5;83mU.S."), std::string::npos);
    EXPECT_EQ(full.find("\x1b[6;8H"), std::string::npos);  // row 5 runs on into row 6: no move
}

TEST(TerminalCells, TheNeighboursOfAChangedGlyphAreWrittenAgain) {
    // "$4" becomes "$5" on row 6: the 4 may have spilt into the $ and the blank right of it;
    // all three are written.
    Page page;
    Screen screen(page);
    screen.setColor(14);
    screen.locate(6, 8);
    screen.print("$4");
    CellGrid before = cellGridOf(page);
    screen.locate(6, 9);
    screen.print("5");
    CellGrid after = cellGridOf(page);
    CellGrid shown = before;
    markSpillNeighbours(after, shown, 5, 5);
    EXPECT_EQ(encodeCells(after, &shown, ColorDepth::ansi16, {}), "\x1b[6;8H\x1b[93;40m$5 \x1b[0m");
    // Nothing else: cells that do not change mark nothing, and columns 1 and 80 mark no cell
    // beyond the row.
    shown = before;
    markSpillNeighbours(before, shown, 0, Page::rows - 1);
    EXPECT_EQ(encodeCells(before, &shown, ColorDepth::ansi16, {}), "");
    screen.locate(1, 1);
    screen.print("A");
    screen.locate(30, 80);
    screen.print("Z");
    CellGrid corners = cellGridOf(page);
    shown = corners;
    screen.locate(1, 1);
    screen.print("B");
    screen.locate(30, 80);
    screen.print("Y");
    CellGrid changed = cellGridOf(page);
    markSpillNeighbours(changed, shown, 0, Page::rows - 1);
    EXPECT_EQ(encodeCells(changed, &shown, ColorDepth::ansi16, {}),
              "\x1b[1;1H\x1b[93;40mB \x1b[30;79H Y\x1b[0m");
    // A block character spills as a letter does; a blank that changes, nothing.
    Page blocks;
    paintCell(blocks, 3, 5, 11, [](int dx, int) { return dx == 7; });
    CellGrid border = cellGridOf(blocks);
    CellGrid gone = cellGridOf(Page{});
    shown = border;
    markSpillNeighbours(gone, shown, 0, Page::rows - 1);
    EXPECT_EQ(encodeCells(gone, &shown, ColorDepth::ansi16, {}), "\x1b[3;4H\x1b[40m   \x1b[0m");
    shown = gone;
    markSpillNeighbours(border, shown, 0, Page::rows - 1);
    EXPECT_EQ(encodeCells(border, &shown, ColorDepth::ansi16, {}).find("\x1b[3;4H"), std::string::npos);
}

TEST(TerminalCells, AChangeOfScreenIsAThirdOfTheCellsOrMore) {
    Page page;
    Screen screen(page);
    CellGrid blank = cellGridOf(page);
    screen.setColor(15);
    for (int row = 1; row <= 10; ++row) {
        screen.locate(row, 1);
        screen.print(std::string(row < 10 ? 80 : 79, 'x'));
    }
    CellGrid almost = cellGridOf(page);  // 799 of 2400 cells
    EXPECT_FALSE(isChangeOfScreen(almost, blank, 0, Page::rows - 1));
    screen.locate(10, 80);
    screen.print("x");
    CellGrid third = cellGridOf(page);
    EXPECT_TRUE(isChangeOfScreen(third, blank, 0, Page::rows - 1));
    // Only the rows given are counted.
    EXPECT_FALSE(isChangeOfScreen(third, blank, 5, Page::rows - 1));
}

TEST(TerminalCells, ColoursInEachDepth) {
    struct Case {
        int color;
        const char* ansiForeground;
        const char* ansiBackground;
        const char* palette256;
        const char* truecolor;
    };
    // The VGA order is not the ANSI order: blue stays blue, red red, cyan cyan, brown yellow.
    const Case cases[] = {
        {0, "30", "40", "38;5;16", "38;2;0;0;0"},          {1, "34", "44", "38;5;19", "38;2;0;0;170"},
        {2, "32", "42", "38;5;34", "38;2;0;170;0"},        {3, "36", "46", "38;5;37", "38;2;0;170;170"},
        {4, "31", "41", "38;5;124", "38;2;170;0;0"},       {5, "35", "45", "38;5;127", "38;2;170;0;170"},
        {6, "33", "43", "38;5;130", "38;2;170;85;0"},      {7, "37", "47", "38;5;248", "38;2;170;170;170"},
        {8, "90", "100", "38;5;240", "38;2;85;85;85"},     {9, "94", "104", "38;5;63", "38;2;85;85;255"},
        {12, "91", "101", "38;5;203", "38;2;255;85;85"},   {14, "93", "103", "38;5;227", "38;2;255;255;85"},
        {15, "97", "107", "38;5;231", "38;2;255;255;255"},
    };
    for (const Case& c : cases) {
        auto color = static_cast<std::uint8_t>(c.color);
        EXPECT_EQ(colorParameters(color, true, ColorDepth::ansi16), c.ansiForeground) << c.color;
        EXPECT_EQ(colorParameters(color, false, ColorDepth::ansi16), c.ansiBackground) << c.color;
        EXPECT_EQ(colorParameters(color, true, ColorDepth::palette256), c.palette256) << c.color;
        EXPECT_EQ(colorParameters(color, true, ColorDepth::truecolor), c.truecolor) << c.color;
    }
    EXPECT_EQ(colorParameters(1, false, ColorDepth::truecolor), "48;2;0;0;170");
    EXPECT_EQ(colorParameters(1, false, ColorDepth::palette256), "48;5;19");
}

TEST(TerminalCells, TheDepthComesFromTheEnvironment) {
    EXPECT_EQ(colorDepthOf("truecolor", "xterm"), ColorDepth::truecolor);
    EXPECT_EQ(colorDepthOf("24bit", nullptr), ColorDepth::truecolor);
    EXPECT_EQ(colorDepthOf(nullptr, "tmux-256color"), ColorDepth::palette256);
    EXPECT_EQ(colorDepthOf("yes", "xterm-256color"), ColorDepth::palette256);
    EXPECT_EQ(colorDepthOf(nullptr, "xterm"), ColorDepth::ansi16);
    EXPECT_EQ(colorDepthOf(nullptr, nullptr), ColorDepth::ansi16);
}

// A small page for every kind of terminal: yellow text with the bullet, and block cells in
// bright and dim colours side by side.
Page smallPage() {
    Page page;
    Screen screen(page);
    screen.setColor(14);
    screen.locate(1, 1);
    screen.print("A\xFA");
    paintCell(page, 1, 3, 15, [](int, int dy) { return dy < 8; });  // white over blue
    paintCell(page, 1, 3, 1, [](int, int dy) { return dy >= 8; });
    paintCell(page, 1, 4, 9, [](int, int) { return true; });       // light blue
    paintCell(page, 1, 5, 1, [](int dx, int) { return dx < 4; });  // blue beside yellow
    paintCell(page, 1, 5, 14, [](int dx, int) { return dx >= 4; });
    paintCell(page, 1, 6, 12, [](int, int dy) { return dy < 8; });  // light red over white
    paintCell(page, 1, 6, 15, [](int, int dy) { return dy >= 8; });
    return page;
}

// The SGR parameter lists of an escape text, e.g. {"93;40", "0"}.
std::vector<std::string> sgrParameters(const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at + 1)) {
        std::size_t end = text.find_first_not_of("0123456789;", at + 2);
        if (end != std::string::npos && text[end] == 'm') found.push_back(text.substr(at + 2, end - at - 2));
    }
    return found;
}

TEST(TerminalCells, EachKindOfTerminalGetsWhatItCanShow) {
    using D = ColorDepth;
    struct Case {
        const char* what;
        TerminalKind kind;
        const char* expected;
    };
    const Case cases[] = {
        {"24-bit",
         {D::truecolor, BlockSet::full, CharacterSet::utf8},
         "\x1b[1;1H\x1b[38;2;255;255;85;48;2;0;0;0mA\u00B7\x1b[38;2;255;255;255;48;2;0;0;170m\u2580"
         "\x1b[48;2;85;85;255m \x1b[38;2;0;0;170;48;2;255;255;85m\u258C"
         "\x1b[38;2;255;85;85;48;2;255;255;255m\u2580\x1b[0m"},
        {"256 colours",
         {D::palette256, BlockSet::full, CharacterSet::utf8},
         "\x1b[1;1H\x1b[38;5;227;48;5;16mA\u00B7\x1b[38;5;231;48;5;19m\u2580\x1b[48;5;63m "
         "\x1b[38;5;19;48;5;227m\u258C\x1b[38;5;203;48;5;231m\u2580\x1b[0m"},
        {"16 colours",
         {D::ansi16, BlockSet::full, CharacterSet::utf8},
         "\x1b[1;1H\x1b[93;40mA\u00B7\x1b[97;44m\u2580\x1b[104m \x1b[34;103m\u258C\x1b[91;107m\u2580\x1b[0m"},
        // Bright backgrounds go to the foreground: the light blue cell a full block, blue beside
        // yellow turned over; light red over white on the nearest dim colour (light grey).
        {"the Linux console",
         {D::linuxConsole, BlockSet::halves, CharacterSet::utf8},
         "\x1b[1;1H\x1b[93;40mA\u00B7\x1b[97;44m\u2580\x1b[94m\u2588\x1b[93m\u2590"
         "\x1b[91;47m\u2580\x1b[0m"},
        // Lit: white, light blue, yellow, light red; blue stays dark, a lit background reversed.
        {"monochrome",
         {D::monochrome, BlockSet::full, CharacterSet::utf8},
         "\x1b[1;1H\x1b[0mA\u00B7\u2580\x1b[7m \u258C \x1b[0m"},
        {"an ASCII locale",
         {D::ansi16, BlockSet::full, CharacterSet::ascii},
         "\x1b[1;1H\x1b[93;40mA*\x1b[97;44m+\x1b[104m \x1b[34;103m+\x1b[91;107m+\x1b[0m"},
        {"monochrome in an ASCII locale",
         {D::monochrome, BlockSet::full, CharacterSet::ascii},
         "\x1b[1;1H\x1b[0mA*+\x1b[7m + \x1b[0m"},
    };
    Page page = smallPage();
    for (const Case& c : cases) {
        CellGrid grid = cellGridOf(page, c.kind);
        // The six cells drawn over a terminal showing the rest already.
        CellGrid shown = grid;
        for (int column = 0; column < 6; ++column) shown[column].character = U'?';
        EXPECT_EQ(encodeCells(grid, &shown, c.kind.depth, {}), c.expected) << c.what;
        // The whole page: no code the terminal cannot show, anywhere.
        std::string out = encodeCells(grid, nullptr, c.kind.depth, {});
        for (const std::string& parameters : sgrParameters(out)) {
            std::size_t start = 0;
            while (start <= parameters.size()) {
                std::size_t end = parameters.find(';', start);
                int n = std::stoi(parameters.substr(start, end - start));
                if (c.kind.depth == D::linuxConsole) {
                    EXPECT_FALSE(n >= 100 && n <= 107) << c.what << ": " << parameters;  // bright backgrounds
                }
                if (c.kind.depth == D::monochrome) {
                    EXPECT_TRUE(n == 0 || n == 7) << c.what << ": " << parameters;  // reset, reverse
                }
                if (end == std::string::npos) break;
                start = end + 1;
            }
        }
        if (c.kind.characters == CharacterSet::ascii) {
            for (unsigned char byte : out) ASSERT_LT(byte, 128) << c.what;
        }
    }
}

TEST(TerminalCells, TheConsolePutsTheBrighterHalfInFront) {
    TerminalKind console{ColorDepth::linuxConsole, BlockSet::halves, CharacterSet::utf8};
    // Dim in front of bright: turned over, so that the bright colour is the foreground.
    EXPECT_EQ(cellForKind(block(U'\u2580', 1, 14), console), block(U'\u2584', 14, 1));
    EXPECT_EQ(cellForKind(block(U'\u258C', 4, 9), console), block(U'\u2590', 9, 4));
    // Bright over bright: the background the nearest dim colour.
    EXPECT_EQ(cellForKind(block(U'\u2580', 12, 15), console), block(U'\u2580', 12, 7));
    EXPECT_EQ(cellForKind(block(U'\u2580', 14, 8), console), block(U'\u2580', 14, 0));
    // Dim backgrounds and text stay as they are.
    EXPECT_EQ(cellForKind(block(U'\u2580', 9, 1), console), block(U'\u2580', 9, 1));
    EXPECT_EQ(cellForKind(text(U'A', 14), console), text(U'A', 14));
}

TEST(TerminalCells, ThePlainTextLeavesOutPicturesAndTrailingBlanks) {
    Page page;
    Screen screen(page);
    screen.locate(1, 1);
    screen.print("01-15-1994");
    screen.fillBox(100, 100, 103, 107, 4);  // a picture cell on row 7
    EXPECT_EQ(plainTextOf(cellGridOf(page)), "01-15-1994\n");
    screen.locate(3, 3);
    screen.print("x");
    EXPECT_EQ(plainTextOf(cellGridOf(page)), "01-15-1994\n\n  x\n");
}

}  // namespace
}  // namespace klok
