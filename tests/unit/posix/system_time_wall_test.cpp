// The real hosts' clock follows the machine's wall clock at every reading: forward and back
// (a daylight-saving change, an adjustment) and across midnight.
#include <gtest/gtest.h>

#include <cstdlib>

#include "posix/system_time.h"

namespace klok {
namespace {

// A wall clock the test sets by hand.
struct HandClock {
    WallReading reading{{1994, 1, 15}, 0};
    void set(CivilDate date, int hour, int minute, int second, long long micro = 0) {
        reading = {date, ((hour * 60LL + minute) * 60 + second) * 1000000 + micro};
    }
    SystemTime::WallClock clock() {
        return [this] { return reading; };
    }
};

std::string shown(const LocalTime& t) {
    char text[64];
    long h = t.hundredths;
    std::snprintf(text, sizeof text, "%02d-%02d-%04d %02ld:%02ld:%02ld.%02ld", t.date.month, t.date.day,
                  t.date.year, h / 360000, h / 6000 % 60, h / 100 % 60, h % 100);
    return text;
}

TEST(SystemTimeWallClock, EveryReadingIsTheWallClockAsItIsNow) {
    HandClock hand;
    SystemTime time(hand.clock());
    struct Step {
        CivilDate date;
        int hour, minute, second;
        long long micro;
        const char* expected;
    };
    const Step steps[] = {
        {{1994, 1, 15}, 12, 0, 0, 0, "01-15-1994 12:00:00.00"},
        {{1994, 1, 15}, 12, 0, 0, 119999, "01-15-1994 12:00:00.11"},  // whole hundredths, rounded down
        {{1994, 4, 3}, 3, 0, 0, 0, "04-03-1994 03:00:00.00"},         // forward an hour (and days)
        {{1994, 10, 30}, 1, 59, 59, 990000, "10-30-1994 01:59:59.99"},
        {{1994, 10, 30}, 1, 0, 0, 0, "10-30-1994 01:00:00.00"},   // back an hour
        {{1994, 10, 30}, 0, 59, 0, 0, "10-30-1994 00:59:00.00"},  // back again
        {{1994, 12, 31}, 23, 59, 59, 999999, "12-31-1994 23:59:59.99"},
        {{1995, 1, 1}, 0, 0, 0, 4000, "01-01-1995 00:00:00.00"},    // across midnight and the year
        {{1994, 12, 31}, 23, 59, 58, 0, "12-31-1994 23:59:58.00"},  // back across midnight
    };
    for (const Step& step : steps) {
        hand.set(step.date, step.hour, step.minute, step.second, step.micro);
        EXPECT_EQ(shown(time.now()), step.expected);
    }
}

TEST(SystemTimeWallClock, TheStartSettingShiftsTheReadingsAndTheyStillFollowJumps) {
    HandClock hand;
    hand.set({2026, 3, 8}, 1, 59, 0);
    setenv("KLOK94_START", "01-15-1994 23:59:00.00", 1);
    SystemTime time(hand.clock());
    unsetenv("KLOK94_START");
    EXPECT_EQ(shown(time.now()), "01-15-1994 23:59:00.00");
    hand.set({2026, 3, 8}, 1, 59, 30);
    EXPECT_EQ(shown(time.now()), "01-15-1994 23:59:30.00");
    hand.set({2026, 3, 8}, 3, 0, 0);  // the clocks go forward: 02:00 is 03:00, past midnight here
    EXPECT_EQ(shown(time.now()), "01-16-1994 01:00:00.00");
    hand.set({2026, 3, 8}, 2, 0, 10);  // and back
    EXPECT_EQ(shown(time.now()), "01-16-1994 00:00:10.00");
}

TEST(SystemTimeWallClock, TheNextHundredthIsTimedByTheWallClock) {
    HandClock hand;
    SystemTime time(hand.clock());
    hand.set({1994, 1, 15}, 12, 0, 0, 123456);
    EXPECT_EQ(time.untilNextHundredth().count(), 6544);
    hand.set({1994, 1, 15}, 12, 0, 0, 130000);
    EXPECT_EQ(time.untilNextHundredth().count(), 10000);
}

}  // namespace
}  // namespace klok
