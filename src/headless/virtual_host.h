// The headless host's machine without its script: a virtual clock that starts at a given moment
// and moves straight to each wake, exactly as the headless host's does; no key ever comes and
// no one is shown the page. `--print` runs the main screen on it for the ticks that its
// figures need, and reads them where the main screen keeps them.
#pragma once

#include <string>

#include "machine/host.h"
#include "headless/virtual_clock.h"

namespace klok {

class VirtualHost : public Host {
public:
    explicit VirtualHost(LocalTime start) : clock_(start) {}

    // Nothing is sent anywhere: the page's changes are dropped.
    void present(Page& page) override { page.dropChanges(); }
    // No key comes.
    std::string pollKey() override { return {}; }
    // Never: the caller decides how long the program runs.
    bool closeRequested() override { return false; }
    // The virtual date and time.
    LocalTime now() override { return clock_.now(); }
    // Virtual time runs on to the wake's moment; a wait for a key alone, which no key ends,
    // lets a hundredth pass.
    void sleepUntil(const Wake& wake) override {
        clock_.elapsed += wake.seconds ? VirtualClock::hundredthsToWake(*wake.seconds) : 1;
    }
    // The hundredths that have passed since the start.
    long long elapsed() const { return clock_.elapsed; }

private:
    VirtualClock clock_;
};

}  // namespace klok
