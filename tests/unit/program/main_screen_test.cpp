// The main screen: its texts on their rows, the counter tick by tick, the deadline across
// midnight, the dispatch of a key after the tick's counters, restarts and quitting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "program/main_screen.h"
#include "program/startup.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::InFolder;
using testing::runScript;
using testing::ScratchFolder;
using testing::TestRig;
using testing::textAt;
using testing::textRow;

std::string counterText(double debt) { return NumberTemplate::format("$#,###,###,###,###", asDouble(debt)); }

TEST(MainScreen, ShowsEveryTextOnItsRowAt0115199412Noon) {
    ScratchFolder folder;
    auto result = runScript(folder, "clock 01-15-1994 12:00:00.00\nwait 0.02\ntext main.txt\n");
    ASSERT_EQ(result.exitCode, 0) << result.error;
    std::string text = folder.read("main.txt");
    // after the first tick: base debt plus one increment; the per-taxpayer figure rounded down
    double first = 4445828767123.288 + 1133.6250572769186;
    EXPECT_EQ(textAt(text, 1, 26, 37), "U.S. NATIONAL DEBT - 1994  by T.Vane ");
    EXPECT_EQ(textAt(text, 3, 4, 26), "Debt Increase in Real Time");
    EXPECT_EQ(textAt(text, 3, 35, 39), "Debt Increase in Automobile Equivalents");
    EXPECT_EQ(textAt(text, 6, 8, 18), counterText(first));
    EXPECT_EQ(textAt(text, 6, 8, 18), "$4,445,828,768,257");
    EXPECT_EQ(textAt(text, 9, 5, 24), "Debt Burden per Taxpayer");
    EXPECT_EQ(textAt(text, 12, 13, 7), "$39,521");
    EXPECT_EQ(textAt(text, 22, 38, 31), "Decreasing the Deficit does not");
    EXPECT_EQ(textAt(text, 23, 38, 24), "      decrease the Debt.");
    EXPECT_EQ(textAt(text, 25, 38, 33), "Debt Burden per Capita = $17,876 ");
    EXPECT_EQ(textAt(text, 27, 38, 27), "What-if? Date = 01-15-1994 ");
    EXPECT_EQ(textRow(text, 30),
              "Press [M]enu,[D]ebt,[G]DP,[T]oggle,[F]acts,[P]ork,[S]&L,[C]hange Date,[Q]uit    ");
}

TEST(MainScreen, TextColoursOfTheStartSequence) {
    ScratchFolder folder;
    TestRig rig("01-15-1994 12:00:00.00", "wait 0.05\nkeys q");
    Startup::prepare(rig.program);
    rig.complete(Startup::loadFigures(rig.program));
    EXPECT_EQ(rig.complete(MainScreen::run(rig.program)), MainScreen::Next::quit);
    const Page& page = rig.page();
    EXPECT_EQ(page.cellAt(1, 26).color, 15);
    EXPECT_EQ(page.cellAt(1, 53).color, 10);
    EXPECT_EQ(page.cellAt(3, 4).color, 10);
    EXPECT_EQ(page.cellAt(9, 5).color, 10);
    EXPECT_EQ(page.cellAt(6, 8).color, 14);
    EXPECT_EQ(page.cellAt(12, 13).color, 14);
    EXPECT_EQ(page.cellAt(22, 38).color, 14);
    EXPECT_EQ(page.cellAt(25, 38).color, 14);
    EXPECT_EQ(page.cellAt(27, 38).color, 10);
    EXPECT_EQ(page.cellAt(30, 1).color, 3);
    EXPECT_EQ(rig.screen().color(), 14);  // left at 14 when a command is dispatched
}

