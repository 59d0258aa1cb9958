// The headless host's machine without its script: a virtual clock that starts at a given moment
// and moves on a hundredth at every idle step, exactly as the headless host's does; no key ever
// comes and no one is shown the page. `--print` runs the main screen on it for the ticks that
// its figures need, and reads them where the main screen keeps them.
#pragma once

#include <string>

#include "display/host.h"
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
    // One hundredth of virtual time passes.
    void idle() override { ++clock_.elapsed; }

private:
    VirtualClock clock_;
};

}  // namespace klok
