#include "screens/menu_screen.h"

namespace klok {

void MenuScreen::show(Program&) {}

}  // namespace klok
