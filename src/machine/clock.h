// The clock: seconds since midnight to the hundredth, and the program's date. The what-if
// date lives here: setting it never touches the machine's date, and it moves on with the real
// days that pass (it is kept as an offset in days from the host's date).
#pragma once

#include <string>
#include <string_view>

#include "values/civil_date.h"

namespace klok {

class Host;

class Clock {
public:
    // The host's date and time of day taken in one reading: what a wait measures a gap on, so
    // that a gap of whole days is never taken for none. The what-if date does not enter it.
    struct Reading {
        long day = 0;       // days since 1970-01-01 of the host's date
        float seconds = 0;  // as seconds() gives them
    };

    // The years the clock holds.
    static constexpr int firstYear = 1980;
    static constexpr int lastYear = 2099;

    explicit Clock(Host& host) : host_(host) {}

    // hours*3600 + minutes*60 + seconds + hundredths/100, in single precision; 0 at midnight.
    float seconds();
    // The host's day and seconds() from one reading of the host.
    Reading read();
    // Seconds from the clock reading `seconds` on day `day` to `later`, date and time of day
    // together. `seconds` may run past a day's 86400 (a deadline taken shortly before midnight).
    static double secondsUntil(long day, float seconds, Reading later);
    // The reading the clock shows `hundredths` after it showed `reading`, in whole hundredths:
    // a deadline taken as reading + 0.11 in single precision can round above the clock's own
    // reading of that hundredth and make a wait last a hundredth more.
    static float secondsAfter(float reading, long hundredths);
    // The program's date as "mm-dd-yyyy", always one of the days setToday takes: the clock
    // holds the 43830 days of 1980 to 2099 and goes round, so the day after 12-31-2099 is
    // 01-01-1980 (and a host date outside those years shows as the day it comes to on that
    // round). The figures, computed from this text, are always those of the date shown.
    std::string today();
    // Sets the program's date from month, day and year separated by "-" or "/"; a two-digit
    // year is 19yy. An impossible date (empty or non-numeric fields, month 13, a day the month
    // does not have, a year outside 1980-2099) raises RuntimeFailure and changes nothing.
    void setToday(std::string_view text);

    // The date text parsed as setToday would, or RuntimeFailure.
    static CivilDate parseDate(std::string_view text);
    static std::string formatDate(CivilDate date);

private:
    Host& host_;
    long offsetDays_ = 0;
    // The day number of the date last read: a tick's readings fall on one date.
    CivilDate readDate_{};
    long readDay_ = 0;
};

}  // namespace klok
