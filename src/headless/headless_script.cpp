/*
 * Reads the text of a script into a list of instructions, and hands back the keys of one on
 * request. Parsing goes line by line: the comment and outer blanks are cut, the first word picks
 * the instruction, and its argument is checked by helpers that report a problem through an error
 * string. The first problem ends the whole parse without a script. File names and keys share one
 * string, in which a line holds its start and size; keys() has to undo exactly the packing that
 * parse() does there.
 */
#include "headless/headless_script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "machine/clock.h"
#include "machine/keyboard.h"
#include "values/local_time_text.h"

namespace klok {

namespace {

// Dropping '\r' as well lets a script with CRLF line ends parse like one with plain newlines. The
// result is a view into the caller's text, not a copy.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The longest wait or suspension a script may ask for.
constexpr long long longestSeconds = 366LL * 86400;

// A number of seconds, at most longestSeconds, rounded to the hundredth: decimals are read
// exactly; a number with an exponent (1e3) is taken too. An error names what is wrong.
std::optional<long long> parseSeconds(std::string_view word, std::string_view s, std::string& error) {
    const std::string tooLong = std::string(word) + " " + std::string(s) + " is longer than the longest " +
                                std::string(word) + ", " + std::to_string(longestSeconds) +
                                " seconds (366 days)";
    // Whole seconds and hundredths are gathered apart in integers: 2.345 gives whole 2 and
    // fraction 30 + 4 + 1 = 35, so 235. Rounding may bring fraction to 100, which the final sum
    // carries over: 1.996 gives 100 + 100 = 200.
    long long whole = 0, fraction = 0;
    std::size_t i = 0, digits = 0;
    bool overflow = false;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, ++digits) {
        // Past the limit the number stops growing, so a long row of digits cannot overflow it; the
        // digits are still consumed, so that the syntax check below sees what follows them.
        if (!overflow) whole = whole * 10 + (s[i] - '0');
        if (whole > longestSeconds) overflow = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (int place = 0; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));
             ++i, ++digits, ++place) {
            int digit = s[i] - '0';
            if (place == 0) fraction += digit * 10;
            else if (place == 1) fraction += digit;
            else if (place == 2 && digit >= 5) ++fraction;  // rounded to the hundredth
        }
    }
    // A digit has to come first, so inf and nan never get to strtod. The whole text must be used
    // up: 1e3 gives 100000 hundredths, while 1e, or 1e999 (not finite), falls through to the
    // complaint below, since i still stands at the e.
    if (digits > 0 && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::string number(s);
        char* end = nullptr;
        double value = std::strtod(number.c_str(), &end);
        if (end == number.c_str() + number.size() && std::isfinite(value) && value >= 0) {
            if (value > static_cast<double>(longestSeconds)) {
                error = tooLong;
                return std::nullopt;
            }
            return std::llround(value * 100);
        }
    }
    // Leftover characters or a lack of digits are refused, which covers an empty word, a lone
    // point, a minus sign and 2x; .5 and 5. both pass.
    if (i != s.size() || digits == 0) {
        error = std::string(word) + " wants a number of seconds, such as 2.5" +
                (s.empty() ? std::string() : ", not '" + std::string(s) + "'");
        return std::nullopt;
    }
    // The limit is checked after rounding: 31622400.004 still passes, 31622400.005 is a hundredth
    // too long.
    if (overflow || whole * 100 + fraction > longestSeconds * 100) {
        error = tooLong;
        return std::nullopt;
    }
    return whole * 100 + fraction;
}

