#include "values/local_time.h"

namespace klok {

LocalTime LocalTime::plus(long long more) const {
    long long total = hundredths + more;
    long long days = total / hundredthsPerDay;
    long long rest = total % hundredthsPerDay;
    if (rest < 0) {  // before midnight of the day it started on
        rest += hundredthsPerDay;
        --days;
    }
    if (days == 0) return {date, static_cast<long>(rest)};  // the same day: no calendar to work out
    return {civilFromDays(daysFromCivil(date) + static_cast<long>(days)), static_cast<long>(rest)};
}

long long LocalTime::hundredthsSince1970() const {
    return static_cast<long long>(daysFromCivil(date)) * hundredthsPerDay + hundredths;
}

}  // namespace klok
