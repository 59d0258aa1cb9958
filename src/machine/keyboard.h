// The keyboard: a bounded buffer of keys that hosts fill, and the program's non-blocking poll,
// with the keys of a source beside the host's (the tour) mixed in.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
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

// Keys that come from the program's side rather than from a person: the tour, which types the
// main screen's commands and a screen's keys as a visitor would.
class KeySource {
public:
    virtual ~KeySource() = default;
    // The key the program reads: `typed`, the host's key ("" for none), or one of the source's
    // own. `inWait`: read by a wait for a key (a screen's), else by the main screen between
    // its ticks, which never waits for one.
    virtual std::string next(std::string typed, bool inWait) = 0;
    // Seconds until the source has a key for a wait for a key; nothing when none is coming.
    virtual std::optional<double> secondsToKey() const = 0;
};

class Keyboard {
public:
    explicit Keyboard(Host& host) : host_(host) {}
    // Never waits: "" or one key, read between the main screen's ticks. Raises QuitRequested
    // once the host asked to close.
    std::string poll() { return read(false); }
    // The same, for a wait for a key (a screen's).
    std::string pollInWait() { return read(true); }
    // Keys from `source` too (null: the host's alone).
    void setSource(KeySource* source) { source_ = source; }
    // When the source has its next key for a wait for a key.
    std::optional<double> secondsToSourceKey() const {
        return source_ ? source_->secondsToKey() : std::nullopt;
    }

private:
    std::string read(bool inWait);
    Host& host_;
    KeySource* source_ = nullptr;
};

}  // namespace klok
