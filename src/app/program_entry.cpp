#include "app/program_entry.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/follow_figures.h"
#include "app/print_figures.h"
#include "model/data_file_warning.h"
#include "program/run.h"
#include "headless/headless_host.h"
#include "posix/plain_file.h"
#include "posix/system_time.h"
#include "terminal/terminal_host.h"

#ifndef KLOK_VERSION
#define KLOK_VERSION "1.0"
#endif

namespace klok {

namespace {

// A script is read whole before it runs, so it is bounded: far beyond any script a person or
// a generator writes (the soak's week of a key every few seconds is about 4 MB), far below what
// would trouble the machine.
constexpr std::size_t scriptLimit = 16 * 1024 * 1024;

// The script at `path` (a plain file or a pipe; "-" is standard input), or false with the
// message in `error`, which calls it `name`.
bool readScript(const std::string& path, const std::string& name, std::string& text, std::string& error) {
    FileBytes file = path == "-" ? readDescriptor(0, scriptLimit) : readScriptFile(path, scriptLimit);
    if (file.status != FileBytes::Status::read) {
        if (path == "-")  // closed, or a folder: not an empty script
            error = "cannot read the script from standard input (" + std::string(std::strerror(errno)) + ")";
        else
            error = "cannot read the script " + name +
                    (file.status == FileBytes::Status::unreadable
                         ? " (only a file, a pipe or standard input is read)"
                         : "");
        return false;
    }
    if (file.cut) {
        error = "the script " + name + " is larger than " + std::to_string(scriptLimit / (1024 * 1024)) +
                " MB; it is not run";
        return false;
    }
    text = std::move(file.bytes);
    return true;
}

int runHeadless(const std::string& path, const std::string& dataFile, std::optional<double> tourSeconds) {
    // "-" is standard input, as for other tools.
    const std::string name = path == "-" ? "standard input" : path;
    std::string text, readError;
    if (!readScript(path, name, text, readError)) {
        std::cerr << "klok94: " << readError << "\n";
        return 2;
    }
    std::string error;
    auto script = HeadlessScript::parse(text, error);
    if (!script) {
        std::cerr << "klok94: " << name << ": " << error << "\n";
        return 2;
    }
    if (!runHeadlessScript(std::move(*script), SystemTime().now(), error, dataFile, tourSeconds)) {
        std::cerr << "klok94: " << name << ": " << error << "\n";
        return 1;
    }
    return 0;
}

// The terminal host gives the terminal back and leaves the last page's text (the date Q
// writes) on the normal screen when it goes, after the services it serves.
int runTerminal(const std::string& dataFile, std::optional<double> tourSeconds) {
    std::string error;
    auto host = TerminalHost::open(error);
    if (!host) {
        std::cerr << "klok94: cannot run in this terminal: " << error << "\n";
        return 2;
    }
    return run(*host, dataFile, tourSeconds);
}

}  // namespace

namespace {

void maskTermination(int how) {
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    sigprocmask(how, &termination, nullptr);
}

}  // namespace

void holdTermination() { maskTermination(SIG_BLOCK); }

void letTerminationInUnlessScreensaver(const Options& options) {
    if (options.host != Options::Host::screensaver || options.action != Options::Action::run)
        maskTermination(SIG_UNBLOCK);
}

void letTerminationIn() { maskTermination(SIG_UNBLOCK); }

std::optional<int> answerWithoutHost(const Options& options) {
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
            return options.followSeconds ? followFigures(options)
                                         : printFigures(options, std::cout, std::cerr);
        case Options::Action::run:
            break;
    }
    return std::nullopt;
}

// The clock runs on without the figures (it reads the file again at every restart) but shows
// other figures than the user meant: said once, before a host takes the terminal.
void warnAboutDataFile(const Options& options) {
    const std::string path = options.dataFilePath();
    DebtFigures figures;
    DebtFigures::Reading reading = figures.loadReading(readPlainFile(path, DebtFigures::fileLimit));
    std::string warning =
        DataFileWarning::about(path, reading, !options.dataFile.empty(), DataFileWarning::Reader::clock);
    if (!warning.empty()) std::cerr << warning << "\n";
}

int run(Host& host, const std::string& dataFile, std::optional<double> tourSeconds) {
    Run(host, {dataFile, tourSeconds, {}}).onHost();
    return 0;
}

bool runHeadlessScript(HeadlessScript script, LocalTime localNow, std::string& error,
                       const std::string& dataFile, std::optional<double> tourSeconds) {
    HeadlessHost host(std::move(script), localNow);
    Run run(host, {dataFile, tourSeconds, {}});
    run.onHost();               // it ends by showing the last page,
    return host.finish(error);  // which the remaining lines write while it is there
}

std::optional<int> refuseWithoutDisplay(const Options& options, const std::string& why) {
    if (options.fullscreen || options.scale) {
        std::cerr << "klok94: " << (options.fullscreen ? "--fullscreen" : "--scale")
                  << " is for the window, and there is " << why << "\n";
        return 2;
    }
    // A display that is named but cannot be opened is said before the terminal takes over.
    const char* display = std::getenv("DISPLAY");
    if (display && *display) std::cerr << "klok94: " << why << "; the clock runs in the terminal\n";
    return std::nullopt;
}

int runWithoutWindow(const Options& options) {
    warnAboutDataFile(options);
    const std::string dataFile = options.dataFilePath();
    if (options.host == Options::Host::headless)
        return runHeadless(options.script, dataFile, options.tourSeconds);
    if (options.host != Options::Host::terminal) {
        std::string why;
        if (!TerminalHost::usable(why)) {
            std::cerr << "klok94: there is no display, and " << why
                      << ": start it in a terminal, or use --headless SCRIPT\n";
            return 2;
        }
    }
    return runTerminal(dataFile, options.tourSeconds);
}

}  // namespace klok
