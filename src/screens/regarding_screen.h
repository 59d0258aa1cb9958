// The regarding notice in the lower part of the main screen.
#pragma once

#include "machine/services.h"

namespace klok {

struct RegardingScreen {
    static Task<> show(Services& io);
};

}  // namespace klok
