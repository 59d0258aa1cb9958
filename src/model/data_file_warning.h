// The one line that tells the user, on standard error (the console in a browser), that the
// data file did not give the figures: a named file that does not exist, a file that cannot be
// read, or one that lacks figures - which ones, and why. Written once, for the reading at the
// start, before the clock shows the figures that reading left.
#pragma once

#include <string>

#include "model/debt_figures.h"

namespace klok {

struct DataFileWarning {
    // The running clock reads the file again at every restart; --print reads it once.
    enum class Reader { clock, print };

    // The line ("klok94: ..."), or "" when there is nothing to say: the file gave all three
    // figures, or the default file is not there (the built-in figures, as it should be).
    // `named`: the file was named on the command line. The figures a first reading does not
    // give are 0, which the line says.
    static std::string about(const std::string& path, const DebtFigures::Reading& reading, bool named,
                             Reader reader);
};

}  // namespace klok
