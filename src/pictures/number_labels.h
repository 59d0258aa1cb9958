// The axis numbers of the two graphs as small captured pictures (1-9, 10, 20, ..., 100), made
// once at start-up so the graphs can put them at any pixel with PutAction::or_.
#pragma once

#include "core/program.h"

namespace klok {

struct NumberLabels {
    // Makes the 19 images; the page is blank afterwards.
    static void build(Program& program);
    // The image of n (1-10, 20, 30, ..., 100); any other n is a RuntimeFailure.
    static const ImageBlock& image(const Program& program, int n);
};

}  // namespace klok
