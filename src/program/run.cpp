/*
 * Drives the program's task from one wait to the next and presents the page once more when it
 * ends. A host either hands over to the blocking loop or makes the same steps itself.
 */
#include "program/run.h"

#include <utility>

namespace klok {

// The task comes last because it refers to program_, which in turn refers to services_.
Run::Run(Host& host, Settings settings)
    : host_(host),
      tour_(settings.tourSeconds ? std::optional<Tour>(std::in_place, host, *settings.tourSeconds)
                                 : std::nullopt),
      services_(host, settings.drawing),
      program_(services_),
      task_(Startup::run(program_, std::move(settings.firstReading))) {
    program_.dataFile = std::move(settings.dataFile);
    if (tour_) services_.keyboard.setSource(&*tour_);
}

void Run::onHost() {
    begin();
    while (!done()) {
        services_.wakeOnce();
        resume();
    }
}

void Run::begin() {
    task_.begin();
    endIfDone();
}

void Run::resume() {
    services_.resume();
    endIfDone();
}

void Run::endIfDone() {
    if (!task_.done()) return;
    task_.result();
    host_.present(services_.page);
}

}  // namespace klok
