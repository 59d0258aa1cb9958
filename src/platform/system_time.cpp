#include "platform/system_time.h"

#include <cstdlib>
#include <ctime>
#include <iostream>

#include "display/clock.h"
#include "platform/headless_script.h"

namespace klok {

namespace {

// The machine's local date and time of day now.
LocalTime localNow() {
    auto wall = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto sinceSecond = wall - std::chrono::system_clock::from_time_t(seconds);
    long hundredths = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10);
    if (hundredths < 0) hundredths = 0;
    if (hundredths > 99) hundredths = 99;
    return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
            (local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec) * 100L + hundredths};
}

// The hidden setting KLOK94_START="MM-DD-YYYY HH:MM:SS.hh" starts the clock at that date and
// time instead of the machine's, and it runs on in real time from there: the end-to-end test
// of the window uses it to show the page a headless script with the same clock line shows.
LocalTime startingTime() {
    const char* start = std::getenv("KLOK94_START");
    if (!start || !*start) return localNow();
    LocalTime time;
    if (HeadlessScript::parseClock(start, time)) return time;
    std::cerr << "klok94: KLOK94_START wants MM-DD-YYYY HH:MM:SS.hh; the local time is used\n";
    return localNow();
}

}  // namespace

SystemTime::SystemTime() {
    LocalTime start = startingTime();
    anchor_ = std::chrono::steady_clock::now();
    anchorDays_ = daysFromCivil(start.date);
    anchorHundredths_ = start.hundredths;
}

LocalTime SystemTime::now() const {
    auto elapsed = std::chrono::steady_clock::now() - anchor_;
    long long total = anchorHundredths_ +
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10;
    long days = anchorDays_ + static_cast<long>(total / 8640000);
    CivilDate date = civilFromDays(days);
    return {date, static_cast<long>(total % 8640000)};
}

}  // namespace klok
