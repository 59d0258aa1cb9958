// The page and the drawing primitives, pixel for pixel.
#include <gtest/gtest.h>

#include "values/runtime_failure.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::countColor;
using testing::TestRig;

TEST(Screen, BoxesAreInclusiveAndLinesKeepTheirEndPoints) {
    TestRig rig;
    Screen& s = rig.screen();
    s.fillBox(10, 20, 12, 23, 4);  // 3 x 4
    EXPECT_EQ(countColor(rig.page(), 4), 12);
    EXPECT_EQ(rig.page().pixel(12, 23), 4);
    EXPECT_EQ(rig.page().pixel(13, 23), 0);
    s.drawBox(100, 100, 104, 103, 2);  // outline of 5 x 4: 14 pixels
    EXPECT_EQ(countColor(rig.page(), 2), 14);
    EXPECT_EQ(rig.page().pixel(102, 101), 0);
    s.drawLine(200, 10, 207, 13, 9);
    EXPECT_EQ(rig.page().pixel(200, 10), 9);
    EXPECT_EQ(rig.page().pixel(207, 13), 9);
    EXPECT_EQ(countColor(rig.page(), 9), 8);  // one pixel per column of a shallow line
    // "on to" continues from the last point, in the current colour when none is given
    s.setColor(5);
    s.lineTo(207, 20);
    EXPECT_EQ(countColor(rig.page(), 5, 207, 13, 207, 20), 8);
}

TEST(Screen, OffPageCoordinatesAreClipped) {
    TestRig rig;
    Screen& s = rig.screen();
    s.fillBox(-50, -50, 3, 3, 7);
    s.drawLine(-1000, 479, 100000, 479, 7);
    s.setPixel(640, 480, 7);
    s.drawBox(630, 470, 700, 500, 7);
    EXPECT_EQ(countColor(rig.page(), 7, 0, 0, 3, 3), 16);
    EXPECT_EQ(countColor(rig.page(), 7, 0, 479, 639, 479), 640);
    EXPECT_THROW(s.fillBox(0, 0, 1, 1, 16), RuntimeFailure);
}

TEST(Screen, FloodFillStopsAtItsBorderThroughHolesAndConcaveShapes) {
    TestRig rig;
    Screen& s = rig.screen();
    // A U-shaped (concave) border with an island inside, and pixels already of the fill colour.
    s.drawBox(10, 10, 60, 60, 4);
    s.fillBox(30, 10, 40, 45, 4);  // the notch from the top
    s.drawBox(15, 50, 20, 55, 4);  // an island: its inside stays untouched
    s.setPixel(50, 20, 2);         // already of the fill colour: filled through
    s.setPixel(12, 58, 9);         // another colour: painted over
    s.floodFill(50, 50, 2, 4);
    const Page& p = rig.page();
    EXPECT_EQ(p.pixel(12, 58), 2);
    EXPECT_EQ(p.pixel(20, 20), 2);  // left arm reached round the bottom of the notch
    EXPECT_EQ(p.pixel(17, 52), 0);  // inside the island
    EXPECT_EQ(p.pixel(35, 20), 4);  // the notch is border
    EXPECT_EQ(p.pixel(5, 5), 0);    // outside
    EXPECT_EQ(p.pixel(61, 30), 0);
    // the whole region: interior minus notch minus island outline and inside
    int expected = 49 * 49 - 11 * 35 - 36;
    EXPECT_EQ(countColor(p, 2), expected);
    // a fill of the whole page from outside any border stays bounded
    s.floodFill(0, 0, 6, 4);
    EXPECT_EQ(p.pixel(639, 479), 6);
    EXPECT_EQ(p.pixel(17, 52), 0);
}

TEST(Screen, ArcsHonourCentreRadiiAspectAndAngles) {
    TestRig rig;
    Screen& s = rig.screen();
    s.drawArc(100, 100, 20, 15);
    const Page& p = rig.page();
    for (auto [x, y] : {std::pair{120, 100}, {80, 100}, {100, 80}, {100, 120}})
        EXPECT_EQ(p.pixel(x, y), 15) << x << "," << y;
    EXPECT_EQ(p.pixel(100, 100), 0);
    s.drawArc(300, 100, 40, 14, {.aspect = 0.25});  // radii 40 and 10
    EXPECT_EQ(p.pixel(340, 100), 14);
    EXPECT_EQ(p.pixel(300, 90), 14);
    EXPECT_EQ(p.pixel(300, 110), 14);
    EXPECT_EQ(countColor(p, 14, 0, 0, 639, 89), 0);
    // a ring open at the top (start above end wraps through 0): nothing near its top point
    s.drawArc(300, 300, 80, 9, {.start = 2.05, .end = 1.17, .aspect = 0.2});
    EXPECT_EQ(countColor(p, 9, 280, 280, 320, 290), 0);
    EXPECT_EQ(p.pixel(300, 316), 9);
    EXPECT_EQ(p.pixel(380, 300), 9);
    // the options lasted one call: the next arc is a full circle
    s.drawArc(500, 300, 10, 12);
    EXPECT_EQ(p.pixel(500, 290), 12);
    EXPECT_EQ(p.pixel(500, 310), 12);
}

