// The tick's pace: every tick lasts 0.11 s whatever the time of day, so the counter keeps the
// debt's real pace (the increment is sized for 0.11 s) at night as at noon.
#include <gtest/gtest.h>

#include "program/main_screen.h"
#include "program/startup.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::runScript;
using testing::ScratchFolder;
using testing::TestRig;
using testing::textAt;

// Ticks in `seconds` of clock time from a main-screen start at `clock`.
int ticksIn(const std::string& clock, double seconds) {
    TestRig rig(clock);
    Startup::prepare(rig.program);
    rig.complete(Startup::loadFigures(rig.program));
    MainScreen::start(rig.program);
    float start = rig.services.clock.seconds();
    int ticks = 0;
    for (;;) {
        rig.complete(MainScreen::tick(rig.program));
        if (rig.services.secondsSince(start) > seconds) return ticks;
        ++ticks;
    }
}

TEST(TickPace, FiveHundredTicksIn55SecondsAtEveryTimeOfDay) {
    // 55 s are 500 ticks of 0.11 s (the first one 0.01 s after the start); one tick is 0.2 %.
    // Around midnight the first tick of the day waits for 0.3 s past it: up to four ticks less.
    struct Case {
        const char* clock;
        int least;
    };
    const Case cases[] = {
        {"01-15-1994 00:00:01.00", 500}, {"01-15-1994 00:40:00.00", 500}, {"01-15-1994 03:00:00.00", 500},
        {"01-15-1994 04:20:00.00", 500}, {"01-15-1994 12:00:00.00", 500}, {"01-15-1994 23:59:50.00", 496},
    };
    for (const Case& c : cases) {
        int ticks = ticksIn(c.clock, 55.0);
        EXPECT_GE(ticks, c.least) << c.clock;
        EXPECT_LE(ticks, 500) << c.clock;
    }
}

TEST(TickPace, TheSecondGridShows3636CarsPerHourAtNightAndAtNoon) {
    // 20 cars of 9 ticks: 19.8 s a grid, 72000 / 19.8 = 3,636 cars an hour (the second grid:
    // the first one starts before its first car is due)
    for (const char* clock : {"01-15-1994 03:00:00.00", "01-15-1994 12:00:00.00"}) {
        ScratchFolder folder;
        auto result = runScript(folder, std::string("clock ") + clock + "\nwait 45\ntext rates.txt\n");
        ASSERT_EQ(result.exitCode, 0) << result.error;
        EXPECT_EQ(textAt(folder.read("rates.txt"), 22, 44, 20), "3,636 Cars per hour.") << clock;
    }
}

}  // namespace
}  // namespace klok
