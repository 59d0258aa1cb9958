// The about page: what the program does and the live automobile value; B leads on to the background page.
#pragma once

#include "core/program.h"

namespace klok {

struct AboutScreen {
    static void show(Program& program);
};

}  // namespace klok
