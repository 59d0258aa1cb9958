// The what-if date: asks for a year, a month and a day in the what-if panel and sets the program's date.
#pragma once

#include "core/program.h"

namespace klok {

struct ChangeDateCommand {
    static void run(Program& program);
};

}  // namespace klok
