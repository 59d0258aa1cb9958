// The debt as a percentage of GDP in the lower-left panel.
// It repaints its panel and returns at once, leaving the text colour at 14.
#pragma once

#include "core/program.h"

namespace klok {

struct GdpGraph {
    static void draw(Program& program);
};

}  // namespace klok
