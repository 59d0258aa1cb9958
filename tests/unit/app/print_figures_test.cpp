// --print against the main screen: the rates it writes are those the headless main screen shows
// on rows 22 and 23 once its second grid of cars is full (a grid over midnight, the years'
// factors, a debt that does not grow), --at's reading of the date and time, and the moments of
// --follow's lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/follow_figures.h"
#include "app/options.h"
#include "app/print_figures.h"
#include "program/main_screen.h"
#include "program/startup.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::TestRig;

// The value of "label: value" in --print's lines.
std::string printedLine(const std::string& printed, const std::string& label) {
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(label + ": ", 0) == 0) return line.substr(label.size() + 2);
    return "(no " + label + " line)";
}

std::string trimmed(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// What the rows 22 and 23 say: the two rates, or the remark of the start when no grid is full.
struct RateLines {
    std::string cars, millions;
};

RateLines shownRates(const TestRig& rig) {
    std::string cars = trimmed(rig.at(22, 38, 31)), millions = trimmed(rig.at(23, 35, 42));
    const std::string carsEnd = " Cars per hour.", millionsBegin = "Debt is increasing at ",
                      millionsEnd = " Million per Hour";
    if (!cars.ends_with(carsEnd) || !millions.starts_with(millionsBegin) || !millions.ends_with(millionsEnd))
        return {"(no rate: " + cars + ")", "(no rate: " + millions + ")"};
    return {
        trimmed(cars.substr(0, cars.size() - carsEnd.size())),
        millions.substr(millionsBegin.size(), millions.size() - millionsBegin.size() - millionsEnd.size())};
}

TEST(PrintFigures, TheRatesAreThoseTheMainScreenShowsAfterItsSecondFullGrid) {
    struct Case {
        const char* name;
        const char* moment;
        const char* dataFile;  // KLOKFY93.DAT's content; "" for none (the defaults)
        bool secondGridOverMidnight;
    };
    const std::vector<Case> cases = {
        {"the README's moment", "01-15-1994 12:00:00.00", "", false},
        {"the second grid over midnight", "12-31-1994 23:59:30.00", "", true},
        {"the first tick past midnight", "03-10-1994 23:59:59.99", "", false},
        {"a year with both factors", "09-01-1998 23:15:00.00", "", false},
        {"own figures in a year past 1999", "07-04-2026 09:00:00.00",
         "500000000000, 5000000000000, 120000000\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScratchFolder folder;
        testing::InFolder inFolder(folder);
        if (*c.dataFile) folder.write("KLOKFY93.DAT", c.dataFile);
        std::ostringstream printed, errors;
        ASSERT_EQ(printFigures(Options::parse({"--print", "--at", c.moment}), printed, errors), 0)
            << errors.str();

        // The whole main screen on the headless host, pictures and all, as the program runs it.
        TestRig rig(c.moment);
        Startup::prepare(rig.program);
        rig.complete(Startup::loadFigures(rig.program));
        MainScreen::start(rig.program);
        float firstGridEnd = -1;
        for (int ticks = 0; rig.program.cars.fullPanels < 2 && ticks < 1000; ++ticks) {
            ASSERT_EQ(rig.complete(MainScreen::tick(rig.program)), MainScreen::Next::tick);
            if (rig.program.cars.fullPanels == 1 && firstGridEnd < 0)
                firstGridEnd = rig.program.cars.panelStart;
        }
        ASSERT_EQ(rig.program.cars.fullPanels, 2);
        // The fixture is what it says: the second grid began before midnight and ended after it.
        EXPECT_EQ(firstGridEnd > rig.program.cars.panelStart, c.secondGridOverMidnight);

        RateLines shown = shownRates(rig);
        EXPECT_EQ(printedLine(printed.str(), "cars per hour"), shown.cars);
        EXPECT_EQ(printedLine(printed.str(), "millions per hour"), shown.millions);
        EXPECT_NE(shown.cars, "0");
    }
}

// A debt that does not grow puts no car: the remark stays on rows 22 and 23, and --print says 0
// for both rates.
TEST(PrintFigures, ADebtThatDoesNotGrowShowsNoRateAndPrintsZero) {
    testing::ScratchFolder folder;
    testing::InFolder inFolder(folder);
    folder.write("KLOKFY93.DAT", "0, 4351000000000, 112492218\n");
    std::ostringstream printed, errors;
    ASSERT_EQ(printFigures(Options::parse({"--print", "--at", "01-15-1994 12:00:00"}), printed, errors), 0);

    TestRig rig("01-15-1994 12:00:00.00");
    Startup::prepare(rig.program);
    rig.complete(Startup::loadFigures(rig.program));
    MainScreen::start(rig.program);
    for (int ticks = 0; ticks < 600; ++ticks)
        ASSERT_EQ(rig.complete(MainScreen::tick(rig.program)), MainScreen::Next::tick);
    EXPECT_EQ(rig.program.cars.carCount, 0);
    EXPECT_EQ(trimmed(rig.at(22, 38, 31)), "Decreasing the Deficit does not");
    EXPECT_EQ(trimmed(rig.at(23, 38, 24)), "decrease the Debt.");
    EXPECT_EQ(printedLine(printed.str(), "cars per hour"), "0");
    EXPECT_EQ(printedLine(printed.str(), "millions per hour"), "$0");
}

// --at reads the form the headless clock line reads, the hundredths optional, and only the
// years the clock holds, as they are written (a year below 94 is not taken as 1994).
TEST(PrintFigures, AtReadsTheDateAndTimeOnce) {
    struct Case {
        const char* text;
        CivilDate date;  // {0, 0, 0}: refused
        long hundredths;
        const char* message;  // the start of the refusal
    };
    const std::vector<Case> cases = {
        {"01-15-1994 12:00:00", {1994, 1, 15}, 4320000, ""},
        {"01-15-1994 12:00:00.57", {1994, 1, 15}, 4320057, ""},
        {"12-31-2099 23:59:59", {2099, 12, 31}, 8639900, ""},
        {"01-01-1980 00:00:00", {1980, 1, 1}, 0, ""},
        {"01-15-0093 12:00:00", {0, 0, 0}, 0, "--at: 01-15-0093 is outside the years 1980 to 2099"},
        {"01-15-0050 12:00:00", {0, 0, 0}, 0, "--at: 01-15-0050 is outside the years 1980 to 2099"},
        {"03-01-0000 00:00:00", {0, 0, 0}, 0, "--at: there is no day 03-01-0000"},
        {"02-29-1995 12:00:00", {0, 0, 0}, 0, "--at: there is no day 02-29-1995"},
        {"02-29-1996 12:00:00", {1996, 2, 29}, 4320000, ""},
        {"01-15-0094 12:00:00", {0, 0, 0}, 0, "--at: 01-15-0094 is outside the years 1980 to 2099"},
        {"12-31-1979 12:00:00", {0, 0, 0}, 0, "--at: 12-31-1979 is outside the years 1980 to 2099"},
        {"01-01-2100 00:00:00", {0, 0, 0}, 0, "--at: 01-01-2100 is outside the years 1980 to 2099"},
        {"02-30-1994 12:00:00", {0, 0, 0}, 0, "--at: there is no day 02-30-1994"},
        {"13-01-1994 12:00:00", {0, 0, 0}, 0, "--at: there is no month 13"},
        {"01-15-1994 24:00:00", {0, 0, 0}, 0, "--at: there is no time of day 24:00:00"},
        {"01-15-1994 12:00:00.5", {0, 0, 0}, 0, "--at wants MM-DD-YYYY HH:MM:SS"},
        {"01-15-94 12:00:00", {0, 0, 0}, 0, "--at wants MM-DD-YYYY HH:MM:SS"},
        {"01-15-1994 12:0a:00", {0, 0, 0}, 0, "--at wants MM-DD-YYYY HH:MM:SS: a field is not digits"},
        {"tomorrow", {0, 0, 0}, 0, "--at wants MM-DD-YYYY HH:MM:SS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--print", "--at", c.text},
                                                          {"--json", std::string("--at=") + c.text}}) {
            Options options = Options::parse(arguments);
            if (c.date.year == 0) {
                EXPECT_EQ(options.action, Options::Action::error);
                EXPECT_EQ(options.error.rfind(c.message, 0), 0u) << options.error;
                continue;
            }
            ASSERT_EQ(options.action, Options::Action::print) << options.error;
            ASSERT_TRUE(options.at.has_value());
            EXPECT_EQ(options.at->date, c.date);
            EXPECT_EQ(options.at->hundredths, c.hundredths);
        }
    }
}

