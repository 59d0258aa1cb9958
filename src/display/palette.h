// The 16 colours of the page: the standard VGA palette, never changed. Colour index i of the
// page shows as vgaPalette[i]; the window host and the PNG writer both take it from here.
#pragma once

#include <array>
#include <cstdint>

namespace klok {

// 0xRRGGBB for colour indices 0-15.
inline constexpr std::array<std::uint32_t, 16> vgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA,  // black, blue, green, cyan
    0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,  // red, magenta, brown, light grey
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,  // dark grey, light blue, light green, light cyan
    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,  // light red, light magenta, yellow, bright white
};

}  // namespace klok
