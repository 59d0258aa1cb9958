#include "screens/homes_screen.h"

#include <string>
#include <string_view>

#include "model/error_policy.h"
#include "panels/main_panels.h"
#include "values/numeric.h"

namespace klok {

namespace {

// The winding line of homes, its arrowheads and fills.
constexpr int lineColor = Color::lightBlue;
constexpr double finalWaitSeconds = 25;

// The miles of homes made whole, through "#,###,###": past its nine positions it shows in
// the overflow form.
void printMiles(Screen& screen, const HomeFigures& homes) {
    ErrorPolicy::attempt([&] { screen.printUsing("#,###,###", asDouble(floorOf(homes.miles))); });
}

// The figures under the picture; the last line covers the what-if date.
void printLowerPanel(Screen& screen, const HomeFigures& homes) {
    screen.locate(21, 35);
    screen.printLine("The National Debt could have bought:");
    screen.locate(22, 36);
    screen.print(asDouble(homes.millionHomes));
    screen.printLine("Million homes (at $100,000.00 each)");
    screen.printAt(23, 37, "Or a line of homes extending:");
    screen.locate(24, 37);
    printMiles(screen, homes);
    screen.print(" miles, which equals");
    screen.locate(25, 38);
    screen.print(asInteger(homes.timesAroundEarth));
    screen.printLine("times around the earth.");
    screen.printAt(26, 37, "At 55 mph, it would take");
    screen.print(asDouble(homes.drivingDays));
    screen.printLine("days");
    screen.locate(27, 37);
    screen.printLine("to drive by all of these homes.");
}

// A filled triangle: a line from the tip, on to the two back corners, back to the tip, and a
// fill from a point inside.
void drawArrowhead(Screen& screen, int tipX, int tipY, int backX, int fillX) {
    screen.drawLine(tipX, tipY, backX, tipY + 4, lineColor);
    screen.lineTo(backX, tipY - 4, lineColor);
    screen.lineTo(tipX, tipY, lineColor);
    screen.floodFill(fillX, tipY, lineColor, lineColor);
}

// One of the four rings around the globe; its gap at the top is where it passes behind.
void drawRing(Screen& screen, int cy, double start, double end) {
    screen.drawArc(392, cy, 80, lineColor, {.start = start, .end = end, .aspect = 0.2});
}

// Any key ends the wait and goes no further; the wait counts across midnight.
Task<> waitForKeyOrTimeOut(Services& io) {
    float start = io.clock.seconds();
    std::string keyBuffer;
    while (io.secondsSince(start) < finalWaitSeconds && keyBuffer.empty()) {
        keyBuffer = io.keyboard.pollInWait();
        if (keyBuffer.empty())
            co_await io.sleep(Wake::forKeyOrAfter(finalWaitSeconds - io.secondsSince(start)));
    }
}

// A whole number from 0 to n - 1 from the next random draw, in single precision.
int randomBelow(Random& random, float n) { return static_cast<int>(floorOf(random.next() * n)); }

}  // namespace

Task<> HomesScreen::show(Services& io, Random& random, const DebtModel& model, HomeFigures& homes,
                         const ImageBlock& globe) {
    Screen& screen = io.screen;
    homes.workOut(model.runningDebt);

    screen.printAt(3, 35, std::string(39, ' '));  // the car title goes
    MainPanels::drawCarPanel(screen, model);
    MainPanels::drawWhatIfPanel(screen, io.clock);
    printLowerPanel(screen, homes);
    screen.locate(3, 35);
    screen.printLine("   National Debt in Home Equivalents    ");

    co_await drawSkyAndGlobe(io, random, globe);
    co_await io.pause(0.6);
    drawArrowhead(screen, 447, 121, 457, 455);  // pointing left, on the way out
    // From the lawn below the door, over the top and down the left to the globe's face.
    screen.drawArc(422, 154, 120, lineColor, {.start = 6.28, .end = 4.77, .aspect = 0.28});
    drawHouse(screen);
    co_await io.pause(0.3);

    drawRing(screen, 174, 2.05, 1.17);
    co_await io.pause(0.4);
    screen.locate(10, 34);
    screen.print(asInteger(homes.timesAroundEarth));
    screen.locate(11, 34);
    screen.printLine("Times");
    drawRing(screen, 178, 2.1, 1.14);
    co_await io.pause(0.4);
    drawRing(screen, 182, 2.12, 1.12);
    co_await io.pause(0.4);
    drawRing(screen, 186, 2.13, 1.1);
    co_await io.pause(0.4);

    drawArrowhead(screen, 447, 232, 437, 439);  // pointing right, on the way back
    // From the upper left of the globe, down and along the bottom, back towards the house.
    screen.drawArc(422, 199, 120, lineColor, {.start = 2.7, .end = 5.0, .aspect = 0.28});
    screen.locate(11, 64);
    screen.print(asDouble(homes.millionHomes));
    screen.print("Million");
    screen.locate(12, 67);
    screen.printLine("Homes");
    screen.locate(15, 57);
    printMiles(screen, homes);
    screen.print(" miles");

    co_await waitForKeyOrTimeOut(io);
}

Task<> HomesScreen::drawSkyAndGlobe(Services& io, Random& random, const ImageBlock& globe) {
    Screen& screen = io.screen;
    screen.fillBox(254, 59, 616, 295, Color::black);  // the panel's colour-3 frame stays

    // Five stars in seven are one pixel, one a two-pixel diagonal and one an L of three.
    for (int star = 0; star < 160; ++star) {
        int x = randomBelow(random, 361) + 254;
        int y = randomBelow(random, 236) + 59;
        screen.setPixel(x, y, Color::white);
        int k = randomBelow(random, 7) + 1;
        if (k == 3) screen.setPixel(x + 1, y + 1, Color::white);
        if (k == 5) {
            screen.setPixel(x + 1, y + 1, Color::white);
            screen.setPixel(x + 1, y, Color::white);
        }
    }

    // One pixel right and down every tenth of a second; the picture's black surround wipes
    // its previous edges and the stars it passes over.
    int globeX = 318;
    for (int globeY = 120; globeY <= 139; ++globeY) {
        ++globeX;
        screen.put(globeX, globeY, globe, PutAction::copy);
        co_await io.pause(0.1);
    }
    screen.put(339, 140, globe, PutAction::copy);
}

void HomesScreen::drawHouse(Screen& screen) {
    // The lawn: its fill runs through the start of the line of homes, which then seems to
    // leave from the front edge below the door.
    screen.drawLine(480, 155, 620, 155, Color::lightGreen);
    screen.lineTo(590, 130, Color::lightGreen);
    screen.lineTo(510, 130, Color::lightGreen);
    screen.lineTo(480, 155, Color::lightGreen);
    screen.floodFill(530, 140, Color::green, Color::lightGreen);

    screen.fillBox(510, 120, 600, 145, Color::white);     // wall
    screen.fillBox(510, 90, 600, 120, Color::lightGrey);  // roof
    screen.fillBox(505, 80, 510, 145, Color::red);        // chimney

    for (int left : {529, 572}) {  // the two dormers: gable, window frame, pane
        screen.drawLine(left, 103, left + 6, 97, Color::blue);
        screen.lineTo(left + 12, 103, Color::blue);
        screen.lineTo(left, 103, Color::blue);
        screen.floodFill(left + 6, 100, Color::white, Color::blue);
    }
    screen.fillBox(530, 103, 540, 115, Color::white);
    screen.fillBox(532, 105, 538, 113, Color::blue);
    screen.fillBox(573, 103, 583, 115, Color::white);
    screen.fillBox(575, 105, 581, 113, Color::blue);

    for (int left : {514, 557, 578}) {  // the three windows: shutter, pane, shutter
        screen.fillBox(left, 125, left + 3, 135, Color::lightGrey);
        screen.fillBox(left + 4, 125, left + 14, 135, Color::blue);
        screen.fillBox(left + 15, 125, left + 18, 135, Color::lightGrey);
    }

    screen.fillBox(540, 128, 549, 144, Color::lightGrey);  // door
    screen.fillBox(542, 130, 547, 135, Color::blue);       // door window
    screen.fillBox(538, 145, 551, 147, Color::red);        // step
}

}  // namespace klok
