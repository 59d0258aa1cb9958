#include "pictures/car_sprites.h"

namespace klok {

namespace {

constexpr int tyre = Color::darkGrey;
constexpr int doorEdge = Color::lightGreen;
constexpr int coupeHubCap = Color::white;

// The body: a long flat ellipse, filled.
void drawBody(Screen& screen, int body) {
    screen.drawArc(34, 15, 34, body, {.aspect = 0.18});
    screen.floodFill(28, 18, body, body);
}

// A tyre: a circle filled up to its own outline, over whatever of the body lies inside it.
void drawWheel(Screen& screen, int cx, int cy, int fillX, int fillY) {
    screen.drawArc(cx, cy, 5, tyre);
    screen.floodFill(fillX, fillY, tyre, tyre);
}

void drawHubCap(Screen& screen, int cx, int cy, double radius, int fill, int ring) {
    screen.drawArc(cx, cy, radius, ring);
    screen.floodFill(cx, cy, fill, ring);
}

}  // namespace

void CarSprites::drawCoupe(Screen& screen, int body) {
    screen.clear();
    drawBody(screen, body);
    screen.fillBox(22, 9, 63, 11, Color::black);  // window band
    screen.fillBox(69, 11, 64, 14, body);         // bonnet
    screen.fillBox(68, 16, 72, 19, tyre);         // bumper
    // roof outline, each stretch going on from the end of the last
    screen.drawLine(14, 11, 34, 5, body);
    screen.lineTo(56, 5, body);
    screen.lineTo(66, 13, body);
    screen.drawLine(35, 4, 53, 4, body);  // roof top
    // door pillar, two pixels thick
    screen.drawLine(32, 5, 20, 21, body);
    screen.drawLine(33, 5, 21, 21, body);
    // windscreen pillar
    screen.drawLine(54, 5, 45, 20, body);
    screen.drawLine(54, 4, 46, 20, body);
    screen.drawLine(56, 5, 47, 20, body);
    screen.drawLine(57, 6, 48, 20, body);
    // door edges
    screen.drawLine(27, 13, 25, 20, doorEdge);
    screen.drawLine(51, 13, 49, 20, doorEdge);
    // side trim, rear lamp, door handle
    screen.drawLine(19, 17, 52, 17, tyre);
    screen.drawLine(3, 17, 5, 17, tyre);
    screen.drawLine(47, 13, 49, 13, tyre);
    drawWheel(screen, 12, 19, 10, 21);
    drawWheel(screen, 59, 19, 57, 21);
    drawHubCap(screen, 12, 19, 2, coupeHubCap, coupeHubCap);
    drawHubCap(screen, 59, 19, 2, coupeHubCap, coupeHubCap);
}

void CarSprites::drawWagon(Screen& screen, int body, int hubCapFill, int hubCapRing) {
    screen.clear();
    drawBody(screen, body);
    // The cabin. Its fill starts on a pixel the body fill has already painted in the border
    // colour, so it paints nothing: the cabin stays an outline over black, the glass.
    screen.drawArc(41, 11, 27, body, {.aspect = 0.26});
    screen.floodFill(42, 11, body, body);
    screen.fillBox(22, 9, 63, 11, Color::black);  // window band
    // three pillars
    screen.drawLine(28, 5, 16, 21, body);
    screen.drawLine(41, 5, 29, 21, body);
    screen.drawLine(54, 5, 42, 21, body);
    // windscreen pillar
    screen.drawLine(55, 5, 43, 20, body);
    screen.drawLine(56, 6, 44, 19, body);
    screen.drawLine(57, 6, 45, 19, body);
    // door edges
    screen.drawLine(23, 13, 21, 20, doorEdge);
    screen.drawLine(37, 13, 35, 20, doorEdge);
    screen.drawLine(51, 13, 49, 20, doorEdge);
    // rear lamp, side trim, two door handles
    screen.drawLine(3, 17, 5, 17, tyre);
    screen.drawLine(19, 17, 52, 17, tyre);
    screen.drawLine(47, 13, 49, 13, tyre);
    screen.drawLine(32, 13, 34, 13, tyre);
    drawWheel(screen, 12, 19, 10, 21);
    drawWheel(screen, 59, 19, 57, 21);
    drawHubCap(screen, 12, 19, 3, hubCapFill, hubCapRing);
    drawHubCap(screen, 59, 19, 3, hubCapFill, hubCapRing);
}

void CarSprites::build(Screen& screen, CarSpriteImages& sprites) {
    // Every sprite takes the whole rectangle, black background included.
    auto captureInto = [&](int sprite) { sprites[sprite - 1] = screen.capture(0, 3, 72, 25); };
    drawCoupe(screen, Color::cyan);
    captureInto(1);
    drawCoupe(screen, Color::brown);
    captureInto(2);
    drawCoupe(screen, Color::lightGrey);
    captureInto(3);
    drawCoupe(screen, Color::red);
    captureInto(6);
    drawWagon(screen, Color::lightGrey, Color::lightGrey, Color::lightGrey);
    captureInto(4);
    drawWagon(screen, Color::brown, Color::brown, Color::green);
    captureInto(5);
    screen.clear();
}

}  // namespace klok
