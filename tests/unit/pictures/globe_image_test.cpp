// The built-in globe table: its block layout, read byte by byte as the page reads it, and
// the picture it holds (the disc's place, where sea, land, cloud and ice lie, colour shares).
#include "pixels/image_block.h"
#include "pictures/globe_image.h"
#include "support/test_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace klok {
namespace {

constexpr int side = 100;
constexpr int planeRowBytes = 13;

// Byte n of the table, header included: each word gives its low byte first.
std::uint8_t tableByte(std::size_t n) {
    const std::uint16_t word = globeImage[n / 2];
    return static_cast<std::uint8_t>(n % 2 == 0 ? word & 0xFF : word >> 8);
}

// Byte n of the pixel data (after the two header words).
std::uint8_t dataByte(std::size_t n) { return tableByte(4 + n); }

// Colour of pixel (x, y): bit 7 - x mod 8 of byte 52y + 13p + x div 8 of each plane p.
int pixel(int x, int y) {
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane) {
        const std::uint8_t byte = dataByte(52 * y + planeRowBytes * plane + x / 8);
        colour |= ((byte >> (7 - x % 8)) & 1) << plane;
    }
    return colour;
}

using Picture = std::array<std::array<int, side>, side>;

Picture decode() {
    Picture picture{};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) picture[y][x] = pixel(x, y);
    return picture;
}

constexpr int black = 0, blue = 1, green = 2, brown = 6, white = 15;

// Share of the pixels of colour c (or of any of the colours) in the box x0-x1, y0-y1.
double share(const Picture& p, std::initializer_list<int> colours, int x0, int y0, int x1, int y1) {
    int hits = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            for (int c : colours) hits += p[y][x] == c;
    return static_cast<double>(hits) / ((x1 - x0 + 1) * (y1 - y0 + 1));
}

TEST(GlobeImage, IsOneHundredByHundredBlockLowByteFirst) {
    ASSERT_EQ(globeImage.size(), 2602u);
    EXPECT_EQ(globeImage[0], 100);
    EXPECT_EQ(globeImage[1], 100);
    // The header read as bytes, as the page reads a block: 100 = 0x64 then 0x00.
    EXPECT_EQ(tableByte(0), 0x64);
    EXPECT_EQ(tableByte(1), 0x00);
    EXPECT_EQ(ImageBlock::bytesPerPlaneRow(side), planeRowBytes);
    EXPECT_EQ(ImageBlock::sizeFor(side, side), 2 * globeImage.size());
}

TEST(GlobeImage, BytesBeyondTheWidthAreClear) {
    // The 13th byte of each plane row holds pixels 96-99 in its top four bits only.
    for (int y = 0; y < side; ++y)
        for (int plane = 0; plane < 4; ++plane)
            EXPECT_EQ(dataByte(52 * y + planeRowBytes * plane + 12) & 0x0F, 0)
                << "row " << y << " plane " << plane;
}

TEST(GlobeImage, DiscFillsRowsFiveToNinetyFiveAndColumnsFourToNinetyFour) {
    const Picture p = decode();
    int top = side, bottom = -1, left = side, right = -1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (p[y][x] != black) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_EQ(top, 5);
    EXPECT_EQ(bottom, 95);
    EXPECT_EQ(left, 4);
    EXPECT_EQ(right, 94);
    // A solid round disc 91 pixels across about pixel (49, 50); black everywhere else.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool inside = (x - 49) * (x - 49) + (y - 50) * (y - 50) <= 45.5 * 45.5;
            EXPECT_EQ(p[y][x] != black, inside) << "pixel " << x << "," << y;
        }
}

TEST(GlobeImage, ColourSharesAreThoseOfTheEarthFromSpace) {
    const Picture p = decode();
    struct Expected {
        int colour;
        double low, high;
    };
    for (const Expected& e :
         {Expected{black, 0.33, 0.42}, Expected{blue, 0.20, 0.30}, Expected{brown, 0.08, 0.15},
          Expected{green, 0.05, 0.11}, Expected{white, 0.04, 0.09}}) {
        const double s = share(p, {e.colour}, 0, 0, side - 1, side - 1);
        EXPECT_GE(s, e.low) << "colour " << e.colour;
        EXPECT_LE(s, e.high) << "colour " << e.colour;
    }
    // Texture: single pixels of the other colours, each of them present.
    double others = 1.0;
    for (int c : {black, blue, brown, green, white}) others -= share(p, {c}, 0, 0, 99, 99);
    EXPECT_GT(others, 0.06);
    EXPECT_LT(others, 0.16);
    for (int c : {3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14})
        EXPECT_GT(share(p, {c}, 0, 0, 99, 99), 0.0) << "colour " << c;
}

TEST(GlobeImage, AtlanticLeftAfricaRightSouthAmericaAtTheLeftRim) {
    const Picture p = decode();
    // Left of centre, the middle band of the disc is mostly sea.
    EXPECT_GT(share(p, {blue}, 15, 45, 45, 70), 0.5);
    // Right of centre: Africa and Arabia, desert in the north, green further south.
    EXPECT_GT(share(p, {brown}, 35, 25, 80, 38), 0.5);
    EXPECT_GT(share(p, {green}, 55, 50, 75, 70), 0.5);
    EXPECT_GT(share(p, {brown, green}, 50, 20, 94, 80), 2 * share(p, {brown, green}, 4, 20, 48, 80));
    // The bulge of South America: brown against the left rim, below the equator's line.
    EXPECT_GT(share(p, {brown}, 4, 45, 14, 70), 0.3);
    // Cloud and polar ice along the bottom.
    EXPECT_GT(share(p, {white}, 25, 85, 75, 95), 0.3);
}

}  // namespace
}  // namespace klok

namespace klok {
namespace {

TEST(GlobeImage, PutAndCaptureGiveTheTableBackButTheIgnoredBits) {
    testing::TestRig rig;
    ImageBlock globe = ImageBlock::fromWords(globeImage.data(), globeImage.size());
    ASSERT_EQ(globe.bytes.size(), 5204u);
    rig.screen().put(0, 0, globe, PutAction::copy);
    ImageBlock captured = rig.screen().capture(0, 0, 99, 99);
    ASSERT_EQ(captured.bytes.size(), globe.bytes.size());
    ImageBlock expected = globe;
    for (int row = 0; row < 100; ++row)
        for (int plane = 0; plane < 4; ++plane) expected.bytes[4 + row * 52 + plane * 13 + 12] &= 0xF0;
    EXPECT_EQ(captured.bytes, expected.bytes);
    // moved one pixel right and down on black, the copy leaves no trace of the old place
    rig.screen().put(1, 1, globe, PutAction::copy);
    for (int x = 0; x < 101; ++x) EXPECT_EQ(rig.page().pixel(x, 0), 0);
    EXPECT_EQ(rig.screen().capture(1, 1, 100, 100).bytes, expected.bytes);
}

}  // namespace
}  // namespace klok
