/*
 * Writes a double in scientific form with 15 decimals, 1.5 as "1.500000000000000e+00", using
 * to_chars where the library has it and snprintf elsewhere; a failed conversion gives an empty
 * string.
 */
#include "display/scientific_text.h"

#include <charconv>
#include <cstdio>

namespace klok {

std::string scientificTextByPrintf(double magnitude) {
    char text[40];
    int length = std::snprintf(text, sizeof text, "%.15e", magnitude);
    if (length < 0 || length >= static_cast<int>(sizeof text)) return {};
    return std::string(text, static_cast<std::size_t>(length));
}

std::string scientificText(double magnitude) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char text[40];
    auto result = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 15);
    if (result.ec != std::errc()) return {};
    // to_chars writes no terminating null, so the end comes from result.ptr.
    return std::string(text, result.ptr);
#else
    return scientificTextByPrintf(magnitude);
#endif
}

}  // namespace klok
