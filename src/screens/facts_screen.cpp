#include "screens/facts_screen.h"

#include <string_view>

#include "model/error_policy.h"
#include "values/numeric.h"

namespace klok {

namespace {

// One rate of growth: the deficit divided down to its unit, its template and its label. The
// label's leading blanks are what separate the number from the word.
struct Rate {
    double divisor;
    std::string_view templateText;
    std::string_view label;
};

constexpr Rate rates[] = {
    {1000000000.0, "$####", "  Billion per Year"},   {12000000000.0, "$###", "   Billion per Month"},
    {52000000000.0, "$##", "    Billion per Week"},  // 52 weeks, not 365 / 7
    {365000000000.0, "$##.#", "  Billion per Day"},  {8760000000.0, "$###", "   Million per Hour"},
    {525600000.0, "$####", "  Thousand per Minute"}, {31536000000.0, "$###", "   Thousand per Second"},
};

// Dollars a year per 1,000 dollars of debt: twelve level monthly payments of 8.99 on a
// 15-year loan at 7%. The factor is held in single precision; the total is 15 years of it.
constexpr double yearlyPaymentFactor = static_cast<double>(107.88f);
constexpr double totalPaymentFactor = 1618.1999588012695;

void printFigure(Screen& screen, std::string_view templateText, double value, std::string_view label) {
    // A figure out of range is never written as infinity: the step is abandoned.
    ErrorPolicy::attempt([&] { screen.printUsing(templateText, asDouble(checkedDouble(value))); });
    screen.printLine(label);
}

}  // namespace

Task<> FactsScreen::show(Services& io, const DebtModel& model) {
    Screen& screen = io.screen;
    screen.clear();

    screen.printLine("Some Interesting Facts about the National Debt.");
    screen.printLine();
    screen.printLine("The National Debt is increasing at the rate of:");
    for (const Rate& rate : rates)
        printFigure(screen, rate.templateText, model.annualDeficit / rate.divisor, rate.label);
    screen.printLine();
    screen.printLine("When the Government announces that it is reducing the Deficit it does not");
    screen.printLine("mean that the Debt is being reduced. The only way the Debt can be reduced");
    screen.printLine("is for the Government to spend less money than it is taking in.");
    screen.printLine();
    screen.printLine("If we decide to leave to future generations a debt free government");
    screen.printLine("here's what it would take.");
    screen.printLine();
    screen.printLine("Paying off the Debt in 15 years (principal and interest) at 7% interest.");
    // The debt is multiplied by the factor first and the product then divided: in floating
    // point the other order gives a result a bit apart, which a figure on a rounding boundary
    // would show.
    screen.print("It would cost ");
    printFigure(screen, "$####", model.runningDebt * yearlyPaymentFactor / 1e12,
                " Billion Dollars per Year.");
    screen.print("For a total payoff of ");
    printFigure(screen, "$##", model.runningDebt * totalPaymentFactor / 1e15, " Trillion Dollars.");

    co_await io.prompt.askNumber("Press Enter");
    screen.clear();
}

}  // namespace klok
