// The two graphs of the main screen's graph panel: golden pictures, the bars pixel for pixel
// from their tables, the axis labels, the texts, and the panel they share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <vector>
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <string_view>

#include "graphs/debt_graph.h"
#include "graphs/gdp_graph.h"
#include "graphs/graph_table.h"
#include "pictures/number_labels.h"
#include "headless/png_file.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::countColor;
using testing::TestRig;

constexpr int black = 0, grey = 8, green = 10, lightRed = 12, yellow = 14, white = 15;
constexpr int barBottom = 427;
constexpr std::array<int, 9> gridLines = {248, 268, 288, 308, 328, 348, 368, 388, 408};

bool onGridLine(int y) { return std::find(gridLines.begin(), gridLines.end(), y) != gridLines.end(); }

// A rig with the pictures built and a blank page, as start-up leaves it.
struct GraphRig : TestRig {
    GraphRig() {
        buildPictures();
        screen().clear();
    }
};

struct Bar {
    int year;
    int left;
    int top;
    int color;
    double value;  // trillions of dollars, or percent of GDP
};

// The debt, 20 pixels a trillion from y = 428: actual debt, worst case, conservative case.
constexpr Bar debtBars[] = {
    {1980, 30, 412, yellow, 0.80},    {1981, 42, 409, yellow, 0.95},    {1982, 53, 406, yellow, 1.10},
    {1983, 65, 401, yellow, 1.35},    {1984, 76, 397, yellow, 1.55},    {1985, 88, 391, yellow, 1.85},
    {1986, 100, 386, yellow, 2.10},   {1987, 112, 381, yellow, 2.35},   {1988, 125, 377, yellow, 2.55},
    {1989, 137, 371, yellow, 2.85},   {1990, 150, 366, yellow, 3.10},   {1991, 162, 357, yellow, 3.55},
    {1992, 174, 348, yellow, 4.00},   {1993, 186, 341, yellow, 4.35},   {1994, 197, 333, white, 4.75},
    {1995, 209, 318, white, 5.50},    {1996, 220, 302, white, 6.30},    {1997, 232, 282, white, 7.30},
    {1998, 243, 259, white, 8.45},    {1994, 197, 335, lightRed, 4.65}, {1995, 209, 322, lightRed, 5.30},
    {1996, 220, 310, lightRed, 5.90}, {1997, 232, 296, lightRed, 6.60}, {1998, 243, 277, lightRed, 7.55},
};

// The debt as a share of GDP, 2 pixels a percentage point from y = 428.
constexpr Bar gdpBars[] = {
    {1980, 30, 358, white, 35.0},     {1981, 42, 360, white, 34.0},     {1982, 53, 354, white, 37.0},
    {1983, 65, 344, white, 42.0},     {1984, 76, 342, white, 43.0},     {1985, 88, 335, white, 46.5},
    {1986, 100, 326, white, 51.0},    {1987, 112, 322, white, 53.0},    {1988, 125, 319, white, 54.5},
    {1989, 137, 316, white, 56.0},    {1990, 150, 310, white, 59.0},    {1991, 162, 300, white, 64.0},
    {1992, 174, 292, white, 68.0},    {1993, 186, 289, white, 69.5},    {1994, 197, 286, lightRed, 71.0},
    {1995, 209, 281, lightRed, 73.5}, {1996, 220, 275, lightRed, 76.5}, {1997, 232, 270, lightRed, 79.0},
    {1998, 243, 265, lightRed, 81.5},
};

struct Label {
    int number;
    int x;
    int y;
};

constexpr Label debtLabels[] = {{10, 0, 221}, {9, 8, 241}, {8, 8, 261}, {7, 8, 281}, {6, 8, 301},
                                {5, 8, 321},  {4, 8, 341}, {3, 8, 361}, {2, 8, 381}, {1, 8, 401}};
constexpr Label gdpLabels[] = {{100, 0, 221}, {90, 8, 241}, {80, 8, 261}, {70, 8, 281}, {60, 8, 301},
                               {50, 8, 321},  {40, 8, 341}, {30, 8, 361}, {20, 8, 381}, {10, 8, 401}};

// What the frame and grid show at a pixel inside the plot where no bar and no text stands.
int background(int y) { return onGridLine(y) ? green : grey; }

