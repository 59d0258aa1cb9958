// The menu box over the main screen: its text, the wait for one key, the black hole it leaves,
// and the main screen's repaint and dispatch of the key that closed it.
#include <gtest/gtest.h>

#include <string>

#include "program/commands.h"
#include "program/main_screen.h"
#include "headless/png_file.h"
#include "screens/menu_screen.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using MainScreen::Next;
using testing::ScratchFolder;
using testing::TestRig;

const std::string noCharacter = "\u2592";  // a cell that shows part of a picture

bool allOfColor(const Page& page, int color, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (page.pixel(x, y) != color) return false;
    return true;
}

std::string textAt(int column, const std::string& text, int width) {
    std::string cells(width, ' ');
    cells.replace(column - 23, text.size(), text);
    return cells;
}

TEST(MenuScreen, ShowsItsBoxAndTwelveLinesUntilOneKey) {
    ScratchFolder folder;
    TestRig rig("01-15-1994 12:00:00.00", "wait 1\ntext " + folder.file("menu.txt") + "\nkeys u");
    rig.computeModel();
    rig.screen().fillBox(0, 0, 639, 479, 5);  // the screen under the box is not cleared
    EXPECT_EQ(rig.complete(MenuScreen::show(rig.services, Commands::menuLines())), "u");

    // Read back while it waited. Columns 23 to 56 lie inside the black panel; columns 22, 57
    // and 58 are cut by the frame.
    const std::string text = folder.read("menu.txt");
    const std::pair<int, std::string> lines[] = {
        {8, textAt(32, "MENU", 34)},
        {10, textAt(25, "[B]ackground on KLOK93", 34)},
        {11, textAt(25, "[F]acts about the Debt", 34)},
        {12, textAt(25, "[D]ebt Graph in $Trillions", 34)},
        {13, textAt(25, "[P]ork Barrel spending", 34)},
        {14, textAt(25, "[R]egarding this program", 34)},
        {15, textAt(25, "[S]avings and Loan mess", 34)},
        {16, textAt(25, "[T]oggle - Homes or Autos", 34)},
        {17, textAt(25, "[G]DP - Debt as % of GDP", 34)},
        {18, textAt(25, "[C]hange date/What if?", 34)},
        {19, textAt(25, "[Q]uit - ends the program.", 34)},
        {20, textAt(25, "Press B,H,P,R,S,T,U,C or Q", 34)},
        {9, std::string(34, ' ')},
    };
    // Cells of the page around the box show a full block; those the frame cuts, no character.
    auto repeated = [](const std::string& cell, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += cell;
        return out;
    };
    const std::string panelCell = "\u2592";  // the solid panel reads back as a picture
    for (auto& [row, inside] : lines)
        EXPECT_EQ(testing::textRow(text, row), repeated(panelCell, 21) + noCharacter + inside +
                                                   repeated(noCharacter, 2) + repeated(panelCell, 22))
            << "row " << row;

    // The erase leaves a black hole; around it the page is as it was.
    EXPECT_TRUE(allOfColor(rig.page(), 0, 170, 100, 460, 340));
    EXPECT_TRUE(allOfColor(rig.page(), 5, 0, 0, 639, 99));
    EXPECT_TRUE(allOfColor(rig.page(), 5, 461, 100, 639, 479));
    EXPECT_TRUE(allOfColor(rig.page(), 5, 0, 341, 460, 479));
}

// The main screen before the menu: something of every colour the repaint must replace.
void dirtyTheScreen(TestRig& rig) {
    rig.screen().fillBox(0, 0, 639, 479, 5);
    rig.program.cars.carX = 411;
    rig.program.cars.carY = 132;
    rig.program.cars.carCount = 17;
    rig.program.cars.panelStart = 5;
    rig.program.loop.nextTick = 1;
    rig.screen().setColor(14);
}

