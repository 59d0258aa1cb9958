#include "graphs/gdp_graph.h"

#include <array>

#include "panels/main_panels.h"
#include "graphs/bar_graph.h"

namespace klok {

namespace {

// y = 428 is 0% and 2 pixels are a percentage point, so a bar topped at y stands for
// (428 - y) / 2 percent of GDP. The bars stand where those of the debt graph stand: 6 pixels
// wide, down to y = 427, each even year's bar above its label in the year line.
// White for the years that were, light red for the projection.
constexpr int past = Color::white;
constexpr int projected = Color::lightRed;
constexpr std::array<BarGraph::Bar, 19> gdpBars = {{
    {1980, 30, 358, past},       {1981, 42, 360, past},       {1982, 53, 354, past},
    {1983, 65, 344, past},       {1984, 76, 342, past},       {1985, 88, 335, past},
    {1986, 100, 326, past},      {1987, 112, 322, past},      {1988, 125, 319, past},
    {1989, 137, 316, past},      {1990, 150, 310, past},      {1991, 162, 300, past},
    {1992, 174, 292, past},      {1993, 186, 289, past},      {1994, 197, 286, projected},
    {1995, 209, 281, projected}, {1996, 220, 275, projected}, {1997, 232, 270, projected},
    {1998, 243, 265, projected},
}};

// Ten percentage points a step, 10 to 100; every label's digits end at x = 23, one pixel left
// of the frame.
constexpr int pointsPerStep = 10;
constexpr auto gdpAxisLabels = BarGraph::axisLabels(pointsPerStep, 23);

// The frame starts at x = 24, four pixels right of the debt graph's, to make room for the
// two-digit labels.
void drawFrame(Screen& screen) {
    screen.drawBox(24, 228, 249, 428, Color::lightGreen);
    screen.fillBox(25, 229, 248, 427, Color::darkGrey);
}

}  // namespace

void GdpGraph::draw(Screen& screen, const NumberLabelImages& numberLabels) {
    MainPanels::clearGraphPanel(screen);
    screen.setColor(Color::lightGreen);
    drawFrame(screen);
    // After the frame: the blank right-hand part of the wider images reaches over the frame's
    // left edge and, being black, changes nothing there.
    BarGraph::putAxisLabels(screen, numberLabels, gdpAxisLabels);
    BarGraph::printYearLine(screen);
    // The lines begin 4 pixels left of the frame, inside the cell of each label's last digit,
    // in the digits' own colour.
    BarGraph::drawGridLines(screen);
    BarGraph::drawBars(screen, gdpBars);
    // The title's opaque cells (x 64-191, y 256-271) blank the grey and the grid line at
    // y = 268 behind it; no bar under it reaches that high.
    screen.locate(17, 9);
    screen.setColor(Color::lightGreen);
    screen.printLine("Debt as % of GDP");
    screen.setColor(Color::yellow);
}

GraphTable GdpGraph::table() {
    GraphTable table{
        "Debt as % of GDP, by fiscal year: the years that were in white, the projection in light red",
        {"Fiscal year", "Debt as % of GDP"},
        {}};
    // 2 pixels to a percentage point, as the axis labels count them.
    for (const BarGraph::Bar& bar : gdpBars) {
        std::string year = std::to_string(bar.fiscalYear) + (bar.color == projected ? ", projected" : "");
        table.rows.push_back({year, BarGraph::valueOf(bar, BarGraph::stepPixels / pointsPerStep, 1)});
    }
    return table;
}

}  // namespace klok
