// Code page 437, the character set of the page's text, in both directions: each byte's Unicode
// character for the read-back and the terminal, and the byte of a typed character for the key
// readers. UTF-8 is read and written here too, once for every host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace klok {

// The character byte `character` shows (byte 0 shows as a blank; 1-31 and 127 are pictures).
char32_t unicodeOf(std::uint8_t character);
// The byte a typed character gives: printable ASCII and bytes 128-255; nothing for a character
// the code page lacks and for the control bytes, which a keyboard never types as characters.
std::optional<std::uint8_t> codePage437ByteOf(char32_t character);

void appendUtf8(std::string& out, char32_t code);

// The first character of UTF-8 text: a character and its length in bytes; `incomplete` when the
// text ends inside a sequence that may still be completed; `invalid` (length 1) for a byte that
// cannot start one, a broken sequence, an overlong form or a code past U+10FFFF.
struct Utf8Character {
    enum class Kind { character, incomplete, invalid };
    Kind kind = Kind::invalid;
    char32_t code = 0;
    std::size_t length = 1;
};
Utf8Character firstUtf8Character(std::string_view text);

// Typed UTF-8 text as code page 437 bytes; characters the code page lacks and broken sequences
// give nothing.
std::string codePage437FromUtf8(std::string_view text);

}  // namespace klok