// --format fills its template with the texts --print writes (braces doubled are braces), and
// --waybar's object holds that line (the debt without one) as its text, every figure's line as
// its tooltip, each a JSON string however the template is written.
TEST(PrintFigures, AStatusBarsLineIsTheTemplateFilledIn) {
    DebtFigures figures;
    figures.deficit = DebtFigures::defaultDeficit;
    figures.debtAtYearStart = DebtFigures::defaultDebtAtYearStart;
    figures.taxpayers = DebtFigures::defaultTaxpayers;
    ShownFigures shown = ShownFigures::at(figures, {{1994, 1, 15}, 4320000});
    EXPECT_EQ(shown.asFormat("{debt} ({per_taxpayer} each) {{x}} {date}"),
              "$4,445,828,768,257 ($39,521 each) {x} 01-15-1994\n");
    EXPECT_EQ(shown.asFormat("{per_head}/{cars_per_hour}/{millions_per_hour}"), "$17,876/3,636/$37\n");
    const std::string tooltip =
        "debt: $4,445,828,768,257\\nper taxpayer: $39,521\\nper head: $17,876\\ncars per hour: "
        "3,636\\nmillions per hour: $37\\ndate: 01-15-1994";
    EXPECT_EQ(shown.asWaybar(""),
              "{\"text\": \"$4,445,828,768,257\", \"tooltip\": \"" + tooltip + "\", \"class\": \"debt\"}\n");
    EXPECT_EQ(shown.asWaybar("\"{date}\" \\ \t"),
              "{\"text\": \"\\\"01-15-1994\\\" \\\\ \\u0009\", \"tooltip\": \"" + tooltip +
                  "\", \"class\": \"debt\"}\n");
}

