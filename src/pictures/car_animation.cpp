#include "pictures/car_animation.h"

namespace klok {

void CarAnimation::step(Program&) {}

}  // namespace klok
