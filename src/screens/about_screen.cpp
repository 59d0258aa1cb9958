#include "screens/about_screen.h"

#include <string_view>

#include "model/error_policy.h"
#include "screens/background_screen.h"

namespace klok {

namespace {

constexpr std::string_view upperRows[] = {
    "KLOK94(V1.0), written by T.Vane, January 1994",
    "This program increments the National Debt, for FY94, based on",
    "the FY94 estimated Deficit and historical rates of growth in the Debt. ",
};

constexpr std::string_view lowerRows[] = {
    "US Population in 1990 was 249 Million.",
    "Graph for FYs beyond 93 show conservative and worst case estimates.",
    "[T]oggle will switch between Autos and Homes graphics.",
    "",
    "The text in this program is dynamic, including the text you are now reading.",
    "This means that the dollar values in the text are automatically",
    "updated as the date changes. Try some 'What-if' changes to the date to",
    "see what I mean.",
    "",
    "IMPROVEMENTS IN THIS VERSION:",
    "",
    "KLOK94-1 is an improved version of KLOK93-5. It contains the latest FY94",
    "statistics on the National Debt and adds many new features over KLOK93-5.",
    "A new graph has been added which compares the Debt as a percentage of the",
    "Gross Domestic Product (GDP).",
    "Outyear projections (FY95-FY98) have been modified to reflect the lower",
    "deficits in FY93 and FY94.",
    "A What-if capability has been added so you may change the date and see",
    "the magnitude and rate of change in the Debt for the outyears.",
    "",
    "Press B for additional Background Information.",
};

// Row 4: the dollars one car of the animation stands for, live from the model. The taxpayer
// count on the same row is fixed text, whatever the data file holds.
void printAutomobileValue(Screen& screen, const DebtModel& model) {
    screen.print("Automobile value = ");
    ErrorPolicy::attempt([&] { screen.printUsing("$##,###.##", asDouble(model.carValue())); });
    screen.printLine(" each. # of Taxpayers = 112.5 Million.");
}

}  // namespace

Task<> AboutScreen::show(Services& io, const DebtModel& model, HomeFigures& homes) {
    Screen& screen = io.screen;
    screen.clear();
    for (std::string_view row : upperRows) screen.printLine(row);
    printAutomobileValue(screen, model);
    for (std::string_view row : lowerRows) screen.printLine(row);

    // The key is the page's own: only B leads on, and no key reaches the main screen.
    std::string key = co_await io.waitForKey();
    if (key == "B" || key == "b") co_await BackgroundScreen::show(io, model, homes);
}

}  // namespace klok
