// What the main screen shows for a malformed data file: at the first start (the figures that
// were not read stay 0) and at a restart after a good file (they keep the good file's values).
// Never inf or nan, never a crash or a hang; the counter, the per-taxpayer figure and the
// per-capita figure are those of the figures the failure rules leave.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "program/main_screen.h"
#include "program/startup.h"
#include "readback/page_text.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::InFolder;
using testing::ScratchFolder;
using testing::TestRig;

constexpr const char* dataFile = "KLOKFY93.DAT";

struct Figures {
    double deficit = 0, debt = 0;
    float taxpayers = 0;
};

// The three figures of the main screen after its first tick on 01-15-1994 (106 days counted),
// for figures that the model computes without failing.
struct Shown {
    std::string counter, perTaxpayer, perCapita;
};

Shown expectedScreen(const Figures& f, float startSeconds, float previousPerTaxpayer) {
    double perSecond = f.deficit / 31536000.0;
    double atStart = f.debt + (static_cast<double>(startSeconds) + 106 * 86400.0) * perSecond;
    double afterTick = atStart + perSecond * static_cast<double>(0.11f);
    Shown shown;
    shown.counter = NumberTemplate::format("$#,###,###,###,###", asDouble(afterTick));
    // zero taxpayers: the tick's division fails, so the start's figure (the previous one) stays
    shown.perTaxpayer = f.taxpayers != 0
                            ? NumberTemplate::format("$##,###", asDouble(std::floor(afterTick / f.taxpayers)))
                            : NumberTemplate::format("$##,###", asSingle(previousPerTaxpayer));
    shown.perCapita = NumberTemplate::format("$##,###", asSingle(static_cast<float>(atStart / 248709872.0)));
    return shown;
}

// The data file's restart and the first tick after it, as the main screen runs them.
void startAndTick(TestRig& rig) {
    rig.complete(Startup::loadFigures(rig.program));
    MainScreen::start(rig.program);
    ASSERT_EQ(rig.complete(MainScreen::tick(rig.program)), MainScreen::Next::tick);
}

// True when the text shows the word inf or nan (in any case), as a failed number would.
bool showsInfOrNan(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto letter = [&](std::size_t i) {
        return i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]));
    };
    for (const char* word : {"inf", "nan"})
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            if ((at == 0 || !letter(at - 1)) && !letter(at + 3)) return true;
    return false;
}

void expectSane(TestRig& rig, const Figures& expected, float startSeconds, float previousPerTaxpayer,
                const std::string& name) {
    const Figures got{rig.program.figures.deficit, rig.program.figures.debtAtYearStart,
                      rig.program.figures.taxpayers};
    EXPECT_EQ(got.deficit, expected.deficit) << name;
    EXPECT_EQ(got.debt, expected.debt) << name;
    EXPECT_EQ(got.taxpayers, expected.taxpayers) << name;
    Shown want = expectedScreen(expected, startSeconds, previousPerTaxpayer);
    EXPECT_EQ(rig.at(6, 8, static_cast<int>(want.counter.size())), want.counter) << name;
    EXPECT_EQ(rig.at(12, 13, static_cast<int>(want.perTaxpayer.size())), want.perTaxpayer) << name;
    EXPECT_EQ(rig.at(25, 38, 25 + static_cast<int>(want.perCapita.size())),
              "Debt Burden per Capita = " + want.perCapita)
        << name;
    EXPECT_EQ(rig.at(1, 26, 25), "U.S. NATIONAL DEBT - 1994") << name;
    EXPECT_FALSE(showsInfOrNan(readText(rig.page()))) << name;
}

void writeFile(const std::string& content) { std::ofstream(dataFile, std::ios::binary) << content; }

// A file that is made unreadable; root reads it all the same.
bool writeUnreadable(const std::string& content) {
    writeFile(content);
    std::filesystem::permissions(dataFile, std::filesystem::perms::none);
    return static_cast<bool>(std::ifstream(dataFile));
}

