#include "pixels/image_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace klok {
namespace {

// A row read at once, from any first to any last pixel (whole groups of eight, ends cut inside
// a group, a single pixel, widths that end in a part of a byte), gives each pixel's colour.
TEST(ImageBlock, RowsReadAtOnceGiveEachPixelsColour) {
    std::mt19937 random(1994);
    for (int width : {1, 5, 8, 9, 16, 23, 40, 67}) {
        ImageBlock block = ImageBlock::blank(width, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) block.setPixel(x, y, static_cast<std::uint8_t>(random() % 16));
        for (int y = 0; y < 3; ++y)
            for (int first = 0; first <= width; ++first)
                for (int last = first; last <= width; ++last) {
                    std::vector<std::uint8_t> row(static_cast<std::size_t>(last - first) + 8, 0xEE);
                    block.rowPixels(y, first, last, row.data());
                    for (int x = first; x < last; ++x)
                        ASSERT_EQ(row[static_cast<std::size_t>(x - first)], block.pixel(x, y))
                            << "width " << width << " row " << y << " pixels " << first << ".." << last;
                    for (std::size_t i = static_cast<std::size_t>(last - first); i < row.size(); ++i)
                        ASSERT_EQ(row[i], 0xEE) << "written past the last pixel";
                }
    }
}

}  // namespace
}  // namespace klok
