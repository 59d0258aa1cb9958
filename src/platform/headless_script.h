// The headless host's script: one instruction a line; a `#` at the start of a line or after a
// blank starts a comment (`\s#` in keys types a blank and a #).
//   clock MM-DD-YYYY HH:MM:SS.hh   the start date and time (only before the first wait)
//   wait S                         let S seconds of virtual time pass
//   suspend S                      let S seconds pass without the program running (asleep)
//   keys TEXT                      put keys into the keyboard buffer (\r \e \b \s \\ \xHH {up}...)
//   snapshot FILE / text FILE      write the page as PNG / its text read back
//   record FILE SECONDS            an animated GIF of the page over the next SECONDS
//   quit                           close the program as the window's close button does
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/host.h"

namespace klok {

struct ScriptLine {
    enum class Kind { clock, wait, suspend, keys, snapshot, text, record, quit };
    Kind kind = Kind::quit;
    int lineNumber = 0;
    LocalTime start;                // clock
    long hundredths = 0;            // wait, suspend, record
    std::vector<std::string> keys;  // keys
    std::string path;               // snapshot, text, record
};

struct HeadlessScript {
    std::vector<ScriptLine> lines;
    std::optional<LocalTime> start;  // from the clock line

    // The script, or an error naming the line and what is wrong.
    static std::optional<HeadlessScript> parse(std::string_view text, std::string& error);
    // The keys of a `keys` argument, or an error.
    static std::optional<std::vector<std::string>> parseKeys(std::string_view text, std::string& error);
};

}  // namespace klok
