// The data file: the figure syntax and every failure case, as a table of small fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "app/options.h"
#include "app/print_figures.h"
#include "app/program_entry.h"
#include "model/debt_figures.h"
#include "program/startup.h"
#include "values/runtime_failure.h"
#include "support/test_rig.h"

namespace klok {
namespace {

// Checks how the three figures are parsed from text, loaded from disk and reported when some are
// missing. The early tests pass strings through readText and compare the fields left afterwards,
// while the later ones write real files into a scratch folder and go through DebtFigures::load,
// Startup::loadFigures or printFigures. Starting values matter: a figure that is not read keeps
// what it had, so tests begin from 0 or from 1, 2, 3 to tell kept from read. Warnings are compared
// as whole strings, so new wording in the program must be matched here.
struct Figures {
    double deficit, debt;
    float taxpayers;
};

// Parses content over the starting values and copies the fields back out. A RuntimeFailure is
// swallowed, so the caller sees what the reading had stored before it stopped, but not that it
// failed.
Figures readText(const std::string& content, Figures before = {0, 0, 0}) {
    DebtFigures figures{before.deficit, before.debt, before.taxpayers};
    try {
        figures.read(content);
    } catch (const RuntimeFailure&) {
    }
    return {figures.deficit, figures.debtAtYearStart, figures.taxpayers};
}

TEST(DataFile, FigureSyntax) {
    struct Case {
        const char* name;
        std::string content;
        Figures expected;
    };
    // The rows write 112492218 taxpayers, but single precision has steps of 8 at that size, so the
    // nearest value it can hold is 112492216.
    const Figures standard{325e9, 4351e9, 112492216.0f};
    // Some rows depend on exact arithmetic. 5000 ones with E-4990 is about 1.11E4999 x 1E-4990 =
    // 1.11E9, so the digits alone must not overflow. 16777217.0000000001 lies just above the
    // midpoint of 16777216 and 16777218 and must go up; passing through double first would drop
    // the tail, and the tie would then go to the even 16777216. The binary row gives its length,
    // 8, because the string would otherwise end at the first zero byte.
    const Case cases[] = {
        {"commas", "325000000000,4351000000000,112492218", standard},
        {"blanks after commas", "325000000000, 4351000000000,   112492218\r\n", standard},
        {"blanks before commas", "325000000000 , 4351000000000\t, 112492218 ", standard},
        {"one per line CR-LF", "325000000000\r\n4351000000000\r\n112492218\r\n", standard},
        {"one per line LF", "325000000000\n4351000000000\n112492218\n", standard},
        {"one per line CR", "325000000000\r4351000000000\r112492218", standard},
        {"blanks between", "325000000000 4351000000000 112492218", standard},
        {"trailing blanks on lines", "325000000000  \r\n4351000000000 \n112492218", standard},
        {"exponents E and D", "3.25E11,4.351d12,1.12492218e+8", standard},
        {"leading point and signs", "+.5E12,-4351000000000,112492218", {5e11, -4351e9, 112492216.0f}},
        {"junk after the number", "325000000000xyz,4351000000000$,112492218 taxpayers", standard},
        {"no digits reads 0", "abc,-,.", {0, 0, 0}},
        {"exponent without digits", "5e,6E+,7D-", {5, 6, 7}},
        {"binary junk", std::string("\x01\x7f\xff,\0\0,\x80", 8), {0, 0, 0}},
        {"leading zeros", "000325000000000,0004351000000000.000,00112492218", standard},
        {"a very long figure", std::string(5000, '1') + "E-4990,2,3", {1.1111111111111111e9, 2, 3}},
        {"underflow", "1E-400,2,3", {0, 2, 3}},
        {"commas at the ends of lines", "325000000000,\r\n4351000000000, \n112492218", standard},
        {"empty lines before figures", "\r\n\n325000000000\n\n4351000000000\r\n\r\n112492218", standard},
        {"taxpayers rounded once to single", "1,2,16777217.0000000001", {1, 2, 16777218.0f}},
    };
    for (const Case& c : cases) {
        Figures got = readText(c.content);
        EXPECT_DOUBLE_EQ(got.deficit, c.expected.deficit) << c.name;
        EXPECT_DOUBLE_EQ(got.debt, c.expected.debt) << c.name;
        // Compared exactly, unlike the doubles, because a rounding error of one step in single
        // precision is what the last row looks for.
        EXPECT_EQ(got.taxpayers, c.expected.taxpayers) << c.name;
    }
}

TEST(DataFile, FailuresKeepTheFiguresNotYetRead) {
    // Three different values, none of them 0, so a kept figure cannot be mistaken for one read as
    // 0 or for its neighbour.
    const Figures previous{1, 2, 3};
    struct Case {
        const char* name;
        std::string content;
        Figures expected;
    };
    // Reading goes from left to right and stops at the first failure. With "10,20,1E39" the 10 and
    // 20 are stored, then 1E39 exceeds the largest single, about 3.4E38, and the 3 stays. With
    // "1E400,20,30" nothing is stored, though the 20 and 30 are valid. A written 0 replaces the 3,
    // so zero and missing are different results.
    const Case cases[] = {
        {"empty", "", previous},
        {"only blanks", "   \t  ", previous},
        {"one figure", "325000000000", {325e9, 2, 3}},
        {"two figures", "325000000000,4351000000000\r\n", {325e9, 4351e9, 3}},
        {"taxpayers beyond single", "10,20,1E39", {10, 20, 3}},
        {"deficit beyond double", "1E400,20,30", previous},
        {"negative overflow", "-1E400,20,30", previous},
        {"debt beyond double", "10," + std::string(400, '9') + ",30", {10, 2, 3}},
        {"zero taxpayers is a figure", "10,20,0", {10, 20, 0}},
    };
    for (const Case& c : cases) {
        Figures got = readText(c.content, previous);
        EXPECT_DOUBLE_EQ(got.deficit, c.expected.deficit) << c.name;
        EXPECT_DOUBLE_EQ(got.debt, c.expected.debt) << c.name;
        EXPECT_EQ(got.taxpayers, c.expected.taxpayers) << c.name;
    }
    // a single figure at the first start leaves the other two at 0
    Figures first = readText("325000000000");
    EXPECT_EQ(first.debt, 0);
    EXPECT_EQ(first.taxpayers, 0);
}

TEST(DataFile, MissingSelectsDefaultsUnreadableKeepsEverything) {
    testing::ScratchFolder folder;
    DebtFigures figures{1, 2, 3};
    // The folder is still empty here, so the file does not exist: the built-in figures replace 1,
    // 2, 3 instead of leaving them.
    EXPECT_EQ(figures.load(folder.file("KLOKFY93.DAT")), DebtFigures::Source::defaults);
    EXPECT_EQ(figures.deficit, 325e9);
    EXPECT_EQ(figures.taxpayers, 112492216.0f);

    figures = {1, 2, 3};
    // A folder with the data file's name exists but cannot be read as a file, which tells
    // unreadable apart from missing without relying on permissions.
    std::filesystem::create_directory(folder.file("KLOKFY93.DAT"));
    EXPECT_EQ(figures.load(folder.file("KLOKFY93.DAT")), DebtFigures::Source::unreadable);
    EXPECT_EQ(figures.deficit, 1);
    EXPECT_EQ(figures.debtAtYearStart, 2);
    // The name has to be free again before a real file can be written under it.
    std::filesystem::remove(folder.file("KLOKFY93.DAT"));

    folder.write("KLOKFY93.DAT", "7,8,9");
    std::filesystem::permissions(folder.file("KLOKFY93.DAT"), std::filesystem::perms::none);
    bool readable = static_cast<bool>(std::ifstream(folder.file("KLOKFY93.DAT")));  // root reads anyway
    figures = {1, 2, 3};
    figures.load(folder.file("KLOKFY93.DAT"));
    // The expected value follows the probe above: 7 where the account can open the file in spite
    // of its permissions, otherwise the 1 set before loading.
    EXPECT_EQ(figures.deficit, readable ? 7 : 1);
}

TEST(DataFile, AFileOfAnySizeIsReadAsAStream) {
    testing::ScratchFolder folder;
    {
        // Binary mode keeps CR-LF as written on every platform. The enclosing block closes the
        // stream, so the contents are flushed before load opens the file.
        std::ofstream out(folder.file("KLOKFY93.DAT"), std::ios::binary);
        out << "325000000000,4351000000000,112492218\r\n";
        std::string filler(1 << 20, 'x');
        for (int i = 0; i < 16; ++i) out << filler;  // 16 MB after the figures
    }
    DebtFigures figures;
    EXPECT_EQ(figures.load(folder.file("KLOKFY93.DAT")), DebtFigures::Source::file);
    EXPECT_EQ(figures.debtAtYearStart, 4351e9);
    {
        std::ofstream out(folder.file("KLOKFY93.DAT"), std::ios::binary);
        std::string digits(1 << 20, '7');
        for (int i = 0; i < 16; ++i) out << digits;  // one figure of 16 million digits
        out << ",1,2";
    }
    figures = {0, 0, 0};
    // Called without a catch, unlike read in readText: a RuntimeFailure that escaped from load
    // would fail the test.
    figures.load(folder.file("KLOKFY93.DAT"));
    EXPECT_EQ(figures.deficit, 0);  // beyond double: the reading step fails at once
}

}  // namespace
}  // namespace klok

