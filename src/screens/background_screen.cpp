#include "screens/background_screen.h"

namespace klok {

void BackgroundScreen::show(Program&) {}

}  // namespace klok
