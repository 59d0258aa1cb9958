// klok94: chooses the host from the command line and the machine, and runs the program on it.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/options.h"
#include "core/startup.h"
#include "display/clock.h"
#include "platform/headless_host.h"
#include "platform/system_time.h"
#include "platform/terminal_host.h"
#include "platform/window_host.h"

#ifndef KLOK_VERSION
#define KLOK_VERSION "1.0"
#endif

namespace {

using namespace klok;

int runHeadless(const std::string& path) {
    std::error_code ignored;
    std::stringstream text;
    bool readable = false;
    // "-" is standard input, as for other tools.
    const bool fromInput = path == "-";
    const std::string name = fromInput ? "standard input" : path;
    if (fromInput) {
        readable = std::cin.peek() == EOF || (static_cast<bool>(text << std::cin.rdbuf()) && !std::cin.bad());
    } else {
        std::ifstream in(path, std::ios::binary);
        // A folder opens as a stream too; only a file that reads to its end is a script.
        readable = !std::filesystem::is_directory(path, ignored) && in;
        if (readable && in.peek() != EOF) readable = static_cast<bool>(text << in.rdbuf()) && !in.bad();
    }
    if (!readable) {
        std::cerr << "klok94: cannot read the script " << name << "\n";
        return 2;
    }
    std::string error;
    auto script = HeadlessScript::parse(text.str(), error);
    if (!script) {
        std::cerr << "klok94: " << name << ": " << error << "\n";
        return 2;
    }
    if (!HeadlessHost::runProgram(std::move(*script), SystemTime().now(), error)) {
        std::cerr << "klok94: " << name << ": " << error << "\n";
        return 1;
    }
    return 0;
}

int runWindow() {
    std::string error;
    auto host = WindowHost::open(error);
    if (!host) {
        std::cerr << "klok94: " << error << "\n";
        return 2;
    }
    Services services(*host);
    Startup::run(services);
    return 0;
}

// The terminal host gives the terminal back and leaves the last page's text (the date Q
// writes) on the normal screen when it goes, after the services it serves.
int runTerminal() {
    std::string error;
    auto host = TerminalHost::open(error);
    if (!host) {
        std::cerr << "klok94: cannot run in this terminal: " << error << "\n";
        return 2;
    }
    Services services(*host);
    Startup::run(services);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    Options options = Options::parse(arguments);
    switch (options.action) {
        case Options::Action::help:
            std::cout << Options::usage();
            return 0;
        case Options::Action::version:
            std::cout << "klok94 " << KLOK_VERSION << "\n";
            return 0;
        case Options::Action::error:
            std::cerr << "klok94: " << options.error << "\nTry 'klok94 --help'.\n";
            return 2;
        case Options::Action::run:
            break;
    }
    switch (options.host) {
        case Options::Host::headless:
            return runHeadless(options.script);
        case Options::Host::window:
            return runWindow();
        case Options::Host::terminal:
            return runTerminal();
        case Options::Host::automatic:
            break;
    }
    if (WindowHost::displayAvailable()) return runWindow();
    std::string why;
    if (!TerminalHost::usable(why)) {
        std::cerr << "klok94: there is no display, and " << why
                  << ": start it in a terminal, or use --headless SCRIPT\n";
        return 2;
    }
    return runTerminal();
}