namespace klok {
namespace {

// --data FILE: the named file takes the place of KLOKFY93.DAT in the current folder, and is
// read again at every restart of the main screen, as that one is.
TEST(DataFile, ANamedFileIsReadAgainAtEveryRestart) {
    testing::ScratchFolder folder;
    testing::TestRig rig;
    rig.program.dataFile = folder.file("kiosk figures.dat");
    folder.write("KLOKFY93.DAT", "1, 2, 3\n");  // not the one named: never read
    folder.write("kiosk figures.dat", "400000000000, 5000000000000, 120000000\n");
    // First reading: all three figures come from the named file, so the later checks have known
    // values to keep or replace.
    rig.complete(Startup::loadFigures(rig.program));
    EXPECT_EQ(rig.program.figures.deficit, 400000000000.0);
    EXPECT_EQ(rig.program.figures.taxpayers, 120000000.0f);
    folder.write("kiosk figures.dat", "500000000000\n");  // edited while the clock runs
    rig.complete(Startup::loadFigures(rig.program));
    EXPECT_EQ(rig.program.figures.deficit, 500000000000.0);
    EXPECT_EQ(rig.program.figures.debtAtYearStart, 5000000000000.0);  // not in the file: kept
    // Removing the file is not the same as shortening it: the next reading goes back to the
    // defaults, so neither the 500000000000 nor the kept debt of 5000000000000 survives.
    std::filesystem::remove(folder.file("kiosk figures.dat"));
    rig.complete(Startup::loadFigures(rig.program));
    EXPECT_EQ(rig.program.figures.deficit, DebtFigures::defaultDeficit);
    EXPECT_EQ(rig.program.figures.debtAtYearStart, DebtFigures::defaultDebtAtYearStart);
}

}  // namespace
}  // namespace klok

