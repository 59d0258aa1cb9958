#include "whatif/change_date_command.h"

#include "model/error_policy.h"
#include "model/main_panels.h"
#include "display/numeric.h"
#include "graphs/debt_graph.h"

namespace klok {

std::string ChangeDateCommand::applyYearRule(std::string_view yearText) {
    if (leadingValue(yearText) < firstYearTaken) return std::to_string(firstYearTaken);
    return std::string(yearText);
}

Task<> ChangeDateCommand::run(Services& io, const NumberLabelImages& labels) {
    Screen& screen = io.screen;
    MainScreen::drawWhatIfPanel(screen, io.clock);

    screen.locate(21, 44);
    std::string shownDate = io.clock.today();
    screen.print("Date is ");
    screen.printLine(shownDate);

    screen.locate(22, 44);
    std::string year = applyYearRule(co_await io.prompt.askText("Change the year, e.g. 98"));
    screen.locate(23, 44);
    std::string month = co_await io.prompt.askText("Change the month, e.g. 09");
    screen.locate(24, 44);
    std::string day = co_await io.prompt.askText("Change the date,  e.g. 01");

    std::string newDate = month + "-" + day + "-" + year;
    screen.locate(21, 44);
    ErrorPolicy::attempt([&] { io.clock.setToday(newDate); });  // a refused date changes nothing
    screen.printLine(io.clock.today());

    DebtGraph::draw(screen, labels);
}

}  // namespace klok
