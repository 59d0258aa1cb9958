// The what-if date: asks for a year, a month and a day inside the what-if panel, sets the
// program's date to them and draws the debt graph; the main screen then restarts and every
// figure follows the new date. A date the clock refuses leaves the date as it was.
#pragma once

#include <string>
#include <string_view>

#include "machine/services.h"
#include "pictures/number_labels.h"

namespace klok {

struct ChangeDateCommand {
    // `numberLabels` are the axis numbers of the debt graph it draws at the end.
    static Task<> run(Services& io, const NumberLabelImages& numberLabels);
    // The first year the command takes as typed: a year below it counts as 1994.
    static constexpr int firstYearTaken = 94;
    // The year as typed, or "94" when the number it begins with is below 94.
    static std::string applyYearRule(std::string_view yearText);
    // The same rule for a year written in full: below 94, 1994 (0093 is 1994, 2001 is 2001).
    static int countedYear(int year) { return year < firstYearTaken ? 1900 + firstYearTaken : year; }
};

}  // namespace klok
