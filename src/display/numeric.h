// The conversions of the BASIC-era arithmetic: rounding half to even, floor, and the checked
// narrowing to 16-bit integers and single precision that raise RuntimeFailure on overflow.
// Model code never casts bare; it goes through these.
#pragma once

#include <cstdint>
#include <string_view>

namespace klok {

// Nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// The largest whole number not above value (BASIC's INT).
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

// The value of the number a text begins with, as BASIC's VAL reads it: leading blanks
// skipped, an optional sign, digits and decimals up to the first other character; 0 when the
// text begins with no number.
double leadingValue(std::string_view text);

// a / b in double precision; RuntimeFailure on a zero divisor or a result out of range.
double divide(double a, double b);

}  // namespace klok
