// The background page: the sources, the growth rates of the projections and the debt as a line of homes.
#pragma once

#include "core/program.h"

namespace klok {

struct BackgroundScreen {
    static void show(Program& program);
};

}  // namespace klok
