// The number labels: the axis numbers of the two graphs as small captured pictures (1-9, 10,
// 20, ..., 100), made once at start-up so the graphs can put them at any pixel with
// PutAction::or_. Read back from the page, their digits are page labels (readback/page_labels.h).
#pragma once

#include <array>

#include "pixels/image_block.h"
#include "pixels/screen.h"

namespace klok {

// The 19 images: 1-9, 10, 20, ..., 100 (see NumberLabels::image).
using NumberLabelImages = std::array<ImageBlock, 19>;

struct NumberLabels {
    // Makes the 19 images; the page is blank afterwards.
    static void build(Screen& screen, NumberLabelImages& labels);
    // The image of n (1-10, 20, 30, ..., 100); any other n is a RuntimeFailure.
    static const ImageBlock& image(const NumberLabelImages& labels, int n);
};

}  // namespace klok
