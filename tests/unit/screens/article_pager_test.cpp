// The article pager: the two windows and their pages, the keys that page and leave, the text
// area cleared between pages, the frame cleared on leaving, and P and S through the main
// screen's dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "program/main_screen.h"
#include "program/startup.h"
#include "values/runtime_failure.h"
#include "headless/png_file.h"
#include "screens/article_pager.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using MainScreen::Next;
using testing::runScript;
using testing::ScratchFolder;
using testing::TestRig;
using testing::textRow;

constexpr int backdrop = 5;  // a colour neither the frame nor the text uses

// The pager waits for keys; the rig's script lets a virtual second pass and then closes the
// program, which ends a pager still waiting after the typed keys.
TestRig pagerRig() { return TestRig("01-15-1994 12:00:00.00", "wait 1\nquit"); }

// Runs the pager with `keys` typed ahead: true when the keys made it leave, false when it was
// still waiting after them (its page is then on the screen).
bool runPager(TestRig& rig, const Article& article, const std::string& keys) {
    rig.type(keys);
    try {
        rig.complete(ArticlePager::show(rig.services, article));
        return true;
    } catch (const QuitRequested&) {
        return false;
    }
}

void paintBackdrop(TestRig& rig) {
    rig.screen().fillBox(0, 0, 639, 479, backdrop);
    rig.screen().setColor(14);
}

// The code page 437 bytes that `length` cells from (row, column) show; a cell that shows no
// character reads as '?'.
std::string cellsAt(const Page& page, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) {
        TextCell cell = page.cellAt(row, c);
        text += cell.kind == TextCell::Kind::glyph   ? static_cast<char>(cell.character)
                : cell.kind == TextCell::Kind::blank ? ' '
                                                     : '?';
    }
    return text;
}

// Characters from column 20 up to the inner edge of the text area.
int textWidth(const Article& article) {
    return (article.textArea.x2 + 1 - 8 * (ArticlePager::textColumn - 1)) / 8;
}

bool allOfColor(const Page& page, int color, const PageRect& box) {
    for (int y = box.y1; y <= box.y2; ++y)
        for (int x = box.x1; x <= box.x2; ++x)
            if (page.pixel(x, y) != color) return false;
    return true;
}

// The frame ring is whole: the outer rectangle minus the text area is colour 9.
bool frameIsWhole(const Page& page, const Article& article) {
    const PageRect& f = article.frame;
    const PageRect& t = article.textArea;
    return allOfColor(page, 9, {f.x1, f.y1, f.x2, t.y1 - 1}) &&
           allOfColor(page, 9, {f.x1, t.y2 + 1, f.x2, f.y2}) &&
           allOfColor(page, 9, {f.x1, f.y1, t.x1 - 1, f.y2}) &&
           allOfColor(page, 9, {t.x2 + 1, f.y1, f.x2, f.y2});
}

// Lit pixels of the text area outside the cells that lines first..last occupy: anything left
// over from an earlier page.
int leftoverPixels(const Page& page, const Article& article, int first, int last) {
    int found = 0;
    const PageRect& t = article.textArea;
    for (int y = t.y1; y <= t.y2; ++y)
        for (int x = t.x1; x <= t.x2; ++x) {
            int row = y / 16 + 1;
            int column = x / 8 + 1;
            int number = first + row - 2;
            bool inLine = row >= 2 && number <= last && column >= ArticlePager::textColumn &&
                          column < ArticlePager::textColumn + static_cast<int>(article.line(number).size());
            if (!inLine && page.pixel(x, y) != 0) ++found;
        }
    return found;
}

// Rows 2 to 27 show lines first..last from column 20 across the text area, the rest blank.
void expectPage(const Page& page, const Article& article, int first, int last) {
    int width = textWidth(article);
    for (int k = 1; k <= ArticlePager::linesPerPage; ++k) {
        int number = first + k - 1;
        std::string expected(number <= last ? article.line(number) : "");
        expected.resize(static_cast<std::size_t>(width), ' ');
        EXPECT_EQ(cellsAt(page, k + 1, ArticlePager::textColumn, width), expected) << "row " << k + 1;
    }
    EXPECT_EQ(leftoverPixels(page, article, first, last), 0);
}

