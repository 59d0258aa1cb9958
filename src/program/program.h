// The program's state for the whole run, in plain records: the display services, the random
// generator, the figures and the model, the main loop's state, the car animation's state, the
// home figures shared by the homes and background screens, and the pictures built at start-up.
// Only the main screen, start-up and the dispatch see this record; they hand each screen the
// parts it uses.
#pragma once

#include <string>

#include "model/debt_figures.h"
#include "model/debt_model.h"
#include "model/home_figures.h"
#include "pixels/image_block.h"
#include "values/number_template.h"
#include "values/random.h"
#include "machine/services.h"
#include "pictures/car_animation.h"
#include "pictures/car_sprites.h"
#include "pictures/number_labels.h"

namespace klok {

// The main loop's own state.
struct MainLoop {
    std::string pendingKey;  // the key of this tick; the menu and the car animation may set it
    float nextTick = 0;      // clock seconds when the next tick may start
    long nextTickDay = 0;    // the day (Clock::Reading) whose clock seconds nextTick counts
    double startDebt = 0;    // runningDebt when the main screen last started
    Number perTaxpayer;      // the per-taxpayer figure last written on row 12
};

struct Program {
    explicit Program(Services& services) : services(services) {}

    Services& services;
    Random random;
    std::string dataFile = DebtFigures::fileName;  // read at every start of the main screen
    std::string savedDate;
    DebtFigures figures;
    DebtModel model;
    MainLoop loop;
    CarGrid cars;
    HomeFigures homes;  // shared by the homes presentation and the background page

    // Built once at start-up.
    CarSpriteImages carSprites;
    NumberLabelImages numberLabels;
    ImageBlock globe;
};

}  // namespace klok
