// The command line: which host to run and with what.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "machine/host.h"

namespace klok {

struct Options {
    // The screensaver is the window host drawing into a window it is given.
    enum class Host { automatic, window, terminal, headless, screensaver };
    enum class Action { run, help, version, print, error };
    Action action = Action::run;
    Host host = Host::automatic;
    std::string script;    // for the headless host
    std::string dataFile;  // --data: the figures' file instead of KLOKFY93.DAT ("": that one)
    // The data file the program reads: --data's, else KLOKFY93.DAT.
    std::string dataFilePath() const;
    bool json = false;            // --print --json
    std::string format;           // --format TEMPLATE: the figures on a line of the user's own
    bool waybar = false;          // --waybar: waybar's JSON object a line
    std::optional<LocalTime> at;  // --print --at: another moment, "MM-DD-YYYY HH:MM:SS"
    int followSeconds = 0;        // --print --follow: the seconds between two lines (0: once)
    static constexpr int longestFollow = 86400;
    bool fullscreen = false;  // the window starts full screen
    int scale = 0;            // the window's starting scale (0: the largest that fits)
    // The screensaver's window: the root window (--root alone), or the X window --window-id
    // names (with --root or without) or XSCREENSAVER_WINDOW does (then windowId is not 0).
    bool root = false;
    unsigned long windowId = 0;
    // --tour [SECONDS]: the screens shown in turn after SECONDS on the main screen without a
    // key; none: no tour. The screensaver turns it on.
    std::optional<double> tourSeconds;
    bool tourOff = false;  // --tour off: no tour, not even the screensaver's
    std::string error;     // for Action::error

    // `screensaverWindow` is XSCREENSAVER_WINDOW, the window a screensaver daemon gives the
    // programs it starts ("": not set).
    static Options parse(const std::vector<std::string>& arguments,
                         const std::string& screensaverWindow = "");
    // The program's own command line, with XSCREENSAVER_WINDOW from its environment.
    static Options fromCommandLine(int argc, char** argv);
    static std::string usage();
};

}  // namespace klok
