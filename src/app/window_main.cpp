// klok94-window: klok94 with the window host, which klok94 hands over to for --window and for
// its own choice of host. It opens the window when asked or when there is a display, and
// otherwise does what klok94 does.
#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program_entry.h"
#include "window/window_host.h"

namespace {

using namespace klok;

int runWindow(const Options& options) {
    warnAboutDataFile(options);
    std::string error, notice;
    auto host = WindowHost::open(error, notice, {options.fullscreen, options.scale});
    if (!host) {
        std::cerr << "klok94: " << error << "\n";
        return 2;
    }
    if (!notice.empty()) std::cerr << "klok94: " << notice << "\n";
    return run(*host, options.dataFilePath(), options.tourSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    Options options = Options::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (auto status = answerWithoutHost(options)) return *status;
    if (options.host == Options::Host::window ||
        (options.host == Options::Host::automatic && WindowHost::displayAvailable()))
        return runWindow(options);
    return runWithoutWindow(options);
}
