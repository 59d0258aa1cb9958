#include "model/debt_figures.h"

#include <cerrno>
#include <cstdlib>

#include "model/error_policy.h"
#include "values/numeric.h"

namespace klok {

namespace {

// The file's bytes, one character at a time.
class CharSource {
public:
    explicit CharSource(std::string_view bytes) : bytes_(bytes) {}
    int peek() const { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_]) : -1; }
    int get() {
        int c = peek();
        if (c >= 0) ++at_;
        return c;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

bool isBlank(int c) { return c == ' ' || c == '\t'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// The number at the start of a figure's text, in a form strtod reads. Only the first
// maxDigits significant digits are kept (more cannot change a double), so a figure of any
// length takes constant memory.
class NumberText {
public:
    static constexpr std::size_t maxDigits = 800;
    static constexpr long long exponentLimit = 100000000000000000;  // 1E17

    void add(int c) {
        switch (state_) {
            case State::sign:
                if (c == '+' || c == '-') {
                    negative_ = c == '-';
                    state_ = State::integer;
                    return;
                }
                state_ = State::integer;
                [[fallthrough]];
            case State::integer:
                if (isDigit(c)) {
                    digit(c, false);
                    return;
                }
                if (c == '.') {
                    state_ = State::fraction;
                    return;
                }
                exponentOrEnd(c);
                return;
            case State::fraction:
                if (isDigit(c)) {
                    digit(c, true);
                    return;
                }
                exponentOrEnd(c);
                return;
            case State::exponentSign:
                if (c == '+' || c == '-') {
                    exponentNegative_ = c == '-';
                    state_ = State::exponentDigits;
                    return;
                }
                state_ = State::exponentDigits;
                [[fallthrough]];
            case State::exponentDigits:
                if (isDigit(c)) {
                    // Held in full up to far more places than a file can have digits, so
                    // that a long run of digits and an exponent that makes up for it still
                    // meet; beyond that the value is out of range or zero either way.
                    if (exponent_ < exponentLimit) exponent_ = exponent_ * 10 + (c - '0');
                    return;
                }
                state_ = State::done;
                return;
            case State::done:
                return;
        }
    }

    // The value rounded once, straight from the decimal text to double or to single
    // precision; 0 when the figure had no digits.
    double value() const { return std::strtod(text().c_str(), nullptr); }
    float singleValue() const { return std::strtof(text().c_str(), nullptr); }
    bool hasDigits() const { return anyDigit_; }

private:
    // 0.d1d2... times ten to the power of (integerDigits + exponent)
    std::string text() const {
        if (!anyDigit_ || digits_.empty()) return negative_ ? "-0" : "0";
        long long exponent = (exponentNegative_ ? -exponent_ : exponent_) + integerDigits_;
        std::string text = (negative_ ? "-0." : "0.") + digits_;
        if (dropped_) text += '1';  // keeps a dropped tail from rounding like an exact half
        return text + "e" + std::to_string(exponent);
    }

public:
private:
    enum class State { sign, integer, fraction, exponentSign, exponentDigits, done };

    void digit(int c, bool afterPoint) {
        anyDigit_ = true;
        if (digits_.empty() && c == '0') {  // leading zeros carry no digit, only the place
            if (afterPoint) --integerDigits_;
            return;
        }
        if (digits_.size() < maxDigits) digits_.push_back(static_cast<char>(c));
        else if (c != '0') dropped_ = true;
        if (!afterPoint) ++integerDigits_;
    }
    void exponentOrEnd(int c) {
        if (anyDigit_ && (c == 'e' || c == 'E' || c == 'd' || c == 'D')) state_ = State::exponentSign;
        else state_ = State::done;
    }

    State state_ = State::sign;
    bool negative_ = false, anyDigit_ = false, dropped_ = false, exponentNegative_ = false;
    std::string digits_;           // significant digits, first non-zero first
    long long integerDigits_ = 0;  // the place of the point relative to digits_
    long long exponent_ = 0;
};

// One figure: blanks and line ends before it skipped (so a comma at the end of a line, or an
// empty line, does not read as a figure of its own), then its text up to a comma, a blank, a
// line end or the end of the input. The end of the input before the figure raises
// RuntimeFailure.
NumberText readFigure(CharSource& source) {
    for (int c = source.peek(); isBlank(c) || c == '\r' || c == '\n'; c = source.peek()) source.get();
    if (source.peek() < 0) throw RuntimeFailure("Input past end of file");
    NumberText number;
    for (;;) {
        int c = source.get();
        if (c < 0 || c == ',') break;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && source.peek() == '\n') source.get();
            break;
        }
        if (isBlank(c)) {
            // Blanks that end a figure take a following comma or line end as its separator.
            while (isBlank(source.peek())) source.get();
            int next = source.peek();
            if (next == ',') source.get();
            else if (next == '\r' || next == '\n') {
                source.get();
                if (next == '\r' && source.peek() == '\n') source.get();
            }
            break;
        }
        number.add(c);
    }
    return number;
}

// Reads the next figure into `field`, held as `hold` makes it, and notes how it came out. The
// end of the input leaves the outcome `notRead`; a value beyond the field's range makes it
// `tooLarge`; either failure goes on to the caller.
template <typename Field, typename Hold>
void readInto(CharSource& source, Field& field, DebtFigures::Outcome& outcome, Hold hold) {
    NumberText number = readFigure(source);
    try {
        field = hold(number);
    } catch (const RuntimeFailure&) {
        outcome = DebtFigures::Outcome::tooLarge;
        throw;
    }
    outcome = number.hasDigits() ? DebtFigures::Outcome::read : DebtFigures::Outcome::noDigits;
}

}  // namespace

void DebtFigures::setDefaults() {
    deficit = defaultDeficit;
    debtAtYearStart = defaultDebtAtYearStart;
    taxpayers = defaultTaxpayers;
}

void DebtFigures::read(std::string_view bytes) {
    Outcomes outcomes;
    read(bytes, outcomes);
}

void DebtFigures::read(std::string_view bytes, Outcomes& outcomes) {
    outcomes.fill(Outcome::notRead);
    CharSource source(bytes);
    auto inDouble = [](const NumberText& number) { return checkedDouble(number.value()); };
    readInto(source, deficit, outcomes[0], inDouble);
    readInto(source, debtAtYearStart, outcomes[1], inDouble);
    readInto(source, taxpayers, outcomes[2],
             [](const NumberText& number) { return toSingle(number.singleValue()); });
}

bool DebtFigures::Reading::gaveEveryFigure() const {
    if (source != Source::file) return false;
    for (Outcome outcome : figures)
        if (outcome != Outcome::read) return false;
    return true;
}

DebtFigures::Source DebtFigures::load(const FileBytes& file) { return loadReading(file).source; }

DebtFigures::Reading DebtFigures::loadReading(const FileBytes& file) {
    Reading reading;
    if (file.status == FileBytes::Status::missing) {
        setDefaults();
        reading.source = Source::defaults;
        return reading;
    }
    if (file.status == FileBytes::Status::unreadable) {
        reading.source = Source::unreadable;
        return reading;
    }
    reading.cut = file.cut;
    ErrorPolicy::attempt([&] { read(file.bytes, reading.figures); });
    return reading;
}

DebtFigures::Source DebtFigures::load(const std::string& path) {
    return load(readFilePortably(path, fileLimit));
}

}  // namespace klok