TEST(MainScreen, TheCounterAddsOneIncrementATickAndKeepsPaceWithTheModel) {
    // just under a minute: the third full grid of cars (at 59.85 s) would open the homes scene
    TestRig rig("01-15-1994 12:00:00.00", "wait 59.5\nkeys d");
    Startup::prepare(rig.program);
    rig.complete(Startup::loadFigures(rig.program));
    EXPECT_EQ(rig.complete(MainScreen::run(rig.program)), MainScreen::Next::restart);
    const DebtModel& model = rig.program.model;
    double ticks = rig.ticksSinceStart();
    EXPECT_NEAR(ticks, std::round(ticks), 1e-3);  // sums of increments, up to rounding
    EXPECT_EQ(rig.at(6, 8, 18), counterText(model.runningDebt));
    // against a restart at this moment: within half a percent of the growth after a minute
    DebtModel fresh;
    fresh.computeFromDate(rig.program.figures, rig.services.clock.today(), rig.services.clock.seconds());
    double shown = model.runningDebt - rig.program.loop.startDebt;
    double real = fresh.runningDebt - rig.program.loop.startDebt;
    EXPECT_NEAR(shown / real, 1.0, 0.005) << shown << " vs " << real;
}

TEST(MainScreen, AKeyTypedDuringAWaitIsDispatchedAfterTheFollowingTicksCounters) {
    TestRig rig("01-15-1994 12:00:00.00", "wait 1.005\nkeys d");
    Startup::prepare(rig.program);
    rig.complete(Startup::loadFigures(rig.program));
    ASSERT_EQ(rig.complete(MainScreen::run(rig.program)), MainScreen::Next::restart);
    // the key came in the middle of a tick's wait; the next tick read it, wrote its
    // counters, then dispatched it
    float now = rig.services.clock.seconds();
    EXPECT_GT(now, 43201.005f);
    EXPECT_LE(now, 43201.005f + 0.23f);
    EXPECT_EQ(rig.at(6, 8, 18), counterText(rig.program.model.runningDebt));
}

TEST(MainScreen, TheFirstTickOfANewDayComesBetween03And04SecondsPastMidnight) {
    TestRig rig("01-15-1994 23:59:59.50");
    Startup::prepare(rig.program);
    rig.complete(Startup::loadFigures(rig.program));
    MainScreen::start(rig.program);
    float last = 0;
    bool crossed = false;
    for (int i = 0; i < 20 && !crossed; ++i) {
        rig.complete(MainScreen::tick(rig.program));
        float now = rig.services.clock.seconds();
        if (now < last) {
            crossed = true;
            EXPECT_GE(now, 0.3f);
            EXPECT_LT(now, 0.4f);
        }
        last = now;
    }
    EXPECT_TRUE(crossed);
    EXPECT_EQ(rig.services.clock.today(), "01-16-1994");
}

TEST(MainScreen, PastTheClocksLastDayTheCountGoesOnAsAtAnyMidnight) {
    // The moment: the screen started on 12-31-2099 shows that date and counts on from its
    // figure; the clock then holds 01-01-1980, the day after its last one.
    TestRig rig("12-31-2099 23:59:58.00", "wait 3\nkeys q");
    EXPECT_EQ(rig.runUntilQuit(), 1);
    EXPECT_EQ(rig.services.clock.today(), "01-01-1980");
    EXPECT_EQ(rig.at(27, 38, 26), "What-if? Date = 12-31-2099");
    DebtModel atStart;
    atStart.computeFromDate(rig.program.figures, "12-31-2099", 86398.0f);
    EXPECT_EQ(rig.program.loop.startDebt, atStart.runningDebt);
    EXPECT_NEAR(rig.ticksSinceStart(), std::round(rig.ticksSinceStart()), 1e-3);
    EXPECT_EQ(rig.at(6, 8, 18), counterText(rig.program.model.runningDebt));
}