TEST(ArticlePager, EndBoundsAndPagesOfBothArticles) {
    const Article& loans = savingsAndLoanArticle();
    const Article& pork = porkBarrelArticle();
    EXPECT_EQ(loans.endBound, 101);
    EXPECT_EQ(pork.endBound, 120);
    EXPECT_EQ(ArticlePager::lastPage(loans), 4);
    EXPECT_EQ(ArticlePager::lastPage(pork), 5);
    EXPECT_EQ(ArticlePager::firstLineOf(4), 79);
    EXPECT_EQ(ArticlePager::lastLineOf(loans, 4), 101);
    EXPECT_EQ(ArticlePager::firstLineOf(5), 105);
    EXPECT_EQ(ArticlePager::lastLineOf(pork, 5), 120);
    EXPECT_EQ(ArticlePager::lastLineOf(pork, 4), 104);
    // the slot after the last line is the empty text; the lines before it are the excerpt's
    EXPECT_EQ(loans.line(101), "");
    EXPECT_EQ(pork.line(120), "");
    EXPECT_EQ(loans.line(100), loans.lines.back());
    EXPECT_EQ(pork.line(1), pork.lines.front());
    // the prompt: the words and 26 blanks
    EXPECT_EQ(ArticlePager::pagePrompt.size(), 59u);
    EXPECT_EQ(ArticlePager::pagePrompt.substr(33), std::string(26, ' '));
}

TEST(ArticlePager, DrawsItsFrameOverTheScreenWithoutClearingIt) {
    struct Case {
        const char* name;
        const Article& article;
        int frameRight, textRight;
    } cases[] = {
        {"savings and loan", savingsAndLoanArticle(), 480, 474},
        {"pork barrel", porkBarrelArticle(), 520, 514},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRig rig = pagerRig();
        paintBackdrop(rig);
        ASSERT_FALSE(runPager(rig, c.article, ""));
        const Page& page = rig.page();
        // 6 pixels of colour 9 on every side, inclusive corners, both windows from x = 140
        EXPECT_EQ(page.pixel(139, 0), backdrop);
        EXPECT_EQ(page.pixel(140, 0), 9);
        EXPECT_EQ(page.pixel(145, 6), 9);
        EXPECT_EQ(page.pixel(146, 6), 0);
        EXPECT_EQ(page.pixel(c.textRight, 434), 0);
        EXPECT_EQ(page.pixel(c.textRight + 1, 434), 9);
        EXPECT_EQ(page.pixel(c.textRight, 435), 9);
        EXPECT_EQ(page.pixel(c.frameRight, 440), 9);
        EXPECT_EQ(page.pixel(c.frameRight + 1, 440), backdrop);
        EXPECT_EQ(page.pixel(c.frameRight, 441), backdrop);
        EXPECT_TRUE(frameIsWhole(page, c.article));
        EXPECT_TRUE(allOfColor(page, backdrop, {0, 0, 139, 463}));
        EXPECT_TRUE(allOfColor(page, backdrop, {c.frameRight + 1, 0, 639, 463}));
        EXPECT_TRUE(allOfColor(page, backdrop, {140, 441, c.frameRight, 463}));
        expectPage(page, c.article, 1, 26);
        // the text keeps the colour in force on entry
        EXPECT_EQ(page.cellAt(2, 20).color, 14);
    }
    // the pork-barrel window is 40 pixels wider
    EXPECT_EQ(porkBarrelArticle().frame.x2 - savingsAndLoanArticle().frame.x2, 40);
}

TEST(ArticlePager, PromptOnRow30LeavesColumns60To80AndNeverScrolls) {
    TestRig rig = pagerRig();
    rig.screen().setColor(3);
    rig.screen().locate(30, 1);
    rig.screen().print(std::string(80, 'x'));
    rig.screen().setColor(12);
    ASSERT_FALSE(runPager(rig, porkBarrelArticle(), ""));
    EXPECT_EQ(rig.row(30), std::string(ArticlePager::pagePrompt) + std::string(21, 'x'));
    EXPECT_EQ(rig.page().cellAt(30, 1).color, 12);
    EXPECT_EQ(rig.page().cellAt(30, 60).color, 3);
    EXPECT_EQ(rig.page().cellAt(2, 20).color, 12);  // no colour of its own: the one on entry
    EXPECT_EQ(rig.screen().row(), 30);
    EXPECT_EQ(rig.screen().column(), 60);
    // the page did not scroll: the headline is still on row 2
    EXPECT_EQ(cellsAt(rig.page(), 2, 20, 4), std::string(porkBarrelArticle().line(1).substr(0, 4)));
}

