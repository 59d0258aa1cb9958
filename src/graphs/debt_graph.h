// The debt bar graph in the lower-left panel: the debt from 1980 with the conservative and worst-case projections.
// It repaints its panel and returns at once, leaving the text colour at 14.
#pragma once

#include "core/program.h"

namespace klok {

struct DebtGraph {
    static void draw(Program& program);
};

}  // namespace klok