// The row-th text row from `column` on reads `text` in `color` on black.
void expectText(const Page& page, int row, int column, std::string_view text, int color) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        TextCell cell = page.cellAt(row, column + static_cast<int>(i));
        SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column + i));
        if (text[i] == ' ') {
            EXPECT_EQ(cell.kind, TextCell::Kind::blank);
        } else {
            EXPECT_EQ(cell.kind, TextCell::Kind::glyph);
            EXPECT_EQ(cell.character, static_cast<unsigned char>(text[i]));
            EXPECT_EQ(cell.color, color);
        }
    }
}

// A bar's top row is its colour over exactly 6 pixels, the row above it shows `above` and its
// bottom row, on the frame's last inside row, shows `bottom`.
void expectBar(const Page& page, const Bar& bar, int above, int bottom) {
    SCOPED_TRACE("bar " + std::to_string(bar.year) + " colour " + std::to_string(bar.color));
    for (int x = bar.left; x < bar.left + 6; ++x) {
        EXPECT_EQ(page.pixel(x, bar.top), bar.color) << "x " << x;
        EXPECT_EQ(page.pixel(x, barBottom), bottom) << "x " << x;
        EXPECT_EQ(page.pixel(x, barBottom + 1), green) << "x " << x;
        EXPECT_EQ(page.pixel(x, bar.top - 1), above) << "x " << x;
    }
    EXPECT_NE(page.pixel(bar.left - 1, bar.top), bar.color);
    EXPECT_NE(page.pixel(bar.left + 6, bar.top), bar.color);
}

TEST(DebtGraph, MatchesItsGoldenPicture) {
    GraphRig rig;
    DebtGraph::draw(rig.screen(), rig.program.numberLabels);
    EXPECT_TRUE(testing::matchesGolden(rig.page(), "graph_debt"));
}

TEST(GdpGraph, MatchesItsGoldenPicture) {
    GraphRig rig;
    GdpGraph::draw(rig.screen(), rig.program.numberLabels);
    EXPECT_TRUE(testing::matchesGolden(rig.page(), "graph_gdp"));
}

TEST(DebtGraph, BarsStandAtTheirTableHeightsWithWhiteCapsOnTheProjections) {
    GraphRig rig;
    DebtGraph::draw(rig.screen(), rig.program.numberLabels);
    const Page& page = rig.page();
    for (const Bar& bar : debtBars) {
        EXPECT_DOUBLE_EQ((428 - bar.top) / 20.0, bar.value) << bar.year;
        // a conservative bar stands under the white cap of its worst case, and hides the rest
        expectBar(page, bar, bar.color == lightRed ? white : background(bar.top - 1),
                  bar.color == white ? lightRed : bar.color);
    }
    // the caps of 1994 to 1998, counted down the middle of each bar
    constexpr std::array<int, 5> capLefts = {197, 209, 220, 232, 243};
    constexpr std::array<int, 5> capHeights = {2, 4, 8, 14, 18};
    for (std::size_t i = 0; i < capLefts.size(); ++i)
        EXPECT_EQ(countColor(page, white, capLefts[i] + 2, 229, capLefts[i] + 2, barBottom), capHeights[i])
            << "cap of " << 1994 + i;
    // the tallest bar, 1998's worst case at y = 259, lies between the lines for 8 and 9
    // trillion: nothing of a bar above it
    for (int c : {yellow, white, lightRed}) EXPECT_EQ(countColor(page, c, 21, 229, 248, 258), 0) << c;
}

TEST(GdpGraph, BarsStandAtTheirTableHeights) {
    GraphRig rig;
    GdpGraph::draw(rig.screen(), rig.program.numberLabels);
    const Page& page = rig.page();
    for (const Bar& bar : gdpBars) {
        EXPECT_DOUBLE_EQ((428 - bar.top) / 2.0, bar.value) << bar.year;
        expectBar(page, bar, background(bar.top - 1), bar.color);
    }
    // the highest bar, 1998 at y = 265, lies between the lines for 80% and 90%
    for (int c : {white, lightRed}) EXPECT_EQ(countColor(page, c, 25, 229, 248, 264), 0) << c;
}

