// The homes presentation: the figures in the scene and in the lower panel, the shared count
// that keeps its value when it overflows, the starfield and the glide of the globe, the length
// of the whole presentation and the key that ends it, also across midnight, the finished scene
// as a golden picture, and the main screen's fresh start afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "program/main_screen.h"
#include "screens/homes_screen.h"
#include "headless/png_file.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using MainScreen::Next;
using testing::ScratchFolder;
using testing::TestRig;

// The presentation at a given debt over the main screen's panels, and its length in seconds.
double showAtDebt(TestRig& rig, double debt) {
    rig.program.model.runningDebt = debt;
    float start = rig.services.clock.seconds();
    rig.complete(HomesScreen::show(rig.services, rig.program.random, rig.program.model, rig.program.homes,
                                   rig.program.globe));
    return rig.services.secondsSince(start);
}

bool inSquare(int x, int y, int left, int top) {
    return x >= left && x < left + 100 && y >= top && y < top + 100;
}

TEST(HomesScreen, FiguresOfADebtOf4400BillionInTheLowerPanelAndTheScene) {
    TestRig rig;
    rig.buildPictures();
    rig.startMainScreen();
    showAtDebt(rig, 4400000000000.0);

    const HomeFigures& homes = rig.program.homes;
    EXPECT_EQ(homes.millionHomes, 44);
    EXPECT_NEAR(homes.miles, 833333.333, 1e-3);  // kept unrounded
    EXPECT_EQ(homes.timesAroundEarth, 33);
    EXPECT_EQ(homes.drivingDays, 631);

    EXPECT_EQ(rig.at(3, 35, 40), "   National Debt in Home Equivalents    ");
    EXPECT_EQ(rig.at(21, 35, 36), "The National Debt could have bought:");
    EXPECT_EQ(rig.at(22, 36, 39), " 44 Million homes (at $100,000.00 each)");
    EXPECT_EQ(rig.at(23, 37, 29), "Or a line of homes extending:");
    EXPECT_EQ(rig.at(24, 37, 29), "  833,333 miles, which equals");
    EXPECT_EQ(rig.at(25, 38, 27), " 33 times around the earth.");
    EXPECT_EQ(rig.at(26, 37, 33), "At 55 mph, it would take 631 days");
    EXPECT_EQ(rig.at(27, 37, 31), "to drive by all of these homes.");  // over the what-if date

    EXPECT_EQ(rig.at(10, 34, 4), " 33 ");
    EXPECT_EQ(rig.at(11, 34, 5), "Times");
    EXPECT_EQ(rig.at(11, 64, 11), " 44 Million");
    EXPECT_EQ(rig.at(12, 67, 5), "Homes");
    EXPECT_EQ(rig.at(15, 57, 15), "  833,333 miles");
    for (auto [row, column] : {std::pair{3, 38}, {22, 40}, {25, 39}, {10, 35}, {11, 65}, {15, 59}})
        EXPECT_EQ(rig.page().cellAt(row, column).color, 14) << row << "," << column;
}

TEST(HomesScreen, ATooLargeCountAroundTheEarthKeepsThePreviousValueAndMilesOverflowTheirField) {
    TestRig rig;
    rig.buildPictures();
    rig.startMainScreen();
    rig.program.homes.timesAroundEarth = 12;  // as the background page left it
    rig.type("x");                            // no need to sit out the final wait
    // 1e16 dollars: 1,893,939,393 miles, 76,277 times around, past the 16-bit count
    showAtDebt(rig, 1e16);

    EXPECT_EQ(rig.program.homes.timesAroundEarth, 12);
    EXPECT_EQ(rig.program.homes.millionHomes, 100000);
    EXPECT_EQ(rig.program.homes.drivingDays, 1434802);
    EXPECT_EQ(rig.at(22, 36, 12), " 100000 Mill");
    EXPECT_EQ(rig.at(24, 37, 20), "%1,893,939,393 miles");
    EXPECT_EQ(rig.at(25, 38, 10), " 12 times ");
    EXPECT_EQ(rig.at(26, 61, 14), " 1434802 days ");
    EXPECT_EQ(rig.at(10, 34, 4), " 12 ");
    EXPECT_EQ(rig.at(15, 57, 20), "%1,893,939,393 miles");
}

// Every star drawn from the random sequence in the order x, y, k, except where the globe has
// passed: there its black surround wiped them, and no trace of its earlier places is left.
TEST(HomesScreen, StarsInTheirDrawOrderAndTheGlobeGlidingIntoPlaceInTwoSeconds) {
    TestRig rig;
    rig.buildPictures();
    rig.screen().fillBox(250, 55, 620, 300, 3);
    rig.program.random.seed(14400);
    float start = rig.services.clock.seconds();
    rig.complete(HomesScreen::drawSkyAndGlobe(rig.services, rig.program.random, rig.program.globe));
    double glide = rig.services.secondsSince(start);
    EXPECT_GE(glide, 2.0);  // twenty pauses of 0.1 s
    EXPECT_LE(glide, 2.25);

    Random replay;
    replay.seed(14400);
    auto draw = [&](int n) { return static_cast<int>(std::floor(replay.next() * static_cast<float>(n))); };
    std::set<std::pair<int, int>> stars;
    int oneInSeven[8] = {};
    for (int i = 0; i < 160; ++i) {
        int x = draw(361) + 254;
        int y = draw(236) + 59;
        int k = draw(7) + 1;
        ++oneInSeven[k];
        stars.insert({x, y});
        if (k == 3 || k == 5) stars.insert({x + 1, y + 1});
        if (k == 5) stars.insert({x + 1, y});
    }
    EXPECT_GT(oneInSeven[3], 0);  // the seed shows all three shapes
    EXPECT_GT(oneInSeven[5], 0);

    const Page& page = rig.page();
    const ImageBlock& globe = rig.program.globe;
    int starsSeen = 0;
    for (int y = 59; y <= 295; ++y)
        for (int x = 254; x <= 616; ++x) {
            bool glidePath = false;
            for (int i = 0; i < 20; ++i) glidePath = glidePath || inSquare(x, y, 319 + i, 120 + i);
            int expected = 0;
            if (inSquare(x, y, 339, 140)) expected = globe.pixel(x - 339, y - 140);
            else if (!glidePath && stars.count({x, y})) expected = 15;
            ASSERT_EQ(page.pixel(x, y), expected) << "at (" << x << ", " << y << ")";
            if (!glidePath && expected == 15) ++starsSeen;
        }
    EXPECT_GT(starsSeen, 150);
    EXPECT_EQ(page.pixel(250, 55), 3);  // the frame stays
    EXPECT_EQ(page.pixel(617, 296), 3);
}

