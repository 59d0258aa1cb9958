// The data-file reader over any bytes, against a plain reference reader of the same syntax:
// the same figures take effect, the same figure fails, each figure's outcome (read, no digits,
// too large, not read) is the same, and no figure is ever inf or nan.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/debt_figures.h"
#include "model/error_policy.h"
#include "fuzz_host.h"

using namespace klok;

namespace {

bool isBlank(int c) { return c == ' ' || c == '\t'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// The figures as the syntax reads them, the simple way: blanks and line ends before a figure
// skipped, the whole figure text, then its number prefix handed to strtod (strtof for the
// taxpayers) in full. `read` is how many figures were read before a failure.
struct Reference {
    double values[3] = {1, 2, 3};
    int read = 0;
    DebtFigures::Outcomes outcomes{DebtFigures::Outcome::notRead, DebtFigures::Outcome::notRead,
                                   DebtFigures::Outcome::notRead};
};

// True when the number at the start of the figure has a digit before or after its point.
bool hasDigits(const std::string& figure) {
    std::size_t i = 0, n = figure.size();
    if (i < n && (figure[i] == '+' || figure[i] == '-')) ++i;
    if (i < n && isDigit(figure[i])) return true;
    if (i < n && figure[i] == '.') ++i;
    return i < n && isDigit(figure[i]);
}

std::string numberPrefix(const std::string& figure) {
    std::size_t i = 0, n = figure.size();
    std::string out;
    if (i < n && (figure[i] == '+' || figure[i] == '-')) out += figure[i++];
    std::size_t digits = 0;
    while (i < n && isDigit(figure[i])) {
        out += figure[i++];
        ++digits;
    }
    if (i < n && figure[i] == '.') {
        out += figure[i++];
        while (i < n && isDigit(figure[i])) {
            out += figure[i++];
            ++digits;
        }
    }
    if (digits == 0) return "0";
    if (i < n && (figure[i] == 'e' || figure[i] == 'E' || figure[i] == 'd' || figure[i] == 'D')) {
        ++i;
        std::string exponent = "e";
        if (i < n && (figure[i] == '+' || figure[i] == '-')) exponent += figure[i++];
        std::size_t expDigits = 0;
        while (i < n && isDigit(figure[i])) {
            exponent += figure[i++];
            ++expDigits;
        }
        if (expDigits > 0) out += exponent;
    }
    return out;
}

Reference readReference(const std::string& text) {
    Reference ref;
    std::size_t at = 0, n = text.size();
    for (int k = 0; k < 3; ++k) {
        while (at < n && (isBlank(text[at]) || text[at] == '\r' || text[at] == '\n')) ++at;
        if (at == n) return ref;
        std::string figure;
        while (at < n) {
            char c = text[at++];
            if (c == ',') break;
            if (c == '\r' || c == '\n') {
                if (c == '\r' && at < n && text[at] == '\n') ++at;
                break;
            }
            if (isBlank(c)) {
                while (at < n && isBlank(text[at])) ++at;
                if (at < n && text[at] == ',') ++at;
                else if (at < n && (text[at] == '\r' || text[at] == '\n')) {
                    char e = text[at++];
                    if (e == '\r' && at < n && text[at] == '\n') ++at;
                }
                break;
            }
            figure += c;
        }
        // taxpayers are rounded once, straight from the text to single precision
        std::string number = numberPrefix(figure);
        double value = k == 2 ? std::strtof(number.c_str(), nullptr) : std::strtod(number.c_str(), nullptr);
        if (!std::isfinite(value)) {
            ref.outcomes[k] = DebtFigures::Outcome::tooLarge;
            return ref;
        }
        ref.values[k] = value;
        ref.read = k + 1;
        ref.outcomes[k] = hasDigits(figure) ? DebtFigures::Outcome::read : DebtFigures::Outcome::noDigits;
    }
    return ref;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    DebtFigures figures{1, 2, 3};
    DebtFigures::Outcomes outcomes;
    bool complete = ErrorPolicy::attempt([&] { figures.read(text, outcomes); });

    if (!std::isfinite(figures.deficit) || !std::isfinite(figures.debtAtYearStart) ||
        !std::isfinite(figures.taxpayers))
        fuzz::fail("a figure is not finite");

    Reference ref = readReference(text);
    if (complete != (ref.read == 3)) fuzz::fail("the reading step fails where the reference does not");
    if (figures.deficit != ref.values[0]) fuzz::fail("deficit differs from the reference");
    if (figures.debtAtYearStart != ref.values[1]) fuzz::fail("debt differs from the reference");
    if (static_cast<double>(figures.taxpayers) != ref.values[2])
        fuzz::fail("taxpayers differ from the reference");
    if (outcomes != ref.outcomes) fuzz::fail("a figure's outcome differs from the reference");
    return 0;
}
