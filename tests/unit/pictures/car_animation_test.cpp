// The autos animation on the main screen, tick by tick over the headless host with the default
// figures: the car threshold, the panel wiped at the first cell, the grid's walk, the count and
// dollar lines, the rate lines after a full grid (also one that spans midnight), and the homes
// request of every third grid, counted across restarts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "program/main_screen.h"
#include "program/startup.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using MainScreen::Next;
using testing::TestRig;

constexpr int panelGrey = 8;

// A program at `clock` with the default figures, its main screen just started.
struct MainScreenRun {
    explicit MainScreenRun(const std::string& clock = "01-15-1994 12:00:00.00") : rig(clock) {
        Startup::prepare(rig.program);
        rig.complete(Startup::loadFigures(rig.program));
        MainScreen::start(rig.program);
    }
    TestRig rig;
    Program& program() { return rig.program; }
    float now() { return rig.services.clock.seconds(); }

    // Ticks until `count` cars have been put; returns the ticks it took.
    int tickUntilCars(int count) {
        int ticks = 0;
        while (program().cars.carCount < count) {
            EXPECT_EQ(rig.complete(MainScreen::tick(program())), Next::tick);
            ++ticks;
            if (ticks > 100000) {
                ADD_FAILURE() << "no car after " << ticks << " ticks";
                break;
            }
        }
        return ticks;
    }
    // Ticks until the next tick will put a car.
    void tickUntilCarDue() {
        const DebtModel& model = program().model;
        while (!(model.runningDebt + model.tickIncrement > model.nextCarDebt))
            ASSERT_EQ(rig.complete(MainScreen::tick(program())), Next::tick);
    }
};

