#include "pictures/car_sprites.h"

namespace klok {

void CarSprites::drawCoupe(Screen&, int) {}
void CarSprites::drawWagon(Screen&, int, int, int) {}
void CarSprites::build(Program&) {}

}  // namespace klok