TEST(Screen, BlockSizesFollowThePlanarLayout) {
    TestRig rig;
    EXPECT_EQ(rig.screen().capture(0, 3, 72, 25).bytes.size(), 924u);
    EXPECT_EQ(rig.screen().capture(0, 0, 99, 99).bytes.size(), 5204u);
    EXPECT_EQ(rig.screen().capture(8, 0, 16, 16).bytes.size(), 140u);
}

// A lopsided 6x5 "F" in two colours that differ in every plane bit (5 = 0101, 10 = 1010).
void drawF(Screen& s, int x, int y) {
    s.fillBox(x, y, x + 5, y, 5);
    s.fillBox(x, y, x, y + 4, 5);
    s.fillBox(x + 1, y + 2, x + 3, y + 2, 10);
}

TEST(Screen, CaptureAndPutRoundTripByteForByte) {
    TestRig rig;
    Screen& s = rig.screen();
    drawF(s, 3, 7);
    ImageBlock block = s.capture(3, 7, 8, 11);
    ASSERT_EQ(block.width(), 6);
    ASSERT_EQ(block.height(), 5);
    // header, then row 0: planes 0..3 of one byte each; row 0 is colour 5 (planes 0 and 2)
    EXPECT_EQ(block.bytes[0], 6);
    EXPECT_EQ(block.bytes[2], 5);
    EXPECT_EQ(block.bytes[4], 0xFC);
    EXPECT_EQ(block.bytes[5], 0x00);
    EXPECT_EQ(block.bytes[6], 0xFC);
    EXPECT_EQ(block.bytes[7], 0x00);
    // row 2: colour 5 at x=0, 10 at x=1..3: plane 1 and 3 hold 0x70
    EXPECT_EQ(block.bytes[4 + 2 * 4 + 0], 0x80);
    EXPECT_EQ(block.bytes[4 + 2 * 4 + 1], 0x70);
    EXPECT_EQ(block.bytes[4 + 2 * 4 + 3], 0x70);
    s.put(200, 100, block, PutAction::copy);
    EXPECT_EQ(s.capture(200, 100, 205, 104).bytes, block.bytes);
    EXPECT_EQ(rig.page().pixel(201, 102), 10);
    EXPECT_EQ(rig.page().pixel(205, 104), 0);
}

TEST(Screen, PutActionsCombineColourBits) {
    TestRig rig;
    Screen& s = rig.screen();
    drawF(s, 0, 0);
    ImageBlock block = s.capture(0, 0, 5, 4);
    s.fillBox(100, 100, 120, 120, 3);
    Page before = rig.page();
    s.put(100, 100, block, PutAction::exclusiveOr);
    EXPECT_EQ(rig.page().pixel(100, 100), 5 ^ 3);
    EXPECT_EQ(rig.page().pixel(101, 102), 10 ^ 3);
    s.put(100, 100, block, PutAction::exclusiveOr);
    EXPECT_EQ(rig.page().pixels(), before.pixels());  // exclusive-or twice restores the page
    s.put(100, 100, block, PutAction::or_);
    EXPECT_EQ(rig.page().pixel(100, 100), 7);
    EXPECT_EQ(rig.page().pixel(105, 4 + 100), 3);  // black of the block changes nothing
    s.put(110, 110, block, PutAction::and_);
    EXPECT_EQ(rig.page().pixel(110, 110), 5 & 3);
    EXPECT_EQ(rig.page().pixel(115, 114), 0);
    s.put(300, 300, block, PutAction::invertedCopy);
    EXPECT_EQ(rig.page().pixel(300, 300), 10);
    EXPECT_EQ(rig.page().pixel(305, 304), 15);
    // put clips at the page edge
    s.put(637, 477, block, PutAction::copy);
    EXPECT_EQ(rig.page().pixel(639, 477), 5);
    s.put(-3, -2, block, PutAction::copy);
    EXPECT_EQ(rig.page().pixel(0, 0), 10);  // block pixel (3, 2)
}

TEST(Screen, TheLowBitsOfARowsLastByteAreIgnoredWhenPut) {
    TestRig rig;
    ImageBlock block = ImageBlock::blank(9, 1);  // two bytes a plane row: 7 unused low bits
    for (int plane = 0; plane < 4; ++plane) block.bytes[4 + plane * 2 + 1] = 0x7F;
    rig.screen().put(0, 0, block, PutAction::copy);
    for (int x = 0; x < 20; ++x) EXPECT_EQ(rig.page().pixel(x, 0), 0) << x;
}

