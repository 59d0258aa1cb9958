// The three input figures of the debt model and the data file KLOKFY93.DAT they come from:
// deficit, debt at the start of the fiscal year and taxpayers, as decimal text separated by
// commas, blanks or line ends. Only the file's first 64 KB are read (see fileLimit): any
// size, any bytes, a bounded time.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <string>

#include "machine/file_reading.h"

namespace klok {

struct DebtFigures {
    static constexpr double defaultDeficit = 325000000000.0;
    static constexpr double defaultDebtAtYearStart = 4351000000000.0;
    static constexpr float defaultTaxpayers = 112492218.0f;  // held as 112492216
    static constexpr const char* fileName = "KLOKFY93.DAT";
    // The bytes of the data file that are read; the rest counts as not there. Three figures
    // take a few dozen bytes, and even figures written out with hundreds of digits, after
    // hundreds of blank lines, fit many times over; reading this much takes well under a
    // millisecond, so a file of any size, or of any bytes, cannot hold up a restart.
    static constexpr std::size_t fileLimit = 64 * 1024;

    double deficit = 0;
    double debtAtYearStart = 0;
    float taxpayers = 0;

    void setDefaults();

    // How a figure came out of a reading: read with digits; read as 0 because it has none;
    // too large for its field (the reading stops there); or not read at all, because the file
    // ended before it or the reading stopped at a figure before it.
    enum class Outcome { read, noDigits, tooLarge, notRead };
    using Outcomes = std::array<Outcome, 3>;  // deficit, debtAtYearStart, taxpayers

    // Reads the three figures in order, each taking effect as soon as it is read. The end of
    // the input before a figure, or a figure beyond its field's range, raises RuntimeFailure;
    // the figures after it keep their values.
    void read(std::string_view bytes);
    // The same, noting in `outcomes` how each figure came out, also when the reading fails.
    void read(std::string_view bytes, Outcomes& outcomes);

    enum class Source { file, defaults, unreadable };
    // What one loading of the figures found: the file, the defaults or nothing readable, and
    // how each figure came out of the file.
    struct Reading {
        Source source = Source::file;
        Outcomes figures{Outcome::notRead, Outcome::notRead, Outcome::notRead};
        bool cut = false;  // the file goes on past the bytes read
        // True when the file was read and gave all three figures with digits.
        bool gaveEveryFigure() const;
    };

    // Loads the figures from what reading the data file found: a missing file selects the
    // defaults; a file that cannot be read (a folder, a pipe or a device is not read at all),
    // or ends early, leaves the figures not read as they were. The bytes past the limit read
    // count as the end of the file.
    Source load(const FileBytes& file);
    // The same, saying how each figure came out.
    Reading loadReading(const FileBytes& file);
    // The same for the file at `path`, read with the standard library's reading.
    Source load(const std::string& path = fileName);
};

}  // namespace klok
