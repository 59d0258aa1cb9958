/*
 * Carries one Program record from start to end: preparation fills in its date and pictures once,
 * each pass of the loop reloads its figures and hands it to the main screen, and the closing step
 * uses the saved date.
 */
#include "program/startup.h"

#include "model/error_policy.h"
#include "program/main_screen.h"
#include "graphs/debt_graph.h"
#include "pictures/car_sprites.h"
#include "pictures/globe_image.h"
#include "pictures/number_labels.h"

namespace klok {

void Startup::prepare(Program& program) {
    Services& io = program.services;
    program.savedDate = io.clock.today();
    io.screen.clear();
    io.screen.setColor(Color::lightGreen);
    io.screen.clear();
    // Must come before the graph, which draws with the number labels built here; building also
    // uses the page and would wipe a graph already on it.
    buildPictures(program);
    DebtGraph::draw(io.screen, program.numberLabels);
}

void Startup::buildPictures(Program& program) {
    program.globe = ImageBlock::fromWords(globeImage.data(), globeImage.size());
    Screen& screen = program.services.screen;
    CarSprites::build(screen, program.carSprites);
    NumberLabels::build(screen, program.numberLabels);
}

DebtFigures::Reading Startup::loadFigures(Program& program) {
    return program.figures.loadReading(
        program.services.host.readFile(program.dataFile, DebtFigures::fileLimit));
}

void Startup::quit(Program& program) {
    Services& io = program.services;
    // Set back before the date is printed below, so the page shows the start-up date, not a
    // what-if one.
    ErrorPolicy::attempt([&] { io.clock.setToday(program.savedDate); });
    io.screen.clear();
    io.screen.printLine(io.clock.today());
    io.host.present(io.page);
}

void Startup::run(Services& services, const std::string& dataFile, const FirstReading& firstReading,
                  Tour* tour) {
    Program program(services);
    program.dataFile = dataFile;
    program.tour = tour;
    try {
        prepare(program);
        for (bool first = true;; first = false) {
            DebtFigures::Reading reading = loadFigures(program);
            if (first && firstReading) firstReading(reading);
            // A restart falls through to the next pass, where first is false and firstReading is
            // not called again.
            if (MainScreen::run(program) == MainScreen::Next::quit) break;
        }
    } catch (const QuitRequested&) {
        // the host asked to close: end as Q does
    }
    // Reached both from the break and after QuitRequested, even one thrown during prepare; another
    // exception type would skip it.
    quit(program);
}

}  // namespace klok
