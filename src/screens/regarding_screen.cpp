#include "screens/regarding_screen.h"

namespace klok {

void RegardingScreen::show(Program&) {}

}  // namespace klok