TEST(Screen, TextCursorPendsAfterColumn80AndNeverScrollsFromRow30) {
    TestRig rig;
    Screen& s = rig.screen();
    s.setColor(14);
    s.locate(5, 75);
    s.printLine("ABCDEF");  // ends in column 80: the line end adds no blank row
    EXPECT_EQ(s.row(), 6);
    EXPECT_EQ(s.column(), 1);
    s.locate(7, 79);
    s.print("XYZ");  // runs past column 80 onto the next row
    EXPECT_EQ(rig.row(7).substr(78), "XY");
    EXPECT_EQ(rig.row(8).substr(0, 1), "Z");
    s.locate(30, 78);
    s.print("123");
    s.printLine("45");
    EXPECT_EQ(s.row(), 30);
    EXPECT_EQ(rig.row(30).substr(0, 3), "45 ");  // wrapped onto row 30 itself
    EXPECT_EQ(rig.row(30).substr(77), "123");
    EXPECT_EQ(rig.row(29), std::string(80, ' '));
    EXPECT_EQ(rig.page().cellAt(30, 1).color, 14);
    EXPECT_THROW(s.locate(31, 1), RuntimeFailure);
    EXPECT_THROW(s.locate(1, 81), RuntimeFailure);
}

TEST(Screen, TextCellsAreOpaqueAndReadBack) {
    TestRig rig;
    Screen& s = rig.screen();
    s.fillBox(0, 0, 639, 31, 4);
    s.setColor(10);
    s.locate(1, 1);
    s.print("Hi \xFA");
    EXPECT_EQ(rig.row(1).substr(0, 5), "Hi \u00B7");
    EXPECT_EQ(rig.page().pixel(8 * 2 + 3, 8), 0);  // the blank erased the red under it
    // a solid cell, or one half filled, is a picture, not the block character it looks like
    EXPECT_EQ(rig.page().cellAt(1, 10).kind, TextCell::Kind::picture);
    s.fillBox(0, 48, 3, 63, 6);
    EXPECT_EQ(rig.page().cellAt(4, 1).kind, TextCell::Kind::picture);
    EXPECT_EQ(rig.page().cellAt(3, 1).kind, TextCell::Kind::blank);
    s.setPixel(8 * 20 + 1, 32 + 1, 3);
    s.setPixel(8 * 20 + 2, 32 + 1, 5);
    EXPECT_EQ(rig.page().cellAt(3, 21).kind, TextCell::Kind::picture);
}

// Text written again over cells it already shows changes nothing; over cells that another
// drawing touched since (a line through them, a put, a fill) it draws the glyphs again.
TEST(Screen, TextWrittenAgainRedrawsOnlyWhatAnotherDrawingTouched) {
    TestRig rig;
    Screen& s = rig.screen();
    s.setColor(14);
    s.locate(6, 8);
    s.print("$4,445,828,819,270");
    Page expected = rig.page();
    std::uint64_t before = rig.page().generation();
    s.locate(6, 8);
    s.print("$4,445,828,819,270");
    EXPECT_EQ(rig.page().generation(), before);  // the same glyphs: not a pixel written
    s.drawLine(56, 85, 150, 85, 3);              // through the middle of the digits
    s.setPixel(60, 81, 0);                       // a pixel of the "$" taken away
    s.fillBox(120, 80, 127, 95, 14);             // a cell filled in the text's own colour
    s.locate(6, 8);
    s.print("$4,445,828,819,270");
    EXPECT_TRUE(rig.page().pixels() == expected.pixels());
    // The same text in another colour is another glyph.
    s.setColor(10);
    s.locate(6, 8);
    s.print("$4,445,828,819,270");
    EXPECT_EQ(countColor(rig.page(), 14, 56, 80, 199, 95), 0);
    EXPECT_GT(countColor(rig.page(), 10, 56, 80, 199, 95), 0);
}

// A screen whose drawing is counted over a page that keeps no pixels: the cursor, colour and
// failures of a drawn one, no pixel anywhere.
TEST(Screen, ACountedScreenKeepsTheCursorAndFailuresOfADrawnOneAndDrawsNothing) {
    Page kept, none(Page::Keeping::none);
    Screen drawn(kept), counted(none, Drawing::counted);
    for (Screen* s : {&drawn, &counted}) {
        s->setColor(14);
        s->locate(29, 70);
        s->print("a line that runs past column 80 ");
        s->printUsing("$#,###,###,###,###", asDouble(4445828819270.5));
        s->printUsing("$##", asDouble(1234567));  // the overflow form, longer than its template
        s->fillBox(0, 0, 639, 479, 5);
        s->drawArc(320, 240, 100, 4);
        s->floodFill(320, 240, 2, 4);
        s->put(10, 10, ImageBlock::blank(16, 8), PutAction::exclusiveOr);
        s->lineTo(5, 5);
        EXPECT_THROW(s->setColor(16), RuntimeFailure);
        EXPECT_THROW(s->printUsing("Cars", asDouble(1)), RuntimeFailure);
        EXPECT_THROW(s->drawArc(0, 0, -1, 4), RuntimeFailure);
    }
    EXPECT_EQ(counted.row(), drawn.row());
    EXPECT_EQ(counted.column(), drawn.column());
    EXPECT_EQ(counted.color(), drawn.color());
    EXPECT_GT(counted.countedCalls(), 0);
    EXPECT_EQ(drawn.countedCalls(), 0);
    EXPECT_FALSE(none.keepsPixels());
    EXPECT_EQ(none.generation(), 0u);
    EXPECT_EQ(countColor(none, 0), Page::width * Page::height);
    EXPECT_GT(countColor(kept, 5), 0);  // the drawn one did draw
}

}  // namespace
}  // namespace klok
