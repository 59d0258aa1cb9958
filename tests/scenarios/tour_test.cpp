// The tour in virtual time: after a quiet time on the main screen, the screens in their turn
// and for their times, the main screen between them, the tour over again; a person's key that
// ends it and acts as it would without a tour; the quiet time counted on the main screen only;
// --tour on the command line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "machine/services.h"
#include "machine/task.h"
#include "program/tour.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::runScript;
using testing::ScratchFolder;
using testing::textRow;

bool has(const std::string& row, const std::string& text) { return row.find(text) != std::string::npos; }

int cellsOf(const std::string& row, const std::string& cell) {
    int n = 0;
    for (auto at = row.find(cell); at != std::string::npos; at = row.find(cell, at + cell.size())) ++n;
    return n;
}

// What a read-back shows: the screen, the graph of the main screen's panel, the page of an
// article (numbered in the order the run first showed it).
class ScreenNames {
public:
    std::string of(const std::string& text) {
        const std::string top = textRow(text, 1), bottom = textRow(text, 30);
        if (top.starts_with("Some Interesting Facts")) return "facts";
        if (top.starts_with("KLOK94(V1.0)")) return "about";
        if (has(top, "BACKGROUND")) return "background";
        if (bottom.starts_with("Press [F]orward")) {
            // The pork-barrel window is the wider: its frame fills more cells of row 1.
            const std::string article = cellsOf(top, "\u2592") > 46 ? "pork " : "savings ";
            auto& pages = pages_[article];
            std::string lines;
            for (int row = 2; row <= 27; ++row) lines += textRow(text, row);
            auto page = pages.emplace(lines, pages.size() + 1).first;
            return article + std::to_string(page->second);
        }
        if (has(textRow(text, 8), "MENU") && has(textRow(text, 10), "[B]ackground on KLOK93")) return "menu";
        if (has(textRow(text, 29), "Press any key to continue.")) return "regarding";
        if (has(textRow(text, 3), "National Debt in Home Equivalents")) return "homes";
        if (bottom.starts_with("Press [M]enu"))
            return has(textRow(text, 17), "Debt as % of GDP") ? "GDP graph" : "debt graph";
        return "something else";
    }

private:
    std::map<std::string, std::map<std::string, int>> pages_;
};

struct Shown {
    std::string screen;
    double from;  // the first read-back that showed it, in seconds of the run
};

struct KeysAt {
    double second;
    std::string keys;  // as a keys line types them
};

// Runs the program from noon with `keys` typed at their times and the page read back every
// half second from 1 s to `seconds`; each screen as it came, and its time.
std::vector<Shown> screensShown(const std::vector<KeysAt>& keys, double seconds,
                                std::optional<double> tourSeconds) {
    ScratchFolder folder;
    std::multimap<long, std::string> lines;  // by hundredths of the run; keys first at a time
    for (const KeysAt& k : keys) lines.emplace(std::lround(k.second * 100), "keys " + k.keys);
    const long last = std::lround(seconds * 100);
    std::vector<long> reads;
    for (long at = 100; at <= last; at += 50) {
        lines.emplace(at, "text r" + std::to_string(at) + ".txt");
        reads.push_back(at);
    }
    std::string script = "clock 01-15-1994 12:00:00.00\n";
    long now = 0;
    for (const auto& [at, line] : lines) {
        if (at > now) script += "wait " + std::to_string((at - now) / 100.0) + "\n";
        now = at;
        script += line + "\n";
    }
    auto result = runScript(folder, script, tourSeconds);
    EXPECT_EQ(result.exitCode, 0) << result.error;

    ScreenNames names;
    std::vector<Shown> shown;
    for (long at : reads) {
        std::string screen = names.of(folder.read("r" + std::to_string(at) + ".txt"));
        if (shown.empty() || shown.back().screen != screen) shown.push_back({screen, at / 100.0});
    }
    return shown;
}

struct Expected {
    std::string screen;
    double seconds;  // how long it shows (0: not checked)
};

// The screens of `expected` shown in turn, each for its time. The reads are half a second
// apart, and a key waits for the main screen's next tick: each time within 0.75 s.
void expectScreens(const std::vector<Shown>& shown, const std::vector<Expected>& expected) {
    std::string seen = "\nshown:";
    for (const Shown& s : shown) seen += "\n  " + s.screen + " from " + std::to_string(s.from);
    ASSERT_EQ(shown.size(), expected.size()) << seen;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shown[i].screen, expected[i].screen) << seen;
        if (expected[i].seconds == 0 || i + 1 == shown.size()) continue;
        EXPECT_NEAR(shown[i + 1].from - shown[i].from, expected[i].seconds, 0.75)
            << "how long " << shown[i].screen << " showed" << seen;
    }
}

