// A date of the proleptic Gregorian calendar, the one date type of the program: the clock's
// date, the hosts' local time and the headless script's clock line all hold one.
#pragma once

namespace klok {

struct CivilDate {
    int year = 1994;
    int month = 1;
    int day = 1;
    bool operator==(const CivilDate&) const = default;
};

// Days since 1970-01-01 for a date, and back.
long daysFromCivil(CivilDate date);
CivilDate civilFromDays(long days);
bool isLeapYear(int year);
int daysInMonth(int year, int month);

}  // namespace klok
