/*
 * Takes the program from a blank page to its closing one. The record is prepared once; each pass
 * of the loop then reads the data file into it and runs the main screen, until that answers quit.
 * Both ways of quitting lead to the same closing steps, which need the date saved at the
 * beginning.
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
    // Building draws on the page and leaves it blank, so it must come before the graph, which also
    // needs the finished number labels.
    buildPictures(program);
    DebtGraph::draw(io.screen, program.numberLabels);
}

void Startup::buildPictures(Program& program) {
    program.globe = ImageBlock::fromWords(globeImage.data(), globeImage.size());
    Screen& screen = program.services.screen;
    CarSprites::build(screen, program.carSprites);
    NumberLabels::build(screen, program.numberLabels);
}

Task<DebtFigures::Reading> Startup::loadFigures(Program& program) {
    FileBytes file = co_await program.services.readFile(program.dataFile, DebtFigures::fileLimit);
    co_return program.figures.loadReading(file);
}

void Startup::quit(Program& program) {
    Services& io = program.services;
    ErrorPolicy::attempt([&] { io.clock.setToday(program.savedDate); });
    io.screen.clear();
    io.screen.printLine(io.clock.today());
}

Task<> Startup::run(Services& services, std::string dataFile, FirstReading firstReading) {
    // The program's records are large: they live in the task's frame, on the heap.
    Program program(services);
    program.dataFile = std::move(dataFile);
    // Awaited here because the inner task holds a reference to this frame's program, which must
    // outlive it.
    co_await run(program, std::move(firstReading));
}

Task<> Startup::run(Program& program, FirstReading firstReading) {
    try {
        prepare(program);
        // Only the first pass reports its reading; a restart loads the file again without calling
        // firstReading.
        for (bool first = true;; first = false) {
            DebtFigures::Reading reading = co_await loadFigures(program);
            if (first && firstReading) firstReading(reading);
            if (co_await MainScreen::run(program) == MainScreen::Next::quit) break;
        }
    } catch (const QuitRequested&) {
        // the host asked to close: end as Q does
    }
    quit(program);
}

}  // namespace klok
