/*
 * Turns the command line and the screensaver window's name from the environment into one Options
 * value, which says what to do and on which host. The parser reads the arguments from left to
 * right and stores what each one sets. Only then does it judge the combinations, so those rules
 * hold in whatever order the options were typed. The screensaver defaults come last, because they
 * depend on the host that was settled on. A bad argument is reported as the error action with a
 * message, not thrown, and the first problem found is the one reported.
 */
#include "app/options.h"

#include <cstdlib>

#include "model/debt_figures.h"
#include "display/clock.h"
#include "display/local_time_text.h"
#include "program/tour.h"
#include "whatif/change_date_command.h"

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

// --at: the hundredths may be left out, the year counts as the what-if date's does (below 94,
// 1994), and the date must be one the clock holds.
constexpr LocalTimeForm atForm{true, ChangeDateCommand::countedYear, Clock::firstYear, Clock::lastYear};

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

Options Options::parse(const std::vector<std::string>& arguments, const std::string& screensaverWindow) {
    Options options;
    // The result still holds whatever was read before the failure, so a caller has to look at the
    // action before using any other field.
    auto fail = [&](std::string message) {
        options.action = Action::error;
        options.error = std::move(message);
        return options;
    };
    // Automatic means that no host has been chosen yet. Naming the same host twice is allowed,
    // which is what lets --root and --window-id stand together, as both choose the screensaver.
    auto chooseHost = [&](Host host) {
        if (options.host != Host::automatic && options.host != host) return false;
        options.host = host;
        return true;
    };
    const std::string oneHost = "choose one of --window, --terminal, --headless, --root and --window-id";
    // Kept apart from options.action until the loop is done, since --json and --follow imply it
    // too and its conflicts can be judged only once all the options are known.
    bool print = false;
    // "--name VALUE" or "--name=VALUE"; false when the value is missing or empty.
    auto valueOf = [&](std::size_t& i, const std::string& name, std::string& value) {
        // Expects an argument that `named` has matched for the same name. Taking the next argument
        // moves the caller's index, so the loop does not read the value again as an option. The
        // next argument is taken whatever it looks like: "--data --json" names a file "--json".
        const std::string& argument = arguments[i];
        if (argument == name) {
            if (i + 1 >= arguments.size()) return false;
            value = arguments[++i];
        } else {
            // Skips the name and the equals sign: for "--scale=2" the name has 7 characters, so
            // the value starts at index 8.
            value = argument.substr(name.size() + 1);
        }
        return !value.empty();
    };
    auto named = [](const std::string& argument, const std::string& name) {
        // The equals sign belongs to the prefix, so a longer word such as "--database" is not
        // taken for --data.
        return argument == name || argument.rfind(name + "=", 0) == 0;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            // Returns at once, so arguments after it are not looked at, while a bad one before it
            // has already failed.
            options.action = Action::help;
            return options;
        }
        if (argument == "--version" || argument == "-V") {
            options.action = Action::version;
            return options;
        }
        if (argument == "--window") {
            if (!chooseHost(Host::window)) return fail(oneHost);
        } else if (argument == "--terminal") {
            if (!chooseHost(Host::terminal)) return fail(oneHost);
        } else if (named(argument, "--headless")) {
            if (!chooseHost(Host::headless)) return fail(oneHost);
            if (!valueOf(i, "--headless", options.script)) return fail("--headless needs a SCRIPT");
        } else if (named(argument, "--data")) {
            if (!valueOf(i, "--data", options.dataFile)) return fail("--data needs a FILE");
        } else if (argument == "--root" || argument == "-root") {
            // With one dash too, as the screensaver programs of xscreensaver take it, since
            // daemons that start those programs give it so.
            if (!chooseHost(Host::screensaver)) return fail(oneHost);
            options.root = true;
        } else if (named(argument, "--window-id") || named(argument, "-window-id")) {
            // valueOf compares with this name and cuts by its length, so it must have as many
            // dashes as the argument has.
            const std::string name = argument.rfind("--", 0) == 0 ? "--window-id" : "-window-id";
            if (!chooseHost(Host::screensaver)) return fail(oneHost);
            std::string value;
            if (!valueOf(i, name, value) || (options.windowId = windowIdValue(value)) == 0)
                return fail("--window-id needs an X window id, decimal or 0x hexadecimal");
        } else if (argument == "--print") {
            print = true;
        } else if (argument == "--json") {
            print = true;
            options.json = true;
        } else if (named(argument, "--follow")) {
            print = true;
            // SECONDS is optional: the next argument when it is a number, else 1
            std::string value = "1";
            // Anything but the bare word is the "=" form and carries its value. After the bare
            // word only a leading digit counts, unlike --tour, so in "--follow -5" the "-5" goes
            // back to the loop and is refused as an unknown option.
            bool given = argument != "--follow" || (i + 1 < arguments.size() && !arguments[i + 1].empty() &&
                                                    arguments[i + 1][0] >= '0' && arguments[i + 1][0] <= '9');
            // "--follow=" with nothing after it must not fall back to the default of 1; the empty
            // text makes wholeNumber give 0 and so leads to the message below.
            if (given && !valueOf(i, "--follow", value)) value.clear();
            // As 0 is refused here, a nonzero followSeconds later tells that --follow was given.
            if ((options.followSeconds = wholeNumber(value, longestFollow)) == 0)
                return fail("--follow takes a whole number of seconds from 1 to " +
                            std::to_string(longestFollow));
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
        } else if (named(argument, "--scale")) {
            std::string value;
            if (!valueOf(i, "--scale", value) || (options.scale = scaleValue(value)) == 0)
                return fail("--scale needs a whole number from 1 to " + std::to_string(largestScale));
        } else if (named(argument, "--tour")) {
            // The number is optional: the next argument is taken when it is meant as one.
            std::string value = std::to_string(static_cast<int>(Tour::defaultSeconds));
            // valueOf does not fit here, because it treats a missing value as a failure and a bare
            // --tour is valid.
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
            return fail(
                "--print shows no clock: leave out --window, --terminal, --headless, --root and --window-id");
        if (options.fullscreen || options.scale)
            return fail("--fullscreen and --scale are for the window, not --print");
        if (options.followSeconds && options.at)
            return fail("--follow writes the figures as the clock goes: leave out --at");
        if (options.tourSeconds) return fail("--tour shows the clock's screens, not --print");
        options.action = Action::print;
    } else if (options.at) {
        // Reached only without --print, --json and --follow, so --at beside --json alone is
        // accepted.
        return fail("--at goes with --print");
    }
    // Has to come before the next check, which would also catch the screensaver but with the less
    // exact message.
    if ((options.fullscreen || options.scale) && options.host == Host::screensaver)
        return fail(
            "--fullscreen and --scale are for the window: the screensaver fills the window it is given");
    // The automatic host passes, since it may still become a window.
    if ((options.fullscreen || options.scale) && options.host != Host::automatic &&
        options.host != Host::window)
        return fail("--fullscreen and --scale are for the window");
    // A screensaver daemon names the window it gives in XSCREENSAVER_WINDOW and starts its
    // programs with --root (xscreensaver), or with no option at all (daemons that start any
    // program): either way the clock goes into that window.
    bool bare = options.host == Host::automatic && !options.fullscreen && !options.scale;
    if (options.host == Host::screensaver && options.windowId) {
        // Named outright, the window is that one, with --root or without: xscreensaver's
        // settings dialog starts its preview with both.
        options.root = false;
    } else if (options.action == Action::run && !screensaverWindow.empty() &&
               (bare || (options.host == Host::screensaver && options.root))) {
        // Other options do not stand in the way: "--data FILE" alone still counts as bare and
        // keeps its file, while --window, --fullscreen or --scale keeps the clock out of the
        // daemon's window. With --print the action is no longer run, so the variable is ignored.
        options.host = Host::screensaver;
        options.root = false;
        options.windowId = windowIdValue(screensaverWindow);
        // A malformed variable is an error even with --root; it does not fall back to the root
        // window.
        if (!options.windowId)
            return fail("XSCREENSAVER_WINDOW=" + screensaverWindow +
                        " is not an X window id (decimal or 0x hexadecimal)");
    }
    // Must follow the block above, which can turn an automatic host into the screensaver. A --tour
    // given by the user keeps its own number.
    if (options.host == Host::screensaver && !options.tourSeconds)
        options.tourSeconds = screensaverTourSeconds;
    return options;
}

