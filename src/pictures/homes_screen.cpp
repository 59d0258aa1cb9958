/*
 * Defines three homes-screen calls whose bodies do nothing when called.
 */
#include "pictures/homes_screen.h"

namespace klok {

void HomesScreen::show(Program&) {}
void HomesScreen::drawSkyAndGlobe(Program&) {}
void HomesScreen::drawHouse(Program&) {}

}  // namespace klok
