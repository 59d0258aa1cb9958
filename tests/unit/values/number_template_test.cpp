/*
 * Holds the formatting and plain text of numbers to tables of expected texts, and the length
 * worked out ahead of formatting to the length formatting then gives. Rows pair a Number with its
 * expected text, in which a visible mark stands for each blank; blanks() turns the marks into real
 * blanks just before a comparison. The template table serves twice: once for the exact texts, and
 * again, joined to a grid of edge values, for the lengths. The last tests require a RuntimeFailure
 * for templates without a usable field and for values that are not finite. The tests share only
 * constant tables, so they can run in any order.
 */
#include "values/number_template.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "values/runtime_failure.h"

namespace klok {
namespace {

// The tables write each blank as "␣" so that the count of blanks can be read.
std::string blanks(std::string_view text) {
    // A plain scan from left to right: a mark becomes one blank, and any other byte is copied as
    // it stands, so literals such as "Cars" or "Total:" come through unchanged.
    std::string out;
    constexpr std::string_view mark = "␣";
    for (std::size_t i = 0; i < text.size();) {
        // The mark takes several bytes in UTF-8, so the comparison covers its whole length and the
        // index then skips all of it. Near the end of the text substr returns a shorter piece,
        // which simply does not match, so no bounds check is needed here.
        if (text.substr(i, mark.size()) == mark) {
            out.push_back(' ');
            i += mark.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// Both texts are views that own nothing. That works because the rows are written from string
// literals, which live as long as the program; a row built from a temporary std::string would be
// left dangling.
struct FormatRow {
    std::string_view templateText;
    Number value;
    // A percent sign means that the figure did not fit its field. Very large figures then take an
    // exponent: 123456789012 in "$###,###" has seven positions, one goes to the sign, and the six
    // left hold 123456.789012 rounded, hence 123457D+06. Rounding may also raise the exponent:
    // 9600000 in "$##" has one digit, 9.6 becomes 10, and the text is 1D+07.
    std::string_view expected;
};

constexpr double doubleMax = std::numeric_limits<double>::max();
// For floating types min() is the smallest positive normal value, not the most negative one;
// denorm_min() below goes further down, to the smallest value above zero.
constexpr double doubleMin = std::numeric_limits<double>::min();
constexpr double doubleTiny = std::numeric_limits<double>::denorm_min();
constexpr float singleMax = std::numeric_limits<float>::max();
constexpr float singleTiny = std::numeric_limits<float>::denorm_min();

// Commas, the point and a minus sign all use up positions of the field. "$##,###" has six after
// the dollar sign: 1234.5 rounds to 1,235, which is five characters, so one blank goes in front;
// -1234 fills all six; -12345 would need seven and gets the percent sign. The kind of a number
// matters as well as its value: 2.675 as a double is 2.675 at sixteen digits and rounds to 2.68,
// while the nearest single is about 2.67499995 and rounds to 2.67.
const FormatRow formatRows[] = {
    // The worked examples.
    {"$##,###", asSingle(18702.4f), "$18,702"},
    {"$##,###", asDouble(1234.5), "$␣1,235"},
    {"$##,###", asDouble(0), "$␣␣␣␣␣0"},
    {"$##,###", asDouble(999999), "$%999,999"},
    {"$#,###,###,###,###", asDouble(4351000000000), "$4,351,000,000,000"},
    {"$#,###,###,###,###", asDouble(4567890123456.5), "$4,567,890,123,457"},
    {"$#,###,###,###,###.##", asDouble(4351123456789.125), "$4,351,123,456,789.13"},
    {"$###,###", asDouble(999999.4), "$999,999"},
    {"$###,###", asDouble(1000123), "$%1,000,123"},
    {"$###,###", asDouble(123456789012), "$%␣123457D+06"},
    {"##,###", asSingle(720), "␣␣␣720"},
    {"##,###", asSingle(1234), "␣1,234"},
    {"$##", asDouble(37.1), "$37"},
    {"$##", asDouble(99.5), "$%100"},
    {"$##", asDouble(1234567), "$%␣1D+06"},
    {"$##,###.##", asDouble(8500), "$␣8,500.00"},
    {"$##,###.##", asDouble(12345.678), "$12,345.68"},
    {"#,###,###", asDouble(1234567), "1,234,567"},
    {"#,###,###", asDouble(3542), "␣␣␣␣3,542"},
    {"$####", asDouble(325), "$␣325"},
    {"$###", asDouble(27.08), "$␣27"},
    {"$##.#", asDouble(0.95), "$␣1.0"},
    {"$##.#", asDouble(1.25), "$␣1.3"},
    {"$##.#", asDouble(0.04), "$␣0.0"},
    {"$##,###", asDouble(-1234), "$-1,234"},
    {"$##,###", asDouble(-12345), "$%-12,345"},
    // Rounding on the 16-digit decimal form, half away from zero.
    {"$##,###.##", asDouble(2.675), "$␣␣␣␣␣2.68"},
    {"$##,###.##", asSingle(2.675f), "$␣␣␣␣␣2.67"},
    {"$##,###.##", asDouble(1.005), "$␣␣␣␣␣1.01"},
    {"$##,###.##", asSingle(1.005f), "$␣␣␣␣␣1.00"},
    {"$##", asDouble(0.5), "$␣1"},
    {"$##.#", asDouble(0.05), "$␣0.1"},
    {"$##", asDouble(2.5), "$␣3"},
    {"$##", asDouble(-2.5), "$-3"},
    // The edge cases.
    {"$###,###", asDouble(999999.5), "$%1,000,000"},
    {"$##,###.##", asDouble(0.005), "$␣␣␣␣␣0.01"},
    {"$##,###.##", asDouble(0.004), "$␣␣␣␣␣0.00"},
    {"$##.#", asDouble(0.5), "$␣0.5"},
    {"$##", asDouble(0.49), "$␣0"},
    {"$##,###", asDouble(5), "$␣␣␣␣␣5"},
    {"$##,###", asDouble(12345.5), "$12,346"},
    {"$#,###,###,###,###", asDouble(12345678901234), "$%12,345,678,901,234"},
    {"$##", asDouble(-5), "$-5"},
    {"$##", asDouble(-15), "$%-15"},
    // A negative value that rounds to zero keeps its sign.
    {"$##", asDouble(-0.4), "$-0"},
    {"$##,###", asDouble(-0.3), "$␣␣␣␣-0"},
    {"$##.#", asDouble(-0.04), "$-0.0"},
    {"$##,###.##", asDouble(-0.004), "$␣␣␣␣-0.00"},
    {"$##.#", asDouble(-9.96), "$%-10.0"},
    // Zero, and negative zero, which is no negative value.
    {"$##", asDouble(0), "$␣0"},
    {"$##", asDouble(-0.0), "$␣0"},
    {"$##.#", asDouble(-0.0), "$␣0.0"},
    {"$##,###.##", asDouble(0), "$␣␣␣␣␣0.00"},
    // Every template at its largest fitting value and one digit past it.
    {"$##,###", asDouble(99999.49), "$99,999"},
    {"$##,###", asDouble(99999.5), "$%100,000"},
    {"$##,###", asDouble(39521.0), "$39,521"},
    {"$#,###,###,###,###", asDouble(9999999999999.4), "$9,999,999,999,999"},
    {"$#,###,###,###,###", asDouble(9999999999999.5), "$%10,000,000,000,000"},
    {"$#,###,###,###,###", asDouble(4445828767123.288), "$4,445,828,767,123"},
    {"$#,###,###,###,###", asDouble(1e15), "$%1,000,000,000,000,000"},
    {"$#,###,###,###,###", asDouble(1e16), "$%␣1000000000000000D+01"},
    {"$#,###,###,###,###.##", asDouble(9999999999999.99), "$9,999,999,999,999.99"},
    {"$#,###,###,###,###.##", asDouble(9999999999999.996), "$%10,000,000,000,000.00"},
    {"$#,###,###,###,###.##", asDouble(1e16), "$%␣1000000000000000.00D+01"},
    {"$###,###", asDouble(123456789), "$%123,456,789"},
    {"$###,###", asDouble(1234567890), "$%␣123457D+04"},
    {"##,###", asSingle(99999), "99,999"},
    {"##,###", asSingle(99999.5f), "%100,000"},
    {"$##", asDouble(99.49), "$99"},
    {"$##", asDouble(100), "$%100"},
    {"$##", asDouble(123456), "$%123456"},
    {"$##,###.##", asDouble(99999.99), "$99,999.99"},
    {"$##,###.##", asDouble(99999.999), "$%100,000.00"},
    {"#,###,###", asDouble(9999999.4), "9,999,999"},
    {"#,###,###", asDouble(9999999.5), "%10,000,000"},
    {"$####", asDouble(9999.4), "$9999"},
    {"$####", asDouble(9999.5), "$%10000"},
    {"$###", asDouble(999.4), "$999"},
    {"$###", asDouble(999.5), "$%1000"},
    {"$##.#", asDouble(99.94), "$99.9"},
    {"$##.#", asDouble(99.95), "$%100.0"},
    // The exponential form: its rounding, carry, sign, decimals, letter and exponent width.
    {"$##", asDouble(1499999.5), "$%␣1D+06"},
    {"$##", asDouble(9600000), "$%␣1D+07"},
    {"$###,###", asDouble(-123456789012), "$%-123457D+06"},
    {"$##,###.##", asDouble(1234567890.5), "$%␣12345.68D+05"},
    {"##,###", asSingle(1e10f), "%␣10000E+06"},
    {"$##", asDouble(1e99), "$%␣1D+99"},
    {"$##", asDouble(1e100), "$%␣1D+100"},
    {"$##", asDouble(1e300), "$%␣1D+300"},
    // One digit position: M = 0, and the mantissa gets one integer digit when D is 0 too.
    {"$#", asDouble(12), "$%12"},
    {"$#", asDouble(123456), "$%1D+05"},
    {"$#", asDouble(-123456), "$%-1D+05"},
    {"#.##", asDouble(123456), "%0.12D+06"},
    // No positions before the point.
    {".##", asDouble(0.5), ".50"},
    {".##", asDouble(5), "%5.00"},
    {".##", asDouble(-0.5), "%-.50"},
    {".#", asInteger(12345), "%.1E+05"},
    // The extremes of the three kinds.
    {"$##,###", asInteger(32767), "$32,767"},
    {"$##,###", asInteger(-32768), "$%-32,768"},
    {"$####", asInteger(-32768), "$%-32768"},
    {"$##", asSingle(singleMax), "$%␣3E+38"},
    {"$##,###", asSingle(singleTiny), "$␣␣␣␣␣0"},
    {"$##", asDouble(doubleMax), "$%␣2D+308"},
    {"$#,###,###,###,###", asDouble(doubleMax), "$%␣1797693134862316D+293"},
    {"$##.#", asDouble(doubleMin), "$␣0.0"},
    {"$##.#", asDouble(doubleTiny), "$␣0.0"},
    {"$##.#", asDouble(-doubleTiny), "$-0.0"},
    // Literals on both sides are copied; only the presence of a comma counts.
    {"##,###␣Cars", asSingle(720), "␣␣␣720␣Cars"},
    {"Total:␣$##.#!", asDouble(1.25), "Total:␣$␣1.3!"},
    {"#####,#", asDouble(123456), "123,456"},
    {"#####,#", asDouble(1234567), "%1,234,567"},
    // The widest field allowed: 24 positions.
    {"########################", asInteger(1), "␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣1"},
    {"$#####################.##", asDouble(0.5), "$␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣0.50"},
};

TEST(NumberTemplate, FormatsThroughTemplates) {
    for (const FormatRow& row : formatRows) {
        // The template is converted as well as the expected text, since some templates carry marks
        // among their literals, as "##,###␣Cars" does. Left as they are, the marks would be copied
        // into the result and the comparison would fail.
        std::string templateText = blanks(row.templateText);
        EXPECT_EQ(NumberTemplate::format(templateText, row.value), blanks(row.expected))
            << "template \"" << templateText << "\", value " << row.value.value << " (kind "
            << static_cast<int>(row.value.kind) << ")";
    }
}

// The length found without formatting, wherever it is given, is the formatted text's: over the
// worked examples and the main screen's templates at values up to each field's edge and past it,
// of either sign.
TEST(NumberTemplate, TheLengthOfAFittingFigureIsTheFormattedTextsLength) {
    // The templates are stored as owning strings because blanks() returns a temporary, which a
    // view would outlive.
    std::vector<std::pair<std::string, Number>> cases;
    for (const FormatRow& row : formatRows) cases.emplace_back(blanks(row.templateText), row.value);
    const char* templates[] = {"$#,###,###,###,###", "$##,###",   "##,###", "$##", "$###,###",
                               "$##,###.##",         "#,###,###", "#",      ".##", "$#.#"};
    // Many values lie in pairs around a rounding edge: in "$##", 99.49 rounds to 99 and fits,
    // while 99.5 rounds to 100 and does not. A length worked out from the digits before rounding
    // would be wrong on one side of such a pair.
    const double values[] = {0,    0.4,   0.5,   9.4,     9.5,     98.4,    98.5,     99.49,
                             99.5, 998.6, 999.4, 9998.5,  99999.4, 99999.5, 998999.5, 4445828767123.288,
                             1e13, 1e15,  1e16,  123.456, 0.004,   0.005};
    for (const char* templateText : templates)
        for (double value : values)
            for (double sign : {1.0, -1.0}) {
                // With a sign of -1 the value 0 becomes negative zero, so the grid also covers a
                // zero whose sign bit is set but which is written without a minus.
                cases.emplace_back(templateText, asDouble(sign * value));
                // Narrowing to float can change the digits, so the single is a case of its own and
                // not a repeat of the double.
                cases.emplace_back(templateText, asSingle(static_cast<float>(sign * value)));
            }
    int fitting = 0;
    for (const auto& [templateText, value] : cases) {
        auto length = NumberTemplate::fittingLength(templateText, value);
        // An empty result is an allowed answer, meaning that the length is not known without
        // formatting, so such a case is passed over and not counted.
        if (!length) continue;
        ++fitting;
        EXPECT_EQ(*length, NumberTemplate::format(templateText, value).size())
            << "template \"" << templateText << "\", value " << value.value;
    }
    // Without this lower bound the test would still pass if fittingLength returned nothing for all
    // cases, since the loop would then compare nothing.
    EXPECT_GT(fitting, static_cast<int>(cases.size()) / 3);  // most figures are known without formatting
    // A template without a digit position and an infinite value must throw here just as they do in
    // format, not come back as an empty result.
    EXPECT_THROW(NumberTemplate::fittingLength("Cars", asDouble(1)), RuntimeFailure);
    EXPECT_THROW(NumberTemplate::fittingLength("$##", asDouble(std::numeric_limits<double>::infinity())),
                 RuntimeFailure);
}

struct PlainRow {
    Number value;
    std::string_view expected;
};

// Each text begins with a blank or a minus sign and ends with a blank, and a fraction has no zero
// before its point. Singles keep seven digits and use E, doubles sixteen and use D. The limit
// counts decimal places too: 1e-16 needs sixteen and stays fixed, while 1.5e-16 would need
// seventeen and becomes 1.5D-16.
const PlainRow plainRows[] = {
    // The worked examples and edge cases.
    {asInteger(5), "␣5␣"},
    {asDouble(-12.25), "-12.25␣"},
    {asDouble(0.5), "␣.5␣"},
    {asSingle(1234567.5f), "␣1234568␣"},
    {asSingle(0.00001f), "␣.00001␣"},
    {asSingle(1e-8f), "␣1E-08␣"},
    {asSingle(12345678), "␣1.234568E+07␣"},
    {asDouble(1e16), "␣1D+16␣"},
    {asDouble(0), "␣0␣"},
    {asDouble(43), "␣43␣"},
    {asSingle(112492218), "␣1.124922E+08␣"},
    // Zero of every kind, negative zero.
    {asDouble(-0.0), "␣0␣"},
    {asSingle(0), "␣0␣"},
    {asInteger(0), "␣0␣"},
    // The fixed form up to N digits either side, then the exponential form.
    {asSingle(1000000), "␣1000000␣"},
    {asSingle(10000000), "␣1E+07␣"},
    {asSingle(1299999.5f), "␣1300000␣"},
    {asSingle(1.0f / 3), "␣.3333333␣"},
    {asSingle(-0.5f), "-.5␣"},
    {asSingle(0.1f), "␣.1␣"},
    {asDouble(1e15), "␣1000000000000000␣"},
    {asDouble(12345678901234567.0), "␣1.234567890123457D+16␣"},
    {asDouble(4445828767123.288), "␣4445828767123.288␣"},
    {asDouble(1.0 / 3), "␣.3333333333333333␣"},
    {asDouble(2.0 / 3), "␣.6666666666666666␣"},
    {asDouble(1e-16), "␣.0000000000000001␣"},
    {asDouble(1.5e-16), "␣1.5D-16␣"},
    {asDouble(1e-17), "␣1D-17␣"},
    {asDouble(1e300), "␣1D+300␣"},
    {asDouble(-1e-300), "-1D-300␣"},
    // The extremes of the three kinds.
    {asInteger(32767), "␣32767␣"},
    {asInteger(-32768), "-32768␣"},
    {asSingle(singleMax), "␣3.402823E+38␣"},
    {asSingle(std::numeric_limits<float>::min()), "␣1.175494E-38␣"},
    {asSingle(singleTiny), "␣1.401298E-45␣"},
    {asDouble(doubleMax), "␣1.797693134862316D+308␣"},
    {asDouble(doubleMin), "␣2.225073858507201D-308␣"},
    {asDouble(doubleTiny), "␣4.940656458412465D-324␣"},
};

TEST(NumberTemplate, WritesPlainNumberText) {
    for (const PlainRow& row : plainRows) {
        EXPECT_EQ(NumberTemplate::plain(row.value), blanks(row.expected))
            << "value " << row.value.value << " (kind " << static_cast<int>(row.value.kind) << ")";
    }
}

TEST(NumberTemplate, RefusesTemplatesWithoutFieldOrWiderThan24Positions) {
    // A dollar sign, point or comma alone makes no field. The long templates show what counts
    // towards the width: 22 digit positions, a point and two decimals make 25, and the last row
    // has only 21 digit positions but seven commas, which bring it to 28.
    const std::string invalid[] = {
        "",
        "$",
        "Cars",
        "$.",
        "$,",
        std::string(25, '#'),
        "$" + std::string(22, '#') + ".##",
        "." + std::string(24, '#'),
        "##,###,###,###,###,###,###,#",
    };
    for (const std::string& templateText : invalid) {
        // The value 1 is an ordinary finite number, so the exception can only come from the
        // template.
        EXPECT_THROW(NumberTemplate::format(templateText, asDouble(1)), RuntimeFailure)
            << "template \"" << templateText << "\"";
    }
}

TEST(NumberTemplate, RefusesValuesThatAreNotFinite) {
    const double notFinite[] = {std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
    for (double value : notFinite) {
        EXPECT_THROW(NumberTemplate::format("$##,###", asDouble(value)), RuntimeFailure);
        EXPECT_THROW(NumberTemplate::plain(asDouble(value)), RuntimeFailure);
        // Infinity and NaN stay what they are when narrowed to float, so this checks the refusal
        // for singles with the same three values.
        EXPECT_THROW(NumberTemplate::plain(asSingle(static_cast<float>(value))), RuntimeFailure);
    }
}

}  // namespace
}  // namespace klok
