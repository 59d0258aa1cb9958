/*
 * Draws the parts both graphs share and turns bar tops back into figures for their tables.
 * Everything is painted straight onto the screen, so the caller's order of calls decides what ends
 * up on top. The table helpers work from the same bars and touch no screen.
 */
#include "graphs/bar_graph.h"

#include <algorithm>
#include <cstdio>

#include "model/error_policy.h"

namespace klok::BarGraph {

void putAxisLabels(Screen& screen, const NumberLabelImages& numberLabels, std::span<const AxisLabel> axis) {
    for (const AxisLabel& label : axis)
        ErrorPolicy::attempt([&] {
            screen.put(label.x, label.y, NumberLabels::image(numberLabels, label.number), PutAction::or_);
        });
}

void drawGridLines(Screen& screen) {
    for (int y : gridLineYs) screen.drawLine(20, y, 249, y);
}

void drawBars(Screen& screen, std::span<const Bar> bars) {
    for (const Bar& bar : bars)
        screen.fillBox(bar.left, bar.top, bar.left + barWidth - 1, barBottom, bar.color);
}

void printYearLine(Screen& screen) {
    screen.locate(28, 1);
    screen.printLine("FY 80 82 84 86 88 90 92 94 96 98");
}

std::string valueOf(const Bar& bar, int pixelsPerUnit, int decimals) {
    char text[16];
    // The cast keeps the fraction: a top of 333 at 20 pixels a unit is 95 / 20 = 4.75, not 4.
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(zeroY - bar.top) / pixelsPerUnit);
    return text;
}

std::vector<int> fiscalYearsOf(std::span<const Bar> bars) {
    std::vector<int> years;
    // A year may have several bars, as 1994 has one for each projection of the debt.
    for (const Bar& bar : bars)
        if (std::find(years.begin(), years.end(), bar.fiscalYear) == years.end())
            years.push_back(bar.fiscalYear);
    std::sort(years.begin(), years.end());
    return years;
}

}  // namespace klok::BarGraph
