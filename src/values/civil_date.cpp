/*
 * Converts between dates and day counts through 400-year eras of 146097 days, whose years start on
 * 1 March so that a leap day comes last.
 */
#include "values/civil_date.h"

namespace klok {

// Howard Hinnant's days-from-civil algorithm.
long daysFromCivil(CivilDate date) {
    long y = date.year - (date.month <= 2 ? 1 : 0);
    long era = (y >= 0 ? y : y - 399) / 400;
    long yearOfEra = y - era * 400;
    long m = date.month;
    long dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 the era is 4 and the day of it 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromDays(long days) {
    days += 719468;
    long era = (days >= 0 ? days : days - 146096) / 146097;
    long dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing: day 1460, a 29 February, gives 1459 / 365 = 3, not
    // 4.
    long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long mp = (5 * dayOfYear + 2) / 153;
    int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), month, day};
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year)) return 29;
    // The month must be 1 to 12, as it indexes the table unchecked.
    return lengths[month - 1];
}

}  // namespace klok