// A graph's table, read against the bars as drawn: each value, at the graph's pixels to a unit
// over y = 428, is the top of that year's bar in its series' colour, and every bar has its value.
void expectTableMatchesTheBars(const GraphTable& table, const Page& page, std::span<const Bar> bars,
                               const std::function<int(int year, std::size_t column)>& colorOf,
                               int pixelsPerUnit) {
    ASSERT_EQ(table.rows.size(), 19u);
    std::size_t values = 0;
    for (const auto& row : table.rows) {
        const int year = std::stoi(row.at(0));
        ASSERT_EQ(row.size(), table.columns.size());
        for (std::size_t column = 1; column < row.size(); ++column) {
            if (row[column].empty()) continue;
            ++values;
            const int color = colorOf(year, column);
            SCOPED_TRACE(std::to_string(year) + " " + table.columns[column]);
            const int top = 428 - static_cast<int>(std::lround(std::stod(row[column]) * pixelsPerUnit));
            auto bar = std::find_if(bars.begin(), bars.end(),
                                    [&](const Bar& b) { return b.year == year && b.color == color; });
            ASSERT_NE(bar, bars.end());
            EXPECT_EQ(page.pixel(bar->left + 3, top), color);
            EXPECT_NE(page.pixel(bar->left + 3, top - 1), color);
        }
    }
    EXPECT_EQ(values, bars.size());
}

TEST(GraphTables, GiveTheFiguresOfTheBarsAsDrawnWithTheLegendsNames) {
    GraphRig debt, gdp;
    DebtGraph::draw(debt.screen(), debt.program.numberLabels);
    GdpGraph::draw(gdp.screen(), gdp.program.numberLabels);

    const GraphTable debtTable = DebtGraph::table();
    EXPECT_EQ(debtTable.columns,
              (std::vector<std::string>{"Fiscal year", "Debt", "Conservative", "Worst Case"}));
    constexpr int debtColors[] = {0, yellow, lightRed, white};
    expectTableMatchesTheBars(
        debtTable, debt.page(), debtBars, [&](int, std::size_t c) { return debtColors[c]; }, 20);
    EXPECT_EQ(debtTable.rows.front(), (std::vector<std::string>{"1980", "0.80", "", ""}));
    EXPECT_EQ(debtTable.rows.back(), (std::vector<std::string>{"1998", "", "7.55", "8.45"}));
    for (const char* words :
         {"Debt in $Trillions of Dollars", "Conservative in light red", "Worst Case in white"})
        EXPECT_NE(debtTable.caption.find(words), std::string::npos) << words;

    // The GDP graph is one series, white for the years that were and light red for the
    // projected ones, which say so beside the year.
    const GraphTable gdpTable = GdpGraph::table();
    EXPECT_EQ(gdpTable.columns, (std::vector<std::string>{"Fiscal year", "Debt as % of GDP"}));
    expectTableMatchesTheBars(
        gdpTable, gdp.page(), gdpBars, [](int year, std::size_t) { return year < 1994 ? white : lightRed; },
        2);
    EXPECT_EQ(gdpTable.rows[5], (std::vector<std::string>{"1985", "46.5"}));
    EXPECT_EQ(gdpTable.rows[14], (std::vector<std::string>{"1994, projected", "71.0"}));

    // The text the page reads: the caption, the columns and the rows, a line each, tab-separated.
    EXPECT_EQ(debtTable.text().substr(debtTable.caption.size(), 58),
              "\nFiscal year\tDebt\tConservative\tWorst Case\n1980\t0.80\t\t\n1981");
}

