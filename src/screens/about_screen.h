// The about page: what the program does and the live automobile value; B leads on to the background page.
#pragma once

#include "model/debt_model.h"
#include "model/home_figures.h"
#include "machine/services.h"

namespace klok {

struct AboutScreen {
    // `homes` is worked out afresh when B leads on to the background page.
    static Task<> show(Services& io, const DebtModel& model, HomeFigures& homes);
};

}  // namespace klok
