#include "values/number_template.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "values/decimal_digits.h"
#include "values/runtime_failure.h"

namespace klok {

namespace {

// Rounding half away from zero at the k-th significant digit, on the decimal digits alone.
Digits roundTo(Digits d, int k) {
    if (k < 0 || d.isZero()) return {};
    if (k >= d.count()) return d;
    bool up = d.digits[k] >= '5';
    d.n = k;
    if (up) {
        int i = k - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // An all-nine run (or nothing kept) becomes one unit of the place above.
            d.digits[0] = '1';
            d.n = 1;
            ++d.point;
        }
    }
    dropTrailingZeros(d);
    return d;
}

// A field's text as it is built, in place: at most 64 characters. A field has at most 24
// places; its overflow forms add a "%", a sign, up to four integer places and their commas, or
// an exponent. A longer text is the program's own fault, raised rather than written past.
class FieldText {
public:
    void push_back(char c) {
        if (length_ == capacity) throw RuntimeFailure("Overflow");
        text_[length_++] = c;
    }
    void append(std::size_t count, char c) {
        if (count > capacity - length_) throw RuntimeFailure("Overflow");
        std::memset(text_ + length_, c, count);
        length_ += count;
    }
    std::string_view text() const { return {text_, length_}; }

private:
    static constexpr std::size_t capacity = 64;
    char text_[capacity];
    std::size_t length_ = 0;
};

// The field of a template: P positions before the point, D decimals, grouping.
struct Field {
    std::size_t start = 0;   // first character of the field in the template
    std::size_t length = 0;  // characters of the template taken by the field
    int positions = 0;       // P
    int decimals = 0;        // D
    bool grouped = false;    // G
};

bool isPointOfField(std::string_view t, std::size_t i) {
    return i + 1 < t.size() && t[i] == '.' && t[i + 1] == '#';
}

// Finds the first run of positions: '#' and the commas between them, then an optional point
// followed by '#' decimals. A comma that ends the run (no position after it) is a literal.
Field findField(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] != '#' && !isPointOfField(t, i)) ++i;
    if (i == t.size()) throw RuntimeFailure("Illegal function call");
    Field f;
    f.start = i;
    while (i < t.size()) {
        if (t[i] == '#') {
            ++f.positions;
            ++i;
            continue;
        }
        if (t[i] == ',') {
            std::size_t next = i + 1;
            while (next < t.size() && t[next] == ',') ++next;
            bool inside = next < t.size() && (t[next] == '#' || isPointOfField(t, next));
            if (!inside) break;
            f.positions += static_cast<int>(next - i);
            f.grouped = true;
            i = next;
            continue;
        }
        break;
    }
    if (i < t.size() && isPointOfField(t, i)) {
        ++i;
        while (i < t.size() && t[i] == '#') {
            ++f.decimals;
            ++i;
        }
    }
    f.length = i - f.start;
    int width = f.positions + (f.decimals > 0 ? f.decimals + 1 : 0);
    if (width > 24) throw RuntimeFailure("Illegal function call");
    return f;
}

// The characters `integers` integer places take: the digits, and with grouping a comma before
// each group of three after the first.
int integerWidth(int integers, bool grouped) {
    return integers + (grouped && integers > 0 ? (integers - 1) / 3 : 0);
}

// The `count` integer places of `d` (count is d.point, or 0 below 1) appended to `out`, with a
// comma before each group of three counted from the point when grouping is on.
void appendInteger(FieldText& out, const Digits& d, int count, bool grouped) {
    // The places left in the current group: the first group is what is over a multiple of three.
    int group = count % 3 == 0 ? 3 : count % 3;
    for (int i = 0; i < count; ++i) {
        if (group == 0) {
            if (grouped) out.push_back(',');
            group = 3;
        }
        out.push_back(d.at(i));
        --group;
    }
}

// Appends sign, integer part and decimals of a rounded value whose integer part has
// `integers` places. With `pad`, they are right-aligned in P positions, and a value below 1
// gets a "0" before the point when there is room for it.
void layout(FieldText& out, bool negative, const Digits& d, int integers, const Field& f, bool grouped,
            bool pad) {
    int width = integerWidth(integers, grouped);
    int sign = negative ? 1 : 0;
    bool zeroBeforePoint = integers == 0 && width + sign < f.positions;
    if (pad) {
        int blanks = f.positions - width - sign - (zeroBeforePoint ? 1 : 0);
        out.append(static_cast<std::size_t>(std::max(blanks, 0)), ' ');
    }
    if (negative) out.push_back('-');
    appendInteger(out, d, integers, grouped);
    if (zeroBeforePoint) out.push_back('0');
    if (f.decimals >= 1) {
        out.push_back('.');
        for (int j = 0; j < f.decimals; ++j) out.push_back(d.at(d.point + j));
    }
}

