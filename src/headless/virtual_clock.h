// The virtual time of the headless hosts: a start date and time of day and the hundredths that
// have passed since, counted on across midnight. Each idle step of such a host adds one.
#pragma once

#include "display/host.h"

namespace klok {

struct VirtualClock {
    VirtualClock() = default;
    explicit VirtualClock(LocalTime start) : start(start) {}

    LocalTime start;
    long long elapsed = 0;  // virtual hundredths since the start

    // The date and time of day `elapsed` hundredths after the start.
    LocalTime now() const { return start.plus(elapsed); }
};

}  // namespace klok
