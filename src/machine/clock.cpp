#include "machine/clock.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "machine/host.h"
#include "values/runtime_failure.h"

namespace klok {

namespace {

float secondsOfHundredths(long hundredths) {
    return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

// The days the clock holds, 01-01-1980 to 12-31-2099: 120 years, 43830 days.
long firstDayHeld() { return daysFromCivil({Clock::firstYear, 1, 1}); }
long daysHeld() { return daysFromCivil({Clock::lastYear + 1, 1, 1}) - firstDayHeld(); }

// The day the clock shows for `day`: the calendar goes round, the day after its last is its
// first, and a date outside it is the day it comes to on that round.
long dayHeld(long day) {
    long intoRange = (day - firstDayHeld()) % daysHeld();
    if (intoRange < 0) intoRange += daysHeld();
    return firstDayHeld() + intoRange;
}

}  // namespace

float Clock::seconds() { return secondsOfHundredths(host_.now().hundredths); }

Clock::Reading Clock::read() {
    LocalTime now = host_.now();
    if (!(now.date == readDate_) || readDay_ == 0) {
        readDate_ = now.date;
        readDay_ = daysFromCivil(now.date);
    }
    return {readDay_, secondsOfHundredths(now.hundredths)};
}

double Clock::secondsUntil(long day, float seconds, Reading later) {
    return static_cast<double>(later.day - day) * 86400.0 + static_cast<double>(later.seconds) -
           static_cast<double>(seconds);
}

float Clock::secondsAfter(float reading, long hundredths) {
    // A single holds a day's seconds to better than half a hundredth, so rounding gives back
    // the hundredth the reading was made from.
    long shown = std::lround(static_cast<double>(reading) * 100.0);
    return secondsOfHundredths(shown + hundredths);
}

std::string Clock::today() {
    LocalTime now = host_.now();
    return formatDate(civilFromDays(dayHeld(daysFromCivil(now.date) + offsetDays_)));
}

void Clock::setToday(std::string_view text) {
    CivilDate wanted = parseDate(text);
    LocalTime now = host_.now();
    offsetDays_ = daysFromCivil(wanted) - daysFromCivil(now.date);
}

std::string Clock::formatDate(CivilDate date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month % 100, date.day % 100, date.year % 10000);
    return text;
}

CivilDate Clock::parseDate(std::string_view text) {
    auto refuse = [] { return RuntimeFailure("Illegal function call"); };
    std::vector<std::string_view> fields;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '-' || text[i] == '/') {
            fields.push_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    if (fields.size() != 3) throw refuse();
    auto number = [&](std::string_view field, std::size_t minDigits, std::size_t maxDigits) {
        if (field.size() < minDigits || field.size() > maxDigits) throw refuse();
        int value = 0;
        for (char c : field) {
            if (c < '0' || c > '9') throw refuse();
            value = value * 10 + (c - '0');
        }
        return value;
    };
    int month = number(fields[0], 1, 2);
    int day = number(fields[1], 1, 2);
    if (fields[2].size() != 2 && fields[2].size() != 4) throw refuse();
    int year = number(fields[2], 2, 4);
    if (fields[2].size() == 2) year += 1900;
    if (year < firstYear || year > lastYear || month < 1 || month > 12) throw refuse();
    if (day < 1 || day > daysInMonth(year, month)) throw refuse();
    return {year, month, day};
}

}  // namespace klok
