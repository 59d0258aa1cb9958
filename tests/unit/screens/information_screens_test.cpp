// The about, background, facts and regarding pages: their text read back row by row at the
// worked figures of the program, their keys, and what each leaves on the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/main_panels.h"
#include "program/main_screen.h"
#include "headless/png_file.h"
#include "screens/about_screen.h"
#include "screens/background_screen.h"
#include "screens/facts_screen.h"
#include "screens/regarding_screen.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::ScratchFolder;
using testing::TestRig;

// Brings a string to the full width of a page row, the form in which rows are read back. resize
// also cuts, so an expected text longer than the page is wide loses its tail here without a
// failure.
std::string padded(std::string text) {
    text.resize(Page::columns, ' ');
    return text;
}

// Compares the whole page, not just the listed rows: every row past the end of the list must be
// blank, so text left over from an earlier page fails too. The reader is passed in because some
// tests read the live page and others the file saved by the script.
void expectRows(const std::vector<std::string>& rows, const auto& readRow) {
    for (int r = 1; r <= Page::rows; ++r) {
        std::string expected = r <= static_cast<int>(rows.size()) ? rows[r - 1] : "";
        EXPECT_EQ(readRow(r), padded(expected)) << "row " << r;
    }
}

// Every cell that shows a glyph shows it in this colour.
void expectTextColor(const Page& page, int color) {
    // The ASSERT below leaves only this helper, at the first wrong cell. A page in the wrong
    // colour therefore gives one failure instead of one per character, and the calling test goes
    // on.
    for (int r = 1; r <= Page::rows; ++r)
        for (int c = 1; c <= Page::columns; ++c) {
            TextCell cell = page.cellAt(r, c);
            if (cell.kind == TextCell::Kind::glyph) {
                ASSERT_EQ(cell.color, color) << "row " << r << " column " << c;
            }
        }
}

// Both corners belong to the rectangle, so the full page is 0, 0 to 639, 479.
bool isBlack(const Page& page, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (page.pixel(x, y) != 0) return false;
    return true;
}

// A rig whose script reads the page back (text and picture) while a screen waits, then types.
struct WaitingRig {
    // The script saves the page one second into the run and only then types, because a screen that
    // clears itself before it returns has nothing left to read afterwards. keysAfter becomes part
    // of a script line, so callers write Enter as a backslash and an r, not as a real carriage
    // return.
    explicit WaitingRig(const std::string& keysAfter, const std::string& clock = "01-15-1994 12:00:00.00")
        : rig(clock, "wait 1\ntext " + folder.file("page.txt") + "\nsnapshot " + folder.file("page.png") +
                         "\nkeys " + keysAfter) {}
    // Reads the saved file, not the live page, so it is of use only after the screen has run and
    // the script has passed its text step.
    std::string row(int r) const { return testing::textRow(folder.read("page.txt"), r); }
    Page picture() const {
        Page page;
        std::string error;
        // An ASSERT needs a function that returns void, so a failed read is recorded here and the
        // page is still returned; the caller's own checks then run on it.
        EXPECT_TRUE(readPng(folder.file("page.png"), page, error)) << error;
        return page;
    }
    // The folder must stay declared before the rig: members are initialised in declaration order,
    // and the rig's script is built from the folder's file names. It is also destroyed last, after
    // the rig that writes into it.
    ScratchFolder folder;
    TestRig rig;
};

// Rows 5 to 25 of the page, which do not depend on any figure. The empty strings are blank rows
// and hold the later ones in place.
const std::vector<std::string> aboutRowsAfter4 = {
    "US Population in 1990 was 249 Million.",
    "Graph for FYs beyond 93 show conservative and worst case estimates.",
    "[T]oggle will switch between Autos and Homes graphics.",
    "",
    "The text in this program is dynamic, including the text you are now reading.",
    "This means that the dollar values in the text are automatically",
    "updated as the date changes. Try some 'What-if' changes to the date to",
    "see what I mean.",
    "",
    "IMPROVEMENTS IN THIS VERSION:",
    "",
    "KLOK94-1 is an improved version of KLOK93-5. It contains the latest FY94",
    "statistics on the National Debt and adds many new features over KLOK93-5.",
    "A new graph has been added which compares the Debt as a percentage of the",
    "Gross Domestic Product (GDP).",
    "Outyear projections (FY95-FY98) have been modified to reflect the lower",
    "deficits in FY93 and FY94.",
    "A What-if capability has been added so you may change the date and see",
    "the magnitude and rate of change in the Debt for the outyears.",
    "",
    "Press B for additional Background Information.",
};