TEST(DebtGraph, LabelsLegendYearLineAndTitleAreLightGreen) {
    GraphRig rig;
    rig.screen().setColor(5);
    DebtGraph::draw(rig.screen(), rig.program.numberLabels);
    const Page& page = rig.page();
    EXPECT_EQ(rig.screen().color(), yellow);

    // each label shows its image as put on the black panel; the frame (x >= 20) comes after
    for (const Label& label : debtLabels) {
        SCOPED_TRACE("label " + std::to_string(label.number));
        const ImageBlock& image = NumberLabels::image(rig.program.numberLabels, label.number);
        int digitPixels = 0;
        for (int by = 0; by < image.height(); ++by)
            for (int bx = 0; bx < image.width() && label.x + bx < 20; ++bx) {
                ASSERT_EQ(page.pixel(label.x + bx, label.y + by), image.pixel(bx, by)) << bx << ", " << by;
                digitPixels += image.pixel(bx, by) == green;
            }
        EXPECT_GT(digitPixels, 10);
    }
    // the 10 ends where the single digits end, at x = 15
    EXPECT_EQ(countColor(page, green, 16, 221, 19, 237), 0);
    EXPECT_GT(countColor(page, green, 8, 221, 15, 237), 0);

    // legend: the two boxes in the cells left of their words
    EXPECT_EQ(countColor(page, lightRed, 12, 452, 18, 458), 49);
    EXPECT_EQ(countColor(page, white, 147, 452, 153, 458), 49);
    EXPECT_EQ(countColor(page, lightRed, 0, 448, 258, 463), 49);
    EXPECT_EQ(countColor(page, white, 0, 448, 258, 463), 49);
    expectText(page, 29, 4, "= Conservative,", green);
    expectText(page, 29, 21, "= Worst Case", green);
    expectText(page, 28, 1, "FY 80 82 84 86 88 90 92 94 96 98", green);
    // the title's cells blank the grey and the grid line at y = 268 behind the words
    expectText(page, 17, 13, "Debt in", green);
    expectText(page, 18, 6, "$Trillions of Dollars", green);
    EXPECT_EQ(page.pixel(95, 268), green);
    EXPECT_EQ(page.pixel(96, 268), black);
    EXPECT_EQ(page.pixel(151, 260), black);
    EXPECT_EQ(page.pixel(152, 260), grey);

    // frame and grid
    EXPECT_EQ(countColor(page, green, 20, 228, 249, 228), 230);
    EXPECT_EQ(countColor(page, green, 20, 428, 249, 428), 230);
    EXPECT_EQ(countColor(page, green, 20, 228, 20, 428), 201);
    EXPECT_EQ(countColor(page, green, 249, 228, 249, 428), 201);
    for (int y : gridLines) {
        EXPECT_EQ(page.pixel(21, y), green) << y;
        // the lines run under the 1998 bar, its white cap from y = 259 and its red from 277
        EXPECT_EQ(page.pixel(248, y), y < 259 ? green : y < 277 ? white : lightRed) << y;
    }
}

TEST(GdpGraph, LabelsMeetTheFrameAndTheGridStartsInsideTheirLastDigit) {
    GraphRig rig;
    rig.screen().setColor(3);
    GdpGraph::draw(rig.screen(), rig.program.numberLabels);
    const Page& page = rig.page();
    EXPECT_EQ(rig.screen().color(), yellow);

    for (const Label& label : gdpLabels) {
        SCOPED_TRACE("label " + std::to_string(label.number));
        const ImageBlock& image = NumberLabels::image(rig.program.numberLabels, label.number);
        int digitPixels = 0;
        for (int by = 0; by < image.height(); ++by)
            for (int bx = 0; bx < image.width(); ++bx) {
                const int x = label.x + bx, y = label.y + by;
                int expected = image.pixel(bx, by);
                digitPixels += expected == green;
                if (x >= 24) {
                    // the image's blank part over the frame (the frame's edge is checked below)
                    ASSERT_EQ(expected, black) << bx << ", " << by;
                    continue;
                }
                if (x >= 20 && onGridLine(y)) expected = green;  // the grid runs into the last digit
                ASSERT_EQ(page.pixel(x, y), expected) << bx << ", " << by;
            }
        EXPECT_GT(digitPixels, 20);
    }
    // every label's digits end at x = 23, one pixel left of the frame
    EXPECT_EQ(countColor(page, green, 0, 221, 7, 408), countColor(page, green, 0, 221, 7, 237));
    // the frame's left and top edges, under the labels' blank parts, stay whole
    EXPECT_EQ(countColor(page, green, 24, 228, 24, 428), 201);
    EXPECT_EQ(countColor(page, green, 24, 228, 249, 228), 226);
    EXPECT_EQ(countColor(page, black, 20, 418, 23, 428), 4 * 11);  // no frame left of x = 24

    expectText(page, 28, 1, "FY 80 82 84 86 88 90 92 94 96 98", green);
    expectText(page, 17, 9, "Debt as % of GDP", green);
    EXPECT_EQ(page.pixel(63, 268), green);
    EXPECT_EQ(page.pixel(64, 268), black);
    EXPECT_EQ(page.pixel(191, 268), black);
    EXPECT_EQ(page.pixel(192, 268), green);
    // no legend
    EXPECT_EQ(countColor(page, black, 0, 448, 258, 463), 259 * 16);
}

