// The terminal host's keyboard: the bytes a terminal sends, turned into the program's keys.
// Printable characters stay as they are (UTF-8 ones become their code page 437 byte), Enter,
// Backspace and Tab become 13, 8 and 9, and the escape sequences of the arrows, the editing
// keys and F1-F10 become a 0 byte and the scan code. A lone Escape is told apart from the
// start of a sequence by time: the host calls `next` with `timedOut` once no more bytes came
// for a moment. Pure: no terminal, no I/O.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace klok {

struct TerminalInput {
    enum class Kind { key, interrupt, suspend };
    Kind kind = Kind::key;
    std::string key;  // for Kind::key: the key text Keyboard::poll hands over
};

class KeyDecoder {
public:
    // Adds bytes read from the terminal.
    void feed(std::string_view bytes) { pending_.append(bytes); }
    // The next input, or none. A sequence still incomplete waits for more bytes unless
    // `timedOut`: then its Escape is a key of its own and the bytes after it are read anew.
    // Bytes that mean no key (unknown sequences, other control characters) are dropped.
    std::optional<TerminalInput> next(bool timedOut);
    // True when bytes wait that may still grow into a sequence.
    bool waiting() const { return !pending_.empty(); }

private:
    std::string pending_;
};

}  // namespace klok
