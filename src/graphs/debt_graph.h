// The debt bar graph in the lower-left panel: the debt from 1980 with the conservative and worst-case projections.
// It repaints its panel and returns at once, leaving the text colour at 14.
#pragma once

#include "pixels/screen.h"
#include "graphs/graph_table.h"
#include "pictures/number_labels.h"

namespace klok {

struct DebtGraph {
    static void draw(Screen& screen, const NumberLabelImages& numberLabels);
    // The figures of the bars it draws, a fiscal year a row.
    static GraphTable table();
};

}  // namespace klok