// Either graph repaints the whole panel: drawn over the other it gives the very picture it
// gives on its own, legend included. It paints nothing outside the panel but the bottom rows
// of the legend's text cells, which lie on the black of row 29 of the main screen.
TEST(Graphs, EachReplacesTheOtherAndKeepsToThePanel) {
    using Draw = void (*)(Screen&, const NumberLabelImages&);
    auto drawn = [](int background, std::initializer_list<Draw> graphs) {
        auto rig = std::make_unique<GraphRig>();
        rig->screen().fillBox(0, 0, 639, 479, background);
        for (Draw draw : graphs) draw(rig->screen(), rig->program.numberLabels);
        return rig;
    };
    EXPECT_TRUE(drawn(black, {GdpGraph::draw, DebtGraph::draw})->page().pixels() ==
                drawn(black, {DebtGraph::draw})->page().pixels());
    EXPECT_TRUE(drawn(black, {DebtGraph::draw, GdpGraph::draw})->page().pixels() ==
                drawn(black, {GdpGraph::draw})->page().pixels());
    EXPECT_TRUE(drawn(black, {DebtGraph::draw, DebtGraph::draw})->page().pixels() ==
                drawn(black, {DebtGraph::draw})->page().pixels());

    // over brown, everything outside the panel stays brown
    constexpr int brown = 6;
    auto inPanel = [](int x, int y) {
        return (x <= 249 && y >= 220 && y <= 460) || (x <= 258 && y >= 430 && y <= 460);
    };
    auto legendCell = [](int x, int y) {
        return y >= 461 && y <= 463 && ((x >= 24 && x <= 143) || (x >= 160 && x <= 255));
    };
    auto debt = drawn(brown, {DebtGraph::draw});
    auto gdp = drawn(brown, {GdpGraph::draw});
    for (int y = 0; y < Page::height; ++y)
        for (int x = 0; x < Page::width; ++x) {
            if (inPanel(x, y)) continue;
            ASSERT_EQ(gdp->page().pixel(x, y), brown) << x << ", " << y;
            ASSERT_EQ(debt->page().pixel(x, y), legendCell(x, y) ? black : brown) << x << ", " << y;
        }
}

// The whole program: the debt graph at start-up and after D, the GDP graph after G.
TEST(Graphs, MainScreenShowsTheGraphOfTheLastCommand) {
    testing::ScratchFolder folder;
    auto result = testing::runScript(folder,
                                     "clock 01-15-1994 12:00:00.00\n"
                                     "wait 2\nsnapshot start.png\n"
                                     "keys g\nwait 2\nsnapshot g.png\n"
                                     "keys d\nwait 2\nsnapshot d.png\n"
                                     "keys G\nwait 2\nsnapshot g2.png\n");
    ASSERT_EQ(result.exitCode, 0) << result.error;
    GraphRig debt, gdp;
    DebtGraph::draw(debt.screen(), debt.program.numberLabels);
    GdpGraph::draw(gdp.screen(), gdp.program.numberLabels);
    auto inPanel = [](int x, int y) {
        return (x <= 249 && y >= 220 && y <= 460) || (x <= 258 && y >= 430 && y <= 460);
    };
    for (auto [file, expected] :
         {std::pair{"start.png", &debt}, {"g.png", &gdp}, {"d.png", &debt}, {"g2.png", &gdp}}) {
        SCOPED_TRACE(file);
        Page shown;
        std::string error;
        ASSERT_TRUE(readPng(folder.file(file), shown, error)) << error;
        for (int y = 220; y <= 460; ++y)
            for (int x = 0; x <= 258; ++x)
                if (inPanel(x, y)) {
                    ASSERT_EQ(shown.pixel(x, y), expected->page().pixel(x, y)) << x << ", " << y;
                }
    }
}

}  // namespace
}  // namespace klok
