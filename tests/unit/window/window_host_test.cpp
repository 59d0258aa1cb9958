// The window host's own logic: where the page lies in a window, drawing only what changed,
// the keys it hands over, and refusing SDL's stand-in drivers as no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "machine/keyboard.h"
#include "pixels/page.h"
#include "window/window_frame.h"
#include "window/window_host.h"
#include "window/window_keys.h"
#include "window/window_session_bus.h"

namespace klok {
namespace {

constexpr int W = 640;
constexpr int H = 480;

TEST(WindowPlacement, StartsAtTheLargestWholeScaleThatFits) {
    struct Case {
        int width, height, scale;
    };
    for (Case c : std::vector<Case>{{1920, 1080, 2},
                                    {1920, 1040, 2},
                                    {1280, 960, 2},
                                    {1279, 960, 1},
                                    {2560, 1440, 3},
                                    {3840, 2160, 4},
                                    {1366, 728, 1},
                                    {640, 480, 1},
                                    {600, 400, 1},
                                    {0, 0, 1}}) {
        EXPECT_EQ(initialScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
    }
}

TEST(WindowPlacement, KeepsTheShapeByWholeFactorsThenShrinksBelowThePage) {
    struct Case {
        int width, height;
        WindowRect page;
    };
    for (Case c :
         std::vector<Case>{{1280, 960, {0, 0, 1280, 960}},
                           {1920, 1080, {320, 60, 1280, 960}},  // full screen on a 1080p display
                           {1000, 700, {180, 110, 640, 480}},   // between factors: the smaller, letterboxed
                           {1400, 500, {380, 10, 640, 480}},    // pillarboxed
                           {1921, 1441, {0, 0, 1920, 1440}},
                           {400, 400, {0, 50, 400, 300}},   // smaller than the page: 4:3, letterboxed
                           {600, 300, {100, 0, 400, 300}},  // pillarboxed
                           {600, 400, {33, 0, 533, 400}},   // a 600x400 screen: the window that opens there
                           {639, 479, {0, 0, 638, 479}},
                           {0, 0, {0, 0, 1, 1}}}) {
        EXPECT_EQ(placePage(c.width, c.height), c.page) << c.width << "x" << c.height;
    }
}

TEST(WindowPlacement, OpensAtTheScaleAskedForOnlyWhenItFits) {
    struct Case {
        int width, height, scale;
        WindowRect window;
    };
    for (Case c : std::vector<Case>{{1920, 1080, 1, {640, 300, 640, 480}},
                                    {1920, 1080, 2, {320, 60, 1280, 960}},
                                    {1920, 1080, 3, {320, 60, 1280, 960}},   // 1440 rows do not fit: 2
                                    {1920, 1440, 3, {0, 0, 1920, 1440}},     // exactly
                                    {1919, 1440, 3, {319, 240, 1280, 960}},  // one column short
                                    {3840, 2160, 3, {960, 360, 1920, 1440}},
                                    {1024, 768, 16, {192, 144, 640, 480}},
                                    {600, 400, 1, {33, 0, 533, 400}},  // below the page: shrunk as by default
                                    {1920, 1080, 0, {320, 60, 1280, 960}}}) {
        EXPECT_EQ(openingWindow(c.width, c.height, c.scale), c.window)
            << c.width << "x" << c.height << " scale " << c.scale;
    }
}

// A page with a pattern that has no symmetry, so a shifted or flipped sample shows.
std::vector<std::uint8_t> patternPage(unsigned seed) {
    std::vector<std::uint8_t> page(W * H);
    unsigned state = seed;
    for (auto& pixel : page) {
        state = state * 1103515245u + 12345u;
        pixel = static_cast<std::uint8_t>((state >> 16) & 15);
    }
    return page;
}

std::array<std::uint32_t, 16> testColors() {
    std::array<std::uint32_t, 16> colors{};
    for (std::uint32_t i = 0; i < 16; ++i) colors[i] = 0xFF000000u | (i * 0x111111u);
    return colors;
}

struct Frame {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Frame(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, sentinel) {}
    static constexpr std::uint32_t sentinel = 0x12345678u;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The grey a shrunk page's window pixel must show (the test colours are greys): the average of
// the page pixels it covers, each weighted by the part of it covered, worked out in doubles.
double areaAverage(const std::vector<std::uint8_t>& page, const WindowRect& place, int x, int y) {
    double left = static_cast<double>(x) * W / place.width,
           right = static_cast<double>(x + 1) * W / place.width;
    double top = static_cast<double>(y) * H / place.height,
           bottom = static_cast<double>(y + 1) * H / place.height;
    double sum = 0;
    for (int sy = static_cast<int>(top); sy < H && sy < bottom; ++sy) {
        double height = std::min<double>(sy + 1, bottom) - std::max<double>(sy, top);
        for (int sx = static_cast<int>(left); sx < W && sx < right; ++sx) {
            double width = std::min<double>(sx + 1, right) - std::max<double>(sx, left);
            sum += width * height * page[sy * W + sx] * 0x11;
        }
    }
    return sum / ((right - left) * (bottom - top));
}

TEST(WindowDrawing, WholeScalesRepeatPixelsShrinkingAveragesThemAndNothingOutsideThePageIsWritten) {
    auto page = patternPage(1);
    auto colors = testColors();
    for (auto [width, height] : std::vector<std::pair<int, int>>{{640, 480},
                                                                 {1920, 1080},
                                                                 {1000, 1000},
                                                                 {533, 400},
                                                                 {480, 360},
                                                                 {400, 300},
                                                                 {320, 240},
                                                                 {213, 500}}) {
        Frame frame(width, height);
        WindowRect place = placePage(width, height);
        bool shrunk = place.width < W;
        drawPageArea(page.data(), {0, 0, W - 1, H - 1}, place, frame.pixels.data(), width, colors);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                bool inside =
                    x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height;
                std::uint32_t shown = frame.at(x, y);
                if (!inside) {
                    ASSERT_EQ(shown, Frame::sentinel) << width << "x" << height << " at " << x << "," << y;
                } else if (!shrunk) {
                    int sx = (x - place.x) * W / place.width;
                    int sy = (y - place.y) * H / place.height;
                    ASSERT_EQ(shown, colors[page[sy * W + sx]])
                        << width << "x" << height << " at " << x << "," << y;
                } else {
                    double grey = areaAverage(page, place, x - place.x, y - place.y);
                    ASSERT_EQ(shown >> 24, 0xFFu);
                    for (int k = 0; k < 3; ++k) {
                        double channel = (shown >> (8 * k)) & 0xFF;
                        ASSERT_LE(std::abs(channel - grey), 0.51)
                            << width << "x" << height << " at " << x << "," << y << " channel " << k;
                    }
                }
            }
        }
    }
}

// Shrunk, a line one pixel thick (a stroke of a digit) shows in every window row or column that
// covers it: fainter, never gone, as dropping rows and columns would leave some.
TEST(WindowDrawing, AShrunkPageLosesNoRowOrColumn) {
    auto colors = testColors();
    for (auto [width, height] : std::vector<std::pair<int, int>>{{533, 400}, {480, 360}, {320, 240}}) {
        WindowRect place = placePage(width, height);
        for (int line = 100; line < 140; ++line) {
            std::vector<std::uint8_t> page(W * H, 0);
            for (int x = 0; x < W; ++x) page[line * W + x] = 15;
            for (int y = 0; y < H; ++y) page[y * W + line] = 15;
            Frame frame(width, height);
            drawPageArea(page.data(), {0, 0, W - 1, H - 1}, place, frame.pixels.data(), width, colors);
            WindowRect row = windowArea({0, line, W - 1, line}, place);
            WindowRect column = windowArea({line, 0, line, H - 1}, place);
            ASSERT_FALSE(row.empty());
            int middle = place.x + place.width / 2;
            int lit = 0;
            for (int y = row.y; y < row.y + row.height; ++y) lit += (frame.at(middle, y) & 0xFF) > 0;
            EXPECT_EQ(lit, row.height) << width << "x" << height << " row " << line;
            int centre = place.y + place.height / 2;
            lit = 0;
            for (int x = column.x; x < column.x + column.width; ++x) lit += (frame.at(x, centre) & 0xFF) > 0;
            EXPECT_EQ(lit, column.width) << width << "x" << height << " column " << line;
        }
    }
}

TEST(WindowDrawing, RedrawingOnlyThePagesChangedAreasGivesTheWholePageDrawnAnew) {
    auto colors = testColors();
    auto before = patternPage(2);
    auto page = std::make_unique<Page>();
    for (int y = 0; y < H; ++y) page->setSpan(0, y, before.data() + y * W, W);
    page->dropChanges();
    // A counter's digits, one odd pixel, a pixel a shrunk page never shows, and the page's edges.
    auto flip = [&](int x, int y, int bits) {
        page->setPixel(x, y, static_cast<std::uint8_t>(page->pixel(x, y) ^ bits));
    };
    for (int y = 112; y < 128; ++y) {
        for (int x = 200; x < 296; ++x) page->setPixel(x, y, static_cast<std::uint8_t>((x + y) % 7));
    }
    flip(1, 333, 9);
    flip(2, 2, 4);
    flip(639, 479, 15);
    for (int x = 0; x < W; ++x) flip(x, 0, 1);
    ChangedAreas changes = page->takeChanges();
    const std::uint8_t* after = page->pixels().data();
    for (auto [width, height] :
         std::vector<std::pair<int, int>>{{1280, 960}, {1000, 700}, {400, 300}, {333, 250}, {1921, 1441}}) {
        WindowRect place = placePage(width, height);
        Frame updated(width, height);
        drawPageArea(before.data(), {0, 0, W - 1, H - 1}, place, updated.pixels.data(), width, colors);
        for (const PageRect& area : changes) {
            drawPageArea(after, area, place, updated.pixels.data(), width, colors);
        }
        Frame fresh(width, height);
        drawPageArea(after, {0, 0, W - 1, H - 1}, place, fresh.pixels.data(), width, colors);
        EXPECT_EQ(updated.pixels, fresh.pixels) << width << "x" << height;
    }
}

// Drawn by what differs from the page as the frame shows it: after rounds of changes of every
// width and place (runs across groups of 8, lone pixels, the page's right edge), the frame is the
// whole page drawn anew and the shown page is the page.
TEST(WindowDrawing, DrawingWhatDiffersFromTheShownPageGivesTheWholePageDrawnAnew) {
    auto colors = testColors();
    ColorPairs pairs = colorPairs(colors);
    auto before = patternPage(3);
    for (auto [width, height] :
         std::vector<std::pair<int, int>>{{640, 480}, {1280, 960}, {1921, 1441}, {400, 300}, {333, 250}}) {
        auto page = std::make_unique<Page>();
        for (int y = 0; y < H; ++y) page->setSpan(0, y, before.data() + y * W, W);
        page->dropChanges();
        std::vector<std::uint8_t> shown(before.begin(), before.end());
        WindowRect place = placePage(width, height);
        Frame updated(width, height);
        drawPageArea(before.data(), {0, 0, W - 1, H - 1}, place, updated.pixels.data(), width, colors);
        unsigned seed = 7;
        auto next = [&seed](int below) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 8) % static_cast<unsigned>(below));
        };
        for (int round = 0; round < 6; ++round) {
            for (int run = 0; run < 12; ++run) {
                int x = run == 0 ? W - 1 - next(20) : next(W);
                int y = next(H);
                int length = std::min(W - x, 1 + next(run % 3 == 0 ? 1 : 40));
                for (int i = 0; i < length; ++i)
                    page->setPixel(x + i, y, static_cast<std::uint8_t>(next(16)));
            }
            for (const PageRect& area : page->takeChanges()) {
                drawPageChanges(page->pixels().data(), shown.data(), area, place, updated.pixels.data(),
                                width, colors, pairs);
            }
            Frame fresh(width, height);
            drawPageArea(page->pixels().data(), {0, 0, W - 1, H - 1}, place, fresh.pixels.data(), width,
                         colors);
            ASSERT_EQ(updated.pixels, fresh.pixels) << width << "x" << height << " round " << round;
            ASSERT_TRUE(std::equal(shown.begin(), shown.end(), page->pixels().begin()));
        }
    }
}

