#include "app/options.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "app/figures_line.h"
#include "model/debt_figures.h"
#include "machine/clock.h"
#include "values/local_time_text.h"
#include "program/tour.h"

namespace klok {

namespace {

constexpr int largestScale = 16;
// X gives its windows ids below 2^29.
constexpr unsigned long largestWindowId = 0x1FFFFFFF;
// In a screensaver nobody types: the tour starts once the counting main screen has been seen
// for a few seconds.
constexpr double screensaverTourSeconds = 10;

// A whole number from 1 to `largest` written in digits only, or 0.
int wholeNumber(const std::string& text, int largest) {
    // The length is checked first so that the sum below cannot overflow an int: with a limit of 16
    // at most two digits get through, so value never passes 99. It also bounds leading zeros: "08"
    // gives 8, but "016" is refused.
    if (text.empty() || text.size() > std::to_string(largest).size()) return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    // Catches numbers of the right length that are still too large, such as 17 to 99 for a limit
    // of 16. A typed "0" gives the same 0 as a refusal, so callers need only one test.
    return value <= largest ? value : 0;
}

int scaleValue(const std::string& text) { return wholeNumber(text, largestScale); }

// --at: the hundredths may be left out, and the date must be one the clock holds.
constexpr LocalTimeForm atForm{true, nullptr, Clock::firstYear, Clock::lastYear};

// An X window id, in decimal or in hexadecimal after 0x, digits only; 0 for anything else.
unsigned long windowIdValue(const std::string& text) {
    // The size must be above 2, so a bare "0x" is not taken as hexadecimal; it is then read as
    // decimal and refused at the x.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    std::string digits = hex ? text.substr(2) : text;
    if (digits.empty()) return 0;
    unsigned long value = 0;
    for (char c : digits) {
        // Stays -1 for a character that is no digit in the chosen base, so letters are refused in
        // a decimal id: "2a" fails where "0x2a" gives 42.
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return 0;
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        // The bound is on the value and not on the length, so leading zeros are accepted:
        // "0x0000002A" is 42 too.
        if (value > largestWindowId) return 0;
    }
    return value;
}

// An argument that is meant as a number, not as the next option: "5", "2.5", ".5", "-5".
bool looksLikeNumber(const std::string& text) {
    // Steps over one sign or point, then over a point after it, so "-.5" is tested at its 5. An
    // option such as "--data" fails because its second character is another dash. Only the first
    // digit is looked at: "5x" also counts as meant for a number and is left to Tour::secondsFrom
    // to judge.
    std::size_t digit = text[0] == '-' || text[0] == '+' || text[0] == '.' ? 1 : 0;
    if (digit < text.size() && text[digit] == '.') ++digit;
    return digit < text.size() && text[digit] >= '0' && text[digit] <= '9';
}

}  // namespace

// Empty can stand for "no --data given" because the parser refuses an empty FILE.
std::string Options::dataFilePath() const { return dataFile.empty() ? DebtFigures::fileName : dataFile; }

namespace {

// "--fullscreen", "--scale" or "--fullscreen and --scale", as many as were given.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// The command line without --help and --version, which parse() answers around it.
// `unknown` is set when the refusal is of an argument that is no option at all.
Options parseOptions(const std::vector<std::string>& arguments, const std::string& screensaverWindow,
                     bool& unknown) {
    using Host = Options::Host;
    Options options;
    auto fail = [&](std::string message) {
        options.action = Options::Action::error;
        options.error = std::move(message);
        return options;
    };
    // The option that chose the host, and the window's options and the one that asked for
    // the figures, as they were given: a refusal names only what was given.
    std::string hostOption, printOption;
    std::vector<std::string> windowOptions;
    std::vector<std::string> formatOptions;  // --json, --format, --waybar
    auto chooseHost = [&](Host host, const std::string& argument) {
        if (options.host != Host::automatic && options.host != host) return false;
        options.host = host;
        if (hostOption.empty()) hostOption = argument;
        return true;
    };
    auto oneHost = [&](const std::string& argument) {
        return hostOption + " and " + argument + " are two ways to show the clock: choose one";
    };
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
    // An optional value: "--name=VALUE", or the next argument unless it is another option.
    auto optionalValueOf = [&](std::size_t& i, const std::string& name, std::string& value) {
        const std::string& argument = arguments[i];
        if (argument != name) {
            value = argument.substr(name.size() + 1);
        } else if (i + 1 < arguments.size() &&
                   (arguments[i + 1].rfind('-', 0) != 0 || looksLikeNumber(arguments[i + 1]))) {
            value = arguments[++i];
        }
    };
    // A value that is no number at all is named with its option; a number out of range gets
    // the option's range.
    auto badSeconds = [&](const std::string& name, const std::string& value, const std::string& kind,
                          int longest) {
        const std::string range = kind + " from 1 to " + std::to_string(longest);
        if (!value.empty() && !looksLikeNumber(value)) return fail(name + ": '" + value + "' is no " + range);
        return fail(name + " takes a " + range);
    };
    auto named = [](const std::string& argument, const std::string& name) {
        return argument == name || argument.rfind(name + "=", 0) == 0;
    };
    auto askFigures = [&](const std::string& argument) {
        if (printOption.empty()) printOption = argument.substr(0, argument.find('='));
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h" || argument == "--version" || argument == "-V") {
            continue;
        } else if (argument == "--window") {
            if (!chooseHost(Host::window, argument)) return fail(oneHost(argument));
        } else if (argument == "--terminal") {
            if (!chooseHost(Host::terminal, argument)) return fail(oneHost(argument));
        } else if (named(argument, "--headless")) {
            if (!chooseHost(Host::headless, "--headless")) return fail(oneHost("--headless"));
            if (!valueOf(i, "--headless", options.script)) return fail("--headless needs a SCRIPT");
        } else if (named(argument, "--data")) {
            if (!valueOf(i, "--data", options.dataFile)) return fail("--data needs a FILE");
        } else if (argument == "--root" || argument == "-root") {
            // With one dash too, as the screensaver programs of xscreensaver take it, since
            // daemons that start those programs give it so.
            if (!chooseHost(Host::screensaver, argument)) return fail(oneHost(argument));
            options.root = true;
        } else if (named(argument, "--window-id") || named(argument, "-window-id")) {
            const std::string name = argument.rfind("--", 0) == 0 ? "--window-id" : "-window-id";
            if (!chooseHost(Host::screensaver, name)) return fail(oneHost(name));
            std::string value;
            if (!valueOf(i, name, value) || (options.windowId = windowIdValue(value)) == 0)
                return fail("--window-id needs an X window id, decimal or 0x hexadecimal");
        } else if (argument == "--print" || argument == "--json") {
            askFigures(argument);
            if (argument == "--json" && !options.json) formatOptions.push_back(argument);
            options.json = options.json || argument == "--json";
        } else if (named(argument, "--format")) {
            askFigures(argument);
            if (!valueOf(i, "--format", options.format))
                return fail("--format needs a TEMPLATE, such as '{debt}'");
            std::string problem = FiguresLine::problem(options.format);
            if (!problem.empty()) return fail("--format: " + problem);
            formatOptions.push_back("--format");
        } else if (argument == "--waybar") {
            askFigures(argument);
            options.waybar = true;
            formatOptions.push_back(argument);
        } else if (named(argument, "--follow")) {
            askFigures(argument);
            // SECONDS is optional: 1 when left out
            std::string value = "1";
            optionalValueOf(i, "--follow", value);
            if ((options.followSeconds = wholeNumber(value, Options::longestFollow)) == 0)
                return badSeconds("--follow", value, "whole number of seconds", Options::longestFollow);
        } else if (named(argument, "--at")) {
            std::string value;
            if (!valueOf(i, "--at", value))
                return fail("--at needs a date and time, \"MM-DD-YYYY HH:MM:SS\"");
            LocalTime moment;
            std::string problem = localTimeProblem(value, "--at", moment, atForm);
            if (!problem.empty()) return fail(problem);
            options.at = moment;
        } else if (argument == "--fullscreen") {
            options.fullscreen = true;
            windowOptions.push_back(argument);
        } else if (named(argument, "--scale")) {
            std::string value;
            if (!valueOf(i, "--scale", value) || (options.scale = scaleValue(value)) == 0)
                return fail("--scale needs a whole number from 1 to " + std::to_string(largestScale));
            windowOptions.push_back("--scale");
        } else if (named(argument, "--tour")) {
            // The number is optional: the default when left out.
            std::string value = std::to_string(static_cast<int>(Tour::defaultSeconds));
            optionalValueOf(i, "--tour", value);
            options.tourOff = value == "off";  // the screensaver's settings turn its tour off so
            if (options.tourOff) {
                options.tourSeconds.reset();
            } else if (!(options.tourSeconds = Tour::secondsFrom(value)))
                return badSeconds("--tour", value, "number of seconds",
                                  static_cast<int>(Tour::longestSeconds));
        } else {
            unknown = true;
            return fail("unknown option '" + argument + "'");
        }
    }
    const std::string forWindow = joined(windowOptions) + (windowOptions.size() > 1 ? " are" : " is");
    if (!printOption.empty()) {
        if (options.host != Host::automatic)
            return fail(printOption + " shows no clock: leave out " + hostOption);
        if (!windowOptions.empty()) return fail(forWindow + " for the window, not " + printOption);
        if (options.followSeconds && options.at)
            return fail("--follow writes the figures as the clock goes: leave out --at");
        if (options.tourSeconds || options.tourOff)
            return fail("--tour shows the clock's screens, not " + printOption);
        if (options.json && formatOptions.size() > 1)
            return fail(joined(formatOptions) + " are ways to write the figures: choose one");
        options.action = Options::Action::print;
    } else if (options.at) {
        return fail("--at goes with --print");
    }
    if (!windowOptions.empty() && options.host == Host::screensaver)
        return fail(forWindow + " for the window: the screensaver fills the window it is given");
    if (!windowOptions.empty() && options.host != Host::automatic && options.host != Host::window)
        return fail(forWindow + " for the window, not " + hostOption);
    // A screensaver daemon names the window it gives in XSCREENSAVER_WINDOW and starts its
    // programs with --root (xscreensaver), or with no option at all (daemons that start any
    // program): either way the clock goes into that window. Set but empty, it names none.
    bool bare = options.host == Host::automatic && windowOptions.empty();
    if (options.host == Host::screensaver && options.windowId) {
        // Named outright, the window is that one, with --root or without: xscreensaver's
        // settings dialog starts its preview with both.
        options.root = false;
    } else if (options.action == Options::Action::run && !screensaverWindow.empty() &&
               (bare || (options.host == Host::screensaver && options.root))) {
        options.host = Host::screensaver;
        options.root = false;
        options.windowId = windowIdValue(screensaverWindow);
        if (!options.windowId)
            return fail("XSCREENSAVER_WINDOW=" + screensaverWindow +
                        " is not an X window id (decimal or 0x hexadecimal)");
    }
    if (options.host == Host::screensaver && !options.tourSeconds && !options.tourOff)
        options.tourSeconds = screensaverTourSeconds;
    return options;
}

}  // namespace

