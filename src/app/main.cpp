// klok94: answers the command line, and runs the program headless or in the terminal. The
// window, and the choice between window and terminal, belong to the window program, which this
// one hands over to.
#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program_entry.h"
#include "app/window_program.h"

int main(int argc, char** argv) {
    using namespace klok;
    Options options = Options::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (auto status = answerWithoutHost(options)) return *status;
    if (options.host == Options::Host::window || options.host == Options::Host::automatic) {
        std::string error;
        WindowProgram::exec(argv, error);
        std::cerr << "klok94: " << error << "\n";
        if (options.host == Options::Host::window) return 2;
        options.host = Options::Host::terminal;  // no window without it: the terminal, if any
    }
    return runWithoutWindow(options);
}