Options Options::fromCommandLine(int argc, char** argv) {
    // getenv gives null for an unset variable, and a std::string must not be built from null. The
    // empty text used instead means no window was offered, so unset and empty act alike.
    const char* screensaverWindow = std::getenv("XSCREENSAVER_WINDOW");
    return parse(std::vector<std::string>(argv + 1, argv + argc), screensaverWindow ? screensaverWindow : "");
}

std::string Options::usage() {
    // The limits and defaults are spelled out by hand here, not taken from largestScale,
    // longestFollow or Tour::defaultSeconds, so changing one of those means changing this text
    // too.
    return "Usage: klok94 [--window [--fullscreen] [--scale N] | --terminal | --headless SCRIPT\n"
           "               | --root | --window-id ID] [--data FILE] [--tour [SECONDS]]\n"
           "       klok94 --print [--json] [--at \"MM-DD-YYYY HH:MM:SS\"] [--data FILE]\n"
           "       klok94 --print --follow [SECONDS] [--json] [--data FILE]\n"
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
           "  --window-id ID     the screensaver in the X window ID (decimal or 0x hex)\n"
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
           "  --follow [SECONDS] with --print: the figures again every SECONDS (1 to 86400;\n"
           "                     1 when left out) at the clock's whole seconds, each time on\n"
           "                     one line (\"debt: ...; per taxpayer: ...; ...\"; --json: one\n"
           "                     object a line), until it is ended\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "The figures come from KLOKFY93.DAT in the current directory when it exists.\n"
           "Keys on the main screen: M or H menu, D debt graph, G GDP graph, T homes,\n"
           "F facts, P pork barrel, S savings and loan, B about, R regarding, C change date,\n"
           "Q quit.\n";
}

}  // namespace klok
