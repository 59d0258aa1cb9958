/*
 * Runs the date dialogue as a coroutine: it draws the panel, asks up to three questions, offers
 * the answers to the clock and ends with the debt graph. Each question depends on the one before
 * being answered, so having a day implies having a month and year.
 */
#include "whatif/change_date_command.h"

#include <optional>

#include "model/error_policy.h"
#include "panels/main_panels.h"
#include "values/numeric.h"
#include "graphs/debt_graph.h"

namespace klok {

// "93" becomes "94", and so does text without a leading number, which reads as 0; "98" stays as
// typed.
std::string ChangeDateCommand::applyYearRule(std::string_view yearText) {
    if (leadingValue(yearText) < firstYearTaken) return std::to_string(firstYearTaken);
    return std::string(yearText);
}

Task<> ChangeDateCommand::run(Services& io, const NumberLabelImages& numberLabels) {
    Screen& screen = io.screen;
    MainPanels::drawWhatIfPanel(screen, io.clock);

    screen.locate(21, 44);
    std::string shownDate = io.clock.today();
    screen.print("Date is ");
    screen.printLine(shownDate);

    // Escape at any question leaves the date as it was, as a refused date does.
    screen.locate(22, 44);
    std::optional<std::string> year = co_await io.prompt.askTextOrEscape("Change the year, e.g. 98");
    std::optional<std::string> month, day;
    if (year) {
        screen.locate(23, 44);
        month = co_await io.prompt.askTextOrEscape("Change the month, e.g. 09");
    }
    if (month) {
        screen.locate(24, 44);
        day = co_await io.prompt.askTextOrEscape("Change the date,  e.g. 01");
    }

    screen.locate(21, 44);
    if (day) {
        // Answers 98, 09 and 01 give "09-01-98".
        std::string newDate = *month + "-" + *day + "-" + applyYearRule(*year);
        ErrorPolicy::attempt([&] { io.clock.setToday(newDate); });  // a refused date changes nothing
    }
    // Read back from the clock, not from newDate, so a refused or abandoned change shows the date
    // still in force.
    screen.printLine(io.clock.today());

    DebtGraph::draw(screen, numberLabels);
}

}  // namespace klok
