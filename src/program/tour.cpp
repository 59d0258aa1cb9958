#include "program/tour.h"

#include <algorithm>
#include <cmath>

#include "program/commands.h"

namespace klok {

namespace {

long long hundredthsOf(double seconds) { return std::llround(seconds * 100); }

// The screens in the order a visitor opens them, and how long the main screen shows after
// each before the next: the two graphs are shown on the main screen itself.
struct Visit {
    char command;
    double mainScreenSeconds;
};
constexpr Visit visits[] = {
    {'D', Tour::pageSeconds},   {'G', Tour::pageSeconds},   {'T', Tour::glanceSeconds},
    {'F', Tour::glanceSeconds}, {'B', Tour::glanceSeconds}, {'P', Tour::glanceSeconds},
    {'S', Tour::glanceSeconds}, {'R', Tour::glanceSeconds},
};
constexpr std::size_t visitCount = std::size(visits);

const Command& commandOf(const Visit& visit) { return *Commands::find(std::string_view(&visit.command, 1)); }

}  // namespace

std::optional<double> Tour::secondsFrom(std::string_view text) {
    // Digits, at most one decimal point among them; no sign, no exponent, nothing around. Read
    // here, not by the C library, whose decimal point is the locale's.
    double seconds = 0, scale = 1;
    bool digits = false, point = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (point) scale /= 10;
            seconds = point ? seconds + (c - '0') * scale : seconds * 10 + (c - '0');
            if (seconds > longestSeconds) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!digits || seconds < 1) return std::nullopt;
    return seconds;
}

Tour::Tour(Host& host, double quietSeconds)
    : host_(host), quietHundredths_(hundredthsOf(quietSeconds)), quietSince_(hundredthsNow()) {}

long long Tour::hundredthsNow() const { return host_.now().hundredthsSince1970(); }

std::string Tour::next(std::string typed, bool inWait) {
    const long long now = hundredthsNow();
    if (!typed.empty()) {
        // A person: the tour ends at once, and the key does what it does without a tour.
        stage_ = Stage::quiet;
        quietSince_ = now;
        return typed;
    }
    return inWait ? keyForScreen(now) : keyForMainScreen(now);
}

std::string Tour::keyForMainScreen(long long now) {
    switch (stage_) {
        case Stage::quiet:
            // Due while another screen showed (the homes scene the cars open): from its end.
            if (now - quietSince_ < quietHundredths_) return {};
            visit_ = 0;
            return open(now);
        case Stage::visiting:
            // The visit's screen has returned to the main screen.
            if (visit_ + 1 == visitCount) {
                stage_ = Stage::quiet;  // the round is over: the quiet time counts again
                quietSince_ = now;
                return {};
            }
            stage_ = Stage::between;
            dueAt_ = now + hundredthsOf(visits[visit_].mainScreenSeconds);
            ++visit_;
            return {};
        case Stage::between:
            if (now < dueAt_) return {};
            return open(now);
    }
    return {};
}

std::string Tour::open(long long now) {
    stage_ = Stage::visiting;
    keysTyped_ = 0;
    dueAt_ = now + hundredthsOf(pageSeconds);
    return std::string(1, visits[visit_].command);
}

std::string Tour::keyForScreen(long long now) {
    if (stage_ != Stage::visiting) return {};
    std::string_view keys = commandOf(visits[visit_]).leavingKeys;
    if (keys.empty() || now < dueAt_) return {};
    // One key a page; the last again until the screen has returned.
    char key = keys[std::min(keysTyped_, keys.size() - 1)];
    ++keysTyped_;
    dueAt_ = now + hundredthsOf(pageSeconds);
    return std::string(1, key);
}

std::optional<double> Tour::secondsToKey() const {
    if (stage_ != Stage::visiting || commandOf(visits[visit_]).leavingKeys.empty()) return std::nullopt;
    return std::max(0.01, static_cast<double>(dueAt_ - hundredthsNow()) / 100);
}

}  // namespace klok
