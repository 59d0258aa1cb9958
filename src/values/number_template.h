// Number text: a value rendered through one of the dollar and number templates ("$##,###",
// "$#,###,###,###,###.##", ...) or as plain number text (" 5 "). Pure functions: no state,
// no I/O. Every figure on every screen goes through here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace klok {

// The kind of a value: it fixes the digits of plain text (7 for a single, 16 for a double)
// and the exponent letter ("E" for a single, "D" for a double).
enum class NumberKind { integer16, single, double_ };

struct Number {
    double value = 0;  // a single is held exactly, widened to double
    NumberKind kind = NumberKind::double_;
};

constexpr Number asInteger(std::int16_t v) { return {static_cast<double>(v), NumberKind::integer16}; }
constexpr Number asSingle(float v) { return {static_cast<double>(v), NumberKind::single}; }
constexpr Number asDouble(double v) { return {v, NumberKind::double_}; }

struct NumberTemplate {
    // `value` through `templateText`: the leading literal, the field right-aligned with its
    // grouping, rounding half away from zero on the value's 16-digit decimal form, and the
    // "%" overflow forms. A template without a field, or with a field of more than 24
    // positions, raises RuntimeFailure.
    static std::string format(std::string_view templateText, Number value);
    // The length of format's text when the value surely fits its field (the text is then as
    // long as the template), found without formatting; none when it may not (it may overflow
    // into a "%" form). Raises what format raises for a template without a valid field or a
    // value that is not finite.
    static std::optional<std::size_t> fittingLength(std::string_view templateText, Number value);

    // The plain number text: a blank or "-", the digits (fixed or exponential form), and one
    // trailing blank.
    static std::string plain(Number value);
};

}  // namespace klok
