// The program's numeric conversions: rounding half to even, floor, the checked narrowing to
// 16-bit and 32-bit integers and to single precision that raises RuntimeFailure on overflow,
// the number a text begins with, and a division that fails on a zero divisor. Model code never
// casts bare; it goes through these.
#pragma once

#include <cstdint>
#include <string_view>

namespace klok {

// Nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// The largest whole number not above value: toward minus infinity (-2.5 -> -3), not toward 0.
double floorOf(double value);

// value rounded half to even into a 16-bit integer; RuntimeFailure when it does not fit.
std::int16_t toInt16(double value);

// value rounded half to even into a 32-bit integer; RuntimeFailure when it does not fit.
std::int32_t toInt32(double value);

// value rounded to the nearest single; RuntimeFailure when it is beyond the single range
// or not a number.
float toSingle(double value);

// value itself; RuntimeFailure when it is infinite or not a number, so that such a result
// never reaches the screen.
double checkedDouble(double value);

// The value of the number a text begins with: leading blanks skipped, an optional sign, digits
// and decimals up to the first other character (" 12.5 kg" -> 12.5); 0 when the text begins
// with no number.
double leadingValue(std::string_view text);

// a / b in double precision; RuntimeFailure on a zero divisor or a result out of range.
double divide(double a, double b);

}  // namespace klok
