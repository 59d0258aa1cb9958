// The regarding notice in the lower part of the main screen.
#pragma once

#include "core/program.h"

namespace klok {

struct RegardingScreen {
    static void show(Program& program);
};

}  // namespace klok
