// The command line: which host to run and with what.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace klok {

struct Options {
    enum class Host { automatic, window, terminal, headless };
    enum class Action { run, help, version, print, error };
    Action action = Action::run;
    Host host = Host::automatic;
    std::string script;    // for the headless host
    std::string dataFile;  // --data: the figures' file instead of KLOKFY93.DAT ("": that one)
    // The data file the program reads: --data's, else KLOKFY93.DAT.
    std::string dataFilePath() const;
    bool json = false;        // --print --json
    std::string at;           // --print --at: another moment, "MM-DD-YYYY HH:MM:SS"
    bool fullscreen = false;  // the window starts full screen
    int scale = 0;            // the window's starting scale (0: the largest that fits)
    // --tour [SECONDS]: the screens shown in turn after SECONDS on the main screen without a key.
    std::optional<double> tourSeconds;
    std::string error;  // for Action::error

    static Options parse(const std::vector<std::string>& arguments);
    static std::string usage();
};

}  // namespace klok
