#include "posix/system_time.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <optional>
#include <string>

#include "values/civil_date.h"
#include "values/local_time_text.h"

namespace klok {

namespace {

constexpr long long microsecondsPerHundredth = 10000;

// The reading to the hundredth (the microseconds cut, not rounded: a hundredth shows once it
// has begun).
LocalTime toHundredth(const WallReading& wall) {
    return {wall.date, static_cast<long>(wall.microseconds / microsecondsPerHundredth)};
}

long long floorDivision(long long value, long long by) { return value / by - (value % by < 0 ? 1 : 0); }

// The setting KLOK94_START="MM-DD-YYYY HH:MM:SS.hh" starts the clock at that date and
// time instead of the machine's, and it runs on in real time from there: the end-to-end test
// of the window uses it to show the page a headless script with the same clock line shows.
std::optional<LocalTime> startSetting() {
    const char* start = std::getenv("KLOK94_START");
    if (!start || !*start) return std::nullopt;
    LocalTime time;
    std::string problem = localTimeProblem(start, "KLOK94_START", time);
    if (problem.empty()) return time;
    std::fprintf(stderr, "klok94: %s; the local time is used\n", problem.c_str());
    return std::nullopt;
}

// The local date, second of the day and zone offset of one second of the wall clock.
struct SecondRead {
    std::time_t second = -1;
    CivilDate date;
    long long daySeconds = 0;
    long utcOffsetSeconds = 0;
};

// The second `seconds` in the zone the machine has now: tzset looks at the zone again (a stat
// of /etc/localtime, read anew only when it changed, or TZ as it is now); localtime_r alone
// would keep the zone the process first read.
SecondRead readSecond(std::time_t seconds) {
    std::tm local{};
    tzset();
    localtime_r(&seconds, &local);
    SecondRead read;
    read.second = seconds;
    read.date = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    read.daySeconds = local.tm_hour * 3600LL + local.tm_min * 60LL + std::min(local.tm_sec, 59);
    read.utcOffsetSeconds = local.tm_gmtoff;
    return read;
}

WallReading readingAt(std::chrono::system_clock::time_point wall, const SecondRead& second) {
    auto sinceSecond = std::chrono::duration_cast<std::chrono::microseconds>(
                           wall - std::chrono::system_clock::from_time_t(second.second))
                           .count();
    sinceSecond = std::clamp<long long>(sinceSecond, 0, 999999);
    return {second.date, second.daySeconds * 1000000 + sinceSecond, second.utcOffsetSeconds};
}

// The machine's wall clock as a running host reads it, several times a tick: the calendar and
// the zone are looked up once a second, when the second changes; within a second only the
// microseconds move. A changed zone (/etc/localtime, TZ) is taken within a second.
class MachineWallClock {
public:
    WallReading operator()() {
        auto wall = std::chrono::system_clock::now();
        std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
        if (seconds != last_.second) last_ = readSecond(seconds);
        return readingAt(wall, last_);
    }

private:
    SecondRead last_;
};

}  // namespace

WallReading SystemTime::localWallClock() {
    auto wall = std::chrono::system_clock::now();
    return readingAt(wall, readSecond(std::chrono::system_clock::to_time_t(wall)));
}

SystemTime::SystemTime() : SystemTime(MachineWallClock{}) {}

SystemTime::SystemTime(WallClock wall) : wall_(std::move(wall)) {
    if (auto start = startSetting()) {
        // Kept to the microsecond: a start shifted by whole hundredths of the wall clock would
        // show the next hundredth as soon as the wall clock passed one, at once as often as not.
        WallReading wall = wall_();
        offsetMicroseconds_ = start->hundredthsSince1970() * microsecondsPerHundredth -
                              (toHundredth(wall).hundredthsSince1970() * microsecondsPerHundredth +
                               wall.microseconds % microsecondsPerHundredth);
    }
}

LocalTime SystemTime::now() const { return zonedNow().local; }

ZonedTime SystemTime::zonedNow() const {
    WallReading wall = wall_();
    long long into = wall.microseconds % microsecondsPerHundredth + offsetMicroseconds_;
    long long total =
        wall.microseconds / microsecondsPerHundredth + floorDivision(into, microsecondsPerHundredth);
    long long days = floorDivision(total, LocalTime::hundredthsPerDay);
    // The date the start setting's shift gives, and its day number, worked out once a day.
    if (!(wall.date == shiftedDay_.wallDate) || days != shiftedDay_.days || !shiftedDay_.known) {
        long dayNumber = daysFromCivil(wall.date) + static_cast<long>(days);
        shiftedDay_ = {true, wall.date, days, civilFromDays(dayNumber), dayNumber};
    }
    LocalTime local{shiftedDay_.date, static_cast<long>(total - days * LocalTime::hundredthsPerDay)};
    long long sinceEpoch =
        static_cast<long long>(shiftedDay_.dayNumber) * LocalTime::hundredthsPerDay + local.hundredths;
    return {local, sinceEpoch - wall.utcOffsetSeconds * 100LL};
}

std::chrono::microseconds SystemTime::untilNextHundredth() const {
    long long into = wall_().microseconds % microsecondsPerHundredth + offsetMicroseconds_;
    into = into - floorDivision(into, microsecondsPerHundredth) * microsecondsPerHundredth;
    return std::chrono::microseconds(microsecondsPerHundredth - into);
}

int SystemTime::millisecondsToNextHundredth() const {
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(untilNextHundredth()).count();
    return static_cast<int>(std::clamp<decltype(wait)>(wait, 1, 10));
}

int SystemTime::millisecondsFor(long hundredths) const {
    return millisecondsToNextHundredth() + static_cast<int>(std::max(hundredths, 1L) - 1) * 10;
}

}  // namespace klok
