#include "screens/menu_screen.h"

namespace klok {

namespace {

struct MenuLine {
    int row;
    int column;
    const char* text;
};

// The prompt line names H and U but not F, D and G; the closing key is the main screen's to
// act on, so every key works whatever the prompt says.
constexpr MenuLine menuLines[] = {
    {8, 32, "MENU"},
    {10, 25, "[B]ackground on KLOK93"},
    {11, 25, "[F]acts about the Debt"},
    {12, 25, "[D]ebt Graph in $Trillions"},
    {13, 25, "[P]ork Barrel spending"},
    {14, 25, "[R]egarding this program"},
    {15, 25, "[S]avings and Loan mess"},
    {16, 25, "[T]oggle - Homes or Autos"},
    {17, 25, "[G]DP - Debt as % of GDP"},
    {18, 25, "[C]hange date/What if?"},
    {19, 25, "[Q]uit - ends the program."},
    {20, 25, "Press B,H,P,R,S,T,U,C or Q"},
};

}  // namespace

std::string MenuScreen::show(Services& io) {
    Screen& screen = io.screen;

    // Laid over the running main screen, which is not cleared; the text keeps the colour the
    // main screen left.
    screen.fillBox(170, 100, 460, 340, Color::lightBlue);
    screen.fillBox(176, 106, 454, 334, Color::black);
    for (const MenuLine& line : menuLines) {
        screen.locate(line.row, line.column);
        screen.printLine(line.text);
    }

    std::string key = io.waitForKey();

    // A black hole until the main screen repaints its panels.
    screen.fillBox(170, 100, 460, 340, Color::black);
    return key;
}

}  // namespace klok
