// A captured rectangle of pixels in the planar block layout: width and height as 16-bit
// words (low byte first), then each row top to bottom as planes 0-3 (colour bits 1, 2, 4, 8)
// of ceil(width/8) bytes each, the leftmost pixel in the high bit. `bytes` holds the whole
// block, header included, byte for byte.
#pragma once

#include <cstdint>
#include <vector>

namespace klok {

enum class PutAction { copy, exclusiveOr, or_, and_, invertedCopy };

struct ImageBlock {
    std::vector<std::uint8_t> bytes;

    int width() const;
    int height() const;
    static int bytesPerPlaneRow(int width) { return (width + 7) / 8; }
    static std::size_t sizeFor(int width, int height) {
        return 4 + static_cast<std::size_t>(height) * 4 * bytesPerPlaneRow(width);
    }

    // A block of the given size, every pixel colour 0.
    static ImageBlock blank(int width, int height);
    // A block from 16-bit words, each word's low byte first (the built-in tables' form).
    static ImageBlock fromWords(const std::uint16_t* words, std::size_t count);

    // Colour of pixel (x, y) of the block; 0 outside it.
    std::uint8_t pixel(int x, int y) const;
    void setPixel(int x, int y, std::uint8_t color);
    // The colours of pixels first..last-1 of row y into out[0..last-first-1]; the block must
    // hold its whole size, and 0 <= first <= last <= width, 0 <= y < height.
    void rowPixels(int y, int first, int last, std::uint8_t* out) const;
};

}  // namespace klok
