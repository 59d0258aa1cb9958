// The menu box over the main screen: it waits for one key and leaves it in pendingKey.
#pragma once

#include "core/program.h"

namespace klok {

struct MenuScreen {
    static void show(Program& program);
};

}  // namespace klok
