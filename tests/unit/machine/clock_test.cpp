// The clock's seconds and the program's own date.
#include <gtest/gtest.h>

#include "values/runtime_failure.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::TestRig;

// Checks the time and date arithmetic behind the clock, and the random numbers. A TestRig starts
// its host at a given moment, each host.idle() here moves that host on by one hundredth, and the
// clock service reads its seconds and date from there. setToday lays another date over the host's
// without changing the time of day, and that date then turns at the host's midnight.
// LocalTime::plus and Random are tested on their own, without a rig.
TEST(Clock, SecondsSinceMidnightToTheHundredth) {
    TestRig rig("01-15-1994 23:59:59.98");
    // Floats just below 86400 lie 1/128 of a second apart, so .98 has no exact value and the
    // comparison allows a few such steps.
    EXPECT_FLOAT_EQ(rig.services.clock.seconds(), 86399.98f);
    rig.host.idle();
    rig.host.idle();
    // Two idles go from .98 to .99 and then to midnight, where the seconds start again at 0 and
    // the date moves on.
    EXPECT_EQ(rig.services.clock.seconds(), 0.0f);
    EXPECT_EQ(rig.services.clock.today(), "01-16-1994");
}

TEST(Clock, SetTodayAcceptsRealDatesAndRefusesImpossibleOnes) {
    struct Case {
        const char* text;
        const char* today;
    };  // today "" = refused
    // The accepted rows show the rules: - or / between the fields, one or two digits for month and
    // day, and a year of two digits, read as 19xx here, or four. The result is padded to
    // MM-DD-YYYY. Years run from 1980 to 2099, and February 29 needs a leap year: 1996 and 2000
    // pass, 1995 doesn't.
    const Case cases[] = {
        {"09-01-1998", "09-01-1998"},
        {"9-1-98", "09-01-1998"},
        {"09/15/94", "09-15-1994"},
        {"02-29-1996", "02-29-1996"},
        {"12-31-2099", "12-31-2099"},
        {"01-01-1980", "01-01-1980"},
        {"1-1-2001", "01-01-2001"},
        {"02-29-2000", "02-29-2000"},
        {"--94", ""},
        {"13-01-94", ""},
        {"09-31-94", ""},
        {"02-29-1995", ""},
        {"00-10-94", ""},
        {"ab-01-94", ""},
        {"01-01-1979", ""},
        {"01-01-2100", ""},
        {"01-01-994", ""},
        {"", ""},
        {"1-1-94-1", ""},
        {"1 -1-94", ""},
        {"02-29-1900", ""},
        {"1-0-94", ""},
        {"123-1-94", ""},
    };
    for (const Case& c : cases) {
        TestRig rig;
        if (*c.today) {
            rig.services.clock.setToday(c.text);
            EXPECT_EQ(rig.services.clock.today(), c.today) << c.text;
        } else {
            EXPECT_THROW(rig.services.clock.setToday(c.text), RuntimeFailure) << c.text;
            // A refused date leaves the old one in place, here the date a rig starts with when
            // given none.
            EXPECT_EQ(rig.services.clock.today(), "01-15-1994") << c.text;
        }
    }
}

TEST(Clock, TheSetDateMovesOnWithTheRealDays) {
    TestRig rig("01-15-1994 23:59:59.99");
    rig.services.clock.setToday("12-31-1999");
    rig.host.idle();
    EXPECT_EQ(rig.services.clock.today(), "01-01-2000");
    rig.services.clock.setToday("01-16-1994");  // and back to the host's date
    EXPECT_EQ(rig.services.clock.today(), "01-16-1994");
    rig.host.idle();
    // The first idle reached midnight and this one adds a hundredth: setting the date twice has
    // not moved the time of day.
    EXPECT_EQ(rig.services.clock.seconds(), 0.01f);
}

