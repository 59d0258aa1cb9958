#include "values/decimal_digits.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "values/runtime_failure.h"
#include "values/scientific_text.h"

namespace klok {

namespace {

constexpr int significant = 16;

constexpr std::uint64_t powersOfTen[] = {1ULL,
                                         10ULL,
                                         100ULL,
                                         1'000ULL,
                                         10'000ULL,
                                         100'000ULL,
                                         1'000'000ULL,
                                         10'000'000ULL,
                                         100'000'000ULL,
                                         1'000'000'000ULL,
                                         10'000'000'000ULL,
                                         100'000'000'000ULL,
                                         1'000'000'000'000ULL,
                                         10'000'000'000'000ULL,
                                         100'000'000'000'000ULL,
                                         1'000'000'000'000'000ULL,
                                         10'000'000'000'000'000ULL};

// How many decimal places a positive integer below 10^16 has: from its binary length (times
// log10 2, at most one short), then one more if it reaches the next power of ten.
int placesOf(std::uint64_t integer) {
    int guess = (64 - std::countl_zero(integer)) * 1233 >> 12;
    return guess + (integer >= powersOfTen[guess] ? 1 : 0);
}

// The eight decimal digits of a number below 10^8, two at a time.
void writeEightDigits(char* out, std::uint32_t number) {
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    for (int i = 6; i >= 0; i -= 2) {
        std::memcpy(out + i, pairs + 2 * (number % 100), 2);
        number /= 100;
    }
}

// A magnitude of at least 1 and below 2^53, exactly: its integer part fits 64 bits, and the
// decimals that complete sixteen digits are its binary fraction times a power of ten, which
// fits 128 bits (below 2^52 times at most 10^15). What is left of that product against half
// the fraction's denominator rounds the last digit.
Digits integerRangeDigits(double magnitude) {
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);      // the browser's library has no std::bit_cast
    int shift = 1075 - static_cast<int>(bits >> 52);  // the magnitude is mantissa / 2^shift
    std::uint64_t mantissa = (bits & ((1ULL << 52) - 1)) | 1ULL << 52;
    std::uint64_t integer = shift == 0 ? mantissa : mantissa >> shift;
    int places = placesOf(integer);
    int decimals = significant - places;
    std::uint64_t value = integer * powersOfTen[decimals];
    if (shift > 0) {
        std::uint64_t fraction = mantissa & ((1ULL << shift) - 1);
        unsigned __int128 scaled = static_cast<unsigned __int128>(fraction) * powersOfTen[decimals];
        value += static_cast<std::uint64_t>(scaled >> shift);
        unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
        unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        if (rest > half || (rest == half && value % 2 == 1)) ++value;
    }
    Digits d;
    d.point = places;
    if (value == powersOfTen[significant]) {  // 99…9.5 and more carried into the next place
        value = powersOfTen[significant - 1];
        ++d.point;
    }
    writeEightDigits(d.digits, static_cast<std::uint32_t>(value / 100'000'000));
    writeEightDigits(d.digits + 8, static_cast<std::uint32_t>(value % 100'000'000));
    d.n = significant;
    dropTrailingZeros(d);
    return d;
}

}  // namespace

void dropTrailingZeros(Digits& d) {
    while (d.n > 0 && d.digits[d.n - 1] == '0') --d.n;
    if (d.n == 0) d.point = 0;
}

Digits decimalDigitsByText(double magnitude) {
    if (!std::isfinite(magnitude)) throw RuntimeFailure("Overflow");
    Digits d;
    if (magnitude == 0) return d;
    // "d.ddddddddddddddde+XX": one digit, the point, fifteen digits, the exponent.
    ScientificBuffer text;
    if (scientificText(magnitude, text) < 19) throw RuntimeFailure("Overflow");
    d.digits[0] = text[0];
    std::memcpy(d.digits + 1, text.data() + 2, 15);
    d.n = significant;
    d.point = std::atoi(text.data() + 18) + 1;  // atoi reads the sign after the 'e'
    dropTrailingZeros(d);
    return d;
}

Digits decimalDigits(double magnitude) {
    constexpr double integerLimit = 9007199254740992.0;  // 2^53
    if (magnitude >= 1 && magnitude < integerLimit) return integerRangeDigits(magnitude);
    return decimalDigitsByText(magnitude);
}

}  // namespace klok
