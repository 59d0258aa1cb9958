#include "values/scientific_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace klok {
namespace {

// The text std::to_chars gives, the reference the printf form must equal to the last digit.
std::string referenceText(double value) {
    char text[40];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 15);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(text, result.ptr);
}

TEST(ScientificText, PrintfFormEqualsToCharsOnHardCases) {
    const double cases[] = {
        1.0,
        9.999999999999999,
        9.9999999999999995,
        0.5,
        0.1,
        1e-300,
        5e-324,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(),
        4351000000000.0,
        325000000000.0,
        112492218.0,
        4.7e12 / 3.0,
        1234567890123456.5,
        0.30000000000000004,
        2.5e15,
        1e22,
        1e23,
        static_cast<double>(3.4028235e38f),
        static_cast<double>(1.1754944e-38f),
        static_cast<double>(0.1f),
        static_cast<double>(38.68f),
        99999999999999990.0,
    };
    for (double value : cases) {
        EXPECT_EQ(scientificTextByPrintf(value), referenceText(value)) << value;
        EXPECT_EQ(scientificText(value), referenceText(value)) << value;
    }
    EXPECT_EQ(scientificTextByPrintf(1.0), "1.000000000000000e+00");
    EXPECT_EQ(scientificTextByPrintf(4351000000000.0), "4.351000000000000e+12");
}

// Every finite bit pattern is equally likely, so all exponents and the rounding of the
// sixteenth digit are met; singles widened to doubles and money-sized values as well.
TEST(ScientificText, PrintfFormEqualsToCharsOnARandomSample) {
    std::mt19937_64 random(1994);
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        double values[3] = {
            std::bit_cast<double>(random() & ~(std::uint64_t{1} << 63)),
            static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(random() >> 33))),
            static_cast<double>(random() % 100000000000000000ULL) / 100.0,
        };
        for (double value : values) {
            if (!std::isfinite(value)) continue;
            ASSERT_EQ(scientificTextByPrintf(value), referenceText(value)) << std::hexfloat << value;
            ++compared;
        }
    }
    EXPECT_GT(compared, 500000);
}

}  // namespace
}  // namespace klok
