// The homes-equivalents presentation: the debt as homes, a starfield, the earth gliding into
// place, a house on its lawn and the line of homes winding around the earth.
#pragma once

#include "model/debt_model.h"
#include "model/home_figures.h"
#include "pixels/image_block.h"
#include "values/random.h"
#include "pixels/screen.h"
#include "machine/services.h"

namespace klok {

struct HomesScreen {
    // The homes worked out from the debt, the picture drawn, then a wait for a key or the end.
    static Task<> show(Services& io, Random& random, const DebtModel& model, HomeFigures& homes,
                       const ImageBlock& globe);
    static Task<> drawSkyAndGlobe(Services& io, Random& random, const ImageBlock& globe);
    static void drawHouse(Screen& screen);
};

}  // namespace klok
