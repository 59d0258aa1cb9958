// What the two graphs of the graph panel share: bars 6 pixels wide standing on the frame's
// bottom row, axis numbers put as label images, the nine grid lines and the year line.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "pixels/screen.h"
#include "pictures/number_labels.h"

namespace klok::BarGraph {

// A bar runs from its top down to y = 427, the last row inside the frame.
struct Bar {
    int fiscalYear;
    int left;
    int top;
    int color;
};

// A label image's top-left corner; the grid line it names is 7 pixels lower.
struct AxisLabel {
    int number;
    int x;
    int y;
};

constexpr int barWidth = 6;
constexpr int barBottom = 427;
constexpr std::array<int, 9> gridLineYs = {248, 268, 288, 308, 328, 348, 368, 388, 408};

// Each label put with PutAction::or_, so only its digits change what lies under it.
void putAxisLabels(Screen& screen, const NumberLabelImages& images, std::span<const AxisLabel> labels);
// The nine lines from x = 20 to x = 249 in the current colour.
void drawGridLines(Screen& screen);
// In table order: later bars paint over earlier ones and hide the grid lines they cross.
void drawBars(Screen& screen, std::span<const Bar> bars);
// Row 28: "FY 80 82 ... 98", each even year under its bar.
void printYearLine(Screen& screen);

// What a bar stands for: the units of its height over y = 428, `pixelsPerUnit` to a unit,
// written with `decimals` places.
std::string valueOf(const Bar& bar, int pixelsPerUnit, int decimals);
// The fiscal years of `bars` in order, each once.
std::vector<int> fiscalYearsOf(std::span<const Bar> bars);

}  // namespace klok::BarGraph
