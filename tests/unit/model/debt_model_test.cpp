// The debt model's figures, checked to the digit against the worked examples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "model/debt_model.h"
#include "values/numeric.h"
#include "values/runtime_failure.h"

namespace klok {
namespace {

// Feeds the default figures, a date and the seconds since midnight to DebtModel::computeFromDate
// and checks the fields it fills in. Most tests use a new model for each date; the failure test
// reuses one, because a step that fails leaves its field from the previous call. Expected values
// are exact or nearly so, which means that changing the order of operations or the precision of a
// constant in the model can break them.
DebtFigures defaults() {
    DebtFigures figures;
    figures.setDefaults();
    return figures;
}

// Sixteen significant digits with trailing zeros dropped, so a whole amount prints as
// 4676000000000 without a point.
std::string digits(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.16g", value);
    return text;
}

TEST(DebtModel, DefaultRatesPerTickCarAndHour) {
    DebtModel model;
    model.computeFromDate(defaults(), "01-15-1994", 43200.0f);
    // 325e9 dollars over 31,536,000 seconds, times 0.11 held in single precision; 0.11 as a double
    // would give 1133.625063. The car value below is nine such ticks.
    EXPECT_EQ(digits(model.tickIncrement), "1133.625057276919");
    EXPECT_DOUBLE_EQ(model.tickIncrement, 1133.6250572769186);
    EXPECT_DOUBLE_EQ(model.carValue(), 10202.625515492267);
    EXPECT_DOUBLE_EQ(model.millionPerHour(), 37.10045662100457);
    EXPECT_EQ(defaults().taxpayers, 112492216.0f);
}

TEST(DebtModel, FiguresAtTheWorkedDates) {
    struct Case {
        const char* date;
        float seconds;
        int months;
        int days;
        const char* runningDebt;  // to the digit
    };
    // The first day counts as 1, so 1 October already adds 325e9 / 365 = 890,410,958.904. For 15
    // January, 3 x 30.41666 + 15 rounds to 106 days, and noon adds half a day more.
    const Case cases[] = {
        {"10-01-1993", 0.0f, 0, 1, "4351890410958.904"},
        {"01-15-1994", 43200.0f, 3, 106, "4445828767123.288"},
        {"09-30-1994", 0.0f, 11, 365, "4676000000000"},
    };
    for (const Case& c : cases) {
        DebtModel model;
        model.computeFromDate(defaults(), c.date, c.seconds);
        EXPECT_EQ(model.monthsElapsed, c.months) << c.date;
        EXPECT_EQ(model.elapsedDays, c.days) << c.date;
        EXPECT_EQ(digits(model.runningDebt), c.runningDebt) << c.date;
        EXPECT_DOUBLE_EQ(model.nextCarDebt, model.runningDebt + 15000) << c.date;
    }
    DebtModel noon;
    noon.computeFromDate(defaults(), "01-15-1994", 43200.0f);
    EXPECT_EQ(DebtModel::perTaxpayerNow(noon.runningDebt, defaults().taxpayers), 39521);
    EXPECT_EQ(noon.perCapita, 17875.5625f);
    EXPECT_EQ(noon.perTaxpayer, static_cast<float>(4445828767123.288 / 112492216.0));
}

TEST(DebtModel, YearTableFrom1993To1999AndBeyond) {
    struct Case {
        const char* date;
        int months;
        double deficitFactor;
        double debtFactor;
    };
    // Months count from October 1993, so January 1995 is 12 + 3 = 15; after 1999 the month number
    // itself is expected. From 1995 to 1999 the debt factor is the deficit factor of the year
    // before.
    const Case cases[] = {
        {"10-01-1993", 0, 1, 1},
        {"12-01-1993", 2, 1, 1},
        {"05-15-1993", 5, 1, 1},
        {"01-15-1994", 3, 1, 1},
        {"01-15-1995", 15, 1.12800002098083496, 1},
        {"06-15-1996", 32, 1.25600004196166992, 1.12800002098083496},
        {"06-15-1997", 44, 1.38399994373321533, 1.25600004196166992},
        {"09-01-1998", 59, 1.52199995517730713, 1.38399994373321533},
        {"12-31-1999", 74, 1.64999997615814209, 1.52199995517730713},
        {"01-01-2001", 1, 1, 1},
        {"07-04-2092", 7, 1, 1},
    };
    for (const Case& c : cases) {
        DebtModel model;
        model.computeFromDate(defaults(), c.date, 0.0f);
        EXPECT_EQ(model.monthsElapsed, c.months) << c.date;
        EXPECT_DOUBLE_EQ(model.annualDeficit, 325e9 * c.deficitFactor) << c.date;
        EXPECT_DOUBLE_EQ(model.baseDebt, 4351e9 * c.debtFactor) << c.date;
    }
    // a date in 1993 before October counts like the same month count in 1994
    DebtModel may93, march94;
    may93.computeFromDate(defaults(), "05-15-1993", 1000.0f);
    march94.computeFromDate(defaults(), "03-15-1994", 1000.0f);
    EXPECT_EQ(may93.runningDebt, march94.runningDebt);
    EXPECT_EQ(may93.elapsedDays, 15 + 152);  // 5 x 30.41666 = 152.0833
}

TEST(DebtModel, HalvesRoundToEven) {
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(106.24998), 106);
    // Rounding comes before the range check: 32767.4 is above the 16-bit maximum but rounds to a
    // value that fits.
    EXPECT_EQ(toInt16(32767.4), 32767);
}

TEST(DebtModel, AFailingStepKeepsItsFieldAsItWas) {
    DebtFigures figures = defaults();
    DebtModel model;
    model.computeFromDate(figures, "01-15-1994", 43200.0f);
    float perTaxpayer = model.perTaxpayer;
    figures.taxpayers = 0;  // a division by zero: that step alone is skipped
    model.computeFromDate(figures, "01-15-1995", 43200.0f);
    EXPECT_EQ(model.perTaxpayer, perTaxpayer);
    // Per capita has grown with the later date, which shows that the other steps still ran.
    EXPECT_GT(model.perCapita, 17875.5625f);
    EXPECT_THROW(DebtModel::perTaxpayerNow(model.runningDebt, 0.0f), RuntimeFailure);
    // a deficit so large that the debt overflows double precision: no infinity is stored
    for (double deficit : {1e308, -1.7e308}) {
        figures.deficit = deficit;
        // Times the 1998 debt factor of about 1.384 this is 2.35e308, beyond the largest double of
        // about 1.8e308.
        figures.debtAtYearStart = 1.7e308;
        figures.taxpayers = 1e-30f;
        model.computeFromDate(figures, "09-01-1998", 86399.99f);
        for (double field :
             {model.annualDeficit, model.baseDebt, model.elapsedDebt, model.runningDebt, model.tickIncrement,
              model.nextCarDebt, double(model.perTaxpayer), double(model.perCapita)})
            EXPECT_TRUE(std::isfinite(field)) << deficit;
    }
}

}  // namespace
}  // namespace klok
