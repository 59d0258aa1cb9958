// Clock::setToday's date text, any bytes: accepted exactly when it is month, day and year
// (1-2, 1-2 and 2 or 4 digits, "-" or "/") naming a real date of 1980-2099; an accepted date
// is what Clock::today gives back afterwards, a refused one leaves the date as it was.
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/clock.h"
#include "values/runtime_failure.h"
#include "fuzz_host.h"

using namespace klok;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The date the text names, read field by field without the clock's code.
bool referenceDate(std::string_view text, CivilDate& date) {
    int fields[3] = {0, 0, 0};
    std::size_t lengths[3] = {0, 0, 0};
    int field = 0;
    for (char c : text) {
        if (c == '-' || c == '/') {
            if (++field > 2) return false;
            continue;
        }
        if (!isDigit(c)) return false;
        if (++lengths[field] > 4) return false;
        fields[field] = fields[field] * 10 + (c - '0');
    }
    if (field != 2) return false;
    if (lengths[0] < 1 || lengths[0] > 2 || lengths[1] < 1 || lengths[1] > 2) return false;
    if (lengths[2] != 2 && lengths[2] != 4) return false;
    int year = lengths[2] == 2 ? 1900 + fields[2] : fields[2];
    int month = fields[0], day = fields[1];
    if (year < 1980 || year > 2099 || month < 1 || month > 12) return false;
    static const int lengthsOfMonths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = month == 2 && leap ? 29 : lengthsOfMonths[month - 1];
    if (day < 1 || day > last) return false;
    date = {year, month, day};
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz::FuzzHost host;
    Clock clock(host);
    clock.setToday("09-01-1998");
    bool accepted = true;
    try {
        clock.setToday(text);
    } catch (const RuntimeFailure&) {
        accepted = false;
    }
    CivilDate expected;
    bool valid = referenceDate(text, expected);
    if (accepted != valid) fuzz::fail("accepted where the reference refuses, or the other way round");
    std::string today = clock.today();
    if (accepted && today != Clock::formatDate(expected)) fuzz::fail("today is not the date set");
    if (!accepted && today != "09-01-1998") fuzz::fail("a refused date changed the date");
    if (today.size() != 10) fuzz::fail("today is not mm-dd-yyyy");
    return 0;
}