// Of an area whose pixels are as the frame shows them but one, the lookups write only that
// pixel's group of 8 again (times the scale); byte shuffles, cheaper than finding it, write
// the whole area.
TEST(WindowDrawing, TheLookupsDrawOnlyTheGroupThatDiffersTheShufflesTheWholeArea) {
    auto colors = testColors();
    auto page = patternPage(1);
    std::vector<std::uint8_t> shown(page.begin(), page.end());
    page[100 * W + 203] ^= 5;
    PageRect area{180, 90, 260, 110};
    int areaPixels = (area.x2 - area.x1 + 1) * (area.y2 - area.y1 + 1);
    for (bool vectors : {false, true}) {
        if (vectors && !vectorDrawingAvailable()) continue;
        ColorPairs tables = colorPairs(colors);
        tables.vectors = vectors;
        for (int scale : {1, 2}) {
            std::vector<std::uint8_t> was = shown;
            int width = W * scale, height = H * scale;
            Frame frame(width, height);
            drawPageChanges(page.data(), was.data(), area, placePage(width, height), frame.pixels.data(),
                            width, colors, tables);
            int written = 0;
            for (std::uint32_t pixel : frame.pixels) written += pixel != Frame::sentinel;
            EXPECT_EQ(written, (vectors ? areaPixels : 8) * scale * scale) << scale << " " << vectors;
            EXPECT_EQ(frame.at(203 * scale, 100 * scale), colors[page[100 * W + 203]]);
            EXPECT_EQ(was, page);
        }
    }
}

