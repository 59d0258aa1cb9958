// The facts page: the debt's growth per year down to per second, and the cost of paying it off.
#pragma once

#include "core/program.h"

namespace klok {

struct FactsScreen {
    static void show(Program& program);
};

}  // namespace klok