// The line without its comment: a # at its start or after a blank begins one.
std::string_view withoutComment(std::string_view line) {
    // A # inside a word stays, so a file may be called a#1.txt. This holds for keys lines too: a #
    // typed right after a blank has to be written \x23, or it cuts the line there.
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Gives one string per key, in typing order: a plain character stands for itself, byte by byte, a
// backslash starts an escape and braces hold a named key in either case. The first mistake drops
// the keys read so far. A literal { has to be written \x7b, as 7 * 16 + 11 = 123.
std::optional<std::vector<std::string>> HeadlessScript::parseKeys(std::string_view text, std::string& error) {
    static const struct {
        std::string_view name;
        int scanCode;
    } named[] = {
        {"up", 72},   {"down", 80}, {"left", 75}, {"right", 77}, {"home", 71}, {"end", 79}, {"pgup", 73},
        {"pgdn", 81}, {"ins", 82},  {"del", 83},  {"f10", 68},   {"f1", 59},   {"f2", 60},  {"f3", 61},
        {"f4", 62},   {"f5", 63},   {"f6", 64},   {"f7", 65},    {"f8", 66},   {"f9", 67},
    };
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\\') {
            if (i + 1 >= text.size()) {
                error = "a lone \\ at the end of the keys";
                return std::nullopt;
            }
            char e = text[i + 1];
            i += 2;
            switch (e) {
                case 'r':
                    keys.emplace_back(1, Keys::enter);
                    break;
                case 'e':
                    keys.emplace_back(1, Keys::escape);
                    break;
                case 'b':
                    keys.emplace_back(1, Keys::backspace);
                    break;
                case 't':
                    keys.emplace_back(1, Keys::tab);
                    break;
                // parse() trims the blanks at the end of a line before the keys are read, so a
                // last space needs an escape such as this.
                case 's':
                    keys.emplace_back(1, ' ');
                    break;
                case '\\':
                    keys.emplace_back(1, '\\');
                    break;
                case 'x': {
                    // Here i already stands on the first digit. A digit past the end counts as -1
                    // too, so a cut-off escape fails instead of reading beyond the text. \x1b
                    // gives 1 * 16 + 11 = 27.
                    int high = i < text.size() ? hexValue(text[i]) : -1;
                    int low = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
                    if (high < 0 || low < 0) {
                        error = "\\x needs two hex digits";
                        return std::nullopt;
                    }
                    keys.emplace_back(1, static_cast<char>(high * 16 + low));
                    i += 2;
                    break;
                }
                default:
                    error = std::string("unknown escape \\") + e;
                    return std::nullopt;
            }
        } else if (c == '{') {
            std::size_t close = text.find('}', i);
            if (close == std::string_view::npos) {
                error = "a { without }";
                return std::nullopt;
            }
            std::string name(text.substr(i + 1, close - i - 1));
            for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            bool found = false;
            for (auto& key : named)
                if (key.name == name) {
                    keys.push_back(Keys::extended(key.scanCode));
                    found = true;
                    break;
                }
            if (!found) {
                error = "unknown key {" + name + "}";
                return std::nullopt;
            }
            i = close + 1;
        } else {
            keys.emplace_back(1, c);
            ++i;
        }
    }
    return keys;
}

// Undoes the packing done by parse(), so the two must change together. A 0 byte marks the next
// byte as a scan code, and a pair of 0 bytes is the 0 key: the bytes a, 0, 72, 0, 0 give a, the
// key {up} and the 0 key.
std::vector<std::string> HeadlessScript::keys(const ScriptLine& line) const {
    std::string_view held = std::string_view(strings).substr(line.from, line.size);
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < held.size(); ++i) {
        // The test for the last byte keeps the ++i below from stepping past the end.
        if (held[i] != '\0' || i + 1 == held.size()) keys.emplace_back(1, held[i]);
        else if (held[++i] == '\0') keys.emplace_back(1, '\0');  // the 0 byte itself (\x00)
        else keys.push_back(Keys::extended(static_cast<unsigned char>(held[i])));
    }
    return keys;
}

