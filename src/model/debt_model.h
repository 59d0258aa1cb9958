// The debt model: from the three DebtFigures, the date and the time of day, the running debt
// and everything derived from it. Computed afresh at every start of the main screen; between
// starts only runningDebt (and the car threshold) move. No I/O, no hidden state.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/debt_figures.h"

namespace klok {

struct DebtModel {
    static constexpr float population = 248709872.0f;
    static constexpr float daysPerMonth = 30.41666f;  // the single 30.41666030883789
    static constexpr float tickSeconds = 0.11f;       // the single 0.10999999940395355
    static constexpr long tickHundredths = 11;        // tickSeconds in the clock's hundredths

    std::int16_t monthsElapsed = 0;
    std::int16_t elapsedDays = 0;
    double annualDeficit = 0;
    double baseDebt = 0;
    double elapsedDebt = 0;
    double runningDebt = 0;
    double tickIncrement = 0;
    float perTaxpayer = 0;
    float perCapita = 0;
    double nextCarDebt = 0;

    // Every field from the figures, the date ("mm-dd-yyyy") and one clock reading. A step
    // that fails (a division by zero taxpayers, an overflow) leaves its field as it was.
    void computeFromDate(const DebtFigures& figures, std::string_view today, float seconds);

    // The dollars one car of the animation stands for.
    double carValue() const { return 9 * tickIncrement; }
    // The debt at which the next car comes, once a car has come at `debt`: nine ticks on.
    double nextCarDebtAfter(double debt) const { return carValue() + (-1) + debt; }
    // The growth of the debt in millions of dollars an hour.
    double millionPerHour() const;
    // The per-taxpayer figure of the tick: runningDebt / taxpayers, rounded down.
    static double perTaxpayerNow(double runningDebt, float taxpayers);

    struct YearFactors {
        std::int16_t monthsElapsed;
        double deficitFactor;
        double debtFactor;
    };
    // The month count and the two factors for month m of the year whose last two digits are y.
    static YearFactors yearFactors(int y, int m);
};

}  // namespace klok
