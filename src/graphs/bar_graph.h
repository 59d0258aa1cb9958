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

// The value axis of both graphs: y = 428, the frame's bottom line, is zero, and each of the ten
// steps up is 20 pixels; the nine grid lines mark the steps inside the frame, whose top line
// (y = 228) is the tenth.
constexpr int zeroY = barBottom + 1;
constexpr int stepPixels = 20;
constexpr int axisSteps = 10;
constexpr int stepY(int step) { return zeroY - step * stepPixels; }

// Top down: 248, 268, ... 408.
constexpr std::array<int, axisSteps - 1> gridLineYs = [] {
    std::array<int, axisSteps - 1> ys{};
    for (int step = axisSteps - 1; step >= 1; --step) ys[axisSteps - 1 - step] = stepY(step);
    return ys;
}();

// The axis numbers, top down: the number of each step (`valuePerStep` a step) 7 pixels above
// its line, and as the images are 8 pixels to a digit, standing as far left of `lastDigitEnd`
// as its digits reach, so that the last digits of all of them end at that x.
constexpr std::array<AxisLabel, axisSteps> axisLabels(int valuePerStep, int lastDigitEnd) {
    std::array<AxisLabel, axisSteps> axis{};
    for (int step = axisSteps; step >= 1; --step) {
        int number = step * valuePerStep;
        int digits = 0;
        for (int rest = number; rest > 0; rest /= 10) ++digits;
        axis[axisSteps - step] = {number, lastDigitEnd + 1 - 8 * digits, stepY(step) - 7};
    }
    return axis;
}

// Each label put with PutAction::or_, so only its digits change what lies under it.
void putAxisLabels(Screen& screen, const NumberLabelImages& numberLabels, std::span<const AxisLabel> axis);
// The nine lines from x = 20 to x = 249 in the current colour.
void drawGridLines(Screen& screen);
// In table order: later bars paint over earlier ones and hide the grid lines they cross.
void drawBars(Screen& screen, std::span<const Bar> bars);
// Row 28: "FY 80 82 ... 98", each even year under its bar.
void printYearLine(Screen& screen);

// What a bar stands for: the units of its height over zeroY, `pixelsPerUnit` to a unit,
// written with `decimals` places.
std::string valueOf(const Bar& bar, int pixelsPerUnit, int decimals);
// The fiscal years of `bars` in order, each once.
std::vector<int> fiscalYearsOf(std::span<const Bar> bars);

}  // namespace klok::BarGraph
