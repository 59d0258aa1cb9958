// The clock of the window and terminal hosts: the machine's local date and time of day, read
// anew at every reading, so that after an adjustment of the machine's clock or a suspend the
// next reading is the time it is, and after a daylight-saving change or a change of the
// machine's time zone the first reading of the next second. (The hosts' sleeps are measured on the
// monotonic clock; only readings follow the wall clock.) A hidden start setting (see
// system_time.cpp) shifts every reading by a fixed amount, so that the clock starts at a given
// date and time and runs on in real time from there.
#pragma once

#include <chrono>
#include <functional>

#include "machine/clock.h"
#include "machine/host.h"

namespace klok {

// One reading of a wall clock: the local date and the time of day in microseconds, and how far
// the zone it was read in is ahead of universal time.
struct WallReading {
    CivilDate date;
    long long microseconds = 0;  // 0 .. 86399999999
    long utcOffsetSeconds = 0;
};

// A reading to the hundredth with the same moment counted the same way in every zone: the
// local time less the zone's offset, in hundredths since 1970. It runs on through a
// daylight-saving change or a change of zone, and goes back only when the machine's clock does.
struct ZonedTime {
    LocalTime local;
    long long universalHundredths = 0;
};

class SystemTime {
public:
    using WallClock = std::function<WallReading()>;

    // The machine's local clock, shifted by the hidden start setting when it is set.
    SystemTime();
    // The same over another wall clock, for tests: one that jumps as a machine's clock may.
    explicit SystemTime(WallClock wall);

    // The wall clock's date and time of day now, to the hundredth.
    LocalTime now() const;
    // The same with its universal count.
    ZonedTime zonedNow() const;
    // How long until now() shows its next hundredth (up to 10 ms).
    std::chrono::microseconds untilNextHundredth() const;
    // The same in whole milliseconds, rounded up (1 to 10): the hosts' sleep for idle().
    int millisecondsToNextHundredth() const;
    // The sleep until now() has moved on by `hundredths` (at least one): to the next hundredth,
    // then whole hundredths, so that a wait ends in the hundredth its deadline falls in.
    int millisecondsFor(long hundredths) const;

    // The machine's local date and time now, in the zone the machine has now: a changed
    // /etc/localtime or TZ is taken at the next reading. (A SystemTime of the machine's clock
    // looks at the zone once a second, when the second changes.)
    static WallReading localWallClock();

private:
    // The local date a wall date comes to, `days` on by the start setting's shift, and its day
    // number since 1970: the last one read, kept since a host reads the clock several times a
    // tick and the date changes once a day.
    struct ShiftedDay {
        bool known = false;
        CivilDate wallDate;
        long long days = 0;
        CivilDate date;
        long dayNumber = 0;
    };

    WallClock wall_;
    long long offsetMicroseconds_ = 0;  // the start setting's shift from the wall clock
    mutable ShiftedDay shiftedDay_;
};

}  // namespace klok