// --follow's lines fall on the whole seconds that are multiples of the interval counted from
// midnight, the next one strictly after the moment it is, midnight at the latest; a wake late by
// more than an interval writes the line of the time it is.
TEST(PrintFigures, FollowLinesFallOnTheMultiplesOfTheInterval) {
    struct Case {
        LocalTime now;
        int seconds;
        LocalTime next, line;  // nextLine(now) and lineAt(now)
    };
    const CivilDate day{1994, 12, 31}, newYear{1995, 1, 1};
    const std::vector<Case> cases = {
        {{day, 4320000}, 1, {day, 4320100}, {day, 4320000}},
        {{day, 4320099}, 1, {day, 4320100}, {day, 4320000}},
        {{day, 4320050}, 60, {day, 4326000}, {day, 4320000}},
        {{day, 4325999}, 60, {day, 4326000}, {day, 4320000}},
        {{day, 4320400}, 7, {day, 4321100}, {day, 4320400}},  // 43204 is 7 x 6172
        {{day, 8639950}, 1, {newYear, 0}, {day, 8639900}},
        {{day, 8639400}, 7, {newYear, 0}, {day, 8639400}},  // 86394 is the day's last multiple of 7
        {{day, 8639000}, 86400, {newYear, 0}, {day, 0}},
        {{newYear, 0}, 60, {newYear, 6000}, {newYear, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.now.hundredths) + " every " + std::to_string(c.seconds));
        LocalTime next = FollowSchedule::nextLine(c.now, c.seconds),
                  line = FollowSchedule::lineAt(c.now, c.seconds);
        EXPECT_EQ(next.date, c.next.date);
        EXPECT_EQ(next.hundredths, c.next.hundredths);
        EXPECT_EQ(line.date, c.line.date);
        EXPECT_EQ(line.hundredths, c.line.hundredths);
        EXPECT_GT(FollowSchedule::hundredthsBetween(c.now, next), 0);
        EXPECT_LE(FollowSchedule::hundredthsBetween(c.now, next), c.seconds * 100L);
    }
    EXPECT_EQ(FollowSchedule::firstLine({day, 8639999}).hundredths, 8639900);
    EXPECT_EQ(FollowSchedule::hundredthsBetween({day, 8639999}, {newYear, 1}), 2);
    EXPECT_EQ(FollowSchedule::hundredthsBetween({newYear, 1}, {day, 8639999}), -2);
}

}  // namespace
}  // namespace klok
