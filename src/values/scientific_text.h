// A double in scientific notation with fifteen decimals ("d.ddddddddddddddde+XX"), correctly
// rounded: the sixteen significant digits the number templates work from. std::to_chars gives
// it where the standard library has floating-point to_chars; elsewhere (the browser's libc++)
// the C library's printf, which rounds exactly too, gives the same text.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace klok {

// The text of a finite magnitude; the library's std::to_chars where it has one.
std::string scientificText(double magnitude);
// The same into `text`, ended by a 0 byte, without allocating: its length, 0 when it does not
// fit.
using ScientificBuffer = std::array<char, 40>;
std::size_t scientificText(double magnitude, ScientificBuffer& text);
// The same text through printf, the form used without floating-point std::to_chars.
std::string scientificTextByPrintf(double magnitude);

}  // namespace klok