TEST(BadDataFile, TheScreenShowsTheFiguresTheFailureRulesLeave) {
    const Figures zero{0, 0, 0};
    const Figures good{300e9, 4000e9, 100e6};  // the figures before the restart
    const std::string goodFile = "300000000000,4000000000000,100000000";
    const std::string tenThousandDigits = "1" + std::string(9999, '0');
    struct Case {
        const char* name;
        std::function<void()> setup;
        Figures atFirstStart, atRestart;
    };
    auto file = [](std::string content) { return [content] { writeFile(content); }; };
    const Case cases[] = {
        {"empty", file(""), zero, good},
        {"only blanks", file("   \t   "), zero, good},
        {"only line ends", file("\r\n\n\r\n"), zero, good},
        {"one figure", file("500000000000"), {500e9, 0, 0}, {500e9, 4000e9, 100e6}},
        {"two figures", file("500000000000,5000000000000\r\n"), {500e9, 5000e9, 0}, {500e9, 5000e9, 100e6}},
        {"letters", file("abc,def,ghi"), zero, zero},
        {"a figure of ten thousand digits", file(tenThousandDigits + ",1,1"), zero, good},
        // sixty thousand digits and an exponent that brings them back: 325000000000
        {"a figure of sixty thousand digits with its exponent",
         file("325" + std::string(60000, '0') + "E-59991,4351000000000,112492218"),
         {325e9, 4351e9, 112492216.0f},
         {325e9, 4351e9, 112492216.0f}},
        {"a point and sixty thousand zeros with its exponent",
         file("0." + std::string(60000, '0') + "325E60012,4351000000000,112492218"),
         {325e9, 4351e9, 112492216.0f},
         {325e9, 4351e9, 112492216.0f}},
        // only the file's first 64 KB are read: a figure that runs on past them ends there,
        // before its exponent, beyond double
        {"a figure of a million digits with its exponent",
         file("325" + std::string(1100000, '0') + "E-1099991,4351000000000,112492218"), zero, good},
        {"1E400", file("1E400,4351000000000,112492218"), zero, good},
        {"-1E400", file("-1E400,4351000000000,112492218"), zero, good},
        {"1E39 taxpayers",
         file("325000000000,4351000000000,1E39"),
         {325e9, 4351e9, 0},
         {325e9, 4351e9, 100e6}},
        {"0 taxpayers", file("325000000000,4351000000000,0"), {325e9, 4351e9, 0}, {325e9, 4351e9, 0}},
        {"taxpayers below the smallest single",
         file("325000000000,4351000000000,1E-46"),
         {325e9, 4351e9, 0},
         {325e9, 4351e9, 0}},
        {"only NUL bytes", file(std::string(16, '\0')), zero, {0, 4000e9, 100e6}},
        {"NUL bytes after the figures",
         file(std::string("325000000000\0,4351000000000\0,112492218\0", 39)),
         {325e9, 4351e9, 112492216.0f},
         {325e9, 4351e9, 112492216.0f}},
        {"a directory named KLOKFY93.DAT", [] { std::filesystem::create_directory(dataFile); }, zero, good},
        // neither waits for a writer nor reads an endless first figure
        {"a pipe named KLOKFY93.DAT", [] { ASSERT_EQ(mkfifo(dataFile, 0644), 0); }, zero, good},
        {"a link to /dev/zero", [] { std::filesystem::create_symlink("/dev/zero", dataFile); }, zero, good},
    };
    for (const Case& c : cases) {
        {
            ScratchFolder folder;
            InFolder in(folder);
            TestRig rig;
            Startup::prepare(rig.program);
            c.setup();
            float start = rig.services.clock.seconds();
            startAndTick(rig);
            expectSane(rig, c.atFirstStart, start, 0, std::string(c.name) + ", at the first start");
        }
        {
            ScratchFolder folder;
            InFolder in(folder);
            TestRig rig;
            Startup::prepare(rig.program);
            writeFile(goodFile);
            startAndTick(rig);
            float previousPerTaxpayer = rig.program.model.perTaxpayer;
            std::filesystem::remove(dataFile);
            c.setup();
            float start = rig.services.clock.seconds();
            startAndTick(rig);
            expectSane(rig, c.atRestart, start, previousPerTaxpayer, std::string(c.name) + ", at a restart");
        }
    }
}

TEST(BadDataFile, TheWorkedScreensOfTheDefaultsAndOfNothingRead) {
    // the default figures with NUL bytes after each: the main screen's own figures at noon
    ScratchFolder folder;
    InFolder in(folder);
    {
        TestRig rig;
        Startup::prepare(rig.program);
        writeFile(std::string("325000000000\0,4351000000000\0,112492218\0", 39));
        startAndTick(rig);
        EXPECT_EQ(rig.at(6, 8, 18), "$4,445,828,768,257");
        EXPECT_EQ(rig.at(12, 13, 7), "$39,521");
        EXPECT_EQ(rig.at(25, 38, 32), "Debt Burden per Capita = $17,876");
    }
    // an empty file at the first start: nothing read, every figure 0, the division by zero
    // taxpayers skipped, so the counters stand at 0
    TestRig rig;
    Startup::prepare(rig.program);
    writeFile("");
    startAndTick(rig);
    EXPECT_EQ(rig.at(6, 8, 18), "$" + std::string(16, ' ') + "0");
    EXPECT_EQ(rig.at(12, 13, 7), "$     0");
    EXPECT_EQ(rig.at(25, 38, 32), "Debt Burden per Capita = $     0");
}

