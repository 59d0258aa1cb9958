#include "app/options.h"

#include "model/debt_figures.h"
#include "program/tour.h"

namespace klok {

namespace {

constexpr int largestScale = 16;

// A whole number of 1 to largestScale digits only, or 0.
int scaleValue(const std::string& text) {
    if (text.empty() || text.size() > 2) return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= largestScale ? value : 0;
}

// An argument that is meant as a number, not as the next option: "5", "2.5", ".5", "-5".
bool looksLikeNumber(const std::string& text) {
    std::size_t digit = text[0] == '-' || text[0] == '+' || text[0] == '.' ? 1 : 0;
    if (digit < text.size() && text[digit] == '.') ++digit;
    return digit < text.size() && text[digit] >= '0' && text[digit] <= '9';
}

}  // namespace

std::string Options::dataFilePath() const { return dataFile.empty() ? DebtFigures::fileName : dataFile; }

Options Options::parse(const std::vector<std::string>& arguments) {
    Options options;
    auto fail = [&](std::string message) {
        options.action = Action::error;
        options.error = std::move(message);
        return options;
    };
    auto chooseHost = [&](Host host) {
        if (options.host != Host::automatic && options.host != host) return false;
        options.host = host;
        return true;
    };
    bool print = false;
    // "--name VALUE" or "--name=VALUE"; false when the value is missing or empty.
    auto valueOf = [&](std::size_t& i, const std::string& name, std::string& value) {
        const std::string& argument = arguments[i];
        if (argument == name) {
            if (i + 1 >= arguments.size()) return false;
            value = arguments[++i];
        } else {
            value = argument.substr(name.size() + 1);
        }
        return !value.empty();
    };
    auto named = [](const std::string& argument, const std::string& name) {
        return argument == name || argument.rfind(name + "=", 0) == 0;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.action = Action::help;
            return options;
        }
        if (argument == "--version" || argument == "-V") {
            options.action = Action::version;
            return options;
        }
        if (argument == "--window") {
            if (!chooseHost(Host::window)) return fail("choose one of --window, --terminal and --headless");
        } else if (argument == "--terminal") {
            if (!chooseHost(Host::terminal)) return fail("choose one of --window, --terminal and --headless");
        } else if (named(argument, "--headless")) {
            if (!chooseHost(Host::headless)) return fail("choose one of --window, --terminal and --headless");
            if (!valueOf(i, "--headless", options.script)) return fail("--headless needs a SCRIPT");
        } else if (named(argument, "--data")) {
            if (!valueOf(i, "--data", options.dataFile)) return fail("--data needs a FILE");
        } else if (argument == "--print") {
            print = true;
        } else if (argument == "--json") {
            print = true;
            options.json = true;
        } else if (named(argument, "--at")) {
            if (!valueOf(i, "--at", options.at))
                return fail("--at needs a date and time, \"MM-DD-YYYY HH:MM:SS\"");
        } else if (argument == "--fullscreen") {
            options.fullscreen = true;
        } else if (named(argument, "--scale")) {
            std::string value;
            if (!valueOf(i, "--scale", value) || (options.scale = scaleValue(value)) == 0)
                return fail("--scale needs a whole number from 1 to " + std::to_string(largestScale));
        } else if (named(argument, "--tour")) {
            // The number is optional: the next argument is taken when it is meant as one.
            std::string value = std::to_string(static_cast<int>(Tour::defaultSeconds));
            if (argument != "--tour") {
                value = argument.substr(std::string("--tour=").size());
            } else if (i + 1 < arguments.size() && !arguments[i + 1].empty() &&
                       looksLikeNumber(arguments[i + 1])) {
                value = arguments[++i];
            }
            if (!(options.tourSeconds = Tour::secondsFrom(value)))
                return fail("--tour takes a number of seconds from 1 to " +
                            std::to_string(static_cast<int>(Tour::longestSeconds)));
        } else {
            return fail("unknown option '" + argument + "'");
        }
    }
    if (print) {
        if (options.host != Host::automatic)
            return fail("--print shows no clock: leave out --window, --terminal and --headless");
        if (options.fullscreen || options.scale)
            return fail("--fullscreen and --scale are for the window, not --print");
        if (options.tourSeconds) return fail("--tour shows the clock's screens, not --print");
        options.action = Action::print;
    } else if (!options.at.empty()) {
        return fail("--at goes with --print");
    }
    if ((options.fullscreen || options.scale) && options.host != Host::automatic &&
        options.host != Host::window)
        return fail("--fullscreen and --scale are for the window");
    return options;
}

std::string Options::usage() {
    return "Usage: klok94 [--window [--fullscreen] [--scale N] | --terminal | --headless SCRIPT]\n"
           "              [--data FILE] [--tour [SECONDS]]\n"
           "       klok94 --print [--json] [--at \"MM-DD-YYYY HH:MM:SS\"] [--data FILE]\n"
           "\n"
           "The U.S. national debt of fiscal year 1994, counting up in real time.\n"
           "\n"
           "  --window           show the clock in a window (the default where there is a display)\n"
           "  --fullscreen       start the window full screen (F11 leaves it)\n"
           "  --scale N          start the window at N times 640x480 (1 to 16), or at the\n"
           "                     largest whole scale that fits the screen when that is less\n"
           "  --terminal         show the clock in this terminal (the default without a display)\n"
           "  --headless SCRIPT  run against a virtual clock, driven by SCRIPT (keys, waits,\n"
           "                     snapshots, recordings; - reads it from standard input);\n"
           "                     see klok94(1)\n"
           "  --data FILE        read the figures from FILE instead of KLOKFY93.DAT in the\n"
           "                     current directory (read again at every restart)\n"
           "  --tour [SECONDS]   after SECONDS (default 60) on the main screen without a key,\n"
           "                     show the screens in turn, as a visitor would open them, then\n"
           "                     start over; any key ends the tour and acts as it always does\n"
           "  --print            write the main screen's figures now, one labelled line each,\n"
           "                     and exit: debt, per taxpayer, per head, cars per hour, millions\n"
           "                     per hour, date\n"
           "  --json             the same as one JSON object with plain numbers\n"
           "  --at \"MM-DD-YYYY HH:MM:SS\"\n"
           "                     with --print: the figures of that moment (a what-if date)\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "The figures come from KLOKFY93.DAT in the current directory when it exists.\n"
           "Keys on the main screen: M or H menu, D debt graph, G GDP graph, T homes,\n"
           "F facts, P pork barrel, S savings and loan, B about, R regarding, C change date,\n"
           "Q quit.\n";
}

}  // namespace klok
