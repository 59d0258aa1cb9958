#include "program/run.h"

namespace klok {

Run::Run(Host& host, Settings settings)
    : host_(host),
      settings_(std::move(settings)),
      tour_(settings_.tourSeconds ? std::optional<Tour>(std::in_place, host, *settings_.tourSeconds)
                                  : std::nullopt),
      services_(host, settings_.drawing),
      program_(services_),
      task_(Startup::run(program_, settings_.firstReading)) {
    program_.dataFile = settings_.dataFile;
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
