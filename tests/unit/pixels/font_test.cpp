/*
 * Checks the glyph table and its reverse lookup, which turns sixteen row bytes back into a
 * character code. The tests feed table glyphs through the lookup, then altered ones, so both
 * directions have to agree. Others look at single pixels to pin down bit order, baseline and
 * placement in the 8x16 cell.
 */
#include "pixels/font.h"

#include <gtest/gtest.h>

namespace klok {
namespace {

const Glyph& glyphOf(int code) { return Font::glyphs()[code]; }

// Column 0 is bit 7, so x = 1 shifts by 6 and tests mask 0x40.
bool inked(const Glyph& rows, int x, int y) { return (rows[y] >> (7 - x)) & 1; }

TEST(Font, BlankCodesReadBackAsSpace) {
    for (int code : {0x00, 0x07, 0x0E, 0x20, 0xFF}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(glyphOf(code), Glyph{});
        EXPECT_EQ(Font::characterOf(glyphOf(code)), ' ');
    }
}

TEST(Font, EveryPrintableAsciiGlyphReadsBackAsItself) {
    for (int code = 0x21; code <= 0x7E; ++code) {
        SCOPED_TRACE(static_cast<char>(code));
        EXPECT_NE(glyphOf(code), Glyph{});
        EXPECT_EQ(Font::characterOf(glyphOf(code)), code);
    }
    EXPECT_NE(glyphOf('A'), glyphOf('a'));
}

TEST(Font, EveryCodeReadsBackAsACharacterWithTheSameGlyph) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto found = Font::characterOf(glyphOf(code));
        // Stops here on an empty result, since the lines below dereference it.
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(glyphOf(*found), glyphOf(code));
        const bool ascii = *found >= 0x20 && *found <= 0x7E;
        // Codes may share a glyph: the answer is then printable ASCII, or else a code no higher
        // than the one asked for. Blank 0xFF, for instance, reads back as 0x20.
        EXPECT_TRUE(ascii || *found <= code);
    }
}

// Rows 0-11 are above the baseline, 12-15 the descent; the leftmost pixel is the high bit.
TEST(Font, GlyphsSitInTheCellAsDrawn) {
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(glyphOf(0xDB)[y], 0xFF) << "full block, row " << y;
        EXPECT_EQ(glyphOf(0xDD)[y], 0xF0) << "left half block, row " << y;
        EXPECT_EQ(glyphOf(0xDE)[y], 0x0F) << "right half block, row " << y;
        EXPECT_NE(glyphOf(0xB3)[y], 0) << "vertical line, row " << y;
    }
    for (int y = 12; y < 16; ++y) EXPECT_EQ(glyphOf('E')[y], 0) << "no descent on E";
    bool descender = false;
    for (int y = 12; y < 16; ++y) descender = descender || glyphOf('g')[y] != 0;
    EXPECT_TRUE(descender) << "g goes below the baseline";
    EXPECT_TRUE(inked(glyphOf('L'), 1, 5)) << "L's stem is on the left";
    EXPECT_FALSE(inked(glyphOf('L'), 6, 5));
}

TEST(Font, BulletIsASmallMarkNearTheCentre) {
    int pixels = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Only inked pixels are counted and held to columns 2-5 and rows 5-10.
            if (!inked(glyphOf(0xFA), x, y)) continue;
            ++pixels;
            EXPECT_TRUE(x >= 2 && x <= 5 && y >= 5 && y <= 10) << "pixel at " << x << "," << y;
        }
    }
    EXPECT_GE(pixels, 1);
    EXPECT_LE(pixels, 6);
}

TEST(Font, OnePixelOffIsNeverTheOriginalCharacter) {
    for (int code = 0x20; code <= 0x7E; ++code) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                Glyph rows = glyphOf(code);
                // Exclusive or flips the pixel either way, adding ink or removing it.
                rows[y] ^= 0x80 >> x;
                const auto found = Font::characterOf(rows);
                // A flipped glyph may match nothing or another character; only its own code is
                // ruled out.
                if (found) {
                    EXPECT_NE(*found, code) << "pixel " << x << "," << y;
                }
            }
        }
    }
    Glyph noise{};
    noise[0] = 0xA5;
    noise[15] = 0x5A;
    EXPECT_EQ(Font::characterOf(noise), std::nullopt);
}

}  // namespace
}  // namespace klok
