// A byte of one-bit pixels (the leftmost in the high bit, as the font's rows and an image
// block's planes hold them) as eight bytes of 0 or 1 in a word, the leftmost pixel first in
// memory: times a colour, or shifted by a plane's number, eight pixels at once.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace klok {

inline const std::array<std::uint64_t, 256>& bitSpread() {
    static const std::array<std::uint64_t, 256> table = [] {
        std::array<std::uint64_t, 256> spread{};
        for (int bits = 0; bits < 256; ++bits) {
            std::uint8_t pixels[8];
            for (int dx = 0; dx < 8; ++dx) pixels[dx] = (bits & (0x80 >> dx)) ? 1 : 0;
            std::memcpy(&spread[static_cast<std::size_t>(bits)], pixels, 8);
        }
        return spread;
    }();
    return table;
}

}  // namespace klok
