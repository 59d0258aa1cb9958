// Catching up: when the program did not run for a while inside a tick's wait (the machine
// asleep, the process stopped), the counter shows the debt of the time it is, not the debt of
// the time it stopped.
#include <gtest/gtest.h>

#include "core/main_screen.h"
#include "core/startup.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::TestRig;

std::string counterText(double debt) { return NumberTemplate::format("$#,###,###,###,###", asDouble(debt)); }

// Runs the main screen, restarts included, until the script's Q.
void runUntilQuit(TestRig& rig) {
    Startup::prepare(rig.program);
    for (;;) {
        Startup::loadFigures(rig.program);
        if (MainScreen::run(rig.program) == MainScreen::Next::quit) return;
    }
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
        runUntilQuit(rig);
        const DebtModel& model = rig.program.model;
        DebtModel fresh;
        fresh.computeFromDate(rig.program.figures, rig.services.clock.today(), rig.services.clock.seconds());
        EXPECT_EQ(rig.services.clock.today(), c.dateAfter) << c.clock << "\n" << c.script;
        EXPECT_NEAR(model.runningDebt, fresh.runningDebt, model.tickIncrement) << c.clock << "\n" << c.script;
        EXPECT_EQ(rig.at(6, 8, 18), counterText(model.runningDebt)) << c.clock << "\n" << c.script;
    }
}

TEST(CatchUp, AWaitThatEndsOnTimeDoesNotRestart) {
    // 50 s of ticks from one start: the ticks at 0.01 s and every 0.11 s after it up to
    // 50.06 s, and the one that reads the Q (a restart would have recomputed the debt and
    // thrown the count off its whole number)
    TestRig rig("01-15-1994 12:00:00.00", "wait 50\nkeys q");
    Startup::prepare(rig.program);
    Startup::loadFigures(rig.program);
    EXPECT_EQ(MainScreen::run(rig.program), MainScreen::Next::quit);
    EXPECT_NEAR(rig.ticksSinceStart(), 457, 1e-3);
}

}  // namespace
}  // namespace klok
