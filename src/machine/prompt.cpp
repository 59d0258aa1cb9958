/*
 * Turns keystrokes into an edited line of text, and that text into a 16-bit integer if asked. The
 * public questions all run through one coroutine, which suspends in the services' key wait, echoes
 * to their screen and keeps the line in its own frame. Number questions pass the finished line to
 * a static parser that touches no screen, and ask again while it refuses.
 */
#include "machine/prompt.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "machine/keyboard.h"
#include "values/numeric.h"
#include "machine/services.h"

namespace klok {

// The task starts only when awaited and keeps just a view of `prompt`, so the caller's characters
// must still exist then.
Task<std::optional<std::string>> Prompt::readLine(std::string_view prompt, bool escapeLeaves) {
    Screen& screen = services_.screen;
    screen.print(prompt);
    screen.print("? ");
    std::string line;
    for (;;) {
        std::string key = co_await services_.waitForKey();
        if (key.size() != 1) continue;  // a key without a character
        unsigned char c = static_cast<unsigned char>(key[0]);
        if (c == Keys::enter) {
            screen.printLine();
            co_return line;
        }
        if (c == Keys::escape && escapeLeaves) {
            screen.printLine();
            co_return std::nullopt;
        }
        if (c == Keys::backspace) {
            if (line.empty()) continue;
            line.pop_back();
            // Step back over the last character, which may sit at column 80 (pending cursor).
            int column = screen.column() - 1;
            screen.locate(screen.row(), column);
            screen.print(" ");
            screen.locate(screen.row(), column);
            continue;
        }
        if (c < 32 || c == 127) continue;
        // Enter, Escape and backspace are handled above, so a full row can still be ended or
        // corrected.
        if (screen.column() > Page::columns) continue;  // typing stops at the end of the row
        line.push_back(static_cast<char>(c));
        screen.print(std::string_view(reinterpret_cast<const char*>(&c), 1));
    }
}

// Dereferencing is sound because readLine gives nullopt only when `escapeLeaves` is true.
Task<std::string> Prompt::askText(std::string_view prompt) { co_return *co_await readLine(prompt, false); }

Task<std::optional<std::string>> Prompt::askTextOrEscape(std::string_view prompt) {
    return readLine(prompt, true);
}

bool Prompt::parseWholeNumber(std::string_view line, std::int16_t& value) {
    std::size_t i = 0, n = line.size();
    auto skipBlanks = [&] {
        while (i < n && line[i] == ' ') ++i;
    };
    skipBlanks();
    if (i == n) {
        value = 0;
        return true;
    }
    std::string number;
    if (line[i] == '+' || line[i] == '-') number.push_back(line[i++]);
    std::size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(line[i]))) {
        number.push_back(line[i++]);
        ++digits;
    }
    if (i < n && line[i] == '.') {
        number.push_back(line[i++]);
        while (i < n && std::isdigit(static_cast<unsigned char>(line[i]))) {
            number.push_back(line[i++]);
            ++digits;
        }
    }
    if (digits == 0) return false;
    // D marks an exponent as E does, but strtod needs "e": "1d2" becomes "1e2", giving 100.
    if (i < n && (line[i] == 'e' || line[i] == 'E' || line[i] == 'd' || line[i] == 'D')) {
        std::size_t mark = i;
        std::string exponent = "e";
        ++i;
        if (i < n && (line[i] == '+' || line[i] == '-')) exponent.push_back(line[i++]);
        std::size_t expDigits = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(line[i]))) {
            exponent.push_back(line[i++]);
            ++expDigits;
        }
        // Without digits the mark is left unread, so "12e" fails the end-of-line check below.
        if (expDigits == 0) i = mark;
        else number += exponent;
    }
    skipBlanks();
    if (i != n) return false;
    double parsed = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(parsed)) return false;
    double rounded = roundHalfEven(parsed);
    // The range is tested after rounding: "32767.4" gives 32767, while "32767.5" rounds to 32768
    // and is refused.
    if (rounded < -32768.0 || rounded > 32767.0) return false;
    value = static_cast<std::int16_t>(rounded);
    return true;
}

Task<std::int16_t> Prompt::askNumber(std::string_view prompt) {
    for (;;) {
        std::string line = *co_await readLine(prompt, false);
        std::int16_t value = 0;
        if (parseWholeNumber(line, value)) co_return value;
        services_.screen.printLine("Redo from start");
    }
}

}  // namespace klok
