// The command line: which host to run and with what.
#pragma once

#include <string>
#include <vector>

namespace klok {

struct Options {
    enum class Host { automatic, window, terminal, headless };
    enum class Action { run, help, version, error };
    Action action = Action::run;
    Host host = Host::automatic;
    std::string script;  // for the headless host
    std::string error;   // for Action::error

    static Options parse(const std::vector<std::string>& arguments);
    static std::string usage();
};

}  // namespace klok
