/*
 * Packs colours 0 to 15 into four bit planes and unpacks them, singly or a stretch of a row at a
 * time. The size is kept only in the first four bytes, and row offsets follow from the width found
 * there, so the header must be right before pixels are touched. pixel() and setPixel() check
 * position and length themselves, while rowPixels() relies on its caller for both.
 */
#include "pixels/image_block.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pixels/bit_spread.h"

namespace klok {

// A block too short for its header counts as 0 wide, so pixel() gives 0 and setPixel() does
// nothing.
int ImageBlock::width() const { return bytes.size() < 4 ? 0 : bytes[0] | (bytes[1] << 8); }

int ImageBlock::height() const { return bytes.size() < 4 ? 0 : bytes[2] | (bytes[3] << 8); }

ImageBlock ImageBlock::blank(int width, int height) {
    ImageBlock block;
    // Zeroed planes already mean colour 0, leaving only the header to write; 73 by 23 pixels take
    // 4 + 23 * 4 * 10 = 924 bytes.
    block.bytes.assign(sizeFor(width, height), 0);
    block.bytes[0] = static_cast<std::uint8_t>(width & 0xFF);
    block.bytes[1] = static_cast<std::uint8_t>(width >> 8);
    block.bytes[2] = static_cast<std::uint8_t>(height & 0xFF);
    block.bytes[3] = static_cast<std::uint8_t>(height >> 8);
    return block;
}

ImageBlock ImageBlock::fromWords(const std::uint16_t* words, std::size_t count) {
    ImageBlock block;
    block.bytes.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        block.bytes.push_back(static_cast<std::uint8_t>(words[i] & 0xFF));
        block.bytes.push_back(static_cast<std::uint8_t>(words[i] >> 8));
    }
    return block;
}

std::uint8_t ImageBlock::pixel(int x, int y) const {
    int w = width(), h = height();
    if (x < 0 || y < 0 || x >= w || y >= h || bytes.size() < sizeFor(w, h)) return 0;
    int planeRow = bytesPerPlaneRow(w);
    std::size_t rowStart = 4 + static_cast<std::size_t>(y) * 4 * planeRow;
    std::uint8_t color = 0;
    for (int plane = 0; plane < 4; ++plane) {
        // For x = 10 this is byte 1 of the plane's row, tested with 0x20; bits set in planes 0 and
        // 2 give colour 5.
        std::uint8_t byte = bytes[rowStart + plane * planeRow + x / 8];
        if (byte & (0x80 >> (x % 8))) color |= static_cast<std::uint8_t>(1 << plane);
    }
    return color;
}

void ImageBlock::setPixel(int x, int y, std::uint8_t color) {
    int w = width(), h = height();
    if (x < 0 || y < 0 || x >= w || y >= h || bytes.size() < sizeFor(w, h)) return;
    int planeRow = bytesPerPlaneRow(w);
    std::size_t rowStart = 4 + static_cast<std::size_t>(y) * 4 * planeRow;
    for (int plane = 0; plane < 4; ++plane) {
        std::uint8_t& byte = bytes[rowStart + plane * planeRow + x / 8];
        std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
        // Clearing matters as much as setting, or bits of the old colour would mix into the new
        // one.
        if (color & (1 << plane)) byte |= bit;
        else byte &= static_cast<std::uint8_t>(~bit);
    }
}

void ImageBlock::rowPixels(int y, int first, int last, std::uint8_t* out) const {
    // Each plane's byte spread to bytes and shifted by the plane's number: its bit of eight pixels.
    const auto& spread = bitSpread();
    int planeRow = bytesPerPlaneRow(width());
    const std::uint8_t* planes = &bytes[4 + static_cast<std::size_t>(y) * 4 * planeRow];
    // With first = 5 and last = 18, column 0 gives three pixels, column 1 is stored whole at out +
    // 3, and column 2 gives two at out + 11.
    for (int column = first / 8; column * 8 < last; ++column) {
        std::uint64_t eight = spread[planes[column]] | spread[planes[planeRow + column]] << 1 |
                              spread[planes[2 * planeRow + column]] << 2 |
                              spread[planes[3 * planeRow + column]] << 3;
        if (column * 8 >= first && column * 8 + 8 <= last) {  // all eight inside: one store
            std::memcpy(out + (column * 8 - first), &eight, 8);
            continue;
        }
        std::uint8_t pixels[8];
        std::memcpy(pixels, &eight, 8);
        int from = std::max(column * 8, first), to = std::min(column * 8 + 8, last);
        std::memcpy(out + (from - first), pixels + (from - column * 8), static_cast<std::size_t>(to - from));
    }
}

}  // namespace klok
