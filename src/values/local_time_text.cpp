/*
 * Checks a written date and time against fixed columns, then either fills the caller's LocalTime
 * or returns a sentence saying what is wrong. The shape is tested first, the fields are read by
 * position, and the ranges come last, so the first problem met is the one reported. `time` is
 * assigned only once every check has passed.
 */
#include "values/local_time_text.h"

namespace klok {

namespace {

// "MM-DD-YYYY HH:MM:SS": the separators in their places.
bool hasSeparators(std::string_view s) {
    // The length test comes first because it keeps the fixed indexes inside the text.
    return s.size() >= 19 && s[2] == '-' && s[5] == '-' && s[10] == ' ' && s[13] == ':' && s[16] == ':';
}

}  // namespace

// After a non-digit, `value` holds the digits read so far, so it means something only when the
// result is true.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

std::string localTimeProblem(std::string_view s, std::string_view name, LocalTime& time,
                             const LocalTimeForm& form) {
    const std::string shape =
        std::string(name) + " wants MM-DD-YYYY HH:MM:SS" + (form.hundredthsOptional ? "" : ".hh");
    bool withHundredths = s.size() == 22 && s[19] == '.';
    // This must precede the general test below, which accepts 19 characters whatever the form
    // says.
    if (hasSeparators(s) && s.size() == 19 && !form.hundredthsOptional)
        return shape + ": the hundredths are missing (add .00)";
    if (!hasSeparators(s) || (s.size() != 19 && !withHundredths)) return shape;
    int month, day, year, hour, minute, second, hundredth = 0;
    if (!digitsAt(s, 0, 2, month) || !digitsAt(s, 3, 2, day) || !digitsAt(s, 6, 4, year) ||
        !digitsAt(s, 11, 2, hour) || !digitsAt(s, 14, 2, minute) || !digitsAt(s, 17, 2, second) ||
        (withHundredths && !digitsAt(s, 20, 2, hundredth)))
        return shape + ": a field is not digits";
    const std::string prefix = std::string(name) + ": there is no ";
    if (month < 1 || month > 12) return prefix + "month " + std::string(s.substr(0, 2));
    // The day is checked against the counted year: if 0092 counts as 1994, 02-29-0092 is refused,
    // though 92 is a leap year.
    if (form.countedYear) year = form.countedYear(year);
    if (year < 1 || day < 1 || day > daysInMonth(year, month))
        return prefix + "day " + std::string(s.substr(0, 10));
    if (year < form.firstYear || year > form.lastYear)
        return std::string(name) + ": " + std::string(s.substr(0, 10)) + " is outside the years " +
               std::to_string(form.firstYear) + " to " + std::to_string(form.lastYear);
    if (hour > 23 || minute > 59 || second > 59) return prefix + "time of day " + std::string(s.substr(11));
    // 01:02:03.04 becomes 3723 seconds, then 372304 hundredths.
    time = {{year, month, day}, ((hour * 60L + minute) * 60L + second) * 100L + hundredth};
    return {};
}

}  // namespace klok
