#include "program/main_screen.h"

#include <algorithm>

#include "model/error_policy.h"
#include "values/numeric.h"
#include "graphs/debt_graph.h"
#include "graphs/gdp_graph.h"
#include "pictures/car_animation.h"
#include "program/commands.h"

namespace klok::MainScreen {

namespace {

constexpr const char* commandLine =
    "Press [M]enu,[D]ebt,[G]DP,[T]oggle,[F]acts,[P]ork,[S]&L,[C]hange Date,[Q]uit";

// The car grid starts afresh: at every start, after the menu and after the homes scene.
void resetCarGrid(Program& program, float now) {
    program.cars.carY = 68;
    program.cars.carX = 263;
    program.cars.panelStart = now;
    program.cars.carCount = 0;
}

// The next tick may start `hundredths` after the clock's reading now.
void scheduleTick(Program& program, long hundredths) {
    Clock::Reading now = program.services.clock.read();
    program.loop.nextTick = Clock::secondsAfter(now.seconds, hundredths);
    program.loop.nextTickDay = now.day;
}

}  // namespace

void start(Program& program) {
    Services& io = program.services;
    Screen& screen = io.screen;
    program.loop.pendingKey.clear();
    ErrorPolicy::attempt([&] { program.random.seed(toInt32(io.clock.seconds()) / 3); });
    MainPanels::drawCarPanel(screen, program.model);

    screen.setColor(Color::lightGreen);
    program.model.computeFromDate(program.figures, io.clock.today(), io.clock.seconds());
    screen.printLineAt(9, 5, "Debt Burden per Taxpayer");
    MainPanels::drawWhatIfPanel(screen, io.clock);
    MainPanels::printCapitaLine(screen, program.model);
    screen.locate(27, 38);
    screen.print("What-if? Date = ");
    screen.printLine(io.clock.today());
    screen.setColor(Color::yellow);
    MainPanels::printCapitaLine(screen, program.model);

    screen.printLineAt(22, 38, "Decreasing the Deficit does not");
    screen.printLineAt(23, 38, "      decrease the Debt.");

    screen.setColor(Color::white);
    screen.printLineAt(1, 26, "U.S. NATIONAL DEBT - 1994");
    screen.setColor(Color::lightGreen);
    screen.locate(1, 53);
    screen.print("by T.Vane");
    screen.printLineAt(3, 4, "Debt Increase in Real Time");
    screen.printLineAt(3, 35, "Debt Increase in Automobile Equivalents");

    screen.locate(30, 1);
    screen.setColor(Color::cyan);
    screen.print(commandLine);

    screen.setColor(Color::lightGreen);
    MainPanels::drawCounterFrames(screen);

    screen.setColor(Color::yellow);
    screen.locate(12, 13);
    ErrorPolicy::attempt([&] {
        screen.printUsing(MainPanels::perTaxpayerTemplate, asSingle(program.model.perTaxpayer));
        program.loop.perTaxpayer = asSingle(program.model.perTaxpayer);
    });

    scheduleTick(program, 1);
    resetCarGrid(program, io.clock.seconds());
    program.loop.startDebt = program.model.runningDebt;
}

namespace {

// A wait that ends more than this past its deadline did not run all along: the machine slept,
// the process was stopped, the clock was set.
constexpr double lateSeconds = 1.0;

// How long the tick's wait may sleep at clock reading `now` before it looks again: up to its
// deadline `ahead`, but not past midnight, and in the first 0.3 s of a day, where the deadline
// moves on with the clock (deadlineAt), a hundredth at a time.
double sleepAhead(float now, double ahead) {
    constexpr double secondsADay = 86400.0;
    if (now < 0.3f) return std::min(ahead, 0.01);
    return std::min(ahead, secondsADay - static_cast<double>(now));
}

// Waits for the tick's deadline; true when the wait ended more than lateSeconds past it. The
// time is measured on the date and the time of day together: a sleep of a whole number of
// days ends at the time of day it began, and is no shorter for it. A deadline taken shortly
// before midnight moves to just past midnight, as the clock restarting at 0 has it. A deadline
// more than a second ahead was taken before the clock was set back: it has passed.
Task<bool> waitForTick(Program& program) {
    Services& io = program.services;
    MainLoop& loop = program.loop;
    for (;;) {
        Clock::Reading now = io.clock.read();
        double ahead = -Clock::secondsUntil(loop.nextTickDay, loop.nextTick, now);
        if (ahead <= 0) co_return -ahead > lateSeconds;
        if (float deadline = deadlineAt(now.seconds, loop.nextTick); deadline != loop.nextTick) {
            loop.nextTick = deadline;
            loop.nextTickDay = now.day;
            ahead = static_cast<double>(deadline) - now.seconds;
        } else if (ahead > lateSeconds) {
            co_return true;
        }
        co_await io.sleep(Wake::after(sleepAhead(now.seconds, ahead)));
    }
}

// After the menu: the panels under the box come back and the GDP graph fills the graph panel.
void repaintAfterMenu(Program& program) {
    Services& io = program.services;
    MainPanels::drawCarPanel(io.screen, program.model);
    MainPanels::drawCounterFrames(io.screen);
    MainPanels::printDebtWithCents(io.screen, program.model);
    io.screen.printLineAt(9, 5, "Debt Burden per Taxpayer");
    GdpGraph::draw(io.screen, program.numberLabels);
    MainPanels::drawWhatIfPanel(io.screen, io.clock);
    scheduleTick(program, 1);
    resetCarGrid(program, io.clock.seconds());
}

// After the homes scene: the car grid starts afresh in its panel.
void afterHomes(Program& program) {
    Services& io = program.services;
    program.cars.carCount = 0;
    scheduleTick(program, 1);
    resetCarGrid(program, io.clock.seconds());
    MainPanels::drawWhatIfPanel(io.screen, io.clock);
    MainPanels::drawCarPanel(io.screen, program.model);
    io.screen.printLineAt(3, 35, "Debt Increase in Automobile Equivalents");
}

// The program did not run for a while inside the wait: the counter would show a debt minutes or
// hours behind the time. The figures are recomputed from the date and time as a restart does;
// a key read before the wait is still carried out.
Task<Next> catchUp(Program& program) {
    Next next = Next::tick;
    if (!program.loop.pendingKey.empty()) next = co_await dispatch(program);
    co_return next == Next::quit ? Next::quit : Next::restart;
}

}  // namespace

Task<Next> run(Program& program) {
    start(program);
    for (;;) {
        Next next = co_await tick(program);
        if (next != Next::tick) co_return next;
    }
}

Task<Next> tick(Program& program) {
    Services& io = program.services;
    Screen& screen = io.screen;
    DebtModel& model = program.model;
    program.loop.pendingKey = io.keyboard.poll();
    if (co_await waitForTick(program)) co_return co_await catchUp(program);
    // The debt per tick is sized for 0.11 s, so the tick lasts 0.11 s: with a clock that reads
    // hundredths a 0.1 s tick would run the counter ahead of the debt it shows. The deadline is
    // kept in whole hundredths, so that no tick lasts 0.12 s at any time of day.
    scheduleTick(program, DebtModel::tickHundredths);
    ErrorPolicy::attempt([&] { model.runningDebt = checkedDouble(model.runningDebt + model.tickIncrement); });

    screen.locate(12, 13);
    ErrorPolicy::attempt([&] {
        Number perTaxpayer =
            asDouble(DebtModel::perTaxpayerNow(model.runningDebt, program.figures.taxpayers));
        screen.printUsing(MainPanels::perTaxpayerTemplate, perTaxpayer);
        program.loop.perTaxpayer = perTaxpayer;
    });
    screen.printLine();
    screen.locate(6, 8);
    ErrorPolicy::attempt([&] { screen.printUsing(MainPanels::debtTemplate, asDouble(model.runningDebt)); });
    screen.printLine();

    if (model.runningDebt > model.nextCarDebt)
        CarAnimation::step(io, program.random, program.carSprites, model, program.cars,
                           program.loop.pendingKey, program.loop.startDebt);
    if (program.loop.pendingKey.empty()) co_return Next::tick;
    co_return co_await dispatch(program);
}

float deadlineAt(float now, float deadline) { return now < 0.3f ? Clock::secondsAfter(now, 10) : deadline; }

Task<Next> dispatch(Program& program) {
    Services& io = program.services;
    for (;;) {
        const Command* command = Commands::find(program.loop.pendingKey);
        if (!command) co_return Next::tick;  // no command: the next tick begins
        if (command->show) co_await command->show(program);
        switch (command->after) {
            case AfterCommand::quit:
                co_return Next::quit;
            case AfterCommand::closingKey:
                repaintAfterMenu(program);
                continue;  // the key that closed the menu is dispatched as if typed here
            case AfterCommand::restart:
                co_return Next::restart;
            case AfterCommand::debtGraph:
                DebtGraph::draw(io.screen, program.numberLabels);
                co_return Next::restart;
            case AfterCommand::clearedDebtGraph:
                io.screen.clear();
                DebtGraph::draw(io.screen, program.numberLabels);
                co_return Next::restart;
            case AfterCommand::carGridAfresh:
                afterHomes(program);
                co_return Next::restart;
        }
        co_return Next::tick;
    }
}

}  // namespace klok::MainScreen
