// klok94: chooses the host from the command line and the machine, and runs the program on it.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/options.h"
#include "app/print_figures.h"
#include "core/startup.h"
#include "display/clock.h"
#include "platform/headless_host.h"
#include "platform/system_time.h"
#include "platform/terminal_host.h"
#ifdef KLOK_WINDOW_HOST
#include "platform/window_host.h"
#else
#include "app/window_program.h"
#endif

#ifndef KLOK_VERSION
#define KLOK_VERSION "1.0"
#endif

namespace {

using namespace klok;

int runHeadless(const std::string& path, const std::string& dataFile) {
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
    if (!HeadlessHost::runProgram(std::move(*script), SystemTime().now(), error, dataFile)) {
        std::cerr << "klok94: " << name << ": " << error << "\n";
        return 1;
    }
    return 0;
}

#ifdef KLOK_WINDOW_HOST
int runWindow(const Options& options, const std::string& dataFile) {
    std::string error;
    auto host = WindowHost::open(error, {options.fullscreen, options.scale});
    if (!host) {
        std::cerr << "klok94: " << error << "\n";
        return 2;
    }
    Services services(*host);
    Startup::run(services, dataFile);
    return 0;
}
#endif

// The terminal host gives the terminal back and leaves the last page's text (the date Q
// writes) on the normal screen when it goes, after the services it serves.
int runTerminal(const std::string& dataFile) {
    std::string error;
    auto host = TerminalHost::open(error);
    if (!host) {
        std::cerr << "klok94: cannot run in this terminal: " << error << "\n";
        return 2;
    }
    Services services(*host);
    Startup::run(services, dataFile);
    return 0;
}

// A data file named with --data that is not there, or cannot be read, is worth a word before
// the clock starts: the clock runs on (it reads the file again at every restart) but shows
// other figures than the user meant.
void warnAboutDataFile(const std::string& path) {
    DebtFigures figures;
    DebtFigures::Source source = figures.load(path);
    if (source == DebtFigures::Source::defaults)
        std::cerr << "klok94: " << path << " does not exist: the built-in figures are used until it does\n";
    else if (source == DebtFigures::Source::unreadable)
        std::cerr << "klok94: cannot read the figures from " << path << "\n";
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
        case Options::Action::print:
            return printFigures(options, std::cout, std::cerr);
        case Options::Action::run:
            break;
    }
#ifndef KLOK_WINDOW_HOST
    // The window, and the choice between window and terminal, are the window program's.
    if (options.host == Options::Host::window || options.host == Options::Host::automatic) {
        std::string error;
        WindowProgram::exec(argv, error);
        std::cerr << "klok94: " << error << "\n";
        if (options.host == Options::Host::window) return 2;
        options.host = Options::Host::terminal;  // no window without it: the terminal, if any
    }
#endif
    std::string dataFile = options.dataFile.empty() ? DebtFigures::fileName : options.dataFile;
    if (!options.dataFile.empty()) warnAboutDataFile(dataFile);
    switch (options.host) {
        case Options::Host::headless:
            return runHeadless(options.script, dataFile);
#ifdef KLOK_WINDOW_HOST
        case Options::Host::window:
            return runWindow(options, dataFile);
#endif
        case Options::Host::terminal:
            return runTerminal(dataFile);
        default:
            break;
    }
#ifdef KLOK_WINDOW_HOST
    if (WindowHost::displayAvailable()) return runWindow(options, dataFile);
#endif
    std::string why;
    if (!TerminalHost::usable(why)) {
        std::cerr << "klok94: there is no display, and " << why
                  << ": start it in a terminal, or use --headless SCRIPT\n";
        return 2;
    }
    return runTerminal(dataFile);
}
