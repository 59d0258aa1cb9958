// The areas the page marks as changed: every changed pixel is covered, nothing beyond the
// changed pixels' bounds is, and drawing a pixel over in its own colour marks nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pixels/font.h"
#include "pixels/page.h"
#include "pixels/screen.h"

namespace klok {
namespace {

using Pixels = std::array<std::uint8_t, Page::width * Page::height>;

struct Outcome {
    PageRect changedBounds;        // the bounding box of the pixels that changed
    std::vector<PageRect> marked;  // the areas the page marked
    int uncovered = 0;             // changed pixels outside every marked area
    int overlapping = 0;           // pairs of marked areas that overlap
    PageRect markedBounds;         // the bounding box of the marked areas
};

PageRect boundsOf(int left, int top, int right, int bottom) {
    if (right < left) return {};
    return {left, top, right, bottom};
}

bool overlap(const PageRect& a, const PageRect& b) {
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// Runs `draw` on the screen's page once its earlier marks were taken, and compares the marks
// with the pixels that changed.
Outcome marksOf(Screen& screen, const std::function<void(Screen&)>& draw) {
    Page& page = screen.page();
    page.takeChanges();
    Pixels before = page.pixels();
    draw(screen);
    Outcome out;
    for (const PageRect& area : page.takeChanges()) out.marked.push_back(area);
    int left = Page::width, top = Page::height, right = -1, bottom = -1;
    for (int y = 0; y < Page::height; ++y)
        for (int x = 0; x < Page::width; ++x) {
            if (before[y * Page::width + x] == page.pixel(x, y)) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
            bool covered = std::any_of(out.marked.begin(), out.marked.end(), [&](const PageRect& a) {
                return a.contains({x, y});
            });
            out.uncovered += !covered;
        }
    out.changedBounds = boundsOf(left, top, right, bottom);
    left = Page::width, top = Page::height, right = -1, bottom = -1;
    for (std::size_t i = 0; i < out.marked.size(); ++i) {
        const PageRect& a = out.marked[i];
        left = std::min(left, a.x1), right = std::max(right, a.x2);
        top = std::min(top, a.y1), bottom = std::max(bottom, a.y2);
        for (std::size_t j = i + 1; j < out.marked.size(); ++j) out.overlapping += overlap(a, out.marked[j]);
    }
    out.markedBounds = boundsOf(left, top, right, bottom);
    return out;
}

// A lopsided 6x5 "F" in two colours that differ in every plane bit.
void drawF(Screen& s, int x, int y) {
    s.fillBox(x, y, x + 5, y, 5);
    s.fillBox(x, y + 1, x, y + 4, 5);
    s.fillBox(x + 1, y + 2, x + 3, y + 2, 10);
}

struct DrawingCase {
    std::string name;
    std::function<void(Screen&)> before;  // drawn first, its marks taken
    std::function<void(Screen&)> draw;    // the drawing whose marks are checked
};

TEST(PageChanges, DrawingMarksExactlyTheBoundsOfWhatChanged) {
    const std::vector<DrawingCase> cases = {
        {"a glyph on a blank cell", [](Screen&) {},
         [](Screen& s) {
             s.locate(3, 5);
             s.setColor(14);
             s.print("8");
         }},
        {"a glyph over another (only the differing pixels)",
         [](Screen& s) {
             s.locate(3, 5);
             s.setColor(14);
             s.print("8");
         },
         [](Screen& s) {
             s.locate(3, 5);
             s.print("3");
         }},
        {"the counter's digits rewritten, one of them changed",
         [](Screen& s) {
             s.locate(6, 8);
             s.setColor(14);
             s.print("$4,445,823,117,302");
         },
         [](Screen& s) {
             s.locate(6, 8);
             s.print("$4,445,823,117,303");
         }},
        {"a filled box", [](Screen&) {}, [](Screen& s) { s.fillBox(10, 20, 12, 23, 4); }},
        {"a filled box partly over its own colour", [](Screen& s) { s.fillBox(10, 20, 30, 40, 4); },
         [](Screen& s) { s.fillBox(20, 30, 50, 60, 4); }},
        {"a box outline", [](Screen&) {}, [](Screen& s) { s.drawBox(100, 100, 140, 130, 2); }},
        {"a line", [](Screen&) {}, [](Screen& s) { s.drawLine(200, 10, 260, 90, 9); }},
        {"a put with exclusive or over a picture", [](Screen& s) { drawF(s, 300, 300); },
         [](Screen& s) {
             Page scratch;
             Screen other(scratch);
             drawF(other, 0, 0);
             s.put(302, 301, other.capture(0, 0, 5, 4), PutAction::exclusiveOr);
         }},
        {"a fill of the page (a clear) after drawings",
         [](Screen& s) {
             drawF(s, 30, 40);
             s.fillBox(500, 400, 520, 410, 3);
         },
         [](Screen& s) { s.clear(); }},
        {"a flood fill", [](Screen& s) { s.drawBox(50, 50, 90, 80, 7); },
         [](Screen& s) { s.floodFill(60, 60, 1, 7); }},
    };
    for (const DrawingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        Screen screen(page);
        c.before(screen);
        Outcome out = marksOf(screen, c.draw);
        ASSERT_FALSE(out.changedBounds.empty());
        EXPECT_EQ(out.uncovered, 0);
        EXPECT_EQ(out.overlapping, 0);
        EXPECT_EQ(out.markedBounds, out.changedBounds);
    }
}

TEST(PageChanges, DrawingOverInTheSameColoursMarksNothing) {
    const std::vector<DrawingCase> cases = {
        {"the same text",
         [](Screen& s) {
             s.locate(6, 8);
             s.setColor(14);
             s.print("$4,445,823,117,302");
         },
         [](Screen& s) {
             s.locate(6, 8);
             s.print("$4,445,823,117,302");
         }},
        {"blanks on blank", [](Screen&) {},
         [](Screen& s) {
             s.locate(30, 1);
             s.print("          ");
         }},
        {"the same box", [](Screen& s) { s.fillBox(24, 60, 237, 116, 9); },
         [](Screen& s) { s.fillBox(24, 60, 237, 116, 9); }},
        {"a clear of a clear page", [](Screen&) {}, [](Screen& s) { s.clear(); }},
        {"a put with or of what is there", [](Screen& s) { drawF(s, 300, 300); },
         [](Screen& s) { s.put(300, 300, s.capture(300, 300, 305, 304), PutAction::or_); }},
        {"a pixel in its colour", [](Screen& s) { s.setPixel(5, 5, 3); },
         [](Screen& s) { s.setPixel(5, 5, 3); }},
    };
    for (const DrawingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        Screen screen(page);
        c.before(screen);
        Outcome out = marksOf(screen, c.draw);
        EXPECT_TRUE(out.marked.empty());
    }
}

// Changes at most two text cells apart side by side, or one above the other, are one area (a
// host sends it in one go: the digits on either side of a counter's comma); further apart they
// stay two.
TEST(PageChanges, ChangesACellOrTwoApartAreOneArea) {
    struct Case {
        const char* name;
        PageRect second;
        bool merged;
    };
    const PageRect first{100, 100, 103, 103};
    for (const Case& c :
         std::vector<Case>{{"a gap of 10 columns to the right (a comma's cell)", {114, 100, 115, 101}, true},
                           {"a gap of 16 columns to the right", {120, 100, 121, 101}, true},
                           {"a gap of 17 columns to the right", {121, 100, 122, 101}, false},
                           {"a gap of 16 columns to the left", {82, 102, 83, 103}, true},
                           {"a gap of 16 rows below", {100, 120, 101, 121}, true},
                           {"a gap of 17 rows below", {100, 121, 101, 122}, false},
                           {"a gap of 16 rows above", {102, 82, 103, 83}, true},
                           {"the largest gaps on both axes", {120, 120, 121, 121}, true},
                           {"beside but far below", {104, 140, 105, 141}, false}}) {
        SCOPED_TRACE(c.name);
        Page page;
        Screen screen(page);
        screen.fillBox(first, 4);
        screen.fillBox(c.second, 4);
        std::vector<PageRect> areas(page.changes().begin(), page.changes().end());
        if (c.merged) {
            PageRect both{std::min(first.x1, c.second.x1), std::min(first.y1, c.second.y1),
                          std::max(first.x2, c.second.x2), std::max(first.y2, c.second.y2)};
            EXPECT_EQ(areas, std::vector<PageRect>{both});
        } else {
            EXPECT_EQ(areas.size(), 2u);
        }
    }
}

TEST(PageChanges, SeparateChangesStaySeparateUpToTheCapacityAndAreTakenOnce) {
    Page page;
    Screen screen(page);
    screen.fillBox(0, 0, 1, 1, 4);
    screen.fillBox(100, 100, 101, 101, 4);
    std::vector<PageRect> two(page.changes().begin(), page.changes().end());
    ASSERT_EQ(two.size(), 2u);
    EXPECT_TRUE(std::find(two.begin(), two.end(), PageRect{0, 0, 1, 1}) != two.end());
    EXPECT_TRUE(std::find(two.begin(), two.end(), PageRect{100, 100, 101, 101}) != two.end());
    EXPECT_EQ(page.takeChanges().size(), 2);
    EXPECT_TRUE(page.changes().empty());

    // Far more scattered changes than areas: merged, every one still covered.
    Outcome out = marksOf(screen, [](Screen& s) {
        for (int i = 0; i < 60; ++i) s.setPixel((i * 97) % Page::width, (i * 61) % Page::height, 1 + i % 15);
    });
    EXPECT_LE(out.marked.size(), static_cast<std::size_t>(ChangedAreas::capacity));
    EXPECT_EQ(out.uncovered, 0);
    EXPECT_EQ(out.overlapping, 0);
}

// Text written by runs of glyphs: the pixels of the same glyphs' rows each set with setSpan,
// cell by cell, over text of other characters and colours, over cells a pixel or a span touched
// since, over text written again, rows apart and side by side; areas that cover every changed
// pixel without overlapping, and the very areas the page marked for the same drawings before
// its glyph runs skipped the rows they know to stay (their fingerprint, taken then).
TEST(PageChanges, GlyphRunsGiveThePixelsOfTheirRowsSetOneByOneAndTheAreasAsBefore) {
    const std::string characters = "0123456789,$ .-%8";
    std::mt19937 random(1994);
    Page byRuns, byRows;
    auto bySpans = [&](int row, int column, const std::string& text, std::uint8_t color) {
        for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) <= Page::columns; ++i) {
            const Glyph& glyph = Font::glyphs()[static_cast<std::uint8_t>(text[i])];
            for (int dy = 0; dy < 16; ++dy) {
                std::uint8_t pixels[8];
                for (int dx = 0; dx < 8; ++dx) pixels[dx] = glyph[dy] & (0x80 >> dx) ? color : 0;
                byRows.setSpan((column - 1 + static_cast<int>(i)) * 8, (row - 1) * 16 + dy, pixels, 8);
            }
        }
    };
    std::uint64_t fingerprint = 0xcbf29ce484222325ull;  // FNV-1a over every area's corners
    for (int round = 0; round < 3000; ++round) {
        int row = 1 + static_cast<int>(random() % 4), column = 70 + static_cast<int>(random() % 11);
        Page before = byRuns;
        if (random() % 8 == 0) {
            int x = (column - 1) * 8 + static_cast<int>(random() % 40);
            int y = (row - 1) * 16 + static_cast<int>(random() % 16);
            int length = static_cast<int>(random() % 12);
            std::uint8_t color = static_cast<std::uint8_t>(random() % 16);
            byRuns.fillSpan(x, x + length, y, color);
            byRows.fillSpan(x, x + length, y, color);
        } else {
            std::string text(1 + random() % 12, ' ');
            for (char& c : text) c = characters[random() % characters.size()];
            std::uint8_t color = random() % 3 == 0 ? 14 : static_cast<std::uint8_t>(random() % 16);
            byRuns.drawGlyphs(row, column, reinterpret_cast<const std::uint8_t*>(text.data()),
                              static_cast<int>(text.size()), color);
            bySpans(row, column, text, color);
        }
        ASSERT_TRUE(byRuns.pixels() == byRows.pixels()) << "round " << round;
        byRows.dropChanges();
        ChangedAreas areas = byRuns.takeChanges();
        for (const PageRect& a : areas)
            for (int corner : {a.x1, a.y1, a.x2, a.y2})
                fingerprint = (fingerprint ^ static_cast<std::uint64_t>(corner)) * 0x100000001b3ull;
        for (int y = 0; y < 4 * 16; ++y)  // the cells drawn on: rows 1-4, columns 70-80
            for (int x = 69 * 8; x < Page::width; ++x) {
                if (before.pixel(x, y) == byRuns.pixel(x, y)) continue;
                int covering =
                    static_cast<int>(std::count_if(areas.begin(), areas.end(), [&](const PageRect& a) {
                        return a.contains({x, y});
                    }));
                ASSERT_EQ(covering, 1) << "round " << round << " at " << x << "," << y;
            }
    }
    EXPECT_EQ(fingerprint, 2299936271472742169ull);
}

}  // namespace
}  // namespace klok
