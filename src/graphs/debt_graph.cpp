#include "graphs/debt_graph.h"

#include <array>

#include "panels/main_panels.h"
#include "graphs/bar_graph.h"

namespace klok {

namespace {

// y = 428 is zero dollars and 20 pixels are a trillion, so a bar topped at y stands for
// (428 - y) / 20 trillion. Every bar is 6 pixels wide and runs down to y = 427, the last row
// inside the frame; each even year's bar stands above its label in the year line.
// In drawing order: the actual debt in yellow, the worst case in white, then the conservative
// case in light red over it, so that the worst case shows as a white cap on the red bar.
constexpr int actual = Color::yellow;
constexpr int worstCase = Color::white;
constexpr int conservative = Color::lightRed;
constexpr std::array<BarGraph::Bar, 24> debtBars = {{
    {1980, 30, 412, actual},        {1981, 42, 409, actual},        {1982, 53, 406, actual},
    {1983, 65, 401, actual},        {1984, 76, 397, actual},        {1985, 88, 391, actual},
    {1986, 100, 386, actual},       {1987, 112, 381, actual},       {1988, 125, 377, actual},
    {1989, 137, 371, actual},       {1990, 150, 366, actual},       {1991, 162, 357, actual},
    {1992, 174, 348, actual},       {1993, 186, 341, actual},       {1994, 197, 333, worstCase},
    {1995, 209, 318, worstCase},    {1996, 220, 302, worstCase},    {1997, 232, 282, worstCase},
    {1998, 243, 259, worstCase},    {1994, 197, 335, conservative}, {1995, 209, 322, conservative},
    {1996, 220, 310, conservative}, {1997, 232, 296, conservative}, {1998, 243, 277, conservative},
}};

// A trillion a step, 1 to 10; the 10 stands 8 pixels further left so that its last digit ends
// where the single digits end (x = 15).
constexpr int trillionsPerStep = 1;
constexpr auto debtAxisLabels = BarGraph::axisLabels(trillionsPerStep, 15);

// Each small box stands in the two text cells left of its words.
void drawLegend(Screen& screen) {
    screen.locate(29, 4);
    screen.fillBox(12, 452, 18, 458, Color::lightRed);
    screen.print("= Conservative,");
    screen.locate(29, 21);
    screen.fillBox(147, 452, 153, 458, Color::white);
    screen.print("= Worst Case");
}

void drawFrameAndGrid(Screen& screen) {
    screen.drawBox(20, 228, 249, 428, Color::lightGreen);
    screen.fillBox(21, 229, 248, 427, Color::darkGrey);
    BarGraph::drawGridLines(screen);
}

// Inside the frame above the early bars; the opaque text cells blank the grey and the grid
// line at y = 268 behind the words.
void drawTitle(Screen& screen) {
    screen.locate(17, 13);
    screen.printLine("Debt in");
    screen.locate(18, 6);
    screen.printLine("$Trillions of Dollars");
}

}  // namespace

void DebtGraph::draw(Screen& screen, const NumberLabelImages& numberLabels) {
    MainPanels::clearGraphPanel(screen);
    screen.setColor(Color::lightGreen);
    BarGraph::putAxisLabels(screen, numberLabels, debtAxisLabels);
    drawLegend(screen);
    BarGraph::printYearLine(screen);
    drawFrameAndGrid(screen);
    BarGraph::drawBars(screen, debtBars);
    drawTitle(screen);
    screen.setColor(Color::yellow);
}

GraphTable DebtGraph::table() {
    GraphTable table{
        "Debt in $Trillions of Dollars, by fiscal year: the debt in yellow to 1993, then two projections, "
        "Conservative in light red and Worst Case in white above it",
        {"Fiscal year", "Debt", "Conservative", "Worst Case"},
        {}};
    // 20 pixels to a trillion, as the axis labels count them.
    for (int year : BarGraph::fiscalYearsOf(debtBars)) {
        std::vector<std::string> row = {std::to_string(year), "", "", ""};
        for (const BarGraph::Bar& bar : debtBars) {
            if (bar.fiscalYear != year) continue;
            std::size_t column = bar.color == actual ? 1 : bar.color == conservative ? 2 : 3;
            row[column] = BarGraph::valueOf(bar, BarGraph::stepPixels / trillionsPerStep, 2);
        }
        table.rows.push_back(row);
    }
    return table;
}

}  // namespace klok
