// The facts page: the debt's growth per year down to per second, and the cost of paying it off.
#pragma once

#include "model/debt_model.h"
#include "machine/services.h"

namespace klok {

struct FactsScreen {
    static Task<> show(Services& io, const DebtModel& model);
};

}  // namespace klok