// The processor's vector path (16 pixels compared and converted at once) draws exactly what the
// lookups draw: random areas of every width and place (odd widths, the right edge), some wholly
// unlike the shown page so that they are runs of exactly their width (1 to 40 pixels), at the
// whole scales, in frames of odd widths with the page off their left edge; the frames, including
// what neither may write, and the shown pages must be equal, and equal the page drawn anew.
TEST(WindowDrawing, TheVectorPathDrawsWhatTheLookupsDraw) {
    if (!vectorDrawingAvailable()) GTEST_SKIP() << "this processor has no byte shuffles";
    auto colors = testColors();
    colors[5] = 0x00FF8001u;  // a value whose bytes all differ, and one with a byte's top bit set
    colors[12] = 0x80C0E0F0u;
    ColorPairs vectors = colorPairs(colors);
    ColorPairs lookups = vectors;
    lookups.vectors = false;
    ASSERT_TRUE(vectors.vectors);
    unsigned seed = 11;
    auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(below));
    };
    for (auto [width, height] :
         std::vector<std::pair<int, int>>{{640, 480}, {643, 483}, {1280, 960}, {1283, 961}, {1921, 1441}}) {
        WindowRect place = placePage(width, height);
        std::vector<std::uint8_t> page = patternPage(4);
        std::vector<std::uint8_t> shownByVectors = page, shownByLookups = page;
        Frame byVectors(width, height), byLookups(width, height);
        drawPageArea(page.data(), {0, 0, W - 1, H - 1}, place, byVectors.pixels.data(), width, colors);
        byLookups.pixels = byVectors.pixels;
        for (int round = 0; round < 40; ++round) {
            int x1 = round % 4 == 0 ? W - 1 - next(48) : next(W);
            int x2 = std::min(W - 1, x1 + (round % 2 == 0 ? next(40) : next(200)));
            int y1 = next(H);
            int y2 = std::min(H - 1, y1 + next(20));
            PageRect area{x1, y1, x2, y2};
            for (int y = y1; y <= y2; ++y) {
                for (int x = x1; x <= x2; ++x) {
                    if (round % 3 == 0) {  // unlike what is shown everywhere: one run a row
                        shownByVectors[y * W + x] = shownByLookups[y * W + x] =
                            static_cast<std::uint8_t>(page[y * W + x] | 16);
                    } else if (next(4) == 0) {
                        page[y * W + x] = static_cast<std::uint8_t>(next(16));
                    }
                }
            }
            drawPageChanges(page.data(), shownByVectors.data(), area, place, byVectors.pixels.data(), width,
                            colors, vectors);
            drawPageChanges(page.data(), shownByLookups.data(), area, place, byLookups.pixels.data(), width,
                            colors, lookups);
            ASSERT_EQ(byVectors.pixels, byLookups.pixels) << width << "x" << height << " round " << round;
            ASSERT_EQ(shownByVectors, shownByLookups) << width << "x" << height << " round " << round;
        }
        Frame fresh(width, height);
        drawPageArea(page.data(), {0, 0, W - 1, H - 1}, place, fresh.pixels.data(), width, colors);
        EXPECT_EQ(byVectors.pixels, fresh.pixels) << width << "x" << height;
        EXPECT_EQ(shownByVectors, page) << width << "x" << height;
    }
}

