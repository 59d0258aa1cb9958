#include "platform/system_time.h"

#include <ctime>

#include "display/clock.h"

namespace klok {

SystemTime::SystemTime() {
    auto wall = std::chrono::system_clock::now();
    anchor_ = std::chrono::steady_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto sinceSecond = wall - std::chrono::system_clock::from_time_t(seconds);
    long hundredths = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10);
    if (hundredths < 0) hundredths = 0;
    if (hundredths > 99) hundredths = 99;
    anchorDays_ = daysFromCivil({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
    anchorHundredths_ = (local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec) * 100L + hundredths;
}

LocalTime SystemTime::now() const {
    auto elapsed = std::chrono::steady_clock::now() - anchor_;
    long long total = anchorHundredths_ +
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10;
    long days = anchorDays_ + static_cast<long>(total / 8640000);
    CivilDate date = civilFromDays(days);
    return {date.year, date.month, date.day, static_cast<long>(total % 8640000)};
}

}  // namespace klok
