// The text of the two newspaper excerpts the article pager shows: one line per entry, numbered
// from 1 on screen, in code page 437 (0xFA is the bullet that opens some paragraphs). The
// savings-and-loan lines fit a 39-character window, the pork-barrel lines a 44-character one.
#pragma once

#include <array>
#include <string_view>

namespace klok {

extern const std::array<std::string_view, 100> savingsLoanLines;
extern const std::array<std::string_view, 119> porkLines;

}  // namespace klok
