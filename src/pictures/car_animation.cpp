#include "pictures/car_animation.h"

#include <algorithm>
#include <string>

#include "model/error_policy.h"
#include "panels/main_panels.h"
#include "values/numeric.h"

namespace klok {

namespace {

constexpr float firstColumnX = 263;
constexpr float lastColumnX = 533;
constexpr float columnStep = 90;
constexpr std::int16_t firstRowY = 68;
constexpr std::int16_t rowStep = 50;
constexpr std::int16_t lastRowY = 275;  // a row below this lies outside the panel
constexpr std::int16_t gridsPerHomes = 3;

void blankRow(Screen& screen, int row, int column, int width) {
    screen.locate(row, column);
    screen.printLine(std::string(static_cast<std::size_t>(width), ' '));
}

// Rows 22 and 23: the grid's rate in cars and the debt's growth in millions an hour, over
// the remark of the start or the rates of the last grid.
void printRates(Screen& screen, const DebtModel& model, const CarGrid& cars) {
    blankRow(screen, 22, 38, 31);
    blankRow(screen, 23, 38, 24);
    screen.locate(22, 43);
    ErrorPolicy::attempt([&] {
        screen.printUsing(MainPanels::carsPerHourTemplate, asSingle(CarAnimation::carsPerHour(cars)));
    });
    screen.printLine(" Cars per hour.");
    screen.locate(23, 35);
    screen.print("Debt is increasing at ");
    ErrorPolicy::attempt(
        [&] { screen.printUsing(MainPanels::millionPerHourTemplate, asDouble(model.millionPerHour())); });
    screen.printLine(" Million per Hour");
}

// A full grid: count it, ask for the homes scene every third one, time it and show the rates.
void completeGrid(Services& io, const DebtModel& model, CarGrid& cars, std::string& pendingKey) {
    cars.fullPanels = toInt16(cars.fullPanels + 1);
    if (cars.fullPanels == gridsPerHomes) {
        cars.fullPanels = 0;
        pendingKey = std::string(1, 'T');  // replaces the key of this tick
    }
    cars.carY = firstRowY;
    // The clock restarts at 0 at midnight; secondsSince adds the day back, so a grid that
    // spans midnight shows its true length, never a negative rate.
    ErrorPolicy::attempt([&] { cars.panelSeconds = toSingle(io.secondsSince(cars.panelStart)); });
    cars.panelStart = io.clock.seconds();
    printRates(io.screen, model, cars);
}

// The next cell: along the row, then down to the next row, then back to the top.
void moveToNextCell(Services& io, const DebtModel& model, CarGrid& cars, std::string& pendingKey) {
    cars.carX = cars.carX + columnStep;
    if (cars.carX <= lastColumnX) return;
    cars.carX = firstColumnX;
    cars.carY = toInt16(cars.carY + rowStep);
    if (cars.carY > lastRowY) completeGrid(io, model, cars, pendingKey);
}

}  // namespace

float CarAnimation::carsPerHour(const CarGrid& cars) {
    // 20 cars a grid, 3,600 seconds an hour. A grid of no measurable length fails the step.
    if (cars.panelSeconds == 0) throw RuntimeFailure("Division by zero");
    return toSingle(floorOf(72000.0f / cars.panelSeconds));
}

void CarAnimation::step(Services& io, Random& random, const CarSpriteImages& sprites, DebtModel& model,
                        CarGrid& cars, std::string& pendingKey, double startDebt) {
    Screen& screen = io.screen;

    // Nine ticks on: the running debt gains a tickIncrement each tick.
    ErrorPolicy::attempt(
        [&] { model.nextCarDebt = checkedDouble(model.nextCarDebtAfter(model.runningDebt)); });
    if (cars.carX == firstColumnX && cars.carY == firstRowY) MainPanels::drawCarPanel(screen, model);
    ErrorPolicy::attempt([&] { cars.carCount = toInt16(cars.carCount + 1); });
    // A random value below 1 times 6 stays below 6 in single precision; the clamp only guards it.
    cars.carKind = toInt16(std::min(floorOf(random.next() * 6.0f), 5.0) + 1);

    ErrorPolicy::attempt([&] {
        screen.put(toInt16(cars.carX), cars.carY, sprites[cars.carKind - 1], PutAction::exclusiveOr);
    });

    screen.locate(7, 49);
    screen.print(asInteger(cars.carCount));
    screen.printLine("Cars");
    screen.locate(10, 49);
    ErrorPolicy::attempt([&] { screen.printUsing("$###,###", asDouble(model.runningDebt - startDebt)); });
    screen.printLine();

    ErrorPolicy::attempt([&] { moveToNextCell(io, model, cars, pendingKey); });
}

}  // namespace klok
