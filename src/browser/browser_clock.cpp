#include "browser/browser_clock.h"

#include <emscripten.h>

// clang-format off

// The local date and time of day now: `fields` receives the year, the month (1-12), the day of
// the month and the milliseconds since local midnight.
EM_JS(void, klok_read_local_clock, (int* fields), {
    const now = new Date();
    const at = fields >> 2;
    HEAP32[at] = now.getFullYear();
    HEAP32[at + 1] = now.getMonth() + 1;
    HEAP32[at + 2] = now.getDate();
    HEAP32[at + 3] = ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});
// clang-format on

namespace klok {

WallReading browserLocalWallClock() {
    int fields[4] = {};
    klok_read_local_clock(fields);
    return {{fields[0], fields[1], fields[2]}, fields[3] * 1000LL};
}

}  // namespace klok
