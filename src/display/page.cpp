/*
 * Paints 4-bit colours into the page's pixel array and reads text cells back out of it. Both fills
 * raise the generation by one, however many pixels they set. Reading a cell turns its 8 by 16
 * pixels into a bit pattern, which is looked up in the font; a second ink colour ends the reading
 * early as a picture.
 */
#include "display/page.h"

#include <algorithm>

#include "display/font.h"

namespace klok {

void Page::fillSpan(int x1, int x2, int y, std::uint8_t color) {
    if (y < 0 || y >= height) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, width - 1);
    // A span wholly beside the page, such as 650 to 700, is clipped to 650 to 639 and leaves the
    // generation alone.
    if (x1 > x2) return;
    std::fill(pixels_.begin() + index(x1, y), pixels_.begin() + index(x2, y) + 1, color & 15);
    ++generation_;
}

void Page::fill(std::uint8_t color) {
    pixels_.fill(color & 15);
    ++generation_;
}

TextCell Page::cellAt(int row, int column) const {
    TextCell cell;
    if (row < 1 || row > rows || column < 1 || column > columns) return cell;
    int x0 = (column - 1) * 8, y0 = (row - 1) * 16;
    Glyph glyph{};
    std::uint8_t ink = 0;
    for (int dy = 0; dy < 16; ++dy) {
        const std::uint8_t* line = &pixels_[index(x0, y0 + dy)];
        std::uint8_t bits = 0;
        for (int dx = 0; dx < 8; ++dx) {
            std::uint8_t c = line[dx];
            if (c == 0) continue;
            if (ink != 0 && c != ink) {
                cell.kind = TextCell::Kind::picture;
                return cell;
            }
            ink = c;
            // The leftmost pixel is the high bit: ink at dx 0 and 7 gives 0x81.
            bits |= static_cast<std::uint8_t>(0x80 >> dx);
        }
        glyph[dy] = bits;
    }
    if (ink == 0) return cell;  // blank
    auto character = Font::characterOf(glyph);
    // The program never prints the shade and block characters: a cell that looks like one
    // (a solid fill, the edge of a box) is part of a picture.
    auto isBlockGraphic = [](std::uint8_t c) { return (c >= 0xB0 && c <= 0xB2) || (c >= 0xDB && c <= 0xDF); };
    if (!character || isBlockGraphic(*character)) {
        cell.kind = TextCell::Kind::picture;
        return cell;
    }
    cell.kind = TextCell::Kind::glyph;
    cell.character = *character;
    cell.color = ink;
    return cell;
}

}  // namespace klok
