// The background page: the sources, the growth rates of the projections and the debt as a line of homes.
#pragma once

#include "model/debt_model.h"
#include "model/home_figures.h"
#include "machine/services.h"

namespace klok {

struct BackgroundScreen {
    // `homes` is worked out afresh from the model's running debt.
    static Task<> show(Services& io, const DebtModel& model, HomeFigures& homes);
};

}  // namespace klok
