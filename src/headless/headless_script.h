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

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/host.h"

namespace klok {

// One instruction. It holds no text of its own: its keys or file name lie in the script's
// `strings`, so that a script of a million short lines takes a small multiple of its size.
struct ScriptLine {
    enum class Kind : std::uint8_t { clock, wait, suspend, keys, snapshot, text, record, quit };
    Kind kind = Kind::quit;
    int lineNumber = 0;
    long long hundredths = 0;  // wait, suspend, record (more than a 32-bit long holds)
    // keys, snapshot, text, record: where the keys or the file name lie in the script's strings
    std::uint32_t from = 0, size = 0;
};

struct HeadlessScript {
    // A deque grows without moving what it holds: a long script never needs room for its
    // lines twice over, as a growing vector does while it moves them.
    std::deque<ScriptLine> lines;
    std::optional<LocalTime> start;  // from the clock line
    // The keys and file names of all the lines, one after the other. A key is its byte, or a
    // 0 byte and the scan code for a key without a character; the 0 byte itself is two 0 bytes.
    std::string strings;

    // The keys of a keys line, in the order typed.
    std::vector<std::string> keys(const ScriptLine& line) const;
    // The file name of a snapshot, text or record line.
    std::string path(const ScriptLine& line) const { return strings.substr(line.from, line.size); }

    // The script, or an error naming the line and what is wrong.
    static std::optional<HeadlessScript> parse(std::string_view text, std::string& error);
    // The keys of a `keys` argument, or an error.
    static std::optional<std::vector<std::string>> parseKeys(std::string_view text, std::string& error);
};

}  // namespace klok
