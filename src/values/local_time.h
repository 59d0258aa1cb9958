// The local date and time of day, to the hundredth of a second: what a host's clock reads
// (Host::now), what the headless script's clock line and the hidden start setting give, and
// what the clock turns into the program's seconds and date.
#pragma once

#include "values/civil_date.h"

namespace klok {

struct LocalTime {
    static constexpr long hundredthsPerDay = 8640000;

    CivilDate date;
    long hundredths = 0;  // since midnight: 0 .. 8639999

    // The local time `hundredths` later (earlier when negative), the date moved across as many
    // midnights as that takes.
    LocalTime plus(long long hundredths) const;
    // Hundredths since 1970-01-01 00:00 of this date and time of day, read as a count that no
    // time zone moves: the distance between two local times is the difference of theirs.
    long long hundredthsSince1970() const;
    bool operator==(const LocalTime&) const = default;
};

}  // namespace klok