// Each key sequence, typed on a fresh opening, ends on a page (its first and last line) or
// leaves the pager.
TEST(ArticlePager, KeyTable) {
    const Article& loans = savingsAndLoanArticle();
    const Article& pork = porkBarrelArticle();
    struct Case {
        const char* keys;
        const Article& article;
        int first, last;  // 0: the keys leave the pager
    } cases[] = {
        {"", loans, 1, 26},
        {"b", loans, 1, 26},  // back on page 1: page 1 again
        {"B", pork, 1, 26},
        {"bbf", loans, 27, 52},
        {"f", loans, 27, 52},
        {"F", pork, 27, 52},
        {"ffb", loans, 27, 52},
        {"fff", loans, 79, 101},  // the last page holds the end bound's empty slot
        {"ffff", pork, 105, 120},
        {"ffff", loans, 0, 0},  // F on the last page leaves
        {"fffff", pork, 0, 0},
        {"fffF", loans, 0, 0},
        {"fs", loans, 53, 78},  // S in the middle: the next page
        {"S", pork, 27, 52},
        {"fffs", loans, 1, 26},  // S on the last page: start over
        {"ffffS", pork, 1, 26},
        {"fffsf", loans, 27, 52},
        {"r", loans, 27, 52},   // small r pages on
        {"fffr", loans, 0, 0},  // and leaves from the last page
        {"ffffr", pork, 0, 0},
        {"R", loans, 0, 0},  // capital R leaves from any page
        {"ffR", pork, 0, 0},
        {"\\e", pork, 0, 0},  // so does Escape
        {"ff\\e", loans, 0, 0},
        {"fff\\e", loans, 0, 0},
        {"fffb", loans, 53, 78},  // back from the last page
        {"ffffb", pork, 79, 104},
        {"fffbf", loans, 79, 101},
        {"7", loans, 27, 52},  // any other key pages on
        {"\\r", pork, 27, 52},
        {"{up}", pork, 27, 52},  // keys of two characters too
        {"{f1}{down}", loans, 53, 78},
        {"ffff{left}", pork, 0, 0},
        {"fff{f10}", loans, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (&c.article == &pork ? " on the pork-barrel article"
                                                                : " on the savings-and-loan article"));
        TestRig rig = pagerRig();
        paintBackdrop(rig);
        bool left = runPager(rig, c.article, c.keys);
        EXPECT_EQ(left, c.first == 0);
        if (left) {
            // frame and text are gone; the screen around them is as it was
            EXPECT_TRUE(allOfColor(rig.page(), 0, c.article.frame));
            EXPECT_EQ(rig.page().pixel(c.article.frame.x2 + 1, 0), backdrop);
            EXPECT_EQ(rig.page().pixel(139, 440), backdrop);
            EXPECT_EQ(rig.page().pixel(140, 441), backdrop);
            EXPECT_EQ(rig.row(30).substr(0, 59), ArticlePager::pagePrompt);  // the prompt stays
        } else {
            EXPECT_TRUE(frameIsWhole(rig.page(), c.article));
            expectPage(rig.page(), c.article, c.first, c.last);
        }
    }
}

