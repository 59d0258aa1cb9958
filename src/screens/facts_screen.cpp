#include "screens/facts_screen.h"

namespace klok {

void FactsScreen::show(Program&) {}

}  // namespace klok
