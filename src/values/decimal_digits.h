// A finite magnitude as its sixteen significant decimal digits, rounded to nearest (an exact
// tie to the even digit): the digits every number template and plain figure is written from.
// The counters' magnitudes (at least 1 and below 2^53) are read from the double's bits with
// integer arithmetic; the others come from the sixteen-digit scientific text.
#pragma once

#include <cstddef>
#include <string_view>

namespace klok {

// A magnitude as significant digits d1..dn and the count of places before the decimal point:
// the value is 0.d1d2..dn times ten to the power `point`. Zero has no digits. Trailing zeros
// are always dropped, so n is also the number of significant digits. At most 16 digits, held
// in place: a figure is formatted every tick without allocating.
struct Digits {
    char digits[16] = {};
    int n = 0;
    int point = 0;

    bool isZero() const { return n == 0; }
    int count() const { return n; }
    std::string_view text() const { return {digits, static_cast<std::size_t>(n)}; }

    // The index-th significant digit, counted from 0; zero outside the digit string, so
    // index d.point + j is the (j+1)-th decimal place and a negative index a leading zero.
    char at(int index) const { return index >= 0 && index < n ? digits[index] : '0'; }
};

void dropTrailingZeros(Digits& d);

// The magnitude (finite, not negative; "Overflow" otherwise) to 16 significant digits. A single
// arrives already widened to double, so every bit it holds takes part.
Digits decimalDigits(double magnitude);
// The same digits, always read from the scientific text.
Digits decimalDigitsByText(double magnitude);

}  // namespace klok