template <typename Text>
void appendExponent(Text& out, NumberKind kind, int exponent) {
    out.push_back(kind == NumberKind::double_ ? 'D' : 'E');
    out.push_back(exponent < 0 ? '-' : '+');
    int magnitude = std::abs(exponent);
    if (magnitude >= 100) out.push_back(static_cast<char>('0' + magnitude / 100));
    out.push_back(static_cast<char>('0' + magnitude / 10 % 10));
    out.push_back(static_cast<char>('0' + magnitude % 10));
}

// The exponential form of a value far too wide for its field: M = P - 1 integer places
// (one kept for a sign), D decimals, no grouping, the mantissa padded to P positions.
void appendExponential(FieldText& out, bool negative, const Digits& digits, const Field& f, NumberKind kind) {
    int integers = std::max(f.positions - 1, 0);
    if (integers + f.decimals == 0) integers = 1;
    Digits mantissa = roundTo(digits, integers + f.decimals);
    int exponent = mantissa.point - integers;
    mantissa.point = integers;
    layout(out, negative, mantissa, integers, f, false, true);
    appendExponent(out, kind, exponent);
}

void appendField(FieldText& out, const Field& f, Number value) {
    bool negative = value.value < 0;
    Digits digits = decimalDigits(std::fabs(value.value));
    Digits rounded = roundTo(digits, digits.point + f.decimals);
    int integers = rounded.isZero() ? 0 : std::max(rounded.point, 0);
    int width = integerWidth(integers, f.grouped);
    int over = width + (negative ? 1 : 0) - f.positions;
    if (over <= 0) return layout(out, negative, rounded, integers, f, f.grouped, true);
    out.push_back('%');
    if (over <= 4) return layout(out, negative, rounded, integers, f, f.grouped, false);
    appendExponential(out, negative, digits, f, value.kind);
}

}  // namespace

std::string NumberTemplate::format(std::string_view templateText, Number value) {
    Field f = findField(templateText);
    FieldText field;
    appendField(field, f, value);
    std::string out;
    out.reserve(templateText.size() - f.length + field.text().size());  // one allocation
    out += templateText.substr(0, f.start);
    out += field.text();
    out += templateText.substr(f.start + f.length);
    return out;
}

std::optional<std::size_t> NumberTemplate::fittingLength(std::string_view templateText, Number value) {
    Field f = findField(templateText);
    if (!std::isfinite(value.value)) throw RuntimeFailure("Overflow");
    // The most integer places the field holds beside a sign; a value below 10^places - 1 keeps
    // at most that many through both roundings.
    int sign = value.value < 0 ? 1 : 0, places = 0;
    while (places < 15 && integerWidth(places + 1, f.grouped) + sign <= f.positions) ++places;
    if (places == 0) return std::nullopt;
    double limit = 1;
    for (int i = 0; i < places; ++i) limit *= 10;
    if (!(std::fabs(value.value) < limit - 1)) return std::nullopt;
    return templateText.size();
}

std::string NumberTemplate::plain(Number value) {
    bool negative = value.value < 0;
    Digits d = decimalDigits(std::fabs(value.value));
    int significant = 16;
    if (value.kind == NumberKind::single) {
        significant = 7;
        d = roundTo(d, significant);
    }
    std::string out(1, negative ? '-' : ' ');
    int n = d.count();
    int x = d.point - n;  // the value is the integer d1..dn times ten to the x
    if (d.isZero()) {
        out.push_back('0');
    } else if (std::abs(x) <= significant && n + x <= significant) {
        if (d.point >= n) {
            out += d.text();
            out.append(static_cast<std::size_t>(x), '0');
        } else if (d.point > 0) {
            out += d.text().substr(0, static_cast<std::size_t>(d.point));
            out.push_back('.');
            out += d.text().substr(static_cast<std::size_t>(d.point));
        } else {
            out.push_back('.');
            out.append(static_cast<std::size_t>(-d.point), '0');
            out += d.text();
        }
    } else {
        out.push_back(d.digits[0]);
        if (n > 1) {
            out.push_back('.');
            out += d.text().substr(1);
        }
        appendExponent(out, value.kind, d.point - 1);
    }
    out.push_back(' ');
    return out;
}

}  // namespace klok
