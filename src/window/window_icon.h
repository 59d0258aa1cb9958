// The program's icon for the window host: the 64-pixel PNG of data/icons as RGBA bytes, row by
// row (tools/make_icons.sh writes both from the headless host's page).
#pragma once

#include <array>
#include <cstdint>

namespace klok {

constexpr int windowIconSize = 64;
extern const std::array<std::uint8_t, windowIconSize * windowIconSize * 4> windowIcon;

}  // namespace klok
