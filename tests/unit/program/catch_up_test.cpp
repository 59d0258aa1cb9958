// Catching up: when the program did not run for a while inside a tick's wait (the machine
// asleep, the process stopped), the counter shows the debt of the time it is, not the debt of
// the time it stopped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "program/main_screen.h"
#include "program/startup.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::runScript;
using testing::ScratchFolder;
using testing::TestRig;
using testing::textAt;

std::string counterText(double debt) { return NumberTemplate::format("$#,###,###,###,###", asDouble(debt)); }

// The value of a counter's text, "$4,445,828,790,929".
double dollarsOf(std::string text) {
    std::erase_if(text, [](char c) { return c == '$' || c == ',' || c == ' '; });
    return std::stod(text);
}

TEST(CatchUp, AfterASuspensionTheCounterEqualsTheModelWithinOneTick) {
    struct Case {
        const char* clock;
        const char* script;
        const char* dateAfter;
    };
    const Case cases[] = {
        {"01-15-1994 12:00:00.00", "wait 5\nsuspend 3600\nwait 1\nkeys q", "01-15-1994"},
        {"01-15-1994 12:00:00.00", "wait 5\nsuspend 1.5\nwait 1\nkeys q", "01-15-1994"},
        // asleep across midnight: the deadline of the evening is long past in the morning
        {"01-15-1994 23:30:00.00", "wait 5\nsuspend 3600\nwait 1\nkeys q", "01-16-1994"},
        {"01-15-1994 23:59:59.90", "suspend 0.7\nwait 1\nkeys q", "01-16-1994"},
        // a key typed before the sleep is still carried out after it
        {"01-15-1994 12:00:00.00", "wait 5\nkeys z\nwait 0.02\nsuspend 600\nwait 1\nkeys q", "01-15-1994"},
    };
    for (const Case& c : cases) {
        TestRig rig(c.clock, c.script);
        rig.runUntilQuit();
        const DebtModel& model = rig.program.model;
        DebtModel fresh;
        fresh.computeFromDate(rig.program.figures, rig.services.clock.today(), rig.services.clock.seconds());
        EXPECT_EQ(rig.services.clock.today(), c.dateAfter) << c.clock << "\n" << c.script;
        EXPECT_NEAR(model.runningDebt, fresh.runningDebt, model.tickIncrement) << c.clock << "\n" << c.script;
        EXPECT_EQ(rig.at(6, 8, 18), counterText(model.runningDebt)) << c.clock << "\n" << c.script;
    }
}

TEST(CatchUp, TheGapIsMeasuredOnTheDateAndTheTimeOfDayTogether) {
    // Two seconds of ticks, the program asleep for the gap, 0.3 s of ticks, then Q. A gap of
    // more than a second restarts the main screen once, whatever the time of day it ends at:
    // the counter shows the debt of the moment and the what-if line the date of the moment.
    constexpr double day = 86400;
    struct Case {
        const char* name;
        const char* clock;
        double gap;
        const char* dateAfter;
    };
    const Case cases[] = {
        {"under a second", "01-15-1994 12:00:00.00", 0.5, "01-15-1994"},
        {"a few seconds", "01-15-1994 12:00:00.00", 3, "01-15-1994"},
        {"an hour", "01-15-1994 12:00:00.00", 3600, "01-15-1994"},
        {"across midnight", "01-15-1994 23:59:00.00", 120, "01-16-1994"},
        {"a day less a second", "01-15-1994 12:00:00.00", day - 1, "01-16-1994"},
        {"exactly one day", "01-15-1994 12:00:00.00", day, "01-16-1994"},
        {"one day and a second", "01-15-1994 12:00:00.00", day + 1, "01-16-1994"},
        {"exactly one day across midnight", "01-15-1994 23:59:59.00", day, "01-17-1994"},
        {"several days", "01-15-1994 12:00:00.00", 3 * day, "01-18-1994"},
        {"a week", "01-15-1994 12:00:00.00", 7 * day, "01-22-1994"},
        {"a day across a year's end", "12-31-1994 12:00:00.00", day, "01-01-1995"},
        {"a week across a year's end", "12-28-1993 08:00:00.00", 7 * day, "01-04-1994"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRig rig(c.clock, "wait 2\nsuspend " + std::to_string(c.gap) + "\nwait 0.3\nkeys q");
        int starts = rig.runUntilQuit();
        const DebtModel& model = rig.program.model;
        DebtModel fresh;
        fresh.computeFromDate(rig.program.figures, rig.services.clock.today(), rig.services.clock.seconds());
        EXPECT_EQ(rig.services.clock.today(), c.dateAfter);
        EXPECT_EQ(rig.at(27, 54, 10), c.dateAfter);
        EXPECT_EQ(rig.at(6, 8, 18), counterText(model.runningDebt));
        if (c.gap > 1) {
            EXPECT_EQ(starts, 2);
            EXPECT_NEAR(model.runningDebt, fresh.runningDebt, model.tickIncrement);
        } else {
            // a short gap is no sleep: the count goes on, behind by the ticks the gap held
            EXPECT_EQ(starts, 1);
            EXPECT_NEAR(rig.ticksSinceStart(), std::round(rig.ticksSinceStart()), 1e-3);
            EXPECT_NEAR(model.runningDebt, fresh.runningDebt, (c.gap / 0.11 + 1) * model.tickIncrement);
        }
    }
}

TEST(CatchUp, AWholeDayAsleepShowsTheFigureOfTheNextDay) {
    // The counter of 01-16-1994 12:00:02, not the one of the day before going on.
    ScratchFolder folder;
    auto result =
        runScript(folder, "clock 01-15-1994 12:00:00.00\nwait 2\nsuspend 86400\nwait 0.3\ntext after.txt\n");
    ASSERT_EQ(result.exitCode, 0) << result.error;
    std::string text = folder.read("after.txt");
    DebtFigures defaults;
    defaults.setDefaults();
    DebtModel next;
    next.computeFromDate(defaults, "01-16-1994", 43202.0f);
    // 0.3 s of ticks after 12:00:02, each 0.11 s of debt
    EXPECT_NEAR(dollarsOf(textAt(text, 6, 8, 18)), next.runningDebt, 5 * next.tickIncrement);
    EXPECT_EQ(textAt(text, 27, 54, 10), "01-16-1994");
}

TEST(CatchUp, AWaitThatEndsOnTimeDoesNotRestart) {
    // 50 s of ticks from one start: the ticks at 0.01 s and every 0.11 s after it up to
    // 50.06 s, and the one that reads the Q (a restart would have recomputed the debt and
    // thrown the count off its whole number)
    TestRig rig("01-15-1994 12:00:00.00", "wait 50\nkeys q");
    Startup::prepare(rig.program);
    rig.complete(Startup::loadFigures(rig.program));
    EXPECT_EQ(rig.complete(MainScreen::run(rig.program)), MainScreen::Next::quit);
    EXPECT_NEAR(rig.ticksSinceStart(), 457, 1e-3);
}

}  // namespace
}  // namespace klok
