#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pixels/code_page_437.h"

using namespace klok;

namespace {

// Every byte a keyboard can type maps to its character and back, through UTF-8 as well.
TEST(CodePage437, EveryTypableByteRoundTrips) {
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        const bool typable = (byte >= 0x20 && byte < 0x7F) || byte >= 0x80;
        std::string utf8;
        appendUtf8(utf8, unicodeOf(b));
        if (typable) {
            EXPECT_EQ(codePage437ByteOf(unicodeOf(b)), b) << byte;
            EXPECT_EQ(codePage437FromUtf8(utf8), std::string(1, static_cast<char>(b))) << byte;
        } else {
            EXPECT_NE(codePage437ByteOf(unicodeOf(b)), b) << byte;  // control bytes are keys
        }
    }
}

TEST(CodePage437, FirstUtf8CharacterOfText) {
    using Kind = Utf8Character::Kind;
    struct Case {
        std::string text;
        Kind kind;
        char32_t code;
        std::size_t length;
    };
    for (const Case& c : std::vector<Case>{
             {"A", Kind::character, U'A', 1},
             {"\xC3\xA9z", Kind::character, 0xE9, 2},
             {"\xE2\x96\x92", Kind::character, 0x2592, 3},
             {"\xF0\x9F\x98\x80", Kind::character, 0x1F600, 4},
             {"\xE2\x96", Kind::incomplete, 0, 0},
             {"\xF0", Kind::incomplete, 0, 0},
             {"", Kind::incomplete, 0, 0},
             {"\xE2x\x92", Kind::invalid, 0, 1},
             {"\x80", Kind::invalid, 0, 1},
             {"\xC0\xAF", Kind::invalid, 0, 1},
             {"\xF4\x90\x80\x80", Kind::invalid, 0, 1},  // past U+10FFFF
             {"\xFF", Kind::invalid, 0, 1},
         }) {
        Utf8Character found = firstUtf8Character(c.text);
        EXPECT_EQ(found.kind, c.kind) << c.text;
        if (c.kind == Kind::character) {
            EXPECT_EQ(found.code, c.code) << c.text;
        }
        EXPECT_EQ(found.length, c.length) << c.text;
    }
}

TEST(CodePage437, TypedTextBecomesItsBytes) {
    struct Case {
        std::string utf8, bytes;
    };
    for (const Case& c : std::vector<Case>{
             {"aZ09 ~!", "aZ09 ~!"},
             {"\xC3\xA9", "\x82"},                  // é
             {"\xC3\xBC\xC3\x9F", "\x81\xE1"},      // ü ß
             {"\xC3\x84\xC3\x91", "\x8E\xA5"},      // Ä Ñ
             {"\xC2\xA3\xC2\xBD", "\x9C\xAB"},      // £ ½
             {"\xCF\x80\xE2\x96\x92", "\xE3\xB1"},  // π ▒
             {"a\xE2\x82\xAC"
              "b",
              "ab"},                    // € is not in the code page
             {"\xF0\x9F\x98\x80", ""},  // nor an emoji
             {"\t\r\x7F", ""},          // control characters are keys, not text
             {"\xC3", ""},              // cut-off sequence
             {"\xA9x", "x"},            // stray continuation byte
             {"\xC1\x81"
              "a",
              "a"},                 // overlong 'A'
             {"\xE0\x80\xA1", ""},  // overlong '!'
             {"\xED\xA0\x80", ""},  // a surrogate
             {"\xC3x", "x"},        // broken sequence: the next byte stands
         }) {
        EXPECT_EQ(codePage437FromUtf8(c.utf8), c.bytes) << c.utf8;
    }
}

}  // namespace
