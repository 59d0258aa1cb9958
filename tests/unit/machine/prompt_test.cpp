// The prompted line input: echo, Backspace, Enter, "Redo from start", the end of the row.
#include <gtest/gtest.h>

#include "support/test_rig.h"

namespace klok {
namespace {

using testing::TestRig;

// Runs the line input against a simulated keyboard and screen. The keys are queued with type()
// before the question is asked, complete() then carries the prompt through to its answer, and the
// tests look at both that answer and the rows left on the screen. Reading a whole number from a
// line is also tested directly, without a screen.
TEST(Prompt, EchoesEditsWithBackspaceAndMovesDownOnEnter) {
    TestRig rig;
    rig.screen().setColor(14);
    rig.screen().locate(22, 44);
    rig.type("9x\b{left}8\r");  // the arrow has no character: ignored
    EXPECT_EQ(rig.complete(rig.services.prompt.askText("Change the year, e.g. 98")), "98");
    EXPECT_EQ(rig.row(22).substr(43), "Change the year, e.g. 98? 98" + std::string(9, ' '));
    EXPECT_EQ(rig.screen().row(), 23);
    EXPECT_EQ(rig.screen().column(), 1);
    // The prompt and "? " take 26 columns from 44 on, so the answer stands in 70 and 71: the echo
    // uses the color set before.
    EXPECT_EQ(rig.page().cellAt(22, 71).color, 14);
}

TEST(Prompt, EnterAloneGivesZeroOrEmptyText) {
    TestRig rig;
    // The first two Enters answer the first two questions; the Backspaces are left for the third.
    rig.type("\r\r\b\b\r");
    EXPECT_EQ(rig.complete(rig.services.prompt.askNumber("Press Enter")), 0);
    EXPECT_EQ(rig.complete(rig.services.prompt.askText("")), "");
    EXPECT_EQ(rig.complete(rig.services.prompt.askText("")), "");  // Backspace on an empty line does nothing
}

TEST(Prompt, ANonNumberPrintsRedoFromStartAndAsksAgain) {
    TestRig rig;
    rig.screen().locate(10, 1);
    // One askNumber call takes all three lines. 70000 is a number but above 32767, so it is
    // refused like abc, and each refusal uses two rows.
    rig.type("abc\r70000\r 42 \r");
    EXPECT_EQ(rig.complete(rig.services.prompt.askNumber("N")), 42);
    EXPECT_EQ(rig.row(10).substr(0, 8), "N? abc  ");
    EXPECT_EQ(rig.row(11).substr(0, 16), "Redo from start ");
    EXPECT_EQ(rig.row(12).substr(0, 10), "N? 70000  ");
    EXPECT_EQ(rig.row(13).substr(0, 15), "Redo from start");
    EXPECT_EQ(rig.row(14).substr(0, 8), "N?  42  ");
}

TEST(Prompt, WholeNumberReading) {
    struct Case {
        const char* line;
        bool ok;
        int value;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The result must fit in 16
    // bits, from -32768 to 32767.
    const Case cases[] = {{"", true, 0},       {"  7", true, 7},       {"-12", true, -12},
                          {"+3", true, 3},     {"2.5", true, 2},       {"3.5", true, 4},
                          {"1e3", true, 1000}, {"32767", true, 32767}, {"-32768", true, -32768},
                          {"32768", false, 0}, {"1e999", false, 0},    {"12a", false, 0},
                          {"-", false, 0},     {".", false, 0},        {"1 2", false, 0}};
    for (const Case& c : cases) {
        // Starts at -1, so a line that reads as 0 passes only if the 0 is really stored.
        std::int16_t value = -1;
        EXPECT_EQ(Prompt::parseWholeNumber(c.line, value), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
}

TEST(Prompt, TypingStopsAtTheEndOfTheRow) {
    TestRig rig;
    rig.screen().locate(5, 70);
    // Eight of the sixteen letters fit; the rest are dropped without wrapping, and Enter still
    // ends the line.
    rig.type("abcdefghijklmnop\r");
    EXPECT_EQ(rig.complete(rig.services.prompt.askText("Q")), "abcdefgh");  // columns 73-80
    EXPECT_EQ(rig.row(5).substr(69), "Q? abcdefgh");
    EXPECT_EQ(rig.row(6), std::string(80, ' '));
    EXPECT_EQ(rig.screen().row(), 6);
}

}  // namespace
}  // namespace klok
