#include "terminal/terminal_input.h"

#include <cstdint>

#include "pixels/code_page_437.h"
#include "machine/keyboard.h"

namespace klok {

namespace {

constexpr char escape = 27;

TerminalInput key(std::string text) { return {TerminalInput::Kind::key, std::move(text)}; }

// The keys that CSI and SS3 sequences both name by their final letter, or "".
std::string letterKey(char final) {
    switch (final) {
        case 'A':
            return Keys::up;
        case 'B':
            return Keys::down;
        case 'C':
            return Keys::right;
        case 'D':
            return Keys::left;
        case 'H':
            return Keys::home;
        case 'F':
            return Keys::end;
        case 'P':
            return Keys::function(1);
        case 'Q':
            return Keys::function(2);
        case 'R':
            return Keys::function(3);
        case 'S':
            return Keys::function(4);
        default:
            return {};
    }
}

// The key of a finished CSI sequence (ESC [ parameters final), or "" when it names none.
// Modifiers (";5" for Ctrl and the like) are ignored: Ctrl+Up is still Up.
std::string csiKey(std::string_view parameters, char final) {
    int first = 0;
    for (char c : parameters) {
        if (c < '0' || c > '9') break;
        first = first * 10 + (c - '0');
        if (first > 1000) return {};
    }
    if (final != '~') return letterKey(final);
    switch (first) {
        case 1:
        case 7:
            return Keys::home;
        case 2:
            return Keys::insert;
        case 3:
            return Keys::del;
        case 4:
        case 8:
            return Keys::end;
        case 5:
            return Keys::pageUp;
        case 6:
            return Keys::pageDown;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return Keys::function(first - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return Keys::function(first - 11);
        default:
            return {};
    }
}

// The key of ESC O final (the keypad's application mode and xterm's F1-F4), or "".
std::string ss3Key(char final) {
    if (final == 'M') return std::string(1, Keys::enter);  // the keypad's Enter
    return letterKey(final);
}

}  // namespace

std::optional<TerminalInput> KeyDecoder::next(bool timedOut) {
    while (!pending_.empty()) {
        auto lead = static_cast<unsigned char>(pending_[0]);
        if (lead == escape) {
            // A sequence that cannot be finished yet waits, unless its time is up: then the
            // Escape was a key of its own.
            auto loneEscape = [&] {
                pending_.erase(0, 1);
                return key(std::string(1, Keys::escape));
            };
            if (pending_.size() == 1) {
                if (!timedOut) return std::nullopt;
                return loneEscape();
            }
            char kind = pending_[1];
            if (kind == 'O') {
                if (pending_.size() < 3) {
                    if (!timedOut) return std::nullopt;
                    return loneEscape();
                }
                std::string found = ss3Key(pending_[2]);
                pending_.erase(0, 3);
                if (!found.empty()) return key(found);
                continue;
            }
            if (kind != '[') return loneEscape();
            // The Linux console's F1-F5: ESC [ [ A-E.
            if (pending_.size() >= 3 && pending_[2] == '[') {
                if (pending_.size() < 4) {
                    if (!timedOut) return std::nullopt;
                    return loneEscape();
                }
                char letter = pending_[3];
                pending_.erase(0, 4);
                if (letter >= 'A' && letter <= 'E') return key(Keys::function(letter - 'A' + 1));
                continue;
            }
            std::size_t end = 2;
            while (end < pending_.size() && pending_[end] >= 0x20 && pending_[end] <= 0x3F) ++end;
            if (end == pending_.size()) {
                if (!timedOut) return std::nullopt;
                return loneEscape();
            }
            char final = pending_[end];
            if (final < 0x40 || final > 0x7E) return loneEscape();  // broken off: not a sequence
            std::string found = csiKey(std::string_view(pending_).substr(2, end - 2), final);
            pending_.erase(0, end + 1);
            if (!found.empty()) return key(found);
            continue;
        }
        if (lead >= 0x80) {
            Utf8Character next = firstUtf8Character(pending_);
            if (next.kind == Utf8Character::Kind::incomplete && !timedOut) return std::nullopt;
            if (next.kind != Utf8Character::Kind::character) {
                pending_.erase(0, 1);  // a broken sequence, or one cut off for good: no key
                continue;
            }
            pending_.erase(0, next.length);
            if (auto byte = codePage437ByteOf(next.code))
                return key(std::string(1, static_cast<char>(*byte)));
            continue;
        }
        pending_.erase(0, 1);
        switch (lead) {
            case 3:
                return TerminalInput{TerminalInput::Kind::interrupt, {}};
            case 26:
                return TerminalInput{TerminalInput::Kind::suspend, {}};
            case '\r':
            case '\n':
                return key(std::string(1, Keys::enter));
            case 127:
            case 8:
                return key(std::string(1, Keys::backspace));
            case '\t':
                return key(std::string(1, Keys::tab));
            default:
                if (lead >= 0x20 && lead < 0x7F) return key(std::string(1, static_cast<char>(lead)));
                continue;  // another control character: no key
        }
    }
    return std::nullopt;
}

}  // namespace klok
