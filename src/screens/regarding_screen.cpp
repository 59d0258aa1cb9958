/*
 * Swaps the lower area of the main screen for a fixed notice, suspends until a key arrives, then
 * puts the what-if panel back, without redrawing the rest of the screen.
 */
#include "screens/regarding_screen.h"

#include "panels/main_panels.h"

namespace klok {

namespace {

constexpr const char* addressName = "T.Vane, 1417 Larkspur Lane";
constexpr const char* addressTown = "Millbrook Falls, VA 22999";

}  // namespace

Task<> RegardingScreen::show(Services& io) {
    Screen& screen = io.screen;
    MainPanels::clearLowerArea(screen);

    screen.locate(20, 4);
    screen.printLine("");
    screen.locate(22, 4);
    screen.printLine("Comments on the program are welcome.");
    screen.locate(23, 4);
    screen.printLine("Send comments to:");
    screen.locate(25, 10);
    screen.print(addressName);
    screen.locate(26, 10);
    screen.printLine(addressTown);
    screen.locate(29, 4);
    screen.print("Press any key to continue.");

    co_await io.waitForKey();  // any key, commands included, and it goes no further

    // Clear first, then draw: the notice's text must be gone before the panel returns to this
    // area.
    MainPanels::clearLowerArea(screen);
    MainPanels::drawWhatIfPanel(screen, io.clock);
}

}  // namespace klok
