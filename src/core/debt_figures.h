// The three input figures of the debt model and the data file KLOKFY93.DAT they come from:
// deficit, debt at the start of the fiscal year and taxpayers, as decimal text separated by
// commas, blanks or line ends. The file is read as a stream: any size, any bytes, constant
// memory.
#pragma once

#include <istream>
#include <string>

namespace klok {

struct DebtFigures {
    static constexpr double defaultDeficit = 325000000000.0;
    static constexpr double defaultDebtAtYearStart = 4351000000000.0;
    static constexpr float defaultTaxpayers = 112492218.0f;  // held as 112492216
    static constexpr const char* fileName = "KLOKFY93.DAT";

    double deficit = 0;
    double debtAtYearStart = 0;
    float taxpayers = 0;

    void setDefaults();

    // Reads the three figures in order, each taking effect as soon as it is read. The end of
    // the input before a figure, or a figure beyond its field's range, raises RuntimeFailure;
    // the figures after it keep their values.
    void read(std::istream& in);

    enum class Source { file, defaults, unreadable };
    // Loads the figures from the data file at `path`: a missing file selects the defaults; a
    // file that cannot be read (a folder, a pipe or a device is not read at all), or ends
    // early, leaves the figures not read as they were.
    Source load(const std::string& path = fileName);
};

}  // namespace klok
