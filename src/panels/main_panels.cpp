/*
 * Paints the main screen's panels as stacked filled boxes, each smaller box leaving a rim of the
 * one before as its border. Text goes over the finished boxes, and a figure is printed as a
 * guarded step, so one that fails still leaves its line ended. The functions keep no state and
 * share only the screen.
 */
#include "panels/main_panels.h"

#include "model/debt_model.h"
#include "model/error_policy.h"
#include "machine/clock.h"

namespace klok::MainPanels {

void printCapitaLine(Screen& screen, const DebtModel& model) {
    screen.locate(25, 38);
    screen.print("Debt Burden per Capita = ");
    ErrorPolicy::attempt([&] { screen.printUsing(perCapitaTemplate, asSingle(model.perCapita)); });
    screen.printLine();
}

void drawCarPanel(Screen& screen, const DebtModel& model) {
    screen.fillBox(250, 55, 620, 300, Color::cyan);
    screen.fillBox(254, 59, 616, 295, Color::darkGrey);
    screen.setColor(Color::yellow);
    printCapitaLine(screen, model);
}

namespace {

// A counter's frame: light blue, magenta, a red shadow, the black field and its green outline.
void drawCounterFrame(Screen& screen, int top, PageRect shadow, PageRect field) {
    screen.fillBox(24, top, 237, top + 56, Color::lightBlue);
    screen.fillBox(34, top + 10, 227, top + 46, Color::lightMagenta);
    screen.fillBox(shadow, Color::red);
    screen.fillBox(field, Color::black);
    // The outline lies one pixel past the field at the right and bottom: y = 96 in the first
    // frame, just under text row 6 (y 80 to 95).
    screen.drawBox(field.x1, field.y1, field.x2 + 1, field.y2 + 1, Color::green);
}

}  // namespace

void drawCounterFrames(Screen& screen) {
    drawCounterFrame(screen, 60, {45, 80, 222, 99}, {43, 78, 218, 95});
    drawCounterFrame(screen, 156, {83, 176, 175, 195}, {81, 174, 171, 191});
}

void drawWhatIfPanel(Screen& screen, Clock& clock) {
    screen.fillBox(258, 302, 635, 459, Color::black);
    screen.fillBox(261, 307, 612, 446, Color::cyan);
    // This field also covers text row 25 (y 384 to 399), so the per-capita line has to be printed
    // after it to show.
    screen.fillBox(264, 310, 609, 443, Color::black);
    screen.locate(27, 38);
    screen.print("What-if? Date = ");
    screen.printLine(clock.today());
}

void printDebtWithCents(Screen& screen, const DebtModel& model) {
    screen.locate(6, 8);
    ErrorPolicy::attempt([&] { screen.printUsing("$#,###,###,###,###.##", asDouble(model.runningDebt)); });
    screen.printLine();
}

void clearLowerArea(Screen& screen) {
    // The two boxes form an L below and to the left of the car panel, which starts at x = 250.
    screen.fillBox(0, 300, 635, 479, Color::black);
    screen.fillBox(0, 220, 249, 479, Color::black);
}

void clearGraphPanel(Screen& screen) {
    screen.fillBox(0, 220, 249, 460, Color::black);
    screen.fillBox(0, 430, 258, 460, Color::black);
}

}  // namespace klok::MainPanels