TEST(MainScreen, ARestartPastTheClocksLastDayShowsTheDateItsFiguresAreOf) {
    // After the moment, every start shows a date the clock holds and the figures of that date.
    struct Case {
        const char* name;
        const char* clock;
        const char* script;
        const char* dateShown;
    };
    const Case cases[] = {
        {"D typed after the moment", "12-31-2099 23:59:58.00", "wait 3\nkeys d\nwait 0.5\nkeys q",
         "01-01-1980"},
        {"the graph after the menu", "12-31-2099 23:59:58.00",
         "wait 3\nkeys m\nwait 0.2\nkeys g\nwait 0.5\nkeys q", "01-01-1980"},
        {"asleep across the moment", "12-31-2099 12:00:00.00", "wait 2\nsuspend 86400\nwait 0.5\nkeys q",
         "01-01-1980"},
        {"a what-if date running past it", "01-15-1994 23:59:58.00",
         "wait 0.5\nkeys c2099\\r12\\r31\\r\nwait 3\nkeys d\nwait 0.5\nkeys q", "01-01-1980"},
        {"started past it", "01-01-2100 00:00:05.00", "wait 0.5\nkeys q", "01-01-1980"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRig rig(c.clock, c.script);
        EXPECT_GE(rig.runUntilQuit(), 1);
        EXPECT_EQ(rig.services.clock.today(), c.dateShown);
        EXPECT_EQ(rig.at(27, 38, 26), std::string("What-if? Date = ") + c.dateShown);
        DebtModel ofDateShown;
        ofDateShown.computeFromDate(rig.program.figures, c.dateShown, rig.services.clock.seconds());
        const DebtModel& model = rig.program.model;
        EXPECT_NEAR(model.runningDebt, ofDateShown.runningDebt, model.tickIncrement);
        EXPECT_EQ(rig.at(6, 8, 18), counterText(model.runningDebt));
    }
}

TEST(MainScreen, QuitSetsTheStartDateBackAndShowsOnlyIt) {
    TestRig rig("01-15-1994 12:00:00.00");
    Startup::prepare(rig.program);
    rig.services.clock.setToday("09-01-1998");
    Startup::quit(rig.program);
    EXPECT_EQ(rig.services.clock.today(), "01-15-1994");
    EXPECT_EQ(rig.row(1), "01-15-1994" + std::string(70, ' '));
    for (int row = 2; row <= 30; ++row) EXPECT_EQ(rig.row(row), std::string(80, ' '));

    ScratchFolder folder;
    auto result = runScript(folder, "clock 01-15-1994 12:00:00.00\nwait 1\nkeys q\nwait 1\ntext end.txt\n");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(textAt(folder.read("end.txt"), 1, 1, 10), "01-15-1994");
}

TEST(MainScreen, RestartsRereadTheDataFileAndCostNoStack) {
    ScratchFolder folder;
    folder.write("KLOKFY93.DAT", "650000000000,4351000000000,112492218");
    std::string script = "clock 01-15-1994 12:00:00.00\nwait 0.5\ntext doubled.txt\n";
    // ten thousand restarts, 60 a virtual second (the keyboard holds 64 keys)
    for (int i = 0; i < 10000 / 50; ++i) script += "keys " + std::string(50, 'd') + "\nwait 6\n";
    script += "text after.txt\n";
    auto result = runScript(folder, script);
    ASSERT_EQ(result.exitCode, 0);
    // twice the deficit: twice the growth since October, per tick too
    std::string doubled = textAt(folder.read("doubled.txt"), 6, 8, 18);
    EXPECT_EQ(doubled.substr(0, 6), "$4,540");
    EXPECT_EQ(textAt(folder.read("after.txt"), 6, 8, 1), "$");
}

TEST(MainScreen, DeletingTheDataFileBringsTheDefaultsBackAtTheNextRestart) {
    ScratchFolder folder;
    folder.write("KLOKFY93.DAT", "0,1000,1");
    TestRig rig("01-15-1994 12:00:00.00", "wait 0.5\nkeys d");
    {
        InFolder inFolder(folder);
        Startup::prepare(rig.program);
        rig.complete(Startup::loadFigures(rig.program));
        EXPECT_EQ(rig.program.figures.debtAtYearStart, 1000);
        std::filesystem::remove("KLOKFY93.DAT");
        rig.complete(Startup::loadFigures(rig.program));
    }
    EXPECT_EQ(rig.program.figures.debtAtYearStart, 4351e9);
}

}  // namespace
}  // namespace klok

namespace klok {
namespace {

TEST(MainScreen, GoldenAtAFixedVirtualTimeWithNoDataFile) {
    // 25 s in: the first grid of cars is full and its rate lines stand on rows 22 and 23
    TestRig rig("01-15-1994 12:00:00.00", "wait 25\nkeys d");
    Startup::prepare(rig.program);
    rig.complete(Startup::loadFigures(rig.program));
    ASSERT_EQ(rig.complete(MainScreen::run(rig.program)), MainScreen::Next::restart);
    EXPECT_TRUE(testing::matchesGolden(rig.page(), "main_screen"));
}

}  // namespace
}  // namespace klok
