// The virtual time of the headless hosts: a start date and time of day and the hundredths that
// have passed since, counted on across midnight. Such a host moves it straight to each wake.
#pragma once

#include <algorithm>
#include <cmath>

#include "machine/host.h"

namespace klok {

struct VirtualClock {
    VirtualClock() = default;
    explicit VirtualClock(LocalTime start) : start(start) {}

    LocalTime start;
    long long elapsed = 0;  // virtual hundredths since the start

    // The date and time of day `elapsed` hundredths after the start.
    LocalTime now() const { return start.plus(elapsed); }

    // The hundredths to let pass for a wake `seconds` away (at least one). The program
    // measures its waits on clock readings, singles good to 0.0039 s each, so a wait it puts
    // at `seconds` may be over up to 0.78 hundredths sooner: the clock lands that much before
    // it, never past the first hundredth at which the wait is over, and a program that finds
    // a little of its wait left sleeps the rest, a hundredth at a time.
    static long long hundredthsToWake(double seconds) {
        return std::max(1LL, static_cast<long long>(std::ceil(seconds * 100 - 0.8)));
    }
};

}  // namespace klok
