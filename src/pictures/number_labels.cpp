#include "pictures/number_labels.h"

#include <cstdint>

#include "values/runtime_failure.h"

namespace klok {

namespace {

// The image of n sits at index n - 1 for 1 to 10 and at 8 + n / 10 for 20 to 100.
int indexOf(int n) {
    if (n >= 1 && n <= 10) return n - 1;
    if (n >= 20 && n <= 100 && n % 10 == 0) return 8 + n / 10;
    throw RuntimeFailure("Subscript out of range");
}

// The plain number text puts a blank in front of the digits, so the first digit's cell starts
// at x = 8; the capture runs from there to the last digit's cell, the cells after it and one
// blank column of the next cell, 17 rows down to the first (blank) row of text row 2.
int rightEdgeOf(int n) {
    if (n < 10) return 16;
    if (n < 100) return 32;
    return 48;
}

void captureLabel(Screen& screen, NumberLabelImages& labels, int n) {
    screen.clear();
    screen.locate(1, 1);
    // In the colour in force: start-up's 10, which the car drawings leave as it was.
    screen.printLine(asInteger(static_cast<std::int16_t>(n)));
    labels[indexOf(n)] = screen.capture(8, 0, rightEdgeOf(n), 16);
}

}  // namespace

void NumberLabels::build(Screen& screen, NumberLabelImages& labels) {
    for (int n = 1; n <= 10; ++n) captureLabel(screen, labels, n);
    for (int n = 20; n <= 100; n += 10) captureLabel(screen, labels, n);
    screen.clear();
}

const ImageBlock& NumberLabels::image(const NumberLabelImages& labels, int n) { return labels[indexOf(n)]; }

}  // namespace klok
