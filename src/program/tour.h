// The tour: when no key has come on the main screen for a while, the program shows its screens
// in turn as a visitor would open them, by typing the letters and keys of the table of
// commands. It is a source of keys between the program and its host, not a second dispatch:
// every call goes through to the host; a person's key ends the tour and acts as it always
// does; the tour's own key comes at the first poll after it is due, and a screen that waits for
// a key sleeps until then, so that the tour costs one wake-up a step. Its times are the host's
// clock (now()); the main screen marks its polls (atMainScreen), and the tour types a command
// only there and a screen's keys only elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "display/host.h"

namespace klok {

class Tour : public Host {
public:
    static constexpr double defaultSeconds = 60;  // the quiet time before the tour starts
    static constexpr double pageSeconds = 15;     // each page, and each graph on the main screen
    static constexpr double glanceSeconds = 5;    // the main screen between two other screens
    static constexpr double longestSeconds = 86400;

    // SECONDS as the command line and the page's address give it: a number from 1 to
    // longestSeconds, in digits with a decimal point or without; nothing for any other text.
    static std::optional<double> secondsFrom(std::string_view text);

    // The tour over `host`, started after `quietSeconds` on the main screen without a key.
    Tour(Host& host, double quietSeconds);

    // The main screen reads its tick's key next: the next poll is the main screen's.
    void atMainScreen() { mainScreenPoll_ = true; }

    void present(Page& page) override { host_.present(page); }
    // A person's key (the tour ends, the key goes on as it came), or the tour's key when one
    // is due for the screen that polls, or "".
    std::string pollKey() override;
    bool closeRequested() override { return host_.closeRequested(); }
    LocalTime now() override { return host_.now(); }
    void idle() override { host_.idle(); }
    // The host's, ending when the tour's next key for the screen is due.
    void idleFor(double seconds) override;
    // The host's; while the tour shows a screen, ending when its next key is due.
    void waitForEvent() override;
    FileBytes readFile(const std::string& path, std::size_t limit) override {
        return host_.readFile(path, limit);
    }

private:
    enum class Stage {
        quiet,     // no tour: the quiet time on the main screen is counted
        visiting,  // a command was typed: its screen's keys follow until the main screen is back
        between,   // back on the main screen: the next visit's command is due at dueAt_
    };

    long long hundredthsNow();
    std::string keyForMainScreen(long long now);
    std::string keyForScreen(long long now);
    std::string open(long long now);
    // How long until the next key of the screen being shown is due; nothing when none will be.
    std::optional<double> secondsToScreenKey();

    Host& host_;
    long long quietHundredths_;
    bool mainScreenPoll_ = false;
    Stage stage_ = Stage::quiet;
    long long quietSince_;       // the start, the last key, or the end of the last round
    std::size_t visit_ = 0;      // the visit under way, in the tour's order
    std::size_t keysTyped_ = 0;  // of the visit's screen
    long long dueAt_ = 0;        // hundredths of the host's clock
};

}  // namespace klok
