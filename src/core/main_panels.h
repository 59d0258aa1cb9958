// The main screen's panels, which other screens paint into: the car panel (upper right), the
// counter frames, the what-if panel (lower right), the lower area and the graph panel (lower
// left). Screens include this, never the main screen's dispatch.
#pragma once

#include "core/program.h"

namespace klok {

// The panel operations belong to the main screen; its run and dispatch are in main_screen.h.
namespace MainScreen {

// Row 25, column 38: "Debt Burden per Capita = " and perCapita, in the current colour.
void printCapitaLine(Program& program);
// The picture panel and the per-capita line; leaves the text colour at 14.
void drawCarPanel(Program& program);
void drawCounterFrames(Program& program);
// The what-if panel and its "What-if? Date = " line, in the current colour.
void drawWhatIfPanel(Program& program);
// Row 6, column 8: runningDebt with cents.
void printDebtWithCents(Program& program);
// Blanks the lower band and the graph panel.
void clearLowerArea(Program& program);
void clearGraphPanel(Program& program);

}  // namespace MainScreen

}  // namespace klok