// A short last page after a full one: every character of the earlier page is gone, also in the
// pork-barrel window's columns beyond the savings-and-loan window.
TEST(ArticlePager, AShorterPageAfterALongOneLeavesNothingBehind) {
    const Article& pork = porkBarrelArticle();
    const Article& loans = savingsAndLoanArticle();
    // the fixture's point: page 4 of the pork-barrel article reaches past x = 474
    int widest = 0;
    for (int n = 79; n <= 104; ++n) widest = std::max(widest, static_cast<int>(pork.line(n).size()));
    ASSERT_GT(8 * (ArticlePager::textColumn - 1 + widest), loans.textArea.x2 + 1);

    struct Case {
        const char* keys;
        const Article& article;
        int first, last;
    } cases[] = {
        {"ffff", pork, 105, 120},
        {"fff", loans, 79, 101},
        {"ffffb", pork, 79, 104},  // and a full page after the short one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TestRig rig = pagerRig();
        ASSERT_FALSE(runPager(rig, c.article, c.keys));
        EXPECT_EQ(leftoverPixels(rig.page(), c.article, c.first, c.last), 0);
        // below the page's last line the text area is black to its inner edge
        int lastRow = c.last - c.first + 2;
        const PageRect& t = c.article.textArea;
        if (lastRow < 27) {
            EXPECT_TRUE(allOfColor(rig.page(), 0, {t.x1, 16 * lastRow, t.x2, t.y2}));
        }
    }
}

// P and S through the main screen, also from the menu: the window, then the debt graph and a
// restart of the main screen.
TEST(ArticlePager, OpensFromTheMainScreenAndTheMenuAndReturnsThroughARestart) {
    ScratchFolder folder;
    auto result =
        runScript(folder,
                  "clock 01-15-1994 12:00:00.00\n"
                  "wait 1\nkeys g\nwait 1\n"  // the GDP graph first, so the debt graph's return shows
                  "keys p\nwait 1\ntext pork.txt\n"
                  "keys f\\e\nwait 1\ntext back.txt\n"
                  "keys m\nwait 1\nkeys s\nwait 1\ntext loans.txt\n"
                  "keys ffff\nwait 1\ntext end.txt\n");
    ASSERT_EQ(result.exitCode, 0) << result.error;

    const Article& pork = porkBarrelArticle();
    std::string text = folder.read("pork.txt");
    EXPECT_EQ(testing::textAt(text, 2, 20, 45),
              std::string(pork.line(1)) + std::string(45 - pork.line(1).size(), ' '));
    EXPECT_EQ(testing::textAt(text, 30, 1, 59), ArticlePager::pagePrompt);

    const std::string commandLine =
        "Press [M]enu,[D]ebt,[G]DP,[T]oggle,[F]acts,[P]ork,[S]&L,[C]hange Date,[Q]uit    ";
    for (const char* file : {"back.txt", "end.txt"}) {
        SCOPED_TRACE(file);
        std::string after = folder.read(file);
        EXPECT_EQ(testing::textAt(after, 1, 26, 25), "U.S. NATIONAL DEBT - 1994");
        EXPECT_EQ(textRow(after, 30), commandLine);
        EXPECT_NE(textRow(after, 17).find("Debt in"), std::string::npos);    // the debt graph's title
        EXPECT_EQ(testing::textAt(after, 2, 18, 47), std::string(47, ' '));  // the frame is gone
    }

    // S closed the menu and opened the savings-and-loan window
    const Article& loans = savingsAndLoanArticle();
    std::string opened = folder.read("loans.txt");
    EXPECT_EQ(testing::textAt(opened, 2, 20, 25), loans.line(1));
    EXPECT_EQ(testing::textAt(opened, 3, 20, 27), loans.line(2));
}

// Each window over the main screen as the program shows it, at the first page and at the last
// (the attribution).
TEST(ArticlePager, GoldenWindowsOverTheMainScreen) {
    struct Case {
        const char* key;
        const char* name;
    } cases[] = {{"p", "pager_pork_barrel"},
                 {"s", "pager_savings_and_loan"},
                 {"pffff", "pager_pork_barrel_last_page"},
                 {"sfff", "pager_savings_and_loan_last_page"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        TestRig rig("01-15-1994 12:00:00.00",
                    "wait 1\nsnapshot " + folder.file("window.png") + "\nkeys \\e\nwait 1");
        Startup::prepare(rig.program);
        rig.startMainScreen();
        rig.type(c.key);
        EXPECT_EQ(rig.complete(MainScreen::run(rig.program)), Next::restart);
        Page snapshot;
        std::string error;
        ASSERT_TRUE(readPng(folder.file("window.png"), snapshot, error)) << error;
        EXPECT_TRUE(testing::matchesGolden(snapshot, c.name));
    }
}

}  // namespace
}  // namespace klok
