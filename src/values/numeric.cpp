/*
 * Rounds, narrows and parses doubles, raising RuntimeFailure where a conversion or quotient has no
 * usable result. Both integer conversions round through roundHalfEven before testing the range,
 * and divide passes its quotient through checkedDouble.
 */
#include "values/numeric.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "values/runtime_failure.h"

namespace klok {

double roundHalfEven(double value) {
    // Infinities and NaN pass through unchanged; the integer conversions then refuse them in their
    // range tests.
    if (!std::isfinite(value)) return value;
    double whole = std::floor(value);
    double fraction = value - whole;
    if (fraction > 0.5) return whole + 1;
    if (fraction < 0.5) return whole;
    // An exact tie goes to the even neighbour: -2.5 has floor -3, which is odd, so the result is
    // -2.
    return std::fmod(whole, 2.0) == 0 ? whole : whole + 1;
}

double floorOf(double value) { return std::floor(value); }

std::int16_t toInt16(double value) {
    double rounded = roundHalfEven(value);
    // The range applies to the rounded value: 32767.4 fits, 32767.5 becomes 32768 and fails. The
    // negated form also catches NaN, which fails both comparisons.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) throw RuntimeFailure("Overflow");
    return static_cast<std::int16_t>(rounded);
}

std::int32_t toInt32(double value) {
    double rounded = roundHalfEven(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) throw RuntimeFailure("Overflow");
    return static_cast<std::int32_t>(rounded);
}

float toSingle(double value) {
    if (std::isnan(value)) throw RuntimeFailure("Overflow");
    float narrowed = static_cast<float>(value);
    if (std::isinf(narrowed)) throw RuntimeFailure("Overflow");
    return narrowed;
}

double checkedDouble(double value) {
    if (!std::isfinite(value)) throw RuntimeFailure("Overflow");
    return value;
}

double leadingValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
            value += (text[i] - '0') * scale;
    }
    // The sign is applied last, so "-0.5" stays negative although its whole part is 0.
    return negative ? -value : value;
}

double divide(double a, double b) {
    // Tested before dividing, since the quotient would otherwise be reported as an overflow.
    if (b == 0) throw RuntimeFailure("Division by zero");
    return checkedDouble(a / b);
}

}  // namespace klok
