// The real hosts' clock: the machine's local time, or the start a hidden setting names.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "posix/system_time.h"
#include "values/local_time_text.h"

namespace klok {
namespace {

// Sets KLOK94_START for the life of the object and takes it away again.
struct StartSetting {
    explicit StartSetting(const char* value) { setenv("KLOK94_START", value, 1); }
    ~StartSetting() { unsetenv("KLOK94_START"); }
};

bool isToday(const LocalTime& time) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return time.date == CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

TEST(SystemTime, StartsAtTheHiddenSettingAndRunsOnFromThere) {
    StartSetting start("02-29-1996 12:34:56.78");
    LocalTime now = SystemTime().now();
    EXPECT_EQ(now.date.year, 1996);
    EXPECT_EQ(now.date.month, 2);
    EXPECT_EQ(now.date.day, 29);
    long anchor = ((12 * 60L + 34) * 60 + 56) * 100 + 78;
    EXPECT_GE(now.hundredths, anchor);
    EXPECT_LT(now.hundredths, anchor + 500);  // a slow machine still reads it within seconds
}

// The start is kept to the microsecond: a wall clock that passes a hundredth between the
// start and the first reading (2 µs later) still reads the start; one 10 ms on reads the next
// hundredth, and the wait for it is measured from the start, not from the wall clock's phase.
TEST(SystemTime, TheStartHoldsUntilAHundredthHasReallyPassed) {
    StartSetting start("09-01-1998 23:15:00.00");
    long long at = 12LL * 3600 * 1000000 + 9999;  // 12:00:00.009999
    SystemTime time([&at] { return WallReading{{2027, 1, 4}, at, 0}; });
    long anchor = (23 * 60L + 15) * 60 * 100;
    at += 2;
    EXPECT_EQ(time.now().date, (CivilDate{1998, 9, 1}));
    EXPECT_EQ(time.now().hundredths, anchor);
    EXPECT_EQ(time.untilNextHundredth().count(), 9998);
    at += 9998;
    EXPECT_EQ(time.now().hundredths, anchor + 1);
    EXPECT_EQ(time.untilNextHundredth().count(), 10000);
}

TEST(SystemTime, AStartItCannotReadLeavesTheLocalTime) {
    // An impossible date, a time past the day, the wrong shape, nothing at all.
    for (const char* value :
         {"02-29-1995 12:00:00.00", "01-15-1994 24:00:00.00", "1-15-1994 12:00:00.00", ""}) {
        StartSetting start(value);
        LocalTime now = SystemTime().now();
        // Around midnight the date may move on between the two readings.
        if (!isToday(now)) {
            EXPECT_TRUE(isToday(SystemTime().now())) << value;
        }
    }
}

// TZ changed under a running process (as a program that sets it for itself does): the next
// reading is in the new zone, and its universal count is the same moment.
TEST(SystemTime, EveryReadingIsInTheZoneOfTheMoment) {
    const char* before = std::getenv("TZ");
    std::string kept = before ? before : "";
    struct Zone {
        const char* tz;
        long offsetSeconds;
    };
    const Zone zones[] = {{"UTC0", 0}, {"JST-9", 9 * 3600}, {"EST5", -5 * 3600}, {"UTC0", 0}};
    for (const Zone& zone : zones) {
        setenv("TZ", zone.tz, 1);
        WallReading wall = SystemTime::localWallClock();
        EXPECT_EQ(wall.utcOffsetSeconds, zone.offsetSeconds) << zone.tz;
        ZonedTime zoned = SystemTime().zonedNow();
        long long localHundredths =
            daysFromCivil(zoned.local.date) * static_cast<long long>(LocalTime::hundredthsPerDay) +
            zoned.local.hundredths;
        long long universalNow = std::time(nullptr) * 100LL;
        EXPECT_EQ(localHundredths - zoned.universalHundredths, zone.offsetSeconds * 100LL) << zone.tz;
        EXPECT_LE(std::llabs(zoned.universalHundredths - universalNow), 200) << zone.tz;
    }
    if (before) {
        setenv("TZ", kept.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

// A host keeps one SystemTime for its whole run and reads it several times a tick: across a
// midnight, a clock set back a day, a jump of years and back, with and without a start, every
// reading is the wall clock's moment moved by the start's shift, date and universal count alike.
TEST(SystemTime, AKeptClockFollowsTheWallClockAcrossDays) {
    struct Moment {
        CivilDate date;
        long long microseconds;
    };
    const Moment moments[] = {
        {{2027, 1, 4}, 86399990000},  // 23:59:59.99
        {{2027, 1, 4}, 86399999999},  // the last microsecond of the day
        {{2027, 1, 5}, 0},            // midnight
        {{2027, 1, 5}, 5000},
        {{2027, 1, 4}, 43200000000},  // set back a day
        {{2038, 1, 19}, 11647000000},
        {{1999, 12, 31}, 86399995000},
        {{2000, 1, 1}, 1},
        {{2027, 1, 4}, 43200000000},
    };
    for (const char* start : {"", "01-15-1994 12:00:00.00", "12-31-2099 23:59:59.99"}) {
        StartSetting setting(start);
        Moment now = moments[0];
        SystemTime kept([&now] { return WallReading{now.date, now.microseconds, 3600}; });
        // The start's shift, in whole hundredths since the first moment falls on one.
        LocalTime first{moments[0].date, static_cast<long>(moments[0].microseconds / 10000)};
        long long shift = 0;
        LocalTime startTime;
        if (*start && localTimeProblem(start, "start", startTime).empty())
            shift = startTime.hundredthsSince1970() - first.hundredthsSince1970();
        for (const Moment& moment : moments) {
            now = moment;
            ZonedTime reading = kept.zonedNow();
            LocalTime expected =
                LocalTime{moment.date, static_cast<long>(moment.microseconds / 10000)}.plus(shift);
            EXPECT_EQ(reading.local, expected) << start << " " << moment.microseconds;
            EXPECT_EQ(reading.universalHundredths, expected.hundredthsSince1970() - 3600 * 100LL) << start;
        }
    }
}

// The machine's clock as a host keeps it looks at the zone when the second changes: TZ set
// under it is taken within a second.
TEST(SystemTime, AKeptMachineClockTakesANewZoneWithinASecond) {
    const char* before = std::getenv("TZ");
    std::string kept = before ? before : "";
    setenv("TZ", "UTC0", 1);
    SystemTime clock;
    EXPECT_EQ(clock.zonedNow().universalHundredths, clock.zonedNow().local.hundredthsSince1970());
    setenv("TZ", "JST-9", 1);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1100);
    ZonedTime zoned = clock.zonedNow();
    while (zoned.local.hundredthsSince1970() - zoned.universalHundredths != 9 * 3600 * 100LL &&
           std::chrono::steady_clock::now() < until)
        zoned = clock.zonedNow();
    EXPECT_EQ(zoned.local.hundredthsSince1970() - zoned.universalHundredths, 9 * 3600 * 100LL);
    if (before) {
        setenv("TZ", kept.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
}  // namespace klok
