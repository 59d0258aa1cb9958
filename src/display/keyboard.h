// The keyboard: a bounded buffer of keys that hosts fill, and the program's non-blocking poll.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace klok {

class Host;

// Keys waiting to be read, as a real keyboard buffer holds them: at most `capacity`; further
// keys are dropped. Hosts keep one and fill it from their events.
class KeyBuffer {
public:
    static constexpr std::size_t capacity = 64;
    void push(std::string key);
    // The oldest key, or "" when none is waiting.
    std::string pop();
    bool empty() const { return keys_.empty(); }
    void clear() { keys_.clear(); }

private:
    std::deque<std::string> keys_;
};

// Key texts of the keys without a character: a 0 byte and the scan code.
namespace Keys {
inline constexpr char enter = 13;
inline constexpr char escape = 27;
inline constexpr char backspace = 8;
inline constexpr char tab = 9;
inline std::string extended(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }
inline const std::string up = extended(72), down = extended(80), left = extended(75), right = extended(77),
                         home = extended(71), end = extended(79), pageUp = extended(73),
                         pageDown = extended(81), insert = extended(82), del = extended(83);
inline std::string function(int n) { return extended(58 + n); }  // F1..F10: 59..68
}  // namespace Keys

class Keyboard {
public:
    explicit Keyboard(Host& host) : host_(host) {}
    // Never waits: "" or one key. Raises QuitRequested once the host asked to close.
    std::string poll();

private:
    Host& host_;
};

}  // namespace klok
