// A bar graph as data: its fiscal years with their values in the graph's own unit, one column
// a series, as a table for those who cannot see the bars (the web page's text gives it). Each
// graph makes its table from the very bars it draws.
#pragma once

#include <string>
#include <vector>

namespace klok {

struct GraphTable {
    std::string caption;               // what the graph shows, in what unit, in which colours
    std::vector<std::string> columns;  // "Fiscal year" and the series, named as the legend names them
    std::vector<std::vector<std::string>>
        rows;  // a fiscal year each: the year, then a value a series ("" for none)

    // The caption, the columns and each row on a line of their own, the cells parted by tabs.
    std::string text() const;
};

}  // namespace klok