TEST(WindowDrawing, AnAreaCoversExactlyTheWindowPixelsThatShowIt) {
    WindowRect doubled{320, 60, 1280, 960};
    EXPECT_EQ(windowArea({3, 5, 4, 5}, doubled), (WindowRect{326, 70, 4, 2}));
    // 5/8 of the page: window pixel d covers page pixels d * 1.6 to (d + 1) * 1.6.
    WindowRect shrunk{0, 50, 400, 300};
    EXPECT_EQ(windowArea({1, 1, 1, 1}, shrunk), (WindowRect{0, 50, 2, 2}));
    EXPECT_EQ(windowArea({2, 2, 2, 2}, shrunk), (WindowRect{1, 51, 1, 1}));
    EXPECT_EQ(windowArea({3, 0, 3, 0}, shrunk), (WindowRect{1, 50, 2, 1}));
    EXPECT_EQ(windowArea({0, 0, W - 1, H - 1}, shrunk), shrunk);
}

TEST(WindowKeys, KeysWithoutACharacterAndTheWindowsOwnKeys) {
    using Action = KeyMeaning::Action;
    struct Case {
        SDL_Keycode key;
        SDL_Scancode scancode;
        Uint16 modifiers;
        bool repeat;
        Action action;
        std::string text;
    };
    auto key = [](std::string text) { return text; };
    for (const Case& c : std::vector<Case>{
             {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, false, Action::key, key("\r")},
             {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, false, Action::key, key("\r")},
             {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, false, Action::key, key("\x1B")},
             {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, true, Action::key, key("\b")},
             {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, false, Action::key, key("\t")},
             {SDLK_UP, SDL_SCANCODE_UP, KMOD_SHIFT, false, Action::key, Keys::up},
             {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, false, Action::key, Keys::pageDown},
             {SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, false, Action::key, Keys::extended(83)},
             {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, false, Action::key, Keys::extended(59)},
             {SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, false, Action::key, Keys::extended(68)},
             {SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, false, Action::none, ""},
             // The keypad moves with Num Lock off; with it on its digits come as text.
             {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, false, Action::key, Keys::up},
             {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, false, Action::key, Keys::del},
             {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, false, Action::none, ""},
             // Keys with a character come as text.
             {SDLK_a, SDL_SCANCODE_A, KMOD_NONE, false, Action::none, ""},
             {SDLK_q, SDL_SCANCODE_Q, KMOD_NONE, false, Action::none, ""},
             // The window's own: full screen and close, never passed on.
             {SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, false, Action::toggleFullscreen, ""},
             {SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, true, Action::none, ""},
             {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, false, Action::toggleFullscreen, ""},
             {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT, true, Action::none, ""},
             {SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL, false, Action::close, ""},
             {SDLK_q, SDL_SCANCODE_A, KMOD_RCTRL, false, Action::close, ""},  // AZERTY
             {0x439, SDL_SCANCODE_Q, KMOD_LCTRL, false, Action::close, ""},   // Cyrillic
             {SDLK_a, SDL_SCANCODE_Q, KMOD_LCTRL, false, Action::none, ""},   // AZERTY A
         }) {
        KeyMeaning meaning = interpretKeyPress(c.key, c.scancode, c.modifiers, c.repeat);
        EXPECT_EQ(meaning.action, c.action) << SDL_GetScancodeName(c.scancode) << " mod " << c.modifiers;
        EXPECT_EQ(meaning.key, c.text) << SDL_GetScancodeName(c.scancode) << " mod " << c.modifiers;
    }
}

