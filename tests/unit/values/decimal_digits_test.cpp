#include "values/decimal_digits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace klok {
namespace {

std::string shown(const Digits& d) { return std::string(d.text()) + " point " + std::to_string(d.point); }

// The digits read from the double's bits must be the scientific text's, digit for digit and
// place for place.
void expectSameDigits(double value) {
    ASSERT_EQ(shown(decimalDigits(value)), shown(decimalDigitsByText(value))) << std::hexfloat << value;
}

constexpr double twoTo53 = 9007199254740992.0;

TEST(DecimalDigits, ExactTiesGoToTheEvenDigitAndCarriesReachTheNextPlace) {
    struct Case {
        double value;
        const char* digits;
        int point;
    };
    const Case cases[] = {
        {1234567890123456.5, "1234567890123456", 16}, {1234567890123457.5, "1234567890123458", 16},
        {123456789012345.25, "1234567890123452", 15}, {123456789012345.75, "1234567890123458", 15},
        {4503599627370495.5, "4503599627370496", 16}, {999999999999999.95, "1", 16},
        {twoTo53 - 1, "9007199254740991", 16},        {1.0, "1", 1},
        {4445828767123.29, "444582876712329", 13},
    };
    for (const Case& c : cases) {
        Digits d = decimalDigits(c.value);
        EXPECT_EQ(d.text(), c.digits) << std::hexfloat << c.value;
        EXPECT_EQ(d.point, c.point) << std::hexfloat << c.value;
        expectSameDigits(c.value);
    }
}

TEST(DecimalDigits, EqualTheScientificTextsAtTheEdgesOfTheRange) {
    std::vector<double> values = {0.0,
                                  0.5,
                                  std::nextafter(1.0, 0.0),
                                  std::nextafter(twoTo53, 0.0),
                                  twoTo53,
                                  std::nextafter(twoTo53, 1e300),
                                  twoTo53 * 2,
                                  twoTo53 / 2 - 0.5,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min()};
    // Around every power of ten and of two: the values just below 10^k carry into 10^k.
    for (double power = 1; power < 1e17; power *= 10) {
        double below = power, above = power;
        for (int step = 0; step < 40; ++step) {
            values.push_back(below = std::nextafter(below, 0.0));
            values.push_back(above = std::nextafter(above, 1e300));
        }
        values.push_back(power);
    }
    for (int e = 0; e <= 54; ++e) {
        double power = std::ldexp(1.0, e);
        values.insert(values.end(), {std::nextafter(power, 0.0), power, std::nextafter(power, 1e300)});
    }
    // Integers, and the counters' values: dollars and cents.
    for (std::uint64_t i = 1; i < 20000; ++i) values.push_back(static_cast<double>(i));
    for (std::uint64_t cents = 100; cents < 200000; cents += 7)
        values.push_back(static_cast<double>(cents) / 100);
    for (int i = 0; i < 100000; ++i) values.push_back(4445828767123.288 + 1133.63 * i);
    for (double value : values) expectSameDigits(value);
}

// Random bit patterns at every exponent of the range, random dollars and cents, exact ties at
// every count of integer places (a binary fraction j / 2^m with m - 1 decimals after sixteen
// digits' integer places leaves exactly one half), and random doubles of any size.
TEST(DecimalDigits, EqualTheScientificTextsOnARandomSample) {
    std::mt19937_64 random(1994);
    for (int i = 0; i < 40000; ++i) {
        for (std::uint64_t exponent = 1023; exponent <= 1075; ++exponent) {
            std::uint64_t bits = exponent << 52 | (random() & ((std::uint64_t{1} << 52) - 1));
            expectSameDigits(std::bit_cast<double>(bits));
        }
        expectSameDigits(static_cast<double>(random() % 100000000000000000ULL) / 100.0);
        double any = std::bit_cast<double>(random() & ~(std::uint64_t{1} << 63));
        if (std::isfinite(any)) expectSameDigits(any);
    }
    for (int m = 1; m <= 16; ++m) {
        std::uint64_t lowest = 1;
        for (int k = 0; k < 16 - m; ++k) lowest *= 10;
        std::uint64_t highest = std::min(lowest * 10, std::uint64_t{1} << (53 - m));
        if (lowest >= highest) continue;
        for (int i = 0; i < 2000; ++i) {
            std::uint64_t integer = lowest + random() % (highest - lowest);
            std::uint64_t odd = (random() % (std::uint64_t{1} << m)) | 1;
            double value = static_cast<double>(integer) + std::ldexp(static_cast<double>(odd), -m);
            ASSERT_EQ(std::ldexp(value - static_cast<double>(integer), m), static_cast<double>(odd));
            expectSameDigits(value);
        }
    }
}

}  // namespace
}  // namespace klok
