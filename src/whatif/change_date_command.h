// The what-if date: asks for a year, a month and a day inside the what-if panel, sets the
// program's date to them and draws the debt graph; the main screen then restarts and every
// figure follows the new date. A date the clock refuses leaves the date as it was.
#pragma once

#include <string>
#include <string_view>

#include "display/services.h"
#include "pictures/number_labels.h"

namespace klok {

struct ChangeDateCommand {
    // `labels` are the axis numbers of the debt graph it draws at the end.
    static void run(Services& io, const NumberLabelImages& labels);
    // The year as typed, or "94" when the number it begins with is below 94.
    static std::string applyYearRule(std::string_view yearText);
};

}  // namespace klok
