#include "screens/about_screen.h"

namespace klok {

void AboutScreen::show(Program&) {}

}  // namespace klok
