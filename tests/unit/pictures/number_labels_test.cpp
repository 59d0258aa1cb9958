// The axis number pictures: their sizes, the digits they show (read back against the font),
// how they combine with what lies under them, and what building them leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "values/runtime_failure.h"
#include "pictures/number_labels.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::countColor;
using testing::TestRig;

struct LabelCase {
    int number;
    int width;
    std::size_t bytes;  // the block in the planar layout, header included
};

// 10 is as wide as 20 to 90 and 100 is 16 pixels wider: the first digit's cell, the cells
// after it up to the trailing blank, and one blank column of the next cell.
constexpr LabelCase labelCases[] = {
    {1, 9, 140},   {2, 9, 140},   {3, 9, 140},   {4, 9, 140},   {5, 9, 140},    {6, 9, 140},   {7, 9, 140},
    {8, 9, 140},   {9, 9, 140},   {10, 25, 276}, {20, 25, 276}, {30, 25, 276},  {40, 25, 276}, {50, 25, 276},
    {60, 25, 276}, {70, 25, 276}, {80, 25, 276}, {90, 25, 276}, {100, 41, 412},
};

TEST(NumberLabels, EachImageShowsJustItsDigitsInLightGreen) {
    TestRig rig;
    rig.buildPictures();
    constexpr int row = 5, column = 10;  // a cell-aligned place, so the cells can be read back
    const int x = 8 * (column - 1), y = 16 * (row - 1);
    for (const LabelCase& c : labelCases) {
        SCOPED_TRACE("label " + std::to_string(c.number));
        const ImageBlock& image = NumberLabels::image(rig.program.numberLabels, c.number);
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), 17);
        EXPECT_EQ(image.bytes.size(), c.bytes);

        rig.screen().clear();
        rig.screen().put(x, y, image, PutAction::or_);
        const std::string digits = std::to_string(c.number);
        const int cells = (c.width - 1) / 8;
        for (int i = 0; i < cells; ++i) {
            TextCell cell = rig.page().cellAt(row, column + i);
            if (i < static_cast<int>(digits.size())) {
                EXPECT_EQ(cell.kind, TextCell::Kind::glyph) << "cell " << i;
                EXPECT_EQ(cell.character, digits[i]) << "cell " << i;
                EXPECT_EQ(cell.color, 10) << "cell " << i;
            } else {
                EXPECT_EQ(cell.kind, TextCell::Kind::blank) << "cell " << i;
            }
        }
        // the last column and the 17th row are blank; nothing lies outside the digit cells
        EXPECT_EQ(countColor(rig.page(), 0, x + c.width - 1, y, x + c.width - 1, y + 16), 17);
        EXPECT_EQ(countColor(rig.page(), 0, x, y + 16, x + c.width - 1, y + 16), c.width);
        EXPECT_EQ(countColor(rig.page(), 10, 0, 0, Page::width - 1, Page::height - 1),
                  countColor(rig.page(), 10, x, y, x + 8 * static_cast<int>(digits.size()) - 1, y + 15));
    }
}

TEST(NumberLabels, OrOverAColouredAreaChangesOnlyTheDigitPixels) {
    TestRig rig;
    rig.buildPictures();
    const ImageBlock& image = NumberLabels::image(rig.program.numberLabels, 70);
    rig.screen().fillBox(100, 100, 199, 149, 5);  // 0101: the digits' 1010 makes 1111
    rig.screen().put(120, 110, image, PutAction::or_);
    int digitPixels = 0;
    for (int by = 0; by < image.height(); ++by)
        for (int bx = 0; bx < image.width(); ++bx) {
            const bool digit = image.pixel(bx, by) == 10;
            digitPixels += digit;
            ASSERT_EQ(rig.page().pixel(120 + bx, 110 + by), digit ? 15 : 5) << bx << ", " << by;
        }
    EXPECT_GT(digitPixels, 20);
    EXPECT_EQ(countColor(rig.page(), 15, 0, 0, Page::width - 1, Page::height - 1), digitPixels);
    EXPECT_EQ(countColor(rig.page(), 5, 100, 100, 199, 149), 100 * 50 - digitPixels);
}

TEST(NumberLabels, BuildingTakesTheColourInForceAndLeavesThePageBlank) {
    TestRig rig;
    rig.screen().fillBox(0, 0, 639, 479, 6);
    rig.screen().setColor(12);
    NumberLabels::build(rig.screen(), rig.program.numberLabels);
    EXPECT_EQ(rig.screen().color(), 12);
    EXPECT_EQ(countColor(rig.page(), 0, 0, 0, Page::width - 1, Page::height - 1), Page::width * Page::height);
    const ImageBlock& image = NumberLabels::image(rig.program.numberLabels, 100);
    int digitPixels = 0;
    for (int by = 0; by < image.height(); ++by)
        for (int bx = 0; bx < image.width(); ++bx) {
            const int c = image.pixel(bx, by);
            EXPECT_TRUE(c == 0 || c == 12) << bx << ", " << by;
            digitPixels += c == 12;
        }
    EXPECT_GT(digitPixels, 30);
}

TEST(NumberLabels, OnlyTheNineteenNumbersHaveAnImage) {
    TestRig rig;
    rig.buildPictures();
    for (int n : {0, -1, 11, 15, 19, 25, 99, 101, 110, 200})
        EXPECT_THROW(NumberLabels::image(rig.program.numberLabels, n), RuntimeFailure) << n;
    // each number has its own image
    EXPECT_NE(NumberLabels::image(rig.program.numberLabels, 1).bytes,
              NumberLabels::image(rig.program.numberLabels, 7).bytes);
    EXPECT_NE(NumberLabels::image(rig.program.numberLabels, 10).bytes,
              NumberLabels::image(rig.program.numberLabels, 90).bytes);
}

}  // namespace
}  // namespace klok
