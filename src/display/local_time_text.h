// The written form of a local date and time that the program's settings take: the headless
// script's clock line and the hidden start setting of the real hosts, "MM-DD-YYYY HH:MM:SS.hh".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "display/host.h"

namespace klok {

// The `count` digits at `at` of `text` as a number; false when one is not a digit or the text
// ends first.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& value);

// "" when `text` is a real date and time of day in the form "MM-DD-YYYY HH:MM:SS.hh", which
// then goes into `time`; otherwise what is wrong with it, beginning with `name`.
std::string localTimeProblem(std::string_view text, std::string_view name, LocalTime& time);

}  // namespace klok
