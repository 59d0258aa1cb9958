#include "screens/background_screen.h"

#include <string_view>

#include "model/error_policy.h"
#include "values/numeric.h"

namespace klok {

namespace {

// Row 3 is exactly 80 characters: it leaves the cursor pending, so row 4 follows directly.
constexpr std::string_view sourceRows[] = {
    "                             BACKGROUND DATA",
    "",
    "Data on the National Debt and the Deficit was obtained from Office of Management",
    "and Budget and Dept. of the Treasury reports. From 1980 to 1993 the Debt has",
    "increased at an average of 12.8% per year. The conservative projection bars",
    "on the chart were constructed using this historical rate of growth.",
    "To construct a 'worst case' forecast (some would say the 'most likely case')",
    "I used a 16% annual growth in the Debt.",
    "",
    "To better understand the magnitude of the National Debt, if we express it in",
};

// The home figures stand as plain number text, whose blanks before and after the digits
// separate them from the words: two blanks before "times" on the line of miles.
void printHomeRows(Screen& screen, const HomeFigures& homes) {
    screen.print("homes valued at $100,000.00 each, it would be equivalent to");
    screen.print(asDouble(homes.millionHomes));
    screen.printLine("Million homes.");
    screen.printLine();
    screen.printLine("Imagine these homes on 100x100 ft. lots placed end to end. This line of");
    screen.print("homes would extend for ");
    ErrorPolicy::attempt([&] { screen.printUsing("#,###,###", asDouble(floorOf(homes.miles))); });
    screen.print(" miles, or");
    screen.print(asInteger(homes.timesAroundEarth));
    screen.printLine(" times around the earth.");
    screen.print("If you drove a car by these homes at 55 mph, it would take");
    screen.print(asDouble(homes.drivingDays));
    screen.printLine("days");
    screen.printLine("of non-stop driving to pass all the homes.");
}

}  // namespace

Task<> BackgroundScreen::show(Services& io, const DebtModel& model, HomeFigures& homes) {
    Screen& screen = io.screen;
    screen.clear();
    homes.workOut(model.runningDebt);

    for (std::string_view row : sourceRows) screen.printLine(row);
    printHomeRows(screen, homes);
    screen.printLine();
    screen.printLine("Press Enter to Continue");
    // Only the Enter matters; the number is refused until it is one, then dropped.
    co_await io.prompt.askNumber("");
}

}  // namespace klok
