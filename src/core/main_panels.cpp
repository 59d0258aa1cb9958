/*
 * Paints the main screen's panels from fixed pixel boxes, back to front, so that what a smaller
 * box leaves uncovered of the one before becomes its border. Text goes on top, placed by character
 * row and column, so the order of calls matters where boxes and text share an area.
 */
#include "core/main_panels.h"

#include "core/error_policy.h"

namespace klok::MainScreen {

void printCapitaLine(Screen& screen, const DebtModel& model) {
    screen.locate(25, 38);
    screen.print("Debt Burden per Capita = ");
    ErrorPolicy::attempt([&] { screen.printUsing("$##,###", asSingle(model.perCapita)); });
    screen.printLine();
}

void drawCarPanel(Screen& screen, const DebtModel& model) {
    screen.fillBox(250, 55, 620, 300, 3);
    screen.fillBox(254, 59, 616, 295, 8);
    screen.setColor(14);
    printCapitaLine(screen, model);
}

namespace {

struct Box {
    int x1, y1, x2, y2;
};

// A counter's frame: light blue, magenta, a red shadow, the black field and its green outline.
void drawCounterFrame(Screen& screen, int top, Box shadow, Box field) {
    screen.fillBox(24, top, 237, top + 56, 9);
    screen.fillBox(34, top + 10, 227, top + 46, 13);
    screen.fillBox(shadow.x1, shadow.y1, shadow.x2, shadow.y2, 4);
    screen.fillBox(field.x1, field.y1, field.x2, field.y2, 0);
    // The outline's far corner lies one pixel beyond the field: (219, 96) for the first counter,
    // inside the shadow's (222, 99), so red still shows to the right and below.
    screen.drawBox(field.x1, field.y1, field.x2 + 1, field.y2 + 1, 2);
}

}  // namespace

void drawCounterFrames(Screen& screen) {
    drawCounterFrame(screen, 60, {45, 80, 222, 99}, {43, 78, 218, 95});
    drawCounterFrame(screen, 156, {83, 176, 175, 195}, {81, 174, 171, 191});
}

void drawWhatIfPanel(Screen& screen, Clock& clock) {
    // This box covers text row 25 (pixel rows 384 to 399), so the per-capita line has to be
    // printed after the panel.
    screen.fillBox(258, 302, 635, 459, 0);
    screen.fillBox(261, 307, 612, 446, 3);
    screen.fillBox(264, 310, 609, 443, 0);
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
    screen.fillBox(0, 300, 635, 479, 0);
    // Stops one column short of the car panel's left edge at 250.
    screen.fillBox(0, 220, 249, 479, 0);
}

void clearGraphPanel(Screen& screen) {
    screen.fillBox(0, 220, 249, 460, 0);
    screen.fillBox(0, 430, 258, 460, 0);
}

}  // namespace klok::MainScreen
