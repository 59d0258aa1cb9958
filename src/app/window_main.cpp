// klok94-window: klok94 with the window host, which klok94 hands over to for --window, the
// screensaver and its own choice of host. It opens the window when asked or when there is a
// display (or draws into the screensaver's window), and otherwise does what klok94 does.
#include <iostream>
#include <string>

#include "app/options.h"
#include "app/program_entry.h"
#include "window/window_host.h"

namespace {

using namespace klok;

int runWindow(const Options& options) {
    warnAboutDataFile(options);
    std::string error, notice;
    WindowStart start{options.fullscreen, options.scale, std::nullopt};
    if (options.host == Options::Host::screensaver)
        start.given = GivenWindow{options.windowId == 0, options.windowId};
    auto host = WindowHost::open(error, notice, start);
    if (!host) {
        std::cerr << "klok94: " << error << "\n";
        return 2;
    }
    if (!notice.empty()) std::cerr << "klok94: " << notice << "\n";
    letTerminationIn();  // the host ends on it from now on, a SIGTERM that came already too
    return run(*host, options.dataFilePath(), options.tourSeconds);
}

}  // namespace

// Before main and everything else the program does: see holdTermination.
[[gnu::constructor]] static void holdTerminationFirst() { klok::holdTermination(); }

int main(int argc, char** argv) {
    Options options = Options::fromCommandLine(argc, argv);
    letTerminationInUnlessScreensaver(options);
    if (auto status = answerWithoutHost(options)) return *status;
    if (options.host == Options::Host::window || options.host == Options::Host::screensaver)
        return runWindow(options);
    std::string why;
    if (options.host == Options::Host::automatic) {
        if (WindowHost::displayAvailable(why)) return runWindow(options);
        if (auto status = refuseWithoutDisplay(options, why)) return *status;
    }
    return runWithoutWindow(options);
}
