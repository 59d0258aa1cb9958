// The standard 16-colour VGA palette as 0xRRGGBB, indexed by colour number. It is never
// changed; hosts and the PNG writer show the page with it.
#pragma once

#include <array>
#include <cstdint>

namespace klok {

constexpr std::array<std::uint32_t, 16> vgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace klok
