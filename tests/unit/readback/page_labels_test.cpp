// Number labels between the text cells: the graphs' axis numbers read back as digits at their
// nearest cells, and nothing else on a page ever reads as a digit that is not there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixels/font.h"
#include "readback/page_labels.h"
#include "readback/page_text.h"
#include "pixels/screen.h"
#include "graphs/debt_graph.h"
#include "graphs/gdp_graph.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::TestRig;

struct Reading {
    int row;
    int column;
    const char* text;
};

// The axis numbers, right-aligned where the labels' digits end.
constexpr Reading debtScale[] = {{15, 1, "10"}, {16, 2, "9"}, {17, 2, "8"}, {19, 2, "7"}, {20, 2, "6"},
                                 {21, 2, "5"},  {22, 2, "4"}, {24, 2, "3"}, {25, 2, "2"}, {26, 2, "1"}};
constexpr Reading gdpScale[] = {{15, 1, "100"}, {16, 2, "90"}, {17, 2, "80"}, {19, 2, "70"}, {20, 2, "60"},
                                {21, 2, "50"},  {22, 2, "40"}, {24, 2, "30"}, {25, 2, "20"}, {26, 2, "10"}};

void expectScale(const Page& page, const Reading (&scale)[10]) {
    for (const Reading& r : scale) {
        std::string text = r.text;
        EXPECT_EQ(readRow(page, r.row).substr(static_cast<std::size_t>(r.column - 1), text.size()), text)
            << "row " << r.row;
    }
    // Between the labels the rows begin with no blob of digit pixels.
    for (int row : {18, 23}) EXPECT_EQ(readRow(page, row).substr(0, 2), "  ") << "row " << row;
}

TEST(PageLabels, TheGraphPanelsReadTheirScales) {
    TestRig rig;
    rig.buildPictures();
    rig.screen().clear();
    DebtGraph::draw(rig.screen(), rig.program.numberLabels);
    expectScale(rig.page(), debtScale);
    // The ten labels' eleven digits; the year line's digits are text and stay text.
    EXPECT_EQ(shownPageLabels(rig.page(), findPageLabels(rig.page())).size(), 11u);
    // The grid lines of the GDP graph run through the last digit of each label, in its colour.
    GdpGraph::draw(rig.screen(), rig.program.numberLabels);
    expectScale(rig.page(), gdpScale);
    EXPECT_EQ(shownPageLabels(rig.page(), findPageLabels(rig.page())).size(), 21u);
}

// Some rows (an embed's panel, one row of the terminal) read as those rows of the whole page,
// labels included: the search for labels near the rows finds every one that touches them.
TEST(PageLabels, SomeRowsReadAsTheWholePageReadsThem) {
    TestRig rig;
    rig.buildPictures();
    rig.screen().clear();
    for (bool gdp : {false, true}) {
        if (gdp) GdpGraph::draw(rig.screen(), rig.program.numberLabels);
        else DebtGraph::draw(rig.screen(), rig.program.numberLabels);
        std::string whole = readText(rig.page());
        std::vector<std::string> rows;
        for (std::size_t at = 0, end; (end = whole.find('\n', at)) != std::string::npos; at = end + 1)
            rows.push_back(whole.substr(at, end - at + 1));
        ASSERT_EQ(rows.size(), 30u);
        auto lines = [&](int first, int last) {
            std::string text;
            for (int row = first; row <= last; ++row) text += rows[static_cast<std::size_t>(row - 1)];
            return text;
        };
        for (int row = 1; row <= 30; ++row) {
            EXPECT_EQ(readRows(rig.page(), row, row), lines(row, row))
                << "row " << row << (gdp ? " (GDP)" : "");
            EXPECT_EQ(readRow(rig.page(), row) + "\n", lines(row, row))
                << "row " << row << (gdp ? " (GDP)" : "");
        }
        EXPECT_EQ(readRows(rig.page(), 15, 17), lines(15, 17));
        EXPECT_EQ(readRows(rig.page(), 1, 30), whole);
        EXPECT_EQ(readRows(rig.page(), -3, 2), lines(1, 2));
        EXPECT_EQ(readRows(rig.page(), 29, 40), lines(29, 30));
        EXPECT_EQ(readRows(rig.page(), 5, 4), "");
    }
    EXPECT_EQ(readRows(rig.page(), 15, 15).substr(0, 3), "100");
}

