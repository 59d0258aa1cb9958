#include "screens/menu_screen.h"

namespace klok {

namespace {

constexpr int titleRow = 8, titleColumn = 32;
constexpr int firstCommandRow = 10, textColumn = 25;

// The prompt line names H and U but not F, D and G; the closing key is the main screen's to
// act on, so every key works whatever the prompt says.
constexpr std::string_view promptLine = "Press B,H,P,R,S,T,U,C or Q";

}  // namespace

Task<std::string> MenuScreen::show(Services& io, std::span<const std::string_view> commandLines) {
    Screen& screen = io.screen;

    // Laid over the running main screen, which is not cleared; the text keeps the colour the
    // main screen left.
    screen.fillBox(170, 100, 460, 340, Color::lightBlue);
    screen.fillBox(176, 106, 454, 334, Color::black);
    screen.printLineAt(titleRow, titleColumn, "MENU");
    int row = firstCommandRow;
    for (std::string_view line : commandLines) screen.printLineAt(row++, textColumn, line);
    screen.printLineAt(row, textColumn, promptLine);

    std::string key = co_await io.waitForKey();

    // A black hole until the main screen repaints its panels.
    screen.fillBox(170, 100, 460, 340, Color::black);
    co_return key;
}

}  // namespace klok