// The cell at (x, y) shows `sprite` put by exclusive-or over the panel's grey.
::testing::AssertionResult showsCar(const Page& page, const ImageBlock& sprite, int x, int y) {
    for (int by = 0; by < sprite.height(); ++by)
        for (int bx = 0; bx < sprite.width(); ++bx) {
            int expected = sprite.pixel(bx, by) ^ panelGrey;
            if (page.pixel(x + bx, y + by) != expected)
                return ::testing::AssertionFailure()
                       << "pixel (" << x + bx << ", " << y + by << ") is " << int(page.pixel(x + bx, y + by))
                       << ", not " << expected;
        }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult cellIsEmpty(const Page& page, int x, int y) {
    for (int py = y; py < y + 23; ++py)
        for (int px = x; px < x + 73; ++px)
            if (page.pixel(px, py) != panelGrey)
                return ::testing::AssertionFailure()
                       << "pixel (" << px << ", " << py << ") is " << int(page.pixel(px, py));
    return ::testing::AssertionSuccess();
}

const ImageBlock& currentSprite(Program& program) { return program.carSprites[program.cars.carKind - 1]; }

// The figure of row 22's rate line, read back from the page.
long carsPerHourShown(TestRig& rig) {
    std::string text = rig.at(22, 43, 6), digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits.empty() ? -1 : std::stol(digits);
}

TEST(CarAnimation, TheFirstCarRedrawsThePanelAndTheNextComesNineTicksLater) {
    MainScreenRun run;
    Program& program = run.program();
    Screen& screen = run.rig.screen();
    // Something over the panel, frame and interior, that the first car must wipe.
    screen.fillBox(250, 55, 620, 300, 5);

    // 15,000 dollars above the start at 1,133.63 dollars a tick: the 14th tick.
    EXPECT_EQ(run.tickUntilCars(1), 14);
    const DebtModel& model = program.model;
    EXPECT_EQ(model.nextCarDebt, 9 * model.tickIncrement + (-1) + model.runningDebt);
    EXPECT_EQ(run.rig.at(7, 49, 7), " 1 Cars");
    EXPECT_EQ(run.rig.at(10, 49, 8), "$ 15,871");  // 14 x 1,133.625
    EXPECT_EQ(run.rig.at(25, 38, 33), "Debt Burden per Capita = $17,876 ");
    const Page& page = run.rig.page();
    EXPECT_TRUE(showsCar(page, currentSprite(program), 263, 68));
    EXPECT_EQ(page.pixel(250, 55), 3);
    EXPECT_EQ(page.pixel(620, 300), 3);
    int wrong = 0;
    for (int y = 59; y <= 295; ++y) {
        bool textRow = (y >= 96 && y < 112) || (y >= 144 && y < 160);  // rows 7 and 10
        for (int x = 254; x <= 616; ++x) {
            bool car = x >= 263 && x <= 335 && y >= 68 && y <= 90;
            if (!car && !textRow && page.pixel(x, y) != panelGrey) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels of the panel interior not grey";
    EXPECT_EQ(screen.color(), 14);

    // A key typed in the tick of a car is dispatched after the car is put.
    EXPECT_EQ(run.tickUntilCars(1), 0);
    run.tickUntilCarDue();
    run.rig.type("q");
    EXPECT_EQ(run.rig.complete(MainScreen::tick(program)), Next::quit);
    EXPECT_EQ(program.cars.carCount, 2);
    EXPECT_EQ(run.rig.at(7, 49, 7), " 2 Cars");
    EXPECT_TRUE(showsCar(page, currentSprite(program), 353, 68));
}

TEST(CarAnimation, AFullGridEndsAt533_268AndShowsTheRatesOfItsDuration) {
    MainScreenRun run;
    Program& program = run.program();
    const Page& page = run.rig.page();
    float gridStart = program.cars.panelStart;
    EXPECT_EQ(gridStart, run.now());

    std::vector<std::pair<int, int>> cells;
    std::set<int> kinds;
    for (int n = 1; n <= 20; ++n) {
        cells.emplace_back(static_cast<int>(program.cars.carX), program.cars.carY);
        run.tickUntilCars(n);
        kinds.insert(program.cars.carKind);
        if (n < 20) {
            EXPECT_EQ(run.rig.at(22, 38, 31), "Decreasing the Deficit does not");
        }
    }
    std::vector<std::pair<int, int>> walk;
    for (int y : {68, 118, 168, 218, 268})
        for (int x : {263, 353, 443, 533}) walk.emplace_back(x, y);
    EXPECT_EQ(cells, walk);

    // The 20th car, then the rates; the next cell is the first again.
    float gridEnd = run.now();
    EXPECT_TRUE(showsCar(page, currentSprite(program), 533, 268));
    EXPECT_EQ(program.cars.carX, 263);
    EXPECT_EQ(program.cars.carY, 68);
    EXPECT_EQ(program.cars.fullPanels, 1);
    EXPECT_EQ(program.cars.panelStart, gridEnd);
    EXPECT_EQ(program.cars.panelSeconds, gridEnd - gridStart);
    EXPECT_EQ(run.rig.at(7, 49, 8), " 20 Cars");

    // The first tick a hundredth after the start, 13 more to the first car and 19 x 9 to the
    // 20th, of at least 0.11 s each.
    double duration = static_cast<double>(gridEnd) - gridStart;
    EXPECT_GE(duration, 0.01 + 184 * 0.11 - 1e-3);
    EXPECT_LT(duration, 0.01 + 184 * 0.12);
    long shown = carsPerHourShown(run.rig);
    EXPECT_EQ(shown, static_cast<long>(std::floor(72000 / duration))) << "grid of " << duration << " s";
    std::string figure = NumberTemplate::format("##,###", asSingle(static_cast<float>(shown)));
    EXPECT_EQ(run.rig.at(22, 38, 31), "     " + figure + " Cars per hour.     ");
    // 325,000,000,000 dollars a year over 8,760 hours: 37.1 million an hour
    EXPECT_EQ(run.rig.at(23, 35, 42), "Debt is increasing at $37 Million per Hour");

    // The 21st car wipes the grid and starts it again at the first cell.
    run.tickUntilCars(21);
    EXPECT_TRUE(showsCar(page, currentSprite(program), 263, 68));
    EXPECT_TRUE(cellIsEmpty(page, 533, 268));
    EXPECT_TRUE(cellIsEmpty(page, 353, 68));
    EXPECT_EQ(run.rig.at(7, 49, 8), " 21 Cars");
    EXPECT_EQ(carsPerHourShown(run.rig), shown);

    // A grid that begins at a grid's end: 20 cars of 9 ticks.
    for (int n = 22; n <= 40; ++n) {
        run.tickUntilCars(n);
        kinds.insert(program.cars.carKind);
    }
    double second = static_cast<double>(run.now()) - gridEnd;
    EXPECT_GE(second, 180 * 0.11 - 1e-3);
    EXPECT_LT(second, 180 * 0.12);
    EXPECT_EQ(carsPerHourShown(run.rig), static_cast<long>(std::floor(72000 / second)))
        << "grid of " << second << " s";
    EXPECT_EQ(program.cars.fullPanels, 2);
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

TEST(CarAnimation, AGridOverMidnightShowsItsTrueDuration) {
    MainScreenRun run("01-15-1994 23:59:50.00");
    Program& program = run.program();
    EXPECT_EQ(program.cars.panelStart, 86390.0f);
    run.tickUntilCars(20);
    float end = run.now();
    ASSERT_LT(end, 60.0f);  // the clock has started again at 0
    double duration = static_cast<double>(end) + 86400.0 - 86390.0;
    EXPECT_GE(duration, 0.01 + 184 * 0.11 - 1e-3);
    EXPECT_LT(duration, 0.01 + 184 * 0.12 + 0.4);  // the first tick of the day comes 0.3-0.4 s past midnight
    EXPECT_EQ(program.cars.panelSeconds, static_cast<float>(duration));
    EXPECT_EQ(carsPerHourShown(run.rig), static_cast<long>(std::floor(72000 / duration)));
}

// Every third full grid asks for the homes presentation in place of the tick's key; the
// count of grids goes on across a restart of the main screen.
TEST(CarAnimation, TheThirdGridOpensTheHomesPresentationAndLosesTheTicksKey) {
    MainScreenRun run;
    Program& program = run.program();
    run.tickUntilCars(20);
    EXPECT_EQ(program.cars.fullPanels, 1);
    EXPECT_TRUE(program.loop.pendingKey.empty());

    run.rig.type("d");
    ASSERT_EQ(run.rig.complete(MainScreen::tick(program)), Next::restart);
    run.rig.complete(Startup::loadFigures(program));
    MainScreen::start(program);
    EXPECT_EQ(program.cars.carCount, 0);
    EXPECT_EQ(program.cars.fullPanels, 1);

    run.tickUntilCars(20);
    EXPECT_EQ(program.cars.fullPanels, 2);
    run.tickUntilCars(39);
    run.tickUntilCarDue();
    // Q typed in the tick of the 40th car would quit; the homes request takes its place, and
    // the main screen restarts after the presentation with a fresh grid.
    run.rig.type("q");
    EXPECT_EQ(run.rig.complete(MainScreen::tick(program)), Next::restart);
    EXPECT_EQ(program.cars.fullPanels, 0);
    EXPECT_EQ(program.cars.carCount, 0);
    EXPECT_EQ(run.rig.services.keyboard.poll(), "");
}

}  // namespace
}  // namespace klok