namespace klok {
namespace {

// What the clock writes on standard error before a host starts, as klok94 with these
// arguments does.
std::string clockWarning(const std::vector<std::string>& arguments) {
    std::ostringstream err;
    // Standard error is sent to a string for the length of the call. Options::parse runs after the
    // switch, so anything it wrote there would be captured too.
    std::streambuf* previous = std::cerr.rdbuf(err.rdbuf());
    warnAboutDataFile(Options::parse(arguments));
    // The old buffer must be back before err is destroyed, or std::cerr would be left pointing at
    // a dead buffer.
    std::cerr.rdbuf(previous);
    return err.str();
}

// A file that gives no figures, or not all three, says so in one line that names the file and
// what is missing; the figures are those the failure rules leave, as before: 0 at the first
// start, the previous reading's after it.
TEST(DataFile, AFileWithoutTheFiguresSaysWhatIsMissing) {
    // Each expected warning is joined from what is missing, the reason in brackets and an ending.
    // The ending must agree in number: "them" goes with all and two, "it" with taxpayers alone.
    const std::string all = "the deficit, the debt on 1 October 1993 and the number of taxpayers are missing";
    const std::string two = "the debt on 1 October 1993 and the number of taxpayers are missing";
    const std::string taxpayers = "the number of taxpayers is missing";
    const std::string them = "; they are 0 until the file gives them\n",
                      it = "; it is 0 until the file gives it\n";
    struct Case {
        const char* name;
        std::string content;
        // An empty string means that nothing at all may be written, not even the prefix.
        std::string warning;  // after "klok94: KLOKFY93.DAT: "
        // The fields expected when loading starts from zeros, and when it starts from 1, 2, 3 as
        // if an earlier reading had succeeded.
        Figures first, afterGood;
    };
    // A part without digits is reported as missing yet is stored as 0, while a part that is not
    // there keeps its value. So "hello" after 1, 2, 3 gives 0, 2, 3. A figure cut short but still
    // a number, such as 43510, passes as read, and only the taxpayers are reported. The row built
    // from fileLimit blanks puts its figures just past the part that is read, so they are not
    // found.
    const Case cases[] = {
        {"empty", "", all + " (the file holds no figures)" + them, {0, 0, 0}, {1, 2, 3}},
        {"blank lines", " \r\n\n\t\n", all + " (the file holds no figures)" + them, {0, 0, 0}, {1, 2, 3}},
        {"a word",
         "hello",
         all + " (the first figure has no digits; the file ends after one figure)" + them,
         {0, 0, 0},
         {0, 2, 3}},
        {"words", "figures: none here\n", all + " (no figure has digits)" + them, {0, 0, 0}, {0, 0, 0}},
        {"binary garbage",
         "\x89PNG\r\n\x1a\n",
         all + " (the first and second figures have no digits; the file ends after two figures)" + them,
         {0, 0, 0},
         {0, 0, 3}},
        {"only one figure",
         "325000000000\n",
         two + " (the file ends after one figure)" + them,
         {325e9, 0, 0},
         {325e9, 2, 3}},
        {"two figures",
         "325000000000, 4351000000000\r\n",
         taxpayers + " (the file ends after two figures)" + it,
         {325e9, 4351e9, 0},
         {325e9, 4351e9, 3}},
        {"cut in the second figure",
         "325000000000, 43510",
         taxpayers + " (the file ends after two figures)" + it,
         {325e9, 43510, 0},
         {325e9, 43510, 3}},
        {"cut in an exponent",
         "325000000000, 4.351E",
         taxpayers + " (the file ends after two figures)" + it,
         {325e9, 4.351, 0},
         {325e9, 4.351, 3}},
        {"cut after a sign",
         "325000000000, 4351000000000, -",
         taxpayers + " (the third figure has no digits)" + it,
         {325e9, 4351e9, 0},
         {325e9, 4351e9, 0}},
        {"deficit too large",
         "1E400, 2, 3",
         all + " (the first figure is too large, and the file is not read past it)" + them,
         {0, 0, 0},
         {1, 2, 3}},
        {"taxpayers too large",
         "10, 20, 1E39",
         taxpayers + " (the third figure is too large)" + it,
         {10, 20, 0},
         {10, 20, 3}},
        {"nothing in the part read",
         std::string(DebtFigures::fileLimit, ' ') + "1, 2, 3",
         all + " (the first 64 KB of the file, all that is read, hold no figures)" + them,
         {0, 0, 0},
         {1, 2, 3}},
        {"every figure",
         "325000000000, 4351000000000, 112492218\n",
         "",
         {325e9, 4351e9, 112492216.0f},
         {325e9, 4351e9, 112492216.0f}},
        {"zero taxpayers is a figure", "10, 20, 0", "", {10, 20, 0}, {10, 20, 0}},
    };
    testing::ScratchFolder folder;
    // The data file is named without a path, so the warning and the loading both depend on the
    // current folder. Declared after folder, this object is destroyed before the folder it was
    // given.
    testing::InFolder inFolder(folder);
    for (const Case& c : cases) {
        folder.write("KLOKFY93.DAT", c.content);
        EXPECT_EQ(clockWarning({}), c.warning.empty() ? "" : "klok94: KLOKFY93.DAT: " + c.warning) << c.name;
        for (bool atFirstStart : {true, false}) {
            // A new rig for each pass, so that figures from one case cannot pass for kept values
            // in the next.
            testing::TestRig rig;
            if (!atFirstStart) rig.program.figures = {1, 2, 3};
            rig.complete(Startup::loadFigures(rig.program));
            const Figures& expected = atFirstStart ? c.first : c.afterGood;
            EXPECT_EQ(rig.program.figures.deficit, expected.deficit) << c.name << " " << atFirstStart;
            EXPECT_EQ(rig.program.figures.debtAtYearStart, expected.debt) << c.name << " " << atFirstStart;
            EXPECT_EQ(rig.program.figures.taxpayers, expected.taxpayers) << c.name << " " << atFirstStart;
        }
    }
}

// The file named with --data is named in full; KLOKFY93.DAT missing is the usual case and says
// nothing, a named file missing says so; a file that cannot be read says so whatever its name.
// --print writes the same lines without the "until", as it reads the file once.
TEST(DataFile, TheWarningNamesTheFileItIsAbout) {
    testing::ScratchFolder folder;
    testing::InFolder inFolder(folder);
    EXPECT_EQ(clockWarning({}), "");
    EXPECT_EQ(clockWarning({"--data", "no such.dat"}),
              "klok94: no such.dat does not exist: the built-in figures are used until it does\n");
    // This folder stays in place to the end of the test; the --print check without --data further
    // down relies on it.
    std::filesystem::create_directory("KLOKFY93.DAT");
    EXPECT_EQ(clockWarning({}),
              "klok94: cannot read the figures from KLOKFY93.DAT: they are 0 until it can be read\n");
    folder.write("kiosk.dat", "400000000000\n");
    EXPECT_EQ(
        clockWarning({"--terminal", "--data", folder.file("kiosk.dat")}),
        "klok94: " + folder.file("kiosk.dat") + ": " +
            "the debt on 1 October 1993 and the number of taxpayers are missing (the file ends after one "
            "figure); they are 0 until the file gives them\n");

    // Runs --print with a fixed date and time before the given arguments, returns the exit status
    // and hands back only the error text. The printed figures are discarded.
    auto printed = [](const std::vector<std::string>& arguments, std::string& err) {
        std::vector<std::string> withPrint{"--print", "--at", "01-15-1994 12:00:00"};
        withPrint.insert(withPrint.end(), arguments.begin(), arguments.end());
        std::ostringstream out, errors;
        int status = printFigures(Options::parse(withPrint), out, errors);
        err = errors.str();
        return status;
    };
    std::string err;
    // Missing figures are a warning, not a failure: the status is still 0, as it is below for a
    // named file that does not exist. Only the unreadable file gives 1.
    EXPECT_EQ(printed({"--data", "kiosk.dat"}, err), 0);
    EXPECT_EQ(
        err,
        "klok94: kiosk.dat: the debt on 1 October 1993 and the number of taxpayers are missing (the file "
        "ends after one figure); they are 0\n");
    EXPECT_EQ(printed({}, err), 1);
    EXPECT_EQ(err, "klok94: cannot read the figures from KLOKFY93.DAT\n");
    EXPECT_EQ(printed({"--data", "none.dat"}, err), 0);
    EXPECT_EQ(err, "klok94: none.dat does not exist: the built-in figures are used\n");
}

// The browser has no standard error of its own before the program runs: start-up tells it what
// the first reading found, once a run, not at the restarts that read the file again.
TEST(DataFile, StartUpTellsTheFirstReadingOnce) {
    testing::ScratchFolder folder;
    testing::InFolder inFolder(folder);
    folder.write("KLOKFY93.DAT", "325000000000\n");
    // The script types keys with waits between them and ends with quit, so that Startup::run
    // returns and the count of calls can be checked.
    testing::TestRig rig("01-15-1994 12:00:00.00",
                         "wait 1\nkeys f\nwait 1\nkeys \\r\nwait 1\nkeys r\nwait 1\nkeys x\nwait 1\nquit\n");
    std::vector<DebtFigures::Reading> told;
    rig.complete(Startup::run(rig.services, DebtFigures::fileName,
                              [&](const DebtFigures::Reading& reading) { told.push_back(reading); }));
    // An assertion that ends the test, because told[0] below would be out of range if nothing had
    // been told.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].source, DebtFigures::Source::file);
    EXPECT_EQ(told[0].figures[0], DebtFigures::Outcome::read);
    // The file has one figure only, so the second outcome is notRead and the reading as a whole is
    // incomplete, although its source is still the file.
    EXPECT_EQ(told[0].figures[1], DebtFigures::Outcome::notRead);
    EXPECT_FALSE(told[0].gaveEveryFigure());
}

}  // namespace
}  // namespace klok