TEST(Clock, TheDateStaysInTheYearsTheClockHoldsAndGoesRoundAfter2099) {
    // The clock holds the days of 1980 to 2099 and goes on from the first after the last, as a
    // calendar of 120 years does; every date it gives is one setToday would take.
    struct Case {
        const char* clock;
        const char* whatIf;  // "" = the host's date
        const char* today;
    };
    // Dates outside the range wrap by whole days. 03-01-2100 is 59 days after 01-01-2100, and 59
    // days after 01-01-1980 is 02-29-1980. The day before 1980 begins becomes the last day of
    // 2099.
    const Case cases[] = {
        {"12-31-2099 23:59:59.99", "", "12-31-2099"},
        {"01-01-2100 00:00:00.00", "", "01-01-1980"},
        {"03-01-2100 12:00:00.00", "", "02-29-1980"},  // 2100 has no leap day, 1980 has one
        {"12-31-1979 12:00:00.00", "", "12-31-2099"},
        {"01-01-1980 00:00:00.00", "", "01-01-1980"},
        {"01-15-1994 12:00:00.00", "12-31-2099", "12-31-2099"},
        {"12-31-1999 23:59:59.99", "12-31-2099", "12-31-2099"},
    };
    for (const Case& c : cases) {
        TestRig rig(c.clock);
        if (*c.whatIf) rig.services.clock.setToday(c.whatIf);
        EXPECT_EQ(rig.services.clock.today(), c.today) << c.clock << " " << c.whatIf;
        EXPECT_NO_THROW(rig.services.clock.setToday(rig.services.clock.today())) << c.clock;
    }
    // the moment itself, on the host's date and on a what-if date
    TestRig host("12-31-2099 23:59:59.99");
    host.host.idle();
    EXPECT_EQ(host.services.clock.today(), "01-01-1980");
    EXPECT_EQ(host.services.clock.seconds(), 0.0f);
    // Here the host stays in 1994 and only the set date runs past the end, so the wrap must apply
    // to that date too.
    TestRig whatIf("01-15-1994 23:59:59.99");
    whatIf.services.clock.setToday("12-31-2099");
    whatIf.host.idle();
    EXPECT_EQ(whatIf.services.clock.today(), "01-01-1980");
}

TEST(LocalTime, PlusMovesTheDateAcrossAsManyMidnightsAsItTakes) {
    constexpr long long day = LocalTime::hundredthsPerDay;
    struct Case {
        LocalTime from;
        long long hundredths;
        LocalTime expected;
    };
    // The time of day in each result stays from 0 to 8639999, also when going back. For 03-01-2000
    // at 100, taking off a day gives 02-29 at 100, and 200 more gives 02-28 at 8639900. The 1969
    // row shows that plus is not bound to the clock's years.
    const Case cases[] = {
        {{{1994, 1, 15}, 4320000}, 0, {{1994, 1, 15}, 4320000}},
        {{{1994, 1, 15}, 8639999}, 1, {{1994, 1, 16}, 0}},
        {{{1994, 1, 16}, 0}, -1, {{1994, 1, 15}, 8639999}},
        {{{1996, 2, 28}, 8639990}, 20, {{1996, 2, 29}, 10}},  // a leap day
        {{{1995, 2, 28}, 8639990}, 20, {{1995, 3, 1}, 10}},
        {{{1994, 12, 31}, 8000000}, 2 * day, {{1995, 1, 2}, 8000000}},
        {{{2000, 3, 1}, 100}, -day - 200, {{2000, 2, 28}, 8639900}},
        {{{1994, 1, 1}, 0}, 365 * day + 5, {{1995, 1, 1}, 5}},
        {{{1970, 1, 1}, 50}, -100, {{1969, 12, 31}, 8639950}},
    };
    for (const Case& c : cases) {
        LocalTime got = c.from.plus(c.hundredths);
        EXPECT_EQ(got, c.expected) << c.from.date.month << "-" << c.from.date.day << "-" << c.from.date.year
                                   << " " << c.from.hundredths << " plus " << c.hundredths << " gave "
                                   << got.date.month << "-" << got.date.day << "-" << got.date.year << " "
                                   << got.hundredths;
    }
}

TEST(Random, UniformInUnitIntervalAndDeterministicForASeed) {
    Random a, b;
    a.seed(14400);
    b.seed(14400);
    double sum = 0;
    int buckets[6] = {};
    for (int i = 0; i < 60000; ++i) {
        float x = a.next();
        // This draws from b once per turn, which keeps both generators in step.
        ASSERT_EQ(x, b.next());
        ASSERT_GE(x, 0.0f);
        // Also guards the array: at 1.0 the index below would be 6, one past the last bucket.
        ASSERT_LT(x, 1.0f);
        sum += x;
        ++buckets[static_cast<int>(x * 6)];
    }
    EXPECT_NEAR(sum / 60000, 0.5, 0.01);
    // 60000 draws over 6 buckets give 10000 each on average; chance alone strays by about 91, so
    // 400 leaves ample room.
    for (int n : buckets) EXPECT_NEAR(n, 10000, 400);
    Random c;
    c.seed(14401);
    // Seeding again takes a back to its first number, so the first numbers of two neighbouring
    // seeds are compared.
    a.seed(14400);
    EXPECT_NE(a.next(), c.next());
}

}  // namespace
}  // namespace klok
