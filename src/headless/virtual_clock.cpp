/*
 * Holds the start as a day number, so crossing midnight is plain division: 8,639,999 hundredths
 * plus one elapsed gives the next date at 0.
 */
#include "headless/virtual_clock.h"

#include "display/civil_date.h"

namespace klok {

namespace {

constexpr long long hundredthsPerDay = 8640000;

}  // namespace

VirtualClock::VirtualClock(LocalTime start)
    : startDays(daysFromCivil(start.date)), startHundredths(start.hundredths) {}

LocalTime VirtualClock::now() const {
    long long total = startHundredths + elapsed;
    CivilDate date = civilFromDays(startDays + static_cast<long>(total / hundredthsPerDay));
    return {date, static_cast<long>(total % hundredthsPerDay)};
}

}  // namespace klok
