// The autos animation of the main screen: one random car put into the picture panel's grid
// every ninth tick, with the count, the dollars added, and after each full grid the rates.
#pragma once

#include <cstdint>
#include <string>

#include "model/debt_model.h"
#include "values/random.h"
#include "machine/services.h"
#include "pictures/car_sprites.h"

namespace klok {

// The car animation's state; the main screen resets its first four fields at every start.
struct CarGrid {
    float carX = 263;
    std::int16_t carY = 68;
    std::int16_t carCount = 0;
    float panelStart = 0;
    std::int16_t carKind = 1;
    std::int16_t fullPanels = 0;  // counts across restarts
    float panelSeconds = 0;
};

struct CarAnimation {
    // Called by the tick when runningDebt has passed nextCarDebt. Every third full grid
    // replaces the tick's key with "T"; `startDebt` is runningDebt when the main screen last
    // started.
    static void step(Services& io, Random& random, const CarSpriteImages& sprites, DebtModel& model,
                     CarGrid& cars, std::string& pendingKey, double startDebt);
    // The rate line's cars per hour for the grid last completed (raises RuntimeFailure for a
    // grid of no measurable length).
    static float carsPerHour(const CarGrid& cars);
};

}  // namespace klok
