/*
 * Derives four figures from the debt; the last two read miles, so its step comes first.
 */
#include "model/home_figures.h"

#include "model/error_policy.h"
#include "values/numeric.h"

namespace klok {

void HomeFigures::workOut(double runningDebt) {
    constexpr std::int16_t milesAroundEarth = 24830;
    ErrorPolicy::attempt([&] { millionHomes = floorOf(divide(runningDebt, 100000000000.0)); });
    // 100 feet per 100,000 dollars makes 5,280,000 dollars a mile.
    ErrorPolicy::attempt([&] { miles = divide(runningDebt, 5280000.0); });
    ErrorPolicy::attempt([&] { timesAroundEarth = toInt16(floorOf(divide(miles, milesAroundEarth))); });
    ErrorPolicy::attempt([&] { drivingDays = floorOf(divide(miles, 1320.0)); });
}

}  // namespace klok
