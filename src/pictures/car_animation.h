// The autos animation of the main screen: one random car put into the picture panel's grid
// every ninth tick, with the count, the dollars added, and after each full grid the rates.
#pragma once

#include "core/program.h"

namespace klok {

struct CarAnimation {
    // Called by the tick when runningDebt has passed nextCarDebt.
    static void step(Program& program);
};

}  // namespace klok
