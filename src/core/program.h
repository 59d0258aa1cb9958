// The program's state for the whole run, in plain records: the display services, the figures
// and the model, the main loop's state, the car animation's state, the home figures shared by
// the homes and background screens, and the pictures built at start-up. Every screen gets
// this record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/debt_figures.h"
#include "core/debt_model.h"
#include "core/home_figures.h"
#include "display/image_block.h"
#include "display/services.h"

namespace klok {

// The main loop's own state.
struct MainLoop {
    std::string pendingKey;  // the key of this tick; the menu and the car animation may set it
    float nextTick = 0;      // clock seconds when the next tick may start
    double startDebt = 0;    // runningDebt when the main screen last started
};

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

struct Program {
    explicit Program(Services& services) : services(services) {}

    Services& services;
    std::string dataFile = DebtFigures::fileName;  // read at every start of the main screen
    std::string savedDate;
    DebtFigures figures;
    DebtModel model;
    MainLoop loop;
    CarGrid cars;
    HomeFigures homes;  // shared by the homes presentation and the background page

    // Built once at start-up.
    std::array<ImageBlock, 6> carSprites;     // sprite n at index n - 1
    std::array<ImageBlock, 19> numberLabels;  // 1-9, 10, 20, ..., 100: see NumberLabels::image
    ImageBlock globe;
};

}  // namespace klok
