/*
 * Writes a double with fifteen decimals and an exponent, using to_chars or snprintf as the library
 * allows. The string overload wraps the buffer one, so a failure comes back as an empty string.
 */
#include "values/scientific_text.h"

#include <charconv>
#include <cstdio>

namespace klok {

std::string scientificTextByPrintf(double magnitude) {
    char text[40];
    int length = std::snprintf(text, sizeof text, "%.15e", magnitude);
    // snprintf returns the length the whole text needs, so a result at or above the buffer size
    // means it was cut short.
    if (length < 0 || length >= static_cast<int>(sizeof text)) return {};
    return std::string(text, static_cast<std::size_t>(length));
}

std::size_t scientificText(double magnitude, ScientificBuffer& text) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    // to_chars writes no terminator, so one byte is held back for the 0 stored below.
    auto result = std::to_chars(text.data(), text.data() + text.size() - 1, magnitude,
                                std::chars_format::scientific, 15);
    if (result.ec != std::errc()) return 0;
    *result.ptr = 0;
    return static_cast<std::size_t>(result.ptr - text.data());
#else
    int length = std::snprintf(text.data(), text.size(), "%.15e", magnitude);
    return length < 0 || length >= static_cast<int>(text.size()) ? 0 : static_cast<std::size_t>(length);
#endif
}

std::string scientificText(double magnitude) {
    ScientificBuffer text;
    std::size_t length = scientificText(magnitude, text);
    return std::string(text.data(), length);
}

}  // namespace klok