struct Presentation {
    double length = 0;
    std::string keyLeft;    // the next key in the buffer afterwards
    std::string milesText;  // the last figure of the scene
};

Presentation showWithScript(const std::string& clock, const std::string& script) {
    TestRig rig(clock, script);
    rig.buildPictures();
    rig.startMainScreen();
    Presentation run;
    run.length = showAtDebt(rig, 4400000000000.0);
    run.keyLeft = rig.services.keyboard.poll();
    run.milesText = rig.at(15, 57, 15);
    return run;
}

// The clock is set where the glide, the pauses or the final wait cross midnight. The clock
// reads hundredths in single precision, so each of the 25 pauses may end one hundredth late.
// A key pressed during the glide is read at the first look of the final wait: the same
// presentation ends then, 25 seconds (to the hundredth) sooner than without a key.
TEST(HomesScreen, LastsAbout29AndAHalfSecondsUnlessAKeyEndsTheFinalWait) {
    for (const char* clock : {"01-15-1994 12:00:00.00", "01-15-1994 23:59:59.00", "01-15-1994 23:59:57.00",
                              "01-15-1994 23:59:45.00"}) {
        SCOPED_TRACE(clock);
        Presentation unattended = showWithScript(clock, "");
        EXPECT_GE(unattended.length, 29.5);
        EXPECT_LE(unattended.length, 29.76);
        EXPECT_EQ(unattended.milesText, "  833,333 miles");

        Presentation keyed = showWithScript(clock, "wait 1\nkeys xy");
        EXPECT_NEAR(unattended.length - keyed.length, 25.0, 0.011);
        EXPECT_EQ(keyed.keyLeft, "y");                  // one key taken, and it goes no further
        EXPECT_EQ(keyed.milesText, "  833,333 miles");  // the scene was finished first
    }
    Presentation keyInTheWait = showWithScript("01-15-1994 12:00:00.00", "wait 10\nkeys xy");
    EXPECT_GE(keyInTheWait.length, 10.0);
    EXPECT_LE(keyInTheWait.length, 10.02);
    EXPECT_EQ(keyInTheWait.keyLeft, "y");
}

TEST(HomesScreen, GoldenFinishedScene) {
    ScratchFolder folder;
    TestRig rig("01-15-1994 12:00:00.00", "wait 28\nsnapshot " + folder.file("homes.png"));
    rig.buildPictures();
    rig.startMainScreen();
    rig.type("t");
    // The first tick dispatches T; the script takes the picture during the final wait.
    EXPECT_EQ(rig.complete(MainScreen::run(rig.program)), Next::restart);
    Page snapshot;
    std::string error;
    ASSERT_TRUE(readPng(folder.file("homes.png"), snapshot, error)) << error;
    EXPECT_TRUE(testing::matchesGolden(snapshot, "homes_scene"));
}

// T typed in either case, and the car animation's request, which sets the tick's key to "T":
// the same presentation, then a fresh car grid and its title, and a restart.
TEST(HomesScreen, TypedOrRequestedByTheCarsAndFollowedByAFreshCarGrid) {
    for (const char* key : {"t", "T", "request"}) {
        SCOPED_TRACE(key);
        TestRig rig;
        rig.buildPictures();
        rig.startMainScreen();
        float start = rig.services.clock.seconds();
        Next next;
        if (std::string(key) == "request") {
            MainScreen::start(rig.program);
            rig.program.cars.carCount = 20;  // a grid just completed
            rig.program.cars.carX = 263;
            rig.program.cars.carY = 68;
            rig.program.loop.pendingKey = "T";
            next = rig.complete(MainScreen::dispatch(rig.program));
        } else {
            rig.type(key);
            next = rig.complete(MainScreen::run(rig.program));
        }
        EXPECT_EQ(next, Next::restart);
        double length = rig.services.secondsSince(start);
        EXPECT_GE(length, 29.5);
        EXPECT_LE(length, 29.8);
        EXPECT_EQ(rig.program.homes.millionHomes, 44);  // worked out from the debt of the day
        EXPECT_EQ(rig.program.cars.carCount, 0);
        EXPECT_EQ(rig.at(3, 35, 40), "Debt Increase in Automobile Equivalents ");
        EXPECT_EQ(rig.page().pixel(300, 150), 8);  // the picture panel is back, empty
        EXPECT_EQ(rig.at(27, 38, 16), "What-if? Date = ");
    }
}

}  // namespace
}  // namespace klok