TEST(MenuScreen, MainScreenRepaintsUnderTheBoxAndResetsTheCars) {
    TestRig rig;
    rig.computeModel();
    dirtyTheScreen(rig);
    rig.program.loop.pendingKey = "m";
    rig.type("q");
    EXPECT_EQ(rig.complete(MainScreen::dispatch(rig.program)), Next::quit);

    const Page& page = rig.page();
    EXPECT_EQ(page.pixel(250, 55), 3);   // car panel frame
    EXPECT_EQ(page.pixel(450, 290), 8);  // car panel inside, under the box
    EXPECT_EQ(page.pixel(24, 60), 9);    // counter frames
    EXPECT_EQ(page.pixel(34, 166), 13);
    EXPECT_EQ(page.pixel(43, 78), 2);
    EXPECT_EQ(page.pixel(240, 150), 0);  // the hole between the panels stays black
    EXPECT_EQ(page.pixel(261, 307), 3);  // what-if panel frame

    // The debt with its cents; the label and the what-if line now in the yellow of the menu.
    std::string debt =
        NumberTemplate::format("$#,###,###,###,###.##", asDouble(rig.program.model.runningDebt));
    EXPECT_EQ(rig.at(6, 8, static_cast<int>(debt.size())), debt);
    EXPECT_EQ(rig.at(9, 5, 24), "Debt Burden per Taxpayer");
    EXPECT_EQ(rig.at(27, 38, 26), "What-if? Date = 01-15-1994");
    for (auto [row, column] : {std::pair{6, 8}, {9, 5}, {27, 38}})
        EXPECT_EQ(page.cellAt(row, column).color, 14) << "row " << row;

    const float now = rig.services.clock.seconds();
    EXPECT_EQ(rig.program.cars.carX, 263);
    EXPECT_EQ(rig.program.cars.carY, 68);
    EXPECT_EQ(rig.program.cars.carCount, 0);
    EXPECT_EQ(rig.program.cars.panelStart, now);
    EXPECT_EQ(rig.program.loop.nextTick, now + 0.01f);
}

TEST(MenuScreen, TheClosingKeyIsDispatchedAsIfTypedOnTheMainScreen) {
    struct Case {
        const char* key;    // the key that closes the menu
        const char* after;  // what the screen it opens needs to end
        Next next;
        bool onlyTheseKeys;  // the keys read are exactly key and after
    } cases[] = {
        {"B", "x", Next::restart, true},  // about page, ended by its one key
        {"b", "x", Next::restart, true},
        {"F", "\r", Next::restart, true},  // facts page, ended by Enter
        {"D", "", Next::restart, true},
        {"P", "\\e", Next::restart, false},  // the pager, left with Escape
        {"R", "x", Next::restart, true},     // the notice, ended by any key
        {"S", "\\e", Next::restart, false},
        {"T", "x", Next::restart, false},  // the homes scene, ended by any key
        {"G", "", Next::restart, true},
        {"C", "\r\r\r", Next::restart, false},
        {"Q", "", Next::quit, true},
        {"q", "", Next::quit, true},
        {"H", "U", Next::tick, true},   // the menu again, closed by U
        {"M", "hu", Next::tick, true},  // twice more
        {"U", "", Next::tick, true},    // no command: the main screen runs on
        {"7", "", Next::tick, true},
        {"\\s", "", Next::tick, true},
        {"{f1}", "", Next::tick, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TestRig rig;
        rig.buildPictures();
        rig.computeModel();
        rig.program.loop.pendingKey = "M";
        rig.type(std::string(c.key) + c.after + "Z");
        EXPECT_EQ(rig.complete(MainScreen::dispatch(rig.program)), c.next);
        if (c.onlyTheseKeys) {
            EXPECT_EQ(rig.services.keyboard.poll(), "Z");
        }
    }
}

TEST(MenuScreen, GoldenMenuOverTheMainScreen) {
    ScratchFolder folder;
    TestRig rig("01-15-1994 12:00:00.00", "wait 1\nsnapshot " + folder.file("menu.png") + "\nkeys q");
    rig.buildPictures();
    rig.startMainScreen();
    rig.type("m");
    // The main screen starts, reads M at its first tick and opens the menu; the script takes
    // the picture while the menu waits, then Q closes it and quits.
    EXPECT_EQ(rig.complete(MainScreen::run(rig.program)), Next::quit);
    Page snapshot;
    std::string error;
    ASSERT_TRUE(readPng(folder.file("menu.png"), snapshot, error)) << error;
    EXPECT_TRUE(testing::matchesGolden(snapshot, "menu_over_main_screen"));
}

}  // namespace
}  // namespace klok