// SDL quietly falls back to drivers that show nothing; they must count as no display, so that
// the program takes the terminal instead of counting in an invisible window.
TEST(WindowSessionBus, TheUsersBusOrNoneButNeverOneStartedForTheProgram) {
    struct Case {
        const char* address;
        std::string userBus, chosen;
    };
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", "/run/user/1000/bus", ""},  // named: left as it is
        {"unix:abstract=/tmp/dbus-x", "", ""},
        {nullptr, "/run/user/1000/bus", "unix:path=/run/user/1000/bus"},
        {"", "/run/user/1000/bus", "unix:path=/run/user/1000/bus"},
        {nullptr, "", "disabled:"},  // dbus-launch would start a daemon that outlives the program
        {"", "", "disabled:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sessionBusAddressFor(c.address, c.userBus), c.chosen)
            << (c.address ? c.address : "unset") << ", " << c.userBus;
}

TEST(WindowHostOpen, RefusesSdlsStandInDrivers) {
    for (const char* driver : {"offscreen", "dummy"}) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        std::string why;
        EXPECT_FALSE(WindowHost::displayAvailable(why)) << driver;
        EXPECT_NE(why.find(driver), std::string::npos) << why;
        std::string error, notice;
        EXPECT_EQ(WindowHost::open(error, notice), nullptr) << driver;
        EXPECT_NE(error.find("no display"), std::string::npos) << error;
        EXPECT_NE(error.find(driver), std::string::npos) << error;
    }
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace klok