// Joins the four heading rows, the last of which carries the computed value, to the fixed ones.
// The position in the vector is the page row less one.
std::vector<std::string> aboutRows(const std::string& automobileValue) {
    std::vector<std::string> rows = {
        "KLOK94(V1.0), written by T.Vane, January 1994",
        "This program increments the National Debt, for FY94, based on",
        "the FY94 estimated Deficit and historical rates of growth in the Debt.",
        "Automobile value = " + automobileValue + " each. # of Taxpayers = 112.5 Million.",
    };
    rows.insert(rows.end(), aboutRowsAfter4.begin(), aboutRowsAfter4.end());
    return rows;
}

TEST(AboutScreen, ShowsEveryRowWithTheLiveAutomobileValue) {
    // The two amounts check each other: 10,202.63 times 1.128 comes within a cent of the second.
    struct Case {
        const char* whatIfDate;
        const char* automobileValue;
    } cases[] = {
        {nullptr, "$10,202.63"},       // the default deficit in fiscal year 1994
        {"03-15-1995", "$11,508.56"},  // a what-if date in 1995: the deficit times 1.128
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.automobileValue);
        TestRig rig;
        // The date has to be in place before computeModel runs, so that the figures are worked out
        // for it. Without a what-if date the clock stays at the rig's default.
        if (c.whatIfDate) rig.services.clock.setToday(c.whatIfDate);
        rig.computeModel();
        rig.screen().fillBox(0, 0, 639, 479, 4);  // whatever was there goes
        // Queued before the page is shown. As x is not B, it ends the wait without leading on, and
        // the about page is still there to be read from the rig directly.
        rig.type("x");
        rig.complete(AboutScreen::show(rig.services, rig.program.model, rig.program.homes));
        expectRows(aboutRows(c.automobileValue), [&](int r) { return rig.row(r); });
        expectTextColor(rig.page(), 14);
    }
}

