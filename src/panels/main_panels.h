// The main screen's panels, which other screens paint into: the car panel (upper right), the
// counter frames, the what-if panel (lower right), the lower area and the graph panel (lower
// left). Screens include this, never the main screen's dispatch.
#pragma once

#include <string_view>

#include "pixels/screen.h"

namespace klok {

class Clock;
struct DebtModel;

// The main screen's run and dispatch are in program/main_screen.h; its panels are drawn here.
namespace MainPanels {

// The templates the main screen writes its figures through; --print writes them the same way.
inline constexpr std::string_view debtTemplate = "$#,###,###,###,###";  // row 6
inline constexpr std::string_view perTaxpayerTemplate = "$##,###";      // row 12
inline constexpr std::string_view perCapitaTemplate = "$##,###";        // row 25
inline constexpr std::string_view carsPerHourTemplate = "##,###";       // row 22
inline constexpr std::string_view millionPerHourTemplate = "$##";       // row 23

// Row 25, column 38: "Debt Burden per Capita = " and perCapita, in the current colour.
void printCapitaLine(Screen& screen, const DebtModel& model);
// The picture panel and the per-capita line; leaves the text colour at 14.
void drawCarPanel(Screen& screen, const DebtModel& model);
void drawCounterFrames(Screen& screen);
// The what-if panel and its "What-if? Date = " line with the clock's date, in the current colour.
void drawWhatIfPanel(Screen& screen, Clock& clock);
// Row 6, column 8: runningDebt with cents.
void printDebtWithCents(Screen& screen, const DebtModel& model);
// Blanks the lower band and the graph panel.
void clearLowerArea(Screen& screen);
void clearGraphPanel(Screen& screen);

}  // namespace MainPanels

}  // namespace klok