// A digit of the font in `color` with its glyph box at (x, y), as a put with "or" leaves it.
void putDigit(Page& page, char digit, int x, int y, int color) {
    const Glyph& glyph = Font::glyphs()[static_cast<unsigned char>(digit)];
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 8; ++dx)
            if (glyph[dy] & (0x80 >> dx)) page.setPixel(x + dx, y + dy, color);
}

TEST(PageLabels, OnlyADigitStandingAloneInItsColourIsALabel) {
    struct Case {
        const char* what;
        void (*paint)(Screen& screen);
        const char* readsAt;  // row 5 from column 10
    };
    const Case cases[] = {
        {"a digit between cells", [](Screen& s) { putDigit(s.page(), '7', 75, 69, 10); }, "7"},
        {"in another colour, on black", [](Screen& s) { putDigit(s.page(), '3', 74, 70, 12); }, "3"},
        {"a thin line of its colour through it",
         [](Screen& s) {
             putDigit(s.page(), '0', 75, 69, 10);
             s.drawLine(60, 76, 140, 76, 10);
         },
         "0"},
        {"a pixel of its colour touching it",
         [](Screen& s) {
             putDigit(s.page(), '7', 75, 69, 10);
             s.setPixel(82, 72, 10);
         },
         "\u2592"},
        {"another colour inside its box",
         [](Screen& s) {
             putDigit(s.page(), '7', 75, 69, 10);
             s.setPixel(76, 82, 4);
         },
         "\u2592"},
        {"a pixel of the glyph missing",
         [](Screen& s) {
             putDigit(s.page(), '8', 75, 69, 10);
             s.setPixel(77, 71, 0);
         },
         "\u2592"},
        {"a thick line through it",
         [](Screen& s) {
             putDigit(s.page(), '0', 75, 69, 10);
             s.fillBox(60, 76, 140, 77, 10);
         },
         "\u2592"},
        {"a filled box holds every digit's pixels", [](Screen& s) { s.fillBox(60, 60, 140, 100, 10); },
         "\u2592"},
    };
    for (const Case& c : cases) {
        TestRig rig;
        c.paint(rig.screen());
        EXPECT_EQ(rig.at(5, 10, 1), c.readsAt) << c.what;
    }
}

TEST(PageLabels, TextStaysTextAndTwoLabelsNeverShareACell) {
    TestRig rig;
    Screen& screen = rig.screen();
    screen.setColor(14);
    screen.locate(5, 10);
    screen.print("42");
    EXPECT_EQ(rig.at(5, 10, 2), "42");
    EXPECT_TRUE(shownPageLabels(rig.page(), findPageLabels(rig.page())).empty());
    // Two digits whose nearest cell is the same: neither is guessed.
    putDigit(rig.page(), '1', 200, 100, 10);
    putDigit(rig.page(), '2', 203, 102, 12);
    EXPECT_EQ(findPageLabels(rig.page()).size(), 2u);
    EXPECT_TRUE(shownPageLabels(rig.page(), findPageLabels(rig.page())).empty());
    // A label's pixels leave the cells around it: the one it spills into reads blank.
    putDigit(rig.page(), '5', 300, 101, 10);  // x 301-306, y 103-112: nearest to row 7, column 39
    EXPECT_EQ(rig.at(7, 38, 2), " 5");
    EXPECT_EQ(rig.at(8, 38, 2), "  ");
}

}  // namespace
}  // namespace klok
