// The time of the window and terminal hosts: a monotonic clock anchored at the local date and
// time when the program starts (or at a hidden start setting, see system_time.cpp). The
// seconds wrap to 0 at midnight and the date moves on, but a daylight-saving change or an
// adjustment of the machine's clock never makes a wait last an hour or end at once.
#pragma once

#include <chrono>

#include "display/host.h"

namespace klok {

class SystemTime {
public:
    SystemTime();
    LocalTime now() const;

private:
    std::chrono::steady_clock::time_point anchor_;
    long anchorDays_ = 0;        // days since 1970-01-01 of the local date at the anchor
    long anchorHundredths_ = 0;  // local time of day at the anchor
};

}  // namespace klok
