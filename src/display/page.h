// The 640x480 page of 16 colour indices that every screen draws on (through Screen) and every
// host shows. It also reads a text cell back as the character and colour it shows, by matching
// the cell's pixels against the font; tests and the terminal host rely on that.
#pragma once

#include <array>
#include <cstdint>

namespace klok {

// What a text cell shows: a glyph of the font in one colour on black, a blank (all black), or
// anything else (a picture).
struct TextCell {
    enum class Kind { blank, glyph, picture };
    Kind kind = Kind::blank;
    std::uint8_t character = ' ';  // code page 437 byte, for a glyph
    std::uint8_t color = 0;        // for a glyph
};

class Page {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;
    static constexpr int rows = 30;
    static constexpr int columns = 80;

    // Colour 0 everywhere; off-page reads give 0 and off-page writes are dropped.
    std::uint8_t pixel(int x, int y) const {
        return inside(x, y) ? pixels_[index(x, y)] : 0;
    }
    void setPixel(int x, int y, std::uint8_t color) {
        if (!inside(x, y)) return;
        pixels_[index(x, y)] = color & 15;
        ++generation_;
    }
    // Pixels x1..x2 of row y (inclusive, clipped) set to color.
    void fillSpan(int x1, int x2, int y, std::uint8_t color);
    void fill(std::uint8_t color);

    const std::uint8_t* row(int y) const { return &pixels_[index(0, y)]; }
    const std::array<std::uint8_t, width * height>& pixels() const { return pixels_; }

    // Grows with every change; a host compares it with the last value it showed.
    std::uint64_t generation() const { return generation_; }

    // The cell at row 1-30, column 1-80 read back against the font.
    TextCell cellAt(int row, int column) const;

    static bool inside(int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; }

private:
    static int index(int x, int y) { return y * width + x; }
    std::array<std::uint8_t, width * height> pixels_{};
    std::uint64_t generation_ = 0;
};

}  // namespace klok
