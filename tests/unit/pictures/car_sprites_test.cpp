// The six car sprites: their shapes pixel for pixel against a golden page, their size and
// place in the captured rectangle, and the colours they show once put by exclusive-or over
// the grey interior of the picture panel.
#include <gtest/gtest.h>

#include "pictures/car_sprites.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::matchesGolden;
using testing::TestRig;

constexpr int panelGrey = 8;

// The six sprites in a row at the top on black as captured, and below them the same six put
// by exclusive-or over a band of the panel's grey, as the animation shows them.
TEST(CarSprites, TheSixSpritesAsCapturedAndOverThePanelMatchTheGoldenPage) {
    TestRig rig;
    rig.buildPictures();
    Screen& screen = rig.screen();
    screen.fillBox(0, 60, 639, 110, panelGrey);
    for (int n = 1; n <= 6; ++n) {
        const ImageBlock& sprite = rig.program.carSprites[n - 1];
        screen.put(8 + (n - 1) * 104, 20, sprite, PutAction::copy);
        screen.put(8 + (n - 1) * 104, 74, sprite, PutAction::exclusiveOr);
    }
    EXPECT_TRUE(matchesGolden(rig.page(), "car_sprites"));
}

TEST(CarSprites, EachIs73By23InThePlanarLayoutAndThePageIsBlankAfterwards) {
    TestRig rig;
    rig.screen().fillBox(0, 0, 639, 479, 5);
    rig.buildPictures();
    for (const ImageBlock& sprite : rig.program.carSprites) {
        EXPECT_EQ(sprite.width(), 73);
        EXPECT_EQ(sprite.height(), 23);
        EXPECT_EQ(sprite.bytes.size(), 924u);
    }
    for (int y = 0; y < Page::height; ++y)
        for (int x = 0; x < Page::width; ++x) ASSERT_EQ(rig.page().pixel(x, y), 0) << x << ", " << y;
}

// The capture rectangle (0, 3)-(72, 25) is tight: each car touches its left and right edge
// and reaches from row 4 to row 24, and nothing of it lies outside. Each drawing clears the
// page first, so what was there before never shows in a sprite.
TEST(CarSprites, BothShapesClearThePageAndLieWithinTheCapturedRectangle) {
    TestRig rig;
    Screen& screen = rig.screen();
    for (bool wagon : {false, true}) {
        screen.fillBox(0, 0, 639, 479, 5);
        if (wagon) CarSprites::drawWagon(screen, 6, 6, 2);
        else CarSprites::drawCoupe(screen, 6);
        int left = 999, right = -1, top = 999, bottom = -1;
        for (int y = 0; y < Page::height; ++y)
            for (int x = 0; x < Page::width; ++x)
                if (rig.page().pixel(x, y) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_EQ(left, 0) << "wagon " << wagon;
        EXPECT_EQ(right, wagon ? 68 : 72) << "wagon " << wagon;  // the coupe's bumper reaches 72
        EXPECT_EQ(top, 4) << "wagon " << wagon;
        EXPECT_EQ(bottom, 24) << "wagon " << wagon;
    }
}

// Points of the car in page coordinates of the drawing (the sprite holds them 3 rows higher).
struct Point {
    const char* what;
    int x, y;
};
constexpr Point body{"body", 28, 18};
constexpr Point windowBand{"window band", 44, 10};
constexpr Point tyre{"tyre", 8, 19};
constexpr Point hubCap{"rear hub cap", 12, 19};
constexpr Point frontHubCap{"front hub cap", 59, 19};
constexpr Point hubCapRing{"hub cap ring", 15, 19};  // radius 3: only the wagon has a ring there
constexpr Point doorEdge{"door edge", 51, 13};
constexpr Point sideTrim{"side trim", 40, 17};
constexpr Point bumper{"bumper", 70, 17};
constexpr Point background{"background", 1, 4};

struct Expected {
    int sprite;
    Point point;
    int shown;  // the colour over the panel's grey
};

TEST(CarSprites, ColoursShownOverThePanelGrey) {
    const Expected cases[] = {
        // bodies: cyan to light cyan, brown to yellow, light grey to white, red to light red
        {1, body, 11},
        {2, body, 14},
        {3, body, 15},
        {4, body, 15},
        {5, body, 14},
        {6, body, 12},
        // the black of the capture and the window band vanish into the grey; tyres and
        // trim turn black; door edges green
        {1, background, 8},
        {4, background, 8},
        {1, windowBand, 8},
        {5, windowBand, 8},
        {2, tyre, 0},
        {5, tyre, 0},
        {3, sideTrim, 0},
        {4, sideTrim, 0},
        {1, doorEdge, 2},
        {4, doorEdge, 2},
        // the coupe's white hub caps turn light grey; sprite 4's bright white; sprite 5's
        // yellow inside a light-green ring
        {1, hubCap, 7},
        {6, frontHubCap, 7},
        {1, hubCapRing, 0},
        {4, hubCap, 15},
        {4, hubCapRing, 15},
        {5, hubCap, 14},
        {5, frontHubCap, 14},
        {5, hubCapRing, 10},
        // only the coupes have a bumper; the wagon's front ends before it
        {2, bumper, 0},
        {6, bumper, 0},
        {4, bumper, 8},
        {5, bumper, 8},
    };
    TestRig rig;
    rig.buildPictures();
    Screen& screen = rig.screen();
    for (const Expected& c : cases) {
        screen.fillBox(100, 100, 200, 150, panelGrey);
        screen.put(110, 110, rig.program.carSprites[c.sprite - 1], PutAction::exclusiveOr);
        EXPECT_EQ(rig.page().pixel(110 + c.point.x, 110 + c.point.y - 3), c.shown)
            << "sprite " << c.sprite << ", " << c.point.what;
    }
}

}  // namespace
}  // namespace klok