TEST(BadDataFile, AnUnreadableFileKeepsEveryFigure) {
    ScratchFolder folder;
    InFolder in(folder);
    TestRig rig;
    Startup::prepare(rig.program);
    writeFile("300000000000,4000000000000,100000000");
    startAndTick(rig);
    float previousPerTaxpayer = rig.program.model.perTaxpayer;
    std::filesystem::remove(dataFile);
    bool readable = writeUnreadable("500000000000,5000000000000,50000000");
    float start = rig.services.clock.seconds();
    startAndTick(rig);
    Figures expected = readable ? Figures{500e9, 5000e9, 50e6} : Figures{300e9, 4000e9, 100e6};
    expectSane(rig, expected, start, previousPerTaxpayer,
               readable ? "unreadable, read as root" : "unreadable");
}

TEST(BadDataFile, A200MegabyteFileIsReadThroughWithoutAHang) {
    ScratchFolder folder;
    InFolder in(folder);
    TestRig rig;
    Startup::prepare(rig.program);
    writeFile("300000000000,4000000000000,100000000");
    startAndTick(rig);
    float previousPerTaxpayer = rig.program.model.perTaxpayer;
    // 200 MB of NUL bytes (a sparse file): one figure with no digits, then the end of the file
    writeFile("");
    std::filesystem::resize_file(dataFile, 200u << 20);
    float start = rig.services.clock.seconds();
    startAndTick(rig);
    expectSane(rig, {0, 4000e9, 100e6}, start, previousPerTaxpayer, "200 MB");
}

TEST(BadDataFile, FiguresAtTheTopOfTheRangeShowTheOverflowFormNeverInf) {
    struct Case {
        const char* name;
        const char* content;
    };
    const Case cases[] = {
        {"deficit near the double limit", "1.7E308,4351000000000,112492218"},
        {"debt near the double limit", "325000000000,1.7976931348623157E308,112492218"},
        {"both near the limit", "1.7E308,1.7E308,1E-45"},
        {"negative figures", "-1.7E308,-1.7E308,-1E38"},
        {"taxpayers the smallest single", "325000000000,4351000000000,1.4E-45"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        InFolder in(folder);
        TestRig rig("01-15-1994 12:00:00.00", "wait 30\nkeys d\nwait 30\nkeys g");
        Startup::prepare(rig.program);
        writeFile(c.content);
        // two restarts (D, G) and a minute of ticks
        for (int i = 0; i < 2; ++i) {
            rig.complete(Startup::loadFigures(rig.program));
            EXPECT_EQ(rig.complete(MainScreen::run(rig.program)), MainScreen::Next::restart) << c.name;
        }
        startAndTick(rig);
        std::string text = readText(rig.page());
        EXPECT_FALSE(showsInfOrNan(text)) << c.name << "\n" << text;
        EXPECT_TRUE(std::isfinite(rig.program.model.runningDebt)) << c.name;
        EXPECT_EQ(rig.at(6, 8, 1), "$") << c.name;
    }
}

// Every command's screen, and the main screen after it, with figures at the ends of their
// ranges: the overflow forms or the figures kept, never inf or nan, and the program goes on.
TEST(BadDataFile, EveryScreenShowsExtremeFiguresWithoutInfOrNan) {
    const char* extremes[] = {
        "1.7976931348623157E308,1.7976931348623157E308,3.4E38",
        "1.7E308,1.7E308,1E-45",
        "-1.7E308,-4E300,-1E38",
        "1E300,1E300,1",
        "0,0,0",
        "-325000000000,0,3E38",
    };
    // each command, then the keys that lead on inside its screen and back out
    const char* commands[] = {"d", "g", "t", "f", "p", "s", "b", "c", "r", "m"};
    for (const char* figures : extremes) {
        for (const char* command : commands) {
            ScratchFolder folder;
            folder.write(dataFile, figures);
            std::string script = "clock 01-15-1994 12:00:00.00\nwait 2\nkeys " + std::string(command) +
                                 "\nwait 2\ntext on.txt\nkeys b\nwait 2\ntext next.txt\n"
                                 "keys 98\\r09\\r01\\r\\e\nwait 30\nkeys \\r\\e\nwait 30\ntext after.txt\n";
            auto result = testing::runScript(folder, script);
            std::string name = std::string(figures) + ", key " + command;
            ASSERT_EQ(result.exitCode, 0) << name << ": " << result.error;
            for (const char* file : {"on.txt", "next.txt", "after.txt"}) {
                std::string text = folder.read(file);
                ASSERT_FALSE(text.empty()) << name << ", " << file;
                EXPECT_FALSE(showsInfOrNan(text)) << name << ", " << file << "\n" << text;
            }
        }
    }
}

}  // namespace
}  // namespace klok