TEST(AboutScreen, OnlyBOrSmallBLeadsOnAndTheKeyGoesNoFurther) {
    // The first two cases need the extra Enter to answer the prompt of the background page that B
    // opens. The others end on the about page with their single key, braces and backslash marking
    // a key by name.
    struct Case {
        const char* keys;
        bool background;
    } cases[] = {{"B\r", true}, {"b\r", true}, {"F", false}, {"\\e", false}, {"q", false}, {"{up}", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TestRig rig;
        rig.computeModel();
        // The Z is a marker: it must be the next key in the buffer at the end, which shows that
        // neither page read too much.
        rig.type(std::string(c.keys) + "Z");
        rig.complete(AboutScreen::show(rig.services, rig.program.model, rig.program.homes));
        // Row 1 tells which page was shown last, since each has its own heading there.
        EXPECT_EQ(rig.row(1), padded(c.background ? "                             BACKGROUND DATA"
                                                  : "KLOK94(V1.0), written by T.Vane, January 1994"));
        EXPECT_EQ(rig.services.keyboard.poll(), "Z");  // nothing beyond the page's own keys was read
    }
}

// The parameters are named after the page rows they fill; the other rows are fixed. The last
// entry, row 19, is the input prompt with nothing typed after it.
std::vector<std::string> backgroundRows(const std::string& row11, const std::string& row14,
                                        const std::string& row15) {
    return {
        "                             BACKGROUND DATA",
        "",
        "Data on the National Debt and the Deficit was obtained from Office of Management",
        "and Budget and Dept. of the Treasury reports. From 1980 to 1993 the Debt has",
        "increased at an average of 12.8% per year. The conservative projection bars",
        "on the chart were constructed using this historical rate of growth.",
        "To construct a 'worst case' forecast (some would say the 'most likely case')",
        "I used a 16% annual growth in the Debt.",
        "",
        "To better understand the magnitude of the National Debt, if we express it in",
        row11,
        "",
        "Imagine these homes on 100x100 ft. lots placed end to end. This line of",
        row14,
        row15,
        "of non-stop driving to pass all the homes.",
        "",
        "Press Enter to Continue",
        "?",
    };
}

TEST(BackgroundScreen, ShowsTheDebtAsALineOfHomes) {
    // The first case by hand: 4.4 trillion at $100,000 is 44 million homes; at 100 ft each that is
    // 4.4 billion ft, or 833,333 miles at 5,280 ft. At 55 mph this takes 15,151 hours, or 631
    // days. The second case gives 946,969,696.97 miles and 717,401.3 days, and the expected text
    // shows the fractions dropped, not rounded.
    struct Case {
        double runningDebt;
        const char* row11;
        const char* row14;
        const char* row15;
    } cases[] = {
        {4400000000000.0, "homes valued at $100,000.00 each, it would be equivalent to 44 Million homes.",
         "homes would extend for   833,333 miles, or 33  times around the earth.",
         "If you drove a car by these homes at 55 mph, it would take 631 days"},
        // Too many miles for the template, and more times around the earth than a 16-bit
        // count holds: the miles overflow with "%", the count keeps its first value, 0.
        {5e15, "homes valued at $100,000.00 each, it would be equivalent to 50000 Million homes.",
         "homes would extend for %946,969,696 miles, or 0  times around the earth.",
         "If you drove a car by these homes at 55 mph, it would take 717401 days"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runningDebt);
        // A new rig for each case matters here: the 0 expected for the overflowing count is the
        // value of a fresh program. With a shared rig the 33 of the first case would be kept
        // instead.
        TestRig rig;
        rig.computeModel();
        // Set after computeModel, so that the page works from the debt of the case and not from
        // that of the date.
        rig.program.model.runningDebt = c.runningDebt;
        rig.type("\r");
        rig.complete(BackgroundScreen::show(rig.services, rig.program.model, rig.program.homes));
        expectRows(backgroundRows(c.row11, c.row14, c.row15), [&](int r) { return rig.row(r); });
        expectTextColor(rig.page(), 14);
        EXPECT_EQ(rig.screen().row(), 20);  // Enter moved down from the prompt on row 19
    }
}

TEST(BackgroundScreen, PromptRefusesANonNumberAndAsksAgain) {
    TestRig rig;
    rig.computeModel();
    // The first Enter submits abc, which is refused; the second submits an empty line, which the
    // prompt accepts. The refused input stays on row 19, and the message and the new prompt take a
    // row each below it.
    rig.type("abc\r\r");
    rig.complete(BackgroundScreen::show(rig.services, rig.program.model, rig.program.homes));
    EXPECT_EQ(rig.row(19), padded("? abc"));
    EXPECT_EQ(rig.row(20), padded("Redo from start"));
    EXPECT_EQ(rig.row(21), padded("?"));
}

// The rates fill rows 4 to 10 when seven are given, as in both cases, and the prompt then falls on
// row 22. Payment and total are passed with their dollar sign and padding, so the width of the
// number field is checked as well.
std::vector<std::string> factsRows(const std::vector<std::string>& rates, const std::string& payment,
                                   const std::string& total) {
    std::vector<std::string> rows = {
        "Some Interesting Facts about the National Debt.",
        "",
        "The National Debt is increasing at the rate of:",
    };
    rows.insert(rows.end(), rates.begin(), rates.end());
    std::vector<std::string> rest = {
        "",
        "When the Government announces that it is reducing the Deficit it does not",
        "mean that the Debt is being reduced. The only way the Debt can be reduced",
        "is for the Government to spend less money than it is taking in.",
        "",
        "If we decide to leave to future generations a debt free government",
        "here's what it would take.",
        "",
        "Paying off the Debt in 15 years (principal and interest) at 7% interest.",
        "It would cost " + payment + " Billion Dollars per Year.",
        "For a total payoff of " + total + " Trillion Dollars.",
        "Press Enter?",
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

TEST(FactsScreen, ShowsTheRatesAndThePayoffThenClears) {
    // The rates follow from the yearly deficit and the payoff from the debt, so each case sets
    // both. For 325 billion a year: 27.1 a month, 0.89 a day shown as 0.9, then 37.1 million an
    // hour and 618 thousand a minute. A payment of 469 billion over 15 years makes about 7.04
    // trillion, shown as 7.
    struct Case {
        const char* whatIfDate;
        double runningDebt;
        std::vector<std::string> rates;
        const char* payment;
        const char* total;
    } cases[] = {
        {nullptr,
         4351000000000.0,
         {"$ 325  Billion per Year", "$ 27   Billion per Month", "$ 6    Billion per Week",
          "$ 0.9  Billion per Day", "$ 37   Million per Hour", "$ 618  Thousand per Minute",
          "$ 10   Thousand per Second"},
         "$ 469",
         "$ 7"},
        // 1995: the deficit times 1.128 is 366.6 billion a year. A debt of 9.5 trillion costs
        // 1,024.86 billion a year and 15.37 trillion in all: both fill their fields exactly.
        {"03-15-1995",
         9500000000000.0,
         {"$ 367  Billion per Year", "$ 31   Billion per Month", "$ 7    Billion per Week",
          "$ 1.0  Billion per Day", "$ 42   Million per Hour", "$ 697  Thousand per Minute",
          "$ 12   Thousand per Second"},
         "$1025",
         "$15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runningDebt);
        WaitingRig waiting("\\r");
        TestRig& rig = waiting.rig;
        if (c.whatIfDate) rig.services.clock.setToday(c.whatIfDate);
        rig.computeModel();
        rig.program.model.runningDebt = c.runningDebt;
        rig.complete(FactsScreen::show(rig.services, rig.program.model));
        // Read from the saved text, as the live page is already black by now.
        expectRows(factsRows(c.rates, c.payment, c.total), [&](int r) { return waiting.row(r); });
        expectTextColor(waiting.picture(), 14);
        EXPECT_TRUE(isBlack(rig.page(), 0, 0, 639, 479));  // the page clears before it returns
    }
}

// Page row and text, left edge included. Rows of the notice that are not listed, such as 24 and
// 27, are expected blank.
const std::vector<std::pair<int, std::string>> regardingRows = {
    {22, "   Comments on the program are welcome."}, {23, "   Send comments to:"},
    {25, "         T.Vane, 1417 Larkspur Lane"},     {26, "         Millbrook Falls, VA 22999"},
    {29, "   Press any key to continue."},
};

// Rows are 16 pixels high and columns 8 wide, which sets the ranges checked below. Row 15 starts
// at y 224 and is the first to lie wholly below y 220; column 31 ends at x 247, while column 32
// would reach past the panel's edge at 249.
TEST(RegardingScreen, ShowsTheNoticeInTheClearedLowerArea) {
    WaitingRig waiting("Q");
    TestRig& rig = waiting.rig;
    rig.computeModel();
    rig.screen().fillBox(0, 0, 639, 479, 1);  // stands for the main screen under the notice
    rig.complete(RegardingScreen::show(rig.services));

    // Rows 20 to 30 lie in the cleared band, which ends at x 635: column 80 keeps its right
    // four pixels of what was there, which read back as a picture cell.
    for (int row = 20; row <= 30; ++row) {
        // Stays empty when no listed row matches, so the resize turns it into a blank row.
        std::string text;
        for (auto& [r, line] : regardingRows)
            if (r == row) text = line;
        // One column short of the full width, to leave room for the picture mark in column 80.
        // That mark takes several bytes in UTF-8, so it is appended as a string after the padding.
        text.resize(Page::columns - 1, ' ');
        EXPECT_EQ(waiting.row(row), text + "\u2592") << "row " << row;
    }
    // The graph panel above the band (x 0-249 from y 220) is blank too: columns 1-31.
    for (int row = 15; row <= 19; ++row)
        EXPECT_EQ(waiting.row(row).substr(0, 31), std::string(31, ' ')) << row;
}

TEST(RegardingScreen, AnyKeyEndsItAndLeavesOnlyTheWhatIfPanel) {
    for (const char* key : {"Q", "d", "\\r", "{f1}"}) {
        SCOPED_TRACE(key);
        TestRig rig;
        rig.computeModel();
        rig.screen().fillBox(0, 0, 639, 479, 1);
        rig.type(std::string(key) + "Z");
        rig.complete(RegardingScreen::show(rig.services));
        EXPECT_EQ(rig.services.keyboard.poll(), "Z");  // the key was consumed, and only it

        // The reference: the what-if panel drawn on a black lower area, the rest untouched.
        TestRig reference;
        // The reference gets the same default clock, model and fill as the rig under test. Any
        // difference in these would show up in the pixel comparison as if the notice had caused
        // it.
        reference.computeModel();
        reference.screen().fillBox(0, 0, 639, 479, 1);
        // Clearing comes first, because the panel lies inside the lower area and would be wiped by
        // it.
        MainPanels::clearLowerArea(reference.screen());
        MainPanels::drawWhatIfPanel(reference.screen(), reference.services.clock);
        EXPECT_TRUE(rig.page().pixels() == reference.page().pixels());
        // Both pages draw the panel with the same code, so the comparison above cannot notice a
        // wrong text colour; this check against a fixed number can.
        EXPECT_EQ(rig.page().cellAt(27, 38).color, 14);
    }
}

TEST(RegardingScreen, GoldenNoticeOverTheMainScreen) {
    ScratchFolder folder;
    TestRig rig("01-15-1994 12:00:00.00", "wait 1\nsnapshot " + folder.file("notice.png") + "\nkeys x");
    rig.buildPictures();
    rig.startMainScreen();
    rig.type("r");
    // The main screen starts, reads R at its first tick and shows the notice; the script takes
    // the picture while the notice waits, then closes it.
    EXPECT_EQ(rig.complete(MainScreen::run(rig.program)), MainScreen::Next::restart);
    // The picture comes from the file, since the main screen has moved on by the time run returns.
    // A failed read ends the test here, before an unread page is compared with the golden one.
    Page snapshot;
    std::string error;
    ASSERT_TRUE(readPng(folder.file("notice.png"), snapshot, error)) << error;
    EXPECT_TRUE(testing::matchesGolden(snapshot, "regarding_notice"));
}

}  // namespace
}  // namespace klok