// A round of the tour after a G typed at half a second: what a visitor sees, in turn.
const std::vector<Expected> round = {
    {"debt graph", 15},                  // D, then the graph on the main screen
    {"GDP graph", 15},                   // G
    {"homes", 29.5},                     // T: the whole scene, as long as it lasts without a key
    {"GDP graph", 5},                    // the main screen between two screens (T leaves the panel as it was)
    {"facts", 15},                       // F, then Enter
    {"debt graph", 5},  {"about", 15},   // B, then B
    {"background", 15},                  // and Enter
    {"debt graph", 5},  {"pork 1", 15},  // P, then F on each page, which leaves after the last
    {"pork 2", 15},     {"pork 3", 15},    {"pork 4", 15},
    {"pork 5", 15},     {"debt graph", 5}, {"savings 1", 15},  // S, and the same
    {"savings 2", 15},  {"savings 3", 15}, {"savings 4", 15},
    {"debt graph", 5},  {"regarding", 15},  // R, then Enter
};

std::vector<Expected> concat(std::vector<Expected> a, const std::vector<Expected>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Tour, ShowsEveryScreenInTurnForItsTimeThenCountsAgainAndStartsOver) {
    // After the regarding notice: 5 s of quiet, then D (the debt graph it already shows) for
    // 15 s, then G again.
    expectScreens(screensShown({{0.5, "g"}}, 310, 5),
                  concat(concat({{"GDP graph", 0}}, round), {{"debt graph", 5 + 15}, {"GDP graph", 0}}));
}

TEST(Tour, APersonsKeyEndsTheTourAtOnceAndActsAsWithoutIt) {
    // On the second page of the pork-barrel article B goes back a page, as it does without a
    // tour, and no page turns by itself after it; Escape leaves the article, and the tour
    // starts again, from its start, after the quiet time on the main screen.
    std::vector<Expected> untilPork2(round.begin(), round.begin() + 11);
    untilPork2.back().seconds = 4;  // B at 145 s
    expectScreens(screensShown({{0.5, "g"}, {145, "b"}, {200, "\\e"}}, 230, 5),
                  concat(concat({{"GDP graph", 0}}, untilPork2),
                         {{"pork 1", 200 - 145}, {"debt graph", 5 + 15}, {"GDP graph", 0}}));
}

TEST(Tour, ACommandTypedBetweenTheScreensEndsTheTourAndRuns) {
    // F while the tour shows the debt graph: the facts page opens and stays until the person's
    // Enter; then the quiet time, D and G.
    expectScreens(
        screensShown({{0.5, "g"}, {10, "f"}, {40, "\\r"}}, 70, 5),
        {{"GDP graph", 0}, {"debt graph", 4}, {"facts", 30}, {"debt graph", 5 + 15}, {"GDP graph", 0}});
}

TEST(Tour, WaitsForTheMainScreenWhenItIsDueOnAnotherScreen) {
    // The cars open the homes scene at 59.85 s, just before the tour of 60 s is due: the scene
    // runs its whole length, and the tour starts on the main screen it returns to.
    expectScreens(screensShown({}, 110, 60),
                  {{"debt graph", 0}, {"homes", 29.5}, {"debt graph", 15}, {"GDP graph", 0}});
}

TEST(Tour, BeforeItStartsEveryKeyActsAsWithoutATour) {
    // The same keys with a tour not yet due and without one: the same screens at the same times.
    const std::vector<KeysAt> keys = {{1, "f"},  {3, "\\r"}, {5, "m"},
                                      {7, "p"},  {9, "b"},   {11, "\\e"},
                                      {13, "t"}, {20, "x"},  {25, "c98\\r9\\r1\\r"},
                                      {30, "r"}, {32, "q"}};
    std::vector<Shown> withTour = screensShown(keys, 40, 600), without = screensShown(keys, 40, std::nullopt);
    ASSERT_EQ(withTour.size(), without.size());
    ASSERT_GE(without.size(), 8u);
    for (std::size_t i = 0; i < without.size(); ++i) {
        EXPECT_EQ(withTour[i].screen, without[i].screen);
        EXPECT_EQ(withTour[i].from, without[i].from) << without[i].screen;
    }
}

