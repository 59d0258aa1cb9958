// Code page 437, the character set of the page's text, mapped to Unicode for read-back
// and the terminal host.
#pragma once

#include <cstdint>
#include <string>

namespace klok {

char32_t unicodeOf(std::uint8_t character);
void appendUtf8(std::string& out, char32_t code);

}  // namespace klok
