// The program's waits as coroutines on the headless host: a key that comes before, at or after
// the moment a wait for either ends; a prompt fed one character a wake; a quit from deep inside
// the homes scene, which ends the run as it did; and the host's wakes: one a tick of the main
// screen, one a step of the tour on the pages it shows, none between.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "readback/page_text.h"
#include "values/runtime_failure.h"
#include "machine/services.h"
#include "machine/task.h"
#include "headless/headless_host.h"
#include "program/run.h"
#include "screens/homes_screen.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::TestRig;

HeadlessScript scriptOf(const std::string& text) {
    std::string error;
    auto script = HeadlessScript::parse(text, error);
    if (!script) throw std::runtime_error("bad test script: " + error);
    return *script;
}

// The headless host, noting each sleep: when it began (hundredths of the run) and what the
// page showed on row 1 then.
class NotingHost : public HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
    void present(Page& page) override {
        shown = &page;
        HeadlessHost::present(page);
    }
    void sleepUntil(const Wake& wake) override {
        sleeps.push_back({elapsed(), shown ? readRow(*shown, 1) : std::string()});
        HeadlessHost::sleepUntil(wake);
    }

    struct Sleep {
        long long at;
        std::string topRow;
    };
    std::vector<Sleep> sleeps;
    const Page* shown = nullptr;
};

// A key, or "" once `seconds` have passed: the homes scene's last wait, in small.
Task<std::string> keyWithin(Services& io, double seconds) {
    float start = io.clock.seconds();
    for (;;) {
        std::string key = io.keyboard.pollInWait();
        if (!key.empty()) co_return key;
        double left = seconds - io.secondsSince(start);
        if (left <= 0) co_return std::string();
        co_await io.sleep(Wake::forKeyOrAfter(left));
    }
}

TEST(Waits, AKeyBeforeAtOrAfterTheMomentOfAWaitForEither) {
    struct Case {
        const char* name;
        const char* script;
        std::string key;
        long long endsAt;  // hundredths
    };
    const Case cases[] = {
        {"before", "wait 0.4\nkeys x\nwait 100\n", "x", 40},
        {"at the moment", "wait 1\nkeys x\nwait 100\n", "x", 100},
        {"a hundredth after", "wait 1.01\nkeys x\nwait 100\n", "", 100},
        {"after", "wait 1.5\nkeys x\nwait 100\n", "", 100},
        {"none", "wait 100\n", "", 100},
    };
    for (const Case& c : cases) {
        NotingHost host(scriptOf(std::string("clock 01-15-1994 12:00:00.00\n") + c.script), LocalTime{});
        Services services(host);
        EXPECT_EQ(services.complete(keyWithin(services, 1.0)), c.key) << c.name;
        EXPECT_EQ(host.elapsed(), c.endsAt) << c.name;
        EXPECT_EQ(host.sleeps.size(), 1u) << c.name << ": one sleep, to the key or the moment";
    }
}

TEST(Waits, APromptFedOneCharacterAWakeTakesEachAsItComes) {
    NotingHost host(scriptOf("clock 01-15-1994 12:00:00.00\nkeys 9\nwait 0.01\nkeys x\nwait 0.3\nkeys \\b\n"
                             "wait 0.01\nkeys 8\nwait 2\nkeys \\r\nwait 100\n"),
                    LocalTime{});
    Services services(host);
    services.screen.locate(22, 44);
    EXPECT_EQ(services.complete(services.prompt.askText("Change the year, e.g. 98")), "98");
    EXPECT_EQ(readRow(services.page, 22).substr(43, 28), "Change the year, e.g. 98? 98");
    // The first key was there at once; each later one ends a sleep of its own, when it comes.
    ASSERT_EQ(host.sleeps.size(), 4u);
    const long long wokeAt[] = {0, 1, 31, 32};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(host.sleeps[i].at, wokeAt[i]) << i;
    EXPECT_EQ(host.elapsed(), 232);
}

// A quit during the globe's glide reaches the top from inside a pause, inside the picture's
// drawing, inside the scene: the run ends at once, as Q does.
TEST(Waits, AQuitFromDeepInsideTheHomesSceneEndsTheRunThere) {
    TestRig rig("01-15-1994 12:00:00.00", "wait 1.05\nquit\n");
    rig.buildPictures();
    rig.startMainScreen();
    EXPECT_THROW(rig.complete(HomesScreen::show(rig.services, rig.program.random, rig.program.model,
                                                rig.program.homes, rig.program.globe)),
                 QuitRequested);
    EXPECT_EQ(rig.host.elapsed(), 105);

    testing::ScratchFolder folder;
    auto result = testing::runScript(
        folder, "clock 01-15-1994 12:00:00.00\nwait 0.5\nkeys T\nwait 2\nquit\ntext q.txt\n");
    EXPECT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(testing::textRow(folder.read("q.txt"), 1).substr(0, 10), "01-15-1994");
}

// The whole program with the tour, each sleep of the host noted.
std::vector<NotingHost::Sleep> sleepsOfATour() {
    NotingHost host(scriptOf("clock 01-15-1994 12:00:00.00\nwait 140\n"), LocalTime{});
    Run run(host, {DebtFigures::fileName, 5.0, {}});
    run.onHost();
    return host.sleeps;
}

TEST(Waits, OneWakeATickOfTheMainScreenAndOneAStepOfTheTour) {
    testing::ScratchFolder folder;
    testing::InFolder inFolder(folder);
    const std::vector<NotingHost::Sleep> sleeps = sleepsOfATour();
    // The first 5 s: the main screen alone, one wake a tick of 0.11 s.
    int mainScreen = 0;
    for (const auto& sleep : sleeps)
        if (sleep.at >= 100 && sleep.at < 430) ++mainScreen;
    EXPECT_EQ(mainScreen, 30);
    // The pages that wait for a key: the tour's key 15 s on ends their one sleep each.
    auto sleepsOn = [&](const std::string& top) {
        std::vector<long long> at;
        for (const auto& sleep : sleeps)
            if (sleep.topRow.starts_with(top)) at.push_back(sleep.at);
        return at;
    };
    std::vector<long long> facts = sleepsOn("Some Interesting Facts");
    ASSERT_EQ(facts.size(), 1u);
    std::vector<long long> about = sleepsOn("KLOK94(V1.0)");
    ASSERT_EQ(about.size(), 1u);
    std::vector<long long> background = sleepsOn("                             BACKGROUND DATA");
    ASSERT_EQ(background.size(), 1u);
    // The about page's one sleep ends with the tour's B 15 s after the page's command (typed a
    // tick before the page was drawn).
    EXPECT_NEAR(background[0] - about[0], 1500, 11);
}

}  // namespace
}  // namespace klok
