// The prompted line input: prompt, "? ", a line typed with echo, Enter moving down a row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/task.h"

namespace klok {

class Services;

class Prompt {
public:
    explicit Prompt(Services& services) : services_(services) {}

    // The line as typed (Enter alone gives the empty text).
    Task<std::string> askText(std::string_view prompt);
    // The same, or nothing when Escape leaves the prompt (the cursor moves down a row as after
    // Enter).
    Task<std::optional<std::string>> askTextOrEscape(std::string_view prompt);
    // A whole number (Enter alone gives 0). A line that is not a number, or does not fit a
    // 16-bit integer, prints "Redo from start" on its own row and asks again.
    Task<std::int16_t> askNumber(std::string_view prompt);

    // The value of a whole-number answer, or false when it is no number.
    static bool parseWholeNumber(std::string_view line, std::int16_t& value);

private:
    // Escape gives nothing when `escapeLeaves`; otherwise it types nothing, as other control keys.
    Task<std::optional<std::string>> readLine(std::string_view prompt, bool escapeLeaves);
    Services& services_;
};

}  // namespace klok
