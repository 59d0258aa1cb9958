// klok94: answers the command line, and runs the program headless or in the terminal. The
// window, the screensaver, and the choice between window and terminal belong to the window
// program, which this one hands over to.
#include <iostream>
#include <string>

#include "app/options.h"
#include "app/program_entry.h"
#include "app/window_program.h"

// Before main and everything else the program does: see holdTermination.
[[gnu::constructor]] static void holdTerminationFirst() { klok::holdTermination(); }

int main(int argc, char** argv) {
    using namespace klok;
    Options options = Options::fromCommandLine(argc, argv);
    letTerminationInUnlessScreensaver(options);
    if (auto status = answerWithoutHost(options)) return *status;
    // The window program reads the same command line and environment (the screensaver's
    // window among them) again.
    if (options.host == Options::Host::window || options.host == Options::Host::automatic ||
        options.host == Options::Host::screensaver) {
        std::string error;
        WindowProgram::exec(argv, error);
        std::cerr << "klok94: " << error << "\n";
        if (options.host != Options::Host::automatic || options.fullscreen || options.scale) return 2;
        options.host = Options::Host::terminal;  // no window without it: the terminal, if any
    }
    return runWithoutWindow(options);
}
