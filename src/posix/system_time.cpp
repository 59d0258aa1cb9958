#include "posix/system_time.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <optional>
#include <string>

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

}  // namespace

// The local date, second of the day and zone offset of the second last read, and TZ as it was
// then (null: unset).
struct SecondRead {
    std::time_t second = -1;
    bool zoneSet = false;
    std::string zone;
    CivilDate date;
    long long daySeconds = 0;
    long utcOffsetSeconds = 0;
    bool sameZone(const char* tz) const { return tz ? zoneSet && zone == tz : !zoneSet; }
};

WallReading SystemTime::localWallClock() {
    auto wall = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
    // The calendar and the zone are looked up once a second, and again at once when TZ
    // changes: within a second only the microseconds move.
    thread_local SecondRead last;
    const char* tz = std::getenv("TZ");
    if (seconds != last.second || !last.sameZone(tz)) {
        std::tm local{};
        // localtime_r alone keeps the zone the process first read; tzset looks again (a stat of
        // /etc/localtime, read anew only when it changed, or TZ as it is now).
        tzset();
        localtime_r(&seconds, &local);
        last.second = seconds;
        last.zoneSet = tz != nullptr;
        last.zone = tz ? tz : "";
        last.date = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
        last.daySeconds = local.tm_hour * 3600LL + local.tm_min * 60LL + std::min(local.tm_sec, 59);
        last.utcOffsetSeconds = local.tm_gmtoff;
    }
    auto sinceSecond = std::chrono::duration_cast<std::chrono::microseconds>(
                           wall - std::chrono::system_clock::from_time_t(seconds))
                           .count();
    if (sinceSecond < 0) sinceSecond = 0;
    if (sinceSecond > 999999) sinceSecond = 999999;
    return {last.date, last.daySeconds * 1000000 + sinceSecond, last.utcOffsetSeconds};
}

SystemTime::SystemTime() : SystemTime(localWallClock) {}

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
    LocalTime local = toHundredth(wall).plus(floorDivision(into, microsecondsPerHundredth));
    return {local, local.hundredthsSince1970() - wall.utcOffsetSeconds * 100LL};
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
