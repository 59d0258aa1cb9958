// The debt expressed as homes of 100,000 dollars on 100-foot lots: million homes, miles of
// homes, times around the earth and days of driving past them at 55 miles an hour.
#pragma once

#include <cstdint>

namespace klok {

struct HomeFigures {
    double millionHomes = 0;
    double miles = 0;
    std::int16_t timesAroundEarth = 0;  // a 16-bit count: past 32,767 it keeps its value
    double drivingDays = 0;

    // Works the four figures out from the debt; a step that fails keeps its previous value.
    void workOut(double runningDebt);
};

}  // namespace klok
