// The browser's clock: the local date and time of day as the page's Date tells them. Date holds
// milliseconds in a double, good far beyond 2099, and knows the browser's time zone; the C
// library's clock in the browser build counts seconds in 32 bits and breaks in January 2038, so
// the browser host never reads the time through it.
#pragma once

#include "posix/system_time.h"

namespace klok {

// The browser's local date and time now, to the millisecond.
WallReading browserLocalWallClock();

}  // namespace klok
