// The homes-equivalents presentation: the debt as homes, a starfield, the earth gliding into
// place, a house on its lawn and the line of homes winding around the earth.
#pragma once

#include "core/program.h"

namespace klok {

struct HomesScreen {
    static void show(Program& program);
    static void drawSkyAndGlobe(Program& program);
    static void drawHouse(Program& program);
};

}  // namespace klok