Options Options::parse(const std::vector<std::string>& arguments, const std::string& screensaverWindow) {
    bool unknown = false;
    Options options = parseOptions(arguments, screensaverWindow, unknown);
    // --help and --version answer whatever else is given, as long as it is all options.
    for (const std::string& argument : arguments) {
        if (unknown) break;
        if (argument == "--help" || argument == "-h" || argument == "--version" || argument == "-V") {
            Options answer;
            answer.action = argument == "--help" || argument == "-h" ? Action::help : Action::version;
            return answer;
        }
    }
    return options;
}

Options Options::fromCommandLine(int argc, char** argv) {
    // getenv gives null for an unset variable, and a std::string must not be built from null. The
    // empty text used instead means no window was offered, so unset and empty act alike.
    const char* screensaverWindow = std::getenv("XSCREENSAVER_WINDOW");
    return parse(std::vector<std::string>(argv + 1, argv + argc), screensaverWindow ? screensaverWindow : "");
}

std::string Options::usage() {
    return "Usage: klok94 [--window [--fullscreen] [--scale N] | --terminal | --headless SCRIPT\n"
           "               | --root | --window-id ID] [--data FILE] [--tour [SECONDS]]\n"
           "       klok94 --print [--json] [--at \"MM-DD-YYYY HH:MM:SS\"] [--data FILE]\n"
           "       klok94 --print --follow [SECONDS] [--json] [--data FILE]\n"
           "       klok94 --print [--follow [SECONDS]] [--format TEMPLATE] [--waybar] [--data FILE]\n"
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
           "  --root             the screensaver: the clock in the root window, or in the window\n"
           "                     XSCREENSAVER_WINDOW names, with the tour on (SIGTERM ends it)\n"
           "  --window-id ID     the screensaver in the X window ID (decimal or 0x hex), with\n"
           "                     --root or without\n"
           "  --data FILE        read the figures from FILE instead of KLOKFY93.DAT in the\n"
           "                     current directory (read again at every restart)\n"
           "  --tour [SECONDS]   after SECONDS (1 to 86400, default 60) on the main screen\n"
           "                     without a key, show the screens in turn, as a visitor would\n"
           "                     open them, then start over; any key ends the tour and acts\n"
           "                     as it always does; off: no tour (the screensaver's is on)\n"
           "  --print            write the main screen's figures now, one labelled line each,\n"
           "                     and exit: debt, per taxpayer, per head, cars per hour, millions\n"
           "                     per hour, date\n"
           "  --json             the same as one JSON object with plain numbers\n"
           "  --at \"MM-DD-YYYY HH:MM:SS\"\n"
           "                     with --print: the figures of that moment (a what-if date,\n"
           "                     1980 to 2099)\n"
           "  --follow [SECONDS] with --print: the figures again every SECONDS (1 to 86400;\n"
           "                     1 when left out) at the clock's whole seconds, each time on\n"
           "                     one line (\"debt: ...; per taxpayer: ...; ...\"; --json: one\n"
           "                     object a line), until it is ended\n"
           "  --format TEMPLATE  with --print or --follow: the figures on one line of TEMPLATE,\n"
           "                     each named in braces as --json names it (\"{debt} ({per_taxpayer}\n"
           "                     each)\"; {{ and }} write a brace)\n"
           "  --waybar           with --print or --follow: waybar's {\"text\", \"tooltip\", \"class\"}\n"
           "                     a line, the text the debt (or --format's line)\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "The figures come from KLOKFY93.DAT in the current directory when it exists.\n"
           "KLOK94_START=\"MM-DD-YYYY HH:MM:SS.hh\" starts the clock (and --print) at that\n"
           "moment instead of the machine's time.\n"
           "Keys on the main screen: M or H menu, D debt graph, G GDP graph, T homes,\n"
           "F facts, P pork barrel, S savings and loan, B about, R regarding, C change date,\n"
           "Q quit.\n";
}

}  // namespace klok
