// The six car pictures of the autos animation: a coupe and a wagon drawn with primitives at
// the top-left of the cleared page and captured once at start-up.
#pragma once

#include <array>

#include "pixels/image_block.h"
#include "pixels/screen.h"

namespace klok {

// The six sprites, sprite n at index n - 1.
using CarSpriteImages = std::array<ImageBlock, 6>;

struct CarSprites {
    // Clear the page and draw one car with its left end at x = 0.
    static void drawCoupe(Screen& screen, int body);
    static void drawWagon(Screen& screen, int body, int hubCapFill, int hubCapRing);
    // Draws and captures the six sprites; the page is blank afterwards.
    static void build(Screen& screen, CarSpriteImages& sprites);
};

}  // namespace klok
