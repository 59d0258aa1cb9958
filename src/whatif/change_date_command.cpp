#include "whatif/change_date_command.h"

#include "core/error_policy.h"
#include "core/main_panels.h"
#include "graphs/debt_graph.h"

namespace klok {

namespace {

// The value of the number a text begins with after any blanks (0 when it begins with none),
// read far enough to compare it with 94.
double leadingValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < 1e6) value = value * 10 + (text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) value += (text[i] - '0') * scale;
    }
    return negative ? -value : value;
}

}  // namespace

std::string ChangeDateCommand::applyYearRule(std::string_view yearText) {
    if (leadingValue(yearText) < 94) return "94";
    return std::string(yearText);
}

void ChangeDateCommand::run(Program& program) {
    Services& io = program.services;
    Screen& screen = io.screen;
    MainScreen::drawWhatIfPanel(program);

    screen.locate(21, 44);
    std::string shownDate = io.clock.today();
    screen.print("Date is ");
    screen.printLine(shownDate);

    screen.locate(22, 44);
    std::string year = applyYearRule(io.prompt.askText("Change the year, e.g. 98"));
    screen.locate(23, 44);
    std::string month = io.prompt.askText("Change the month, e.g. 09");
    screen.locate(24, 44);
    std::string day = io.prompt.askText("Change the date,  e.g. 01");

    std::string newDate = month + "-" + day + "-" + year;
    screen.locate(21, 44);
    ErrorPolicy::attempt([&] { io.clock.setToday(newDate); });  // a refused date changes nothing
    screen.printLine(io.clock.today());

    DebtGraph::draw(program);
}

}  // namespace klok
