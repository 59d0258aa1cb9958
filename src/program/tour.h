// The tour: when no key has come on the main screen for a while, the program shows its screens
// in turn as a visitor would open them, by typing the letters and keys of the table of
// commands. It is a source of keys beside the host's, not a second dispatch: a person's key
// ends the tour and acts as it always does; the tour's own key comes at the first read after
// it is due, and a screen that waits for a key sleeps until then (its next key's time is in
// the wake), so that the tour costs one wake-up a step. Its times are the host's clock
// (now()). The main screen reads its key between ticks without waiting for one, a screen waits
// for its key: the tour types a command at the first, a screen's keys at the second.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "machine/host.h"
#include "machine/keyboard.h"

namespace klok {

class Tour : public KeySource {
public:
    static constexpr double defaultSeconds = 60;  // the quiet time before the tour starts
    static constexpr double pageSeconds = 15;     // each page, and each graph on the main screen
    static constexpr double glanceSeconds = 5;    // the main screen between two other screens
    static constexpr double longestSeconds = 86400;

    // SECONDS as the command line and the page's address give it: a number from 1 to
    // longestSeconds, in digits with a decimal point or without; nothing for any other text.
    static std::optional<double> secondsFrom(std::string_view text);

    // The tour on `host`'s clock, started after `quietSeconds` on the main screen without a key.
    Tour(Host& host, double quietSeconds);

    // A person's key (the tour ends, the key goes on as it came), or the tour's key when one
    // is due for the screen that reads, or "".
    std::string next(std::string typed, bool inWait) override;
    // While the tour shows a screen that takes keys: how long until its next key is due.
    std::optional<double> secondsToKey() const override;

private:
    enum class Stage {
        quiet,     // no tour: the quiet time on the main screen is counted
        visiting,  // a command was typed: its screen's keys follow until the main screen is back
        between,   // back on the main screen: the next visit's command is due at dueAt_
    };

    long long hundredthsNow() const;
    std::string keyForMainScreen(long long now);
    std::string keyForScreen(long long now);
    std::string open(long long now);
    Host& host_;
    long long quietHundredths_;
    Stage stage_ = Stage::quiet;
    long long quietSince_;       // the start, the last key, or the end of the last round
    std::size_t visit_ = 0;      // the visit under way, in the tour's order
    std::size_t keysTyped_ = 0;  // of the visit's screen
    long long dueAt_ = 0;        // hundredths of the host's clock
};

}  // namespace klok
