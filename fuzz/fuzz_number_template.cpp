// NumberTemplate::format over any template text and any value, and NumberTemplate::plain over
// any value. Every call either gives text or refuses the template with RuntimeFailure (a
// non-finite value too); for templates of the "$" and field shape the text is checked against
// the value: its width, and the number it reads as, within the rounding of its last place.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "values/number_template.h"
#include "values/runtime_failure.h"
#include "fuzz_host.h"

using namespace klok;

namespace {

Number valueOf(const std::uint8_t* bytes, int kindByte) {
    double value;
    std::memcpy(&value, bytes, sizeof value);
    switch (kindByte % 3) {
        case 0: {
            std::int16_t whole;
            std::memcpy(&whole, bytes, sizeof whole);
            return asInteger(whole);
        }
        case 1: {
            float single;
            std::memcpy(&single, bytes, sizeof single);
            return asSingle(single);
        }
        default:
            return asDouble(value);
    }
}

// The number a rendered text reads as: blanks, commas, "$" and the "%" marker left out, the
// exponent letter read as e. In long double, since a value near the top of the double range
// may be rounded up past it.
long double readBack(std::string_view text) {
    std::string clean;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '%' || c == '$') continue;
        clean += (c == 'D' || c == 'E') ? 'e' : c;
    }
    // a field with no room for the "0" of a value below 1 shows its sign or point alone
    if (clean.empty() || clean == "-" || clean == "." || clean == "-.") return 0;
    char* end = nullptr;
    long double value = std::strtold(clean.c_str(), &end);
    if (clean.empty() || *end != '\0') fuzz::fail("the text does not read as a number");
    return value;
}

std::string describe(const std::string& templateText, Number value, const std::string& out) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value.value);
    return "\"" + templateText + "\" of " + text + " (kind " + std::to_string(static_cast<int>(value.kind)) +
           ") gives \"" + out + "\"";
}

// "$" and a field of P positions before the point (with a comma when grouped) and D decimals.
void checkShapedTemplate(Number value, int positions, int decimals, bool grouped) {
    std::string field;
    for (int i = 0; i < positions; ++i) field += (grouped && i == 1 && positions > 1) ? ',' : '#';
    if (decimals > 0) field += "." + std::string(static_cast<std::size_t>(decimals), '#');
    if (positions == 0 && decimals == 0) return;
    std::string templateText = "$" + field;
    std::size_t fieldWidth = static_cast<std::size_t>(positions + (decimals > 0 ? decimals + 1 : 0));
    std::string out;
    try {
        out = NumberTemplate::format(templateText, value);
    } catch (const RuntimeFailure&) {
        if (std::isfinite(value.value) && fieldWidth <= 24)
            fuzz::fail("a finite value was refused by a valid template");
        return;
    }
    if (fieldWidth > 24) fuzz::fail("a field of more than 24 positions was taken");
    if (out.empty() || out[0] != '$') fuzz::fail("the literal $ is not in front");
    bool marked = out.size() > 1 && out[1] == '%';
    if (!marked && out.size() != 1 + fieldWidth)
        fuzz::fail("a fitting value does not fill its field exactly");
    if (marked && out.size() < 2 + fieldWidth - 1) fuzz::fail("a marked value is shorter than its field");
    long double shown = readBack(std::string_view(out).substr(1));
    long double v = value.value;
    // the place of the last digit shown: 10^-D, or for the exponential form 10^(exponent - D)
    long double unit = std::pow(10.0L, -decimals);
    std::size_t letter = out.find_first_of("DE");
    if (letter != std::string::npos) {
        int exponent = std::atoi(out.c_str() + letter + 1);
        unit = std::pow(10.0L, exponent - decimals);
    }
    long double allowed = 0.5L * unit * (1 + 1e-9L) + std::fabs(v) * 2e-15L;
    if (!(std::fabs(shown - v) <= allowed))
        fuzz::fail("the text is not the value rounded to its last place: " +
                   describe(templateText, value, out));
}

void checkPlain(Number value) {
    std::string out;
    try {
        out = NumberTemplate::plain(value);
    } catch (const RuntimeFailure&) {
        if (std::isfinite(value.value)) fuzz::fail("plain refused a finite value");
        return;
    }
    if (out.size() < 3 || (out[0] != ' ' && out[0] != '-') || out.back() != ' ')
        fuzz::fail("plain text is not sign, digits, blank");
    if (out.size() > 24) fuzz::fail("plain text is too long");
    long double shown = readBack(std::string_view(out).substr(0, out.size() - 1));
    long double relative = value.kind == NumberKind::single ? 5.000001e-7L : 5.000001e-16L;
    if (value.kind == NumberKind::integer16) relative = 0;
    long double v = value.value;
    if (!(std::fabs(shown - v) <= std::fabs(v) * relative * 1.0000001L + std::fabs(v) * 1e-16L))
        fuzz::fail("plain text is not the value to its digits: " + describe("plain", value, out));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return 0;
    Number value = valueOf(data, data[8]);
    int shape = data[9];
    std::string_view templateText(reinterpret_cast<const char*>(data + 10), size - 10);

    try {
        std::string out = NumberTemplate::format(templateText, value);
        if (out.size() > templateText.size() + 40) fuzz::fail("the text is far longer than its template");
    } catch (const RuntimeFailure&) {
    }
    checkShapedTemplate(value, shape % 25, (shape / 25) % 8, (shape & 0x80) != 0);
    checkPlain(value);
    return 0;
}
