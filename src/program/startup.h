// Start-up and the program's one top loop: remember the date, build the pictures, draw the
// debt graph, then load the figures and run the main screen again after every restart, until
// the user quits (Q, or the host's close request). Quitting sets the date back and writes it;
// the host shows that last page once the program has ended.
#pragma once

#include <functional>

#include "program/program.h"

namespace klok {

struct Startup {
    // Told what the first reading of the data file found, before the main screen first shows
    // the figures it left.
    using FirstReading = std::function<void(const DebtFigures::Reading&)>;

    // The whole program on its record (the figures from its data file), ending when the
    // program ends.
    static Task<> run(Program& program, FirstReading firstReading = {});
    // The same on a record of its own over these services, with the figures from `dataFile`.
    static Task<> run(Services& services, std::string dataFile = DebtFigures::fileName,
                      FirstReading firstReading = {});
    // The built-in tables and the captured pictures: the globe, the car sprites, the number
    // labels. Each picture is drawn at the top-left of the cleared page; the page is blank
    // afterwards.
    static void buildPictures(Program& program);
    // The start sequence up to the first loading of the figures.
    static void prepare(Program& program);
    // The way back into the main screen: the data file read again.
    static Task<DebtFigures::Reading> loadFigures(Program& program);
    // Q: the start-up date set back, the page cleared, the date written.
    static void quit(Program& program);
};

}  // namespace klok
