#include "model/debt_model.h"

#include <string>

#include "model/error_policy.h"
#include "values/numeric.h"

namespace klok {

namespace {

// The whole value of the number a date field begins with (0 for none).
int valueOf(std::string_view text) { return toInt32(floorOf(leadingValue(text))); }

// The factors are singles carried in double precision.
constexpr double single(float f) { return static_cast<double>(f); }

}  // namespace

DebtModel::YearFactors DebtModel::yearFactors(int y, int m) {
    auto months = [](int n) { return toInt16(n); };
    switch (y) {
        case 93:
            return {months(m > 9 ? m - 10 : m), 1.0, 1.0};
        case 94:
            return {months(m + 2), 1.0, 1.0};
        case 95:
            return {months(m + 14), single(1.128f), 1.0};
        case 96:
            return {months(m + 26), single(1.256f), single(1.128f)};
        case 97:
            return {months(m + 38), single(1.384f), single(1.256f)};
        case 98:
            return {months(m + 50), single(1.522f), single(1.384f)};
        case 99:
            return {months(m + 62), single(1.65f), single(1.522f)};
        default:
            return {months(m), 1.0, 1.0};
    }
}

void DebtModel::computeFromDate(const DebtFigures& figures, std::string_view today, float seconds) {
    // 1. month, year (last two characters) and day of the date text
    int m = valueOf(today.substr(0, 2));
    int y = valueOf(today.size() >= 2 ? today.substr(today.size() - 2) : today);
    int n = valueOf(today.size() > 3 ? today.substr(3, 2) : std::string_view{});
    // 2. months elapsed and the factors of the year
    YearFactors factors{0, 1.0, 1.0};
    ErrorPolicy::attempt([&] {
        factors = yearFactors(y, m);
        monthsElapsed = factors.monthsElapsed;
    });
    // 3.
    ErrorPolicy::attempt([&] { annualDeficit = checkedDouble(figures.deficit * factors.deficitFactor); });
    ErrorPolicy::attempt([&] { baseDebt = checkedDouble(figures.debtAtYearStart * factors.debtFactor); });
    // 4. the day of the month counts whole; halves round to even
    ErrorPolicy::attempt([&] {
        float days = static_cast<float>(n) + static_cast<float>(monthsElapsed) * daysPerMonth;
        elapsedDays = toInt16(days);
    });
    // 5.-6. one clock reading; the day count in seconds is a 32-bit product
    double t = seconds;
    ErrorPolicy::attempt([&] {
        std::int32_t daySeconds = static_cast<std::int32_t>(elapsedDays) * 86400;
        elapsedDebt = checkedDouble((t + daySeconds) * annualDeficit / 31536000.0);
    });
    // 7.-9.
    ErrorPolicy::attempt([&] { runningDebt = checkedDouble(baseDebt + elapsedDebt); });
    ErrorPolicy::attempt([&] { nextCarDebt = checkedDouble(runningDebt + 15000.0); });
    ErrorPolicy::attempt(
        [&] { tickIncrement = checkedDouble(annualDeficit / 31536000.0 * single(tickSeconds)); });
    // 10.-11.
    ErrorPolicy::attempt([&] { perTaxpayer = toSingle(divide(runningDebt, figures.taxpayers)); });
    ErrorPolicy::attempt([&] { perCapita = toSingle(divide(runningDebt, population)); });
}

double DebtModel::millionPerHour() const { return divide(annualDeficit, 8760000000.0); }

double DebtModel::perTaxpayerNow(double runningDebt, float taxpayers) {
    return floorOf(divide(runningDebt, taxpayers));
}

}  // namespace klok