// A host whose every sleep lasts as long as it was asked to, as a real one with no limit on
// a sleep would; it notes each.
class SleepingHost : public Host {
public:
    void present(Page&) override {}
    std::string pollKey() override { return std::exchange(key, ""); }
    bool closeRequested() override { return false; }
    LocalTime now() override { return {{1994, 1, 15}, hundredths}; }
    void sleepUntil(const Wake& wake) override {
        if (!wake.seconds) {
            sleeps.push_back("until a key");
            return;
        }
        sleeps.push_back(std::to_string(std::lround(*wake.seconds * 100)) + " hundredths");
        hundredths += std::lround(*wake.seconds * 100);
    }

    long hundredths = 12 * 360000;
    std::string key;  // a person's key, read at the next poll
    std::vector<std::string> sleeps;
};

// One wait for `wake`, as a screen's.
Task<> waitOnce(Services& io, Wake wake) { co_await io.sleep(std::move(wake)); }

TEST(Tour, AScreenItShowsWakesOnceForEachOfItsKeysAndAStaticPageNotAtAll) {
    SleepingHost host;
    Tour tour(host, 5);
    Services services(host);
    services.keyboard.setSource(&tour);
    // The main screen's ticks, 0.11 s apart, until the tour types a command at one.
    auto nextCommand = [&] {
        for (int tick = 0; tick < 1000; ++tick) {
            std::string key = services.keyboard.poll();
            host.hundredths += 11;
            if (!key.empty()) return key;
        }
        return std::string("no key");
    };
    // A screen that waits for a key.
    auto screenWaits = [&] { return services.complete(services.waitForKey()); };
    ASSERT_EQ(nextCommand(), "D");
    ASSERT_EQ(nextCommand(), "G");
    ASSERT_EQ(nextCommand(), "T");
    host.hundredths += 2950;  // the homes scene, whose waits the tour has no key for
    ASSERT_EQ(nextCommand(), "F");
    // Enter 15 s after F (the page opened at the end of F's tick), in one sleep.
    long typed = host.hundredths - 11;
    host.sleeps.clear();
    EXPECT_EQ(screenWaits(), "\r");
    EXPECT_EQ(host.hundredths - typed, 1500);
    EXPECT_EQ(host.sleeps, std::vector<std::string>{"1489 hundredths"});

    ASSERT_EQ(nextCommand(), "B");
    host.sleeps.clear();
    EXPECT_EQ(screenWaits(), "B");   // to the background page
    EXPECT_EQ(screenWaits(), "\r");  // and back
    EXPECT_EQ(host.sleeps, (std::vector<std::string>{"1489 hundredths", "1500 hundredths"}));

    // A person's key on the next screen: the tour ends, and the screen waits as it would
    // without a tour, until a key comes.
    ASSERT_EQ(nextCommand(), "P");
    host.key = "b";
    EXPECT_EQ(screenWaits(), "b");
    host.sleeps.clear();
    services.complete(waitOnce(services, Wake::forKey()));
    services.complete(waitOnce(services, Wake::after(0.5)));
    EXPECT_EQ(host.sleeps, (std::vector<std::string>{"until a key", "50 hundredths"}));
}

TEST(Tour, SecondsOnTheCommandLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<double> seconds;  // nothing: refused
    } cases[] = {
        {{"--tour"}, 60},
        {{"--tour", "5"}, 5},
        {{"--tour=2.5"}, 2.5},
        {{"--tour", "86400"}, 86400},
        {{"--tour", "--window"}, 60},  // the number is optional
        {{"--headless", "s.txt", "--tour", "7"}, 7},
        {{"--tour", "0"}, std::nullopt},
        {{"--tour", "0.5"}, std::nullopt},
        {{"--tour", "-5"}, std::nullopt},
        {{"--tour", "86401"}, std::nullopt},
        {{"--tour", "1e3"}, std::nullopt},
        {{"--tour", "5s"}, std::nullopt},
        {{"--tour=abc"}, std::nullopt},
        {{"--tour="}, std::nullopt},
        {{"--tour", "abc"}, std::nullopt},  // not another option: taken as the number, and refused
        {{"--print", "--tour"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.arguments) line += a + " ";
        SCOPED_TRACE(line);
        Options options = Options::parse(c.arguments);
        if (c.seconds) {
            EXPECT_EQ(options.action, Options::Action::run) << options.error;
            EXPECT_EQ(options.tourSeconds, c.seconds);
        } else {
            EXPECT_EQ(options.action, Options::Action::error);
        }
    }
    EXPECT_FALSE(Options::parse({"--window"}).tourSeconds);  // no tour unless asked
}

}  // namespace
}  // namespace klok