std::optional<HeadlessScript> HeadlessScript::parse(std::string_view text, std::string& error) {
    // The lines hold 32-bit places in the strings, which are at most twice as long as the text
    // (a 0 byte typed is kept as two).
    if (text.size() > std::numeric_limits<std::uint32_t>::max() / 2) {
        error = "the script is larger than 2 GB";
        return std::nullopt;
    }
    static const std::string nulKey(2, '\0');
    static const std::string nulInName = "a file name cannot hold a NUL byte";
    HeadlessScript script;
    // The line holds a place rather than a view, because strings may move its buffer as later
    // lines add to it.
    auto keep = [&](ScriptLine& entry, std::string_view path) {
        entry.from = static_cast<std::uint32_t>(script.strings.size());
        entry.size = static_cast<std::uint32_t>(path.size());
        script.strings += path;
    };
    // Set by wait and suspend. The host takes the start time when it is built, before it runs a
    // line, so a clock line cannot come later; of several early ones the last counts.
    bool waited = false;
    int number = 0;
    // The test of number lets an empty text in once; it leaves by the break below and yields a
    // script with no lines, not an error.
    while (!text.empty() || number == 0) {
        ++number;
        std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        std::string_view line = trim(withoutComment(raw));
        if (line.empty()) {
            if (text.empty()) break;
            continue;
        }
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return std::nullopt;
        };
        std::size_t space = line.find_first_of(" \t");
        std::string_view word = line.substr(0, space);
        std::string_view argument =
            space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
        // keys keep their blanks except the one separating them from the word
        std::string_view keysArgument = argument;
        argument = trim(argument);
        ScriptLine entry;
        entry.lineNumber = number;
        if (word == "clock") {
            if (waited) return fail("clock comes only before the first wait");
            LocalTime start;
            std::string problem = localTimeProblem(argument, "clock", start);
            if (!problem.empty()) return fail(problem);
            entry.kind = ScriptLine::Kind::clock;
            script.start = start;
        } else if (word == "wait" || word == "suspend") {
            std::string problem;
            auto hundredths = parseSeconds(word, argument, problem);
            if (!hundredths) return fail(problem);
            entry.hundredths = *hundredths;
            entry.kind = word == "wait" ? ScriptLine::Kind::wait : ScriptLine::Kind::suspend;
            waited = true;
        } else if (word == "keys") {
            std::string keyError;
            // The untrimmed argument goes in here, so a second blank after the word is typed as a
            // space.
            auto keys = parseKeys(keysArgument, keyError);
            if (!keys) return fail(keyError);
            if (keys->empty()) return fail("keys wants at least one key");
            entry.kind = ScriptLine::Kind::keys;
            entry.from = static_cast<std::uint32_t>(script.strings.size());
            // A 0 byte typed as \x00 is doubled, since a single one would make keys() take the
            // byte after it for a scan code.
            for (const std::string& key : *keys)
                script.strings += key == std::string_view("\0", 1) ? nulKey : key;
            entry.size = static_cast<std::uint32_t>(script.strings.size() - entry.from);
        } else if (word == "snapshot" || word == "text") {
            if (argument.empty()) return fail(std::string(word) + " wants a file name");
            if (argument.find('\0') != std::string_view::npos) return fail(nulInName);
            entry.kind = word == "snapshot" ? ScriptLine::Kind::snapshot : ScriptLine::Kind::text;
            keep(entry, argument);
        } else if (word == "record") {
            // The last blank parts the name from the seconds, so the name may hold blanks itself:
            // "my film.gif 5" records five seconds into "my film.gif".
            std::size_t last = argument.find_last_of(" \t");
            if (last == std::string_view::npos)
                return fail("record wants a file name and a number of seconds");
            std::string problem;
            auto hundredths = parseSeconds(word, argument.substr(last + 1), problem);
            if (!hundredths) return fail(problem);
            // Tested after rounding, so 0.004 is refused like 0, whereas a wait of 0 is allowed.
            if (*hundredths == 0) return fail("record wants a file name and a number of seconds");
            std::string_view path = trim(argument.substr(0, last));
            if (path.find('\0') != std::string_view::npos) return fail(nulInName);
            entry.hundredths = *hundredths;
            entry.kind = ScriptLine::Kind::record;
            keep(entry, path);
        } else if (word == "quit") {
            if (!argument.empty()) return fail("quit takes nothing");
            entry.kind = ScriptLine::Kind::quit;
        } else {
            return fail("unknown instruction '" + std::string(word) + "'");
        }
        script.lines.push_back(std::move(entry));
        if (text.empty()) break;
    }
    return script;
}

}  // namespace klok
