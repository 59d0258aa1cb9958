#include "display/services.h"

#include "display/runtime_failure.h"

namespace klok {

void Services::idle() {
    host.present(page);
    host.idle();
    if (host.closeRequested()) throw QuitRequested{};
}

void Services::idleFor(double seconds) {
    host.present(page);
    host.idleFor(seconds);
    if (host.closeRequested()) throw QuitRequested{};
}

void Services::waitForEvent() {
    host.present(page);
    host.waitForEvent();
    if (host.closeRequested()) throw QuitRequested{};
}

std::string Services::waitForKey() {
    for (;;) {
        std::string key = keyboard.poll();
        if (!key.empty()) return key;
        waitForEvent();
    }
}

double Services::secondsSince(float start) {
    double elapsed = static_cast<double>(clock.seconds()) - static_cast<double>(start);
    if (elapsed < 0) elapsed += 86400.0;
    return elapsed;
}

void Services::pause(double duration) {
    // Clock readings are singles: near noon they are only good to about 0.004 s, so a pause
    // that has run its hundredths is taken as done within half a hundredth.
    float start = clock.seconds();
    for (double left = duration - 0.005 - secondsSince(start); left > 0;
         left = duration - 0.005 - secondsSince(start))
        idleFor(left);
}

}  // namespace klok
