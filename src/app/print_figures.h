// The main screen's figures for scripts and status bars (`klok94 --print`, `--json`, `--at`):
// the data file read as a start of the main screen reads it, then the main screen itself run on
// a virtual clock from that moment, and the figures read where it keeps them: those of its first
// tick, and the rate of its second full grid of cars. No window, no terminal: it starts and ends
// in a few milliseconds, so a status bar can call it every second.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "model/debt_figures.h"
#include "machine/host.h"
#include "values/number_template.h"

namespace klok {

struct Options;

struct ShownFigures {
    double debt = 0;            // the counter of row 6 (to the cent here)
    Number perTaxpayer;         // row 12: rounded down, or the start's figure
    float perHead = 0;          // row 25, "Debt Burden per Capita"
    float carsPerHour = 0;      // row 22 once the second grid of cars is full; 0 without cars
    double millionPerHour = 0;  // row 23
    std::string date;           // row 27, "What-if? Date"

    // What a main screen started at `moment` with these figures shows after its first tick;
    // the cars per hour are those its second full grid of cars shows.
    static ShownFigures at(const DebtFigures& figures, LocalTime moment);

    // Each figure's label and its text through the main screen's template, in the order of
    // the lines.
    struct Labelled {
        std::string label, text;
    };
    std::vector<Labelled> labelled() const;

    // "label: text", one line a figure.
    std::string asText() const;
    // The same on one line, the figures separated by lineSeparator: what --follow writes.
    std::string asLine() const;
    static constexpr const char* lineSeparator = "; ";
    // One JSON object with plain numbers, on one line; the debt to the cent.
    std::string asJson() const;
    // The template (--format) filled in with the figures' texts, on one line.
    std::string asFormat(const std::string& templateText) const;
    // waybar's object on one line: the template's text (without one, the debt's), and every
    // figure's line in the tooltip.
    std::string asWaybar(const std::string& templateText) const;
    // What --print writes (`following`: what --follow writes for a moment), in the form the
    // options ask for.
    std::string asOptionsAsk(const Options& options, bool following) const;
};

// The figures from the data file as a start of the main screen loads them into `figures` (a
// figure the file does not give keeps its value); the word about a file that does not give
// them goes to `err` unless it is null. False when the file cannot be read.
bool loadShownFigures(const Options& options, DebtFigures& figures, std::ostream* err);

// --print: the figures now (or at --at) from the data file; 0, or 1 when the data file cannot
// be read.
int printFigures(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace klok
