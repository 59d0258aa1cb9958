#include "app/options.h"

namespace klok {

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
        } else if (argument == "--headless" || argument.rfind("--headless=", 0) == 0) {
            if (!chooseHost(Host::headless)) return fail("choose one of --window, --terminal and --headless");
            if (argument == "--headless") {
                if (i + 1 >= arguments.size()) return fail("--headless needs a SCRIPT");
                options.script = arguments[++i];
            } else {
                options.script = argument.substr(11);
            }
            if (options.script.empty()) return fail("--headless needs a SCRIPT");
        } else {
            return fail("unknown option '" + argument + "'");
        }
    }
    return options;
}

std::string Options::usage() {
    return "Usage: klok94 [--window | --terminal | --headless SCRIPT]\n"
           "\n"
           "The U.S. national debt of fiscal year 1994, counting up in real time.\n"
           "\n"
           "  --window           show the clock in a window (the default where there is a display)\n"
           "  --terminal         show the clock in this terminal (the default without a display)\n"
           "  --headless SCRIPT  run against a virtual clock, driven by SCRIPT (keys, waits,\n"
           "                     snapshots; - reads it from standard input); see klok94(1)\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "The figures come from KLOKFY93.DAT in the current directory when it exists.\n"
           "Keys on the main screen: M menu, D debt graph, G GDP graph, T homes, F facts,\n"
           "P pork barrel, S savings and loan, B about, R regarding, C change date, Q quit.\n";
}

}  // namespace klok
