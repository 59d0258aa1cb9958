// The written form of a local date and time that the program's settings take,
// "MM-DD-YYYY HH:MM:SS.hh": the headless script's clock line, the hidden start setting of the
// real hosts, and --print's --at (which may leave out the hundredths and reads its year as the
// what-if date does). One reading of the fields for all of them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "values/local_time.h"

namespace klok {

// How a setting reads the form.
struct LocalTimeForm {
    bool hundredthsOptional = false;  // "HH:MM:SS" alone is HH:MM:SS.00
    // The year that a written year counts as, before the day is checked against its month
    // (nullptr: the year as written).
    int (*countedYear)(int written) = nullptr;
    // The years a date may have once counted; another is refused.
    int firstYear = 1;
    int lastYear = 9999;
};

// The `count` digits at `at` of `text` as a number; false when one is not a digit or the text
// ends first.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& value);

// "" when `text` is a real date and time of day in the form "MM-DD-YYYY HH:MM:SS.hh" as `form`
// reads it, which then goes into `time`; otherwise what is wrong with it, beginning with `name`.
std::string localTimeProblem(std::string_view text, std::string_view name, LocalTime& time,
                             const LocalTimeForm& form = {});

}  // namespace klok
