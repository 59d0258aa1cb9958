// The debt as a percentage of GDP in the lower-left panel.
// It repaints its panel and returns at once, leaving the text colour at 14.
#pragma once

#include "pixels/screen.h"
#include "graphs/graph_table.h"
#include "pictures/number_labels.h"

namespace klok {

struct GdpGraph {
    static void draw(Screen& screen, const NumberLabelImages& numberLabels);
    // The figures of the bars it draws, a fiscal year a row.
    static GraphTable table();
};

}  // namespace klok
