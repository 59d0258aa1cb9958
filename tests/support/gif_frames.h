// Reading back a recording: each GIF frame laid over the page the frames before it left, as a
// viewer shows it (the recorder writes only the changed rectangle of a frame).
#pragma once

#include <gif_lib.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "pixels/page.h"

namespace klok {

using GifCanvas = std::array<std::uint8_t, Page::width * Page::height>;

inline void layFrame(GifCanvas& canvas, const SavedImage& image) {
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x)
            canvas[static_cast<std::size_t>((d.Top + y) * Page::width + d.Left + x)] =
                image.RasterBits[y * d.Width + x];
}

}  // namespace klok
