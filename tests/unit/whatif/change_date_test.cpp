// The what-if date: the answers and the dates they give or leave unchanged, the recomputed
// counter, the graph after the command and the start-up date after quitting.
#include <gtest/gtest.h>

#include "program/main_screen.h"
#include "program/startup.h"
#include "values/numeric.h"
#include "graphs/debt_graph.h"
#include "graphs/gdp_graph.h"
#include "support/test_rig.h"
#include "whatif/change_date_command.h"

namespace klok {
namespace {

using testing::runScript;
using testing::ScratchFolder;
using testing::TestRig;
using testing::textAt;

TEST(ChangeDate, AnswersAndTheDatesTheyGive) {
    struct Case {
        const char* year;
        const char* month;
        const char* day;
        const char* date;
    };
    const Case cases[] = {
        {"", "09", "15", "09-15-1994"},
        {"93", "09", "15", "09-15-1994"},
        {"1", "09", "15", "09-15-1994"},
        {"abc", "09", "15", "09-15-1994"},
        {"98", "9", "1", "09-01-1998"},
        {"1998", "09", "01", "09-01-1998"},
        {"2001", "3", "4", "03-04-2001"},
        {" 95", "1", "2", "01-15-1994"},  // " 95" is no year the clock takes
        {"94", "", "", "01-15-1994"},
        {"95", "13", "1", "01-15-1994"},
        {"94", "09", "31", "01-15-1994"},
        {"96", "02", "29", "02-29-1996"},
        {"95", "02", "29", "01-15-1994"},
        {"99", "x", "1", "01-15-1994"},
    };
    for (const Case& c : cases) {
        TestRig rig;
        rig.buildPictures();
        rig.type(std::string(c.year) + "\r" + c.month + "\r" + c.day + "\r");
        rig.complete(ChangeDateCommand::run(rig.services, rig.program.numberLabels));
        EXPECT_EQ(rig.services.clock.today(), c.date) << c.year << "/" << c.month << "/" << c.day;
        // the date now in force over the start of the "Date is" row
        EXPECT_EQ(rig.at(21, 44, 10), c.date);
    }
}

// Escape at any of the three questions leaves the date as it was, asks nothing more and eats no
// key after it; the command ends as after a refused date.
TEST(ChangeDate, EscapeLeavesAtEachQuestionWithTheDateAsItWas) {
    struct Case {
        const char* keys;
        int lastRow;  // the row of the question Escape left
    };
    const Case cases[] = {{"\x1b", 22},
                          {"9\x1b", 22},
                          {"98\r\x1b", 23},
                          {"98\r09\r\x1b", 24},
                          {"98\r09\r0\x1b", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TestRig rig;
        rig.buildPictures();
        rig.services.clock.setToday("03-04-2001");
        rig.type(std::string(c.keys) + "x");
        rig.complete(ChangeDateCommand::run(rig.services, rig.program.numberLabels));
        EXPECT_EQ(rig.services.clock.today(), "03-04-2001");
        EXPECT_EQ(rig.at(21, 44, 10), "03-04-2001");
        for (int row = c.lastRow + 1; row <= 24; ++row)
            EXPECT_EQ(rig.at(row, 44, 6), "      ") << "row " << row;
        EXPECT_EQ(rig.services.keyboard.poll(), "x");
    }
}

TEST(ChangeDate, YearRule) {
    EXPECT_EQ(ChangeDateCommand::applyYearRule(""), "94");
    EXPECT_EQ(ChangeDateCommand::applyYearRule("93"), "94");
    EXPECT_EQ(ChangeDateCommand::applyYearRule("  93"), "94");
    EXPECT_EQ(ChangeDateCommand::applyYearRule("-100"), "94");
    EXPECT_EQ(ChangeDateCommand::applyYearRule("94"), "94");
    EXPECT_EQ(ChangeDateCommand::applyYearRule("98x"), "98x");
    EXPECT_EQ(ChangeDateCommand::applyYearRule("1998"), "1998");
}

// The number the year rule reads keeps every digit, however many are typed.
TEST(ChangeDate, TheNumberATextBeginsWithKeepsEveryDigit) {
    EXPECT_EQ(leadingValue("12345678901"), 12345678901.0);
    EXPECT_EQ(leadingValue("  -4351000000000.5x"), -4351000000000.5);
    EXPECT_EQ(leadingValue("+98/09"), 98.0);
    EXPECT_EQ(leadingValue("x12"), 0.0);
}

TEST(ChangeDate, PromptsStandInTheWhatIfPanel) {
    TestRig rig;
    rig.buildPictures();
    rig.screen().setColor(14);
    rig.type("98\r09\r01\r");
    rig.complete(ChangeDateCommand::run(rig.services, rig.program.numberLabels));
    EXPECT_EQ(rig.at(21, 44, 24), "09-01-1998-15-1994      ");
    EXPECT_EQ(rig.at(22, 44, 29), "Change the year, e.g. 98? 98 ");
    EXPECT_EQ(rig.at(23, 44, 29), "Change the month, e.g. 09? 09");
    EXPECT_EQ(rig.at(24, 44, 29), "Change the date,  e.g. 01? 01");
    EXPECT_EQ(rig.at(27, 38, 26), "What-if? Date = 01-15-1994");
    EXPECT_EQ(rig.page().cellAt(22, 44).color, 14);
}

double modelDebtAt(const char* date, float seconds) {
    DebtFigures figures;
    figures.setDefaults();
    DebtModel model;
    model.computeFromDate(figures, date, seconds);
    return model.runningDebt;
}

TEST(ChangeDate, TheCounterFollowsTheWhatIfDateAndQuitRestoresTheStartDate) {
    ScratchFolder folder;
    auto result =
        runScript(folder,
                  "clock 01-15-1994 12:00:00.00\nwait 1\nkeys c95\\r3\\r15\\r\nwait 0.5\ntext y95.txt\n"
                  "keys c98\\r9\\r1\\r\nwait 0.5\ntext y98.txt\nkeys q\nwait 0.5\ntext end.txt\n");
    ASSERT_EQ(result.exitCode, 0);
    auto counterAfter = [&](const std::string& file) { return textAt(folder.read(file), 6, 8, 18); };
    // the counter after the restart is the model's figure for that date, a few ticks on
    double debt95 = modelDebtAt("03-15-1995", 43201.0f);
    double debt98 = modelDebtAt("09-01-1998", 43201.5f);
    EXPECT_EQ(counterAfter("y95.txt").substr(0, 8),
              NumberTemplate::format("$#,###,###,###,###", asDouble(debt95)).substr(0, 8));
    EXPECT_EQ(counterAfter("y98.txt").substr(0, 8),
              NumberTemplate::format("$#,###,###,###,###", asDouble(debt98)).substr(0, 8));
    EXPECT_EQ(textAt(folder.read("y98.txt"), 27, 38, 26), "What-if? Date = 09-01-1998");
    EXPECT_EQ(textAt(folder.read("end.txt"), 1, 1, 10), "01-15-1994");
}

}  // namespace
}  // namespace klok

namespace klok {
namespace {

TEST(ChangeDate, EndsWithTheDebtGraphEvenWhenTheGdpGraphWasShown) {
    testing::TestRig reference;
    reference.buildPictures();
    DebtGraph::draw(reference.screen(), reference.program.numberLabels);

    testing::TestRig rig;
    rig.buildPictures();
    GdpGraph::draw(rig.screen(), rig.program.numberLabels);
    rig.type("\r\r\r");  // every answer empty: the date is refused and stays
    rig.complete(ChangeDateCommand::run(rig.services, rig.program.numberLabels));
    for (int y = 220; y <= 460; ++y)
        for (int x = 0; x <= 258; ++x)
            ASSERT_EQ(rig.page().pixel(x, y), reference.page().pixel(x, y)) << x << "," << y;
    EXPECT_EQ(rig.screen().color(), 14);
}

}  // namespace
}  // namespace klok
