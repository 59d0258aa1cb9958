#include "core/main_panels.h"

#include "core/error_policy.h"

namespace klok::MainScreen {

void drawCarPanel(Program& program) {
    Screen& screen = program.services.screen;
    screen.fillBox(250, 55, 620, 300, 3);
    screen.fillBox(254, 59, 616, 295, 8);
    screen.setColor(14);
    screen.locate(25, 38);
    screen.print("Debt Burden per Capita = ");
    ErrorPolicy::attempt([&] { screen.printUsing("$##,###", asSingle(program.model.perCapita)); });
    screen.printLine();
}

void drawCounterFrames(Program& program) {
    Screen& screen = program.services.screen;
    screen.fillBox(24, 60, 237, 116, 9);
    screen.fillBox(34, 70, 227, 106, 13);
    screen.fillBox(45, 80, 222, 99, 4);
    screen.fillBox(43, 78, 218, 95, 0);
    screen.drawBox(43, 78, 219, 96, 2);
    screen.fillBox(24, 156, 237, 212, 9);
    screen.fillBox(34, 166, 227, 202, 13);
    screen.fillBox(83, 176, 175, 195, 4);
    screen.fillBox(81, 174, 171, 191, 0);
    screen.drawBox(81, 174, 172, 192, 2);
}

void drawWhatIfPanel(Program& program) {
    Screen& screen = program.services.screen;
    screen.fillBox(258, 302, 635, 459, 0);
    screen.fillBox(261, 307, 612, 446, 3);
    screen.fillBox(264, 310, 609, 443, 0);
    screen.locate(27, 38);
    screen.print("What-if? Date = ");
    screen.printLine(program.services.clock.today());
}

void printDebtWithCents(Program& program) {
    Screen& screen = program.services.screen;
    screen.locate(6, 8);
    ErrorPolicy::attempt([&] { screen.printUsing("$#,###,###,###,###.##", asDouble(program.model.runningDebt)); });
    screen.printLine();
}

void clearLowerArea(Program& program) {
    Screen& screen = program.services.screen;
    screen.fillBox(0, 300, 635, 479, 0);
    screen.fillBox(0, 220, 249, 479, 0);
}

void clearGraphPanel(Program& program) {
    Screen& screen = program.services.screen;
    screen.fillBox(0, 220, 249, 460, 0);
    screen.fillBox(0, 430, 258, 460, 0);
}

}  // namespace klok::MainScreen
