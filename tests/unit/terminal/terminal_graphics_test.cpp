// The terminal host's images: which terminals get kitty's protocol or sixel, the replies that
// are taken out of the keys, the scale and place of the image, the sixel bytes of tiny
// pictures, and the main screen's page encoded both ways and decoded back (kitty's chunks by
// this test, sixel by ImageMagick) pixel for pixel.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "pixels/palette.h"
#include "headless/png_file.h"
#include "terminal/terminal_graphics.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::ScratchFolder;

TEST(TerminalGraphics, DetectionTable) {
    struct Case {
        GraphicsEnvironment environment;
        GraphicsChoice expected;
    };
    const GraphicsChoice characters{}, ask{GraphicsMode::characters, true}, kitty{GraphicsMode::kitty, false},
        sixel{GraphicsMode::sixel, false};
    const Case cases[] = {
        {{"xterm-kitty"}, kitty},
        {{"xterm-256color", nullptr, "1"}, kitty},  // KITTY_WINDOW_ID
        {{"xterm-ghostty"}, kitty},
        {{"xterm-256color", "ghostty"}, kitty},
        {{"xterm-kitty", nullptr, "1", "/tmp/tmux-0/default,1,0"}, characters},  // kitty, inside tmux
        {{"xterm-kitty", nullptr, nullptr, nullptr, "123.pts-0"}, characters},   // inside screen
        {{"tmux-256color"}, characters},
        {{"screen.xterm-256color"}, characters},
        {{"xterm-256color"}, ask},  // sixel only if it says so
        {{"xterm-256color", "WezTerm"}, ask},
        {{"foot"}, ask},
        {{"linux"}, characters},
        {{"dumb"}, characters},
        {{nullptr}, characters},
        {{""}, characters},
        // The setting decides, even inside tmux.
        {{"tmux-256color", nullptr, nullptr, "x", nullptr, "sixel"}, sixel},
        {{"xterm-256color", nullptr, nullptr, nullptr, nullptr, "kitty"}, kitty},
        {{"xterm-kitty", nullptr, nullptr, nullptr, nullptr, "none"}, characters},
        {{"xterm-kitty", nullptr, nullptr, nullptr, nullptr, "bogus"}, kitty},  // unknown: detected
    };
    for (const Case& c : cases) {
        GraphicsChoice got = graphicsChoiceOf(c.environment);
        EXPECT_EQ(got, c.expected) << "TERM=" << (c.environment.term ? c.environment.term : "(unset)")
                                   << " setting="
                                   << (c.environment.setting ? c.environment.setting : "(unset)");
    }
}

TEST(TerminalGraphics, RepliesAreTakenOutOfTheKeys) {
    // Keys before, between and after the replies stay, in order; an arrow is no reply.
    TerminalReplies replies;
    std::string pending = "a\x1b[6;20;10tb\x1b[A\x1b[?62;4;22cq";
    EXPECT_EQ(takeReplies(pending, replies), "ab\x1b[Aq");
    EXPECT_EQ(pending, "");
    EXPECT_TRUE(replies.attributesSeen);
    EXPECT_TRUE(replies.sixel);
    EXPECT_EQ(replies.cellWidth, 10);
    EXPECT_EQ(replies.cellHeight, 20);

    // Attribute 4 only counts after the class: a VT420 without sixel is no sixel terminal.
    TerminalReplies plain;
    pending = "\x1b[?64;1;2;6;22c";
    EXPECT_EQ(takeReplies(pending, plain), "");
    EXPECT_TRUE(plain.attributesSeen);
    EXPECT_FALSE(plain.sixel);
    pending = "\x1b[?4c";
    takeReplies(pending, plain);
    EXPECT_FALSE(plain.sixel);

    // A reply split across reads waits for its end; a lone Escape at the end waits too.
    TerminalReplies split;
    pending = "x\x1b[?62;";
    EXPECT_EQ(takeReplies(pending, split), "x");
    EXPECT_EQ(pending, "\x1b[?62;");
    pending += "4c\x1b";
    EXPECT_EQ(takeReplies(pending, split), "");
    EXPECT_TRUE(split.sixel);
    EXPECT_EQ(pending, "\x1b");
    pending += "OP";  // F1 in application mode
    EXPECT_EQ(takeReplies(pending, split), "\x1bOP");
}

TEST(TerminalGraphics, ScaleAndPlace) {
    struct Case {
        int width, height, scale;
    };
    for (Case c : {Case{640, 480, 1}, Case{639, 480, 0}, Case{640, 479, 0}, Case{1279, 960, 1},
                   Case{1280, 960, 2}, Case{4000, 1500, 3}, Case{0, 0, 0}})
        EXPECT_EQ(graphicsScaleOf(c.width, c.height), c.scale) << c.width << "x" << c.height;

    // 160x50 cells of 10x20 pixels: 1600x1000, scale 2, 1280x960 is 128 columns and 48 rows.
    GraphicsLayout kitty = graphicsLayoutOf(GraphicsMode::kitty, 50, 160, 10, 20);
    EXPECT_EQ(kitty.scale, 2);
    EXPECT_EQ(kitty.strips, 48);
    EXPECT_EQ(kitty.origin.row, 1);
    EXPECT_EQ(kitty.origin.column, 16);
    // Sixel keeps off the last row: 49 rows are 980 pixels, still scale 2, centred on the whole
    // terminal as kitty's is, since that leaves the last row free.
    GraphicsLayout sixel = graphicsLayoutOf(GraphicsMode::sixel, 50, 160, 10, 20);
    EXPECT_EQ(sixel.scale, 2);
    EXPECT_EQ(sixel.origin.row, 1);
    EXPECT_LE(sixel.origin.row + sixel.strips, 49);
    // Centred on the whole terminal, not on the rows above the last: 26 strips of 19-pixel
    // cells have 2 rows above and 2 below in 30 rows (not 1 and 3), 7 and 7 in 40 (not 6 and
    // 8); 29 strips in 30 rows end just above the last row.
    struct Centred {
        int rows, cellHeight, strips, top;
    };
    for (const Centred& c : {Centred{30, 19, 26, 2}, Centred{40, 19, 26, 7}, Centred{30, 17, 29, 0}}) {
        for (GraphicsMode mode : {GraphicsMode::sixel, GraphicsMode::kitty}) {
            GraphicsLayout layout = graphicsLayoutOf(mode, c.rows, 80, 8, c.cellHeight);
            EXPECT_EQ(layout.strips, c.strips) << c.rows << " rows of " << c.cellHeight;
            EXPECT_EQ(layout.origin.row, c.top) << c.rows << " rows of " << c.cellHeight;
        }
    }
    // 48 rows: kitty fits at scale 2, sixel falls back to scale 1.
    EXPECT_EQ(graphicsLayoutOf(GraphicsMode::kitty, 48, 160, 10, 20).scale, 2);
    EXPECT_EQ(graphicsLayoutOf(GraphicsMode::sixel, 48, 160, 10, 20).scale, 1);
    // Too small, an unknown cell size, or no image protocol: characters.
    EXPECT_EQ(graphicsLayoutOf(GraphicsMode::kitty, 30, 80, 7, 15).scale, 0);
    EXPECT_EQ(graphicsLayoutOf(GraphicsMode::kitty, 50, 160, 0, 0).scale, 0);
    EXPECT_EQ(graphicsLayoutOf(GraphicsMode::characters, 50, 160, 10, 20).scale, 0);
    // Strips: cell rows of the scaled image, the last one cut at its bottom (480*3 = 1440 = 85*17 - 5).
    GraphicsLayout odd = graphicsLayoutOf(GraphicsMode::kitty, 90, 220, 9, 17);
    EXPECT_EQ(odd.scale, 3);
    EXPECT_EQ(odd.strips, 85);
    EXPECT_EQ(stripTop(odd, 84), 84 * 17);
    EXPECT_EQ(stripBottom(odd, 84), 1440);
}

TEST(TerminalGraphics, TheVgaTerminalGetsPicturesWhereTheLastRowCanBeUsed) {
    // Which terminals may have a sixel image on their last row, and how.
    struct Known {
        const char* xtermVersion;
        const char* mlterm;
        SixelLastRow lastRow;
    };
    for (const Known& k :
         {Known{"XTerm(379)", nullptr, SixelLastRow::scrolledBack},
          Known{"XTerm(369)", nullptr, SixelLastRow::scrolledBack},
          Known{"XTerm(368)", nullptr, SixelLastRow::avoided},
          Known{"XTerm()", nullptr, SixelLastRow::avoided}, Known{"xterm", nullptr, SixelLastRow::avoided},
          Known{"", "", SixelLastRow::avoided}, Known{nullptr, "3.9.0", SixelLastRow::cursorRight},
          Known{nullptr, nullptr, SixelLastRow::avoided}}) {
        GraphicsEnvironment environment;
        environment.term = "xterm";
        environment.xtermVersion = k.xtermVersion;
        environment.mlterm = k.mlterm;
        EXPECT_EQ(sixelLastRowOf(environment), k.lastRow)
            << (k.xtermVersion ? k.xtermVersion : "-") << " " << (k.mlterm ? k.mlterm : "-");
    }
    // 80x30 cells of 8x16 are 640x480 pixels: the whole page at scale 1 on every row, from the
    // top; with sixel only where the last row can be used, else characters.
    for (auto [mode, lastRow] : {std::pair{GraphicsMode::kitty, SixelLastRow::avoided},
                                 std::pair{GraphicsMode::sixel, SixelLastRow::cursorRight},
                                 std::pair{GraphicsMode::sixel, SixelLastRow::scrolledBack}}) {
        GraphicsLayout layout = graphicsLayoutOf(mode, 30, 80, 8, 16, lastRow);
        EXPECT_EQ(layout.scale, 1);
        EXPECT_EQ(layout.strips, 30);
        EXPECT_EQ(layout.origin, (CellOrigin{0, 0}));
    }
    EXPECT_EQ(graphicsLayoutOf(GraphicsMode::sixel, 30, 80, 8, 16).scale, 0);
    // Where there is room, the image is centred on the whole terminal whichever way: 40 rows of
    // 16 pixels have 5 above and 5 below.
    for (SixelLastRow lastRow :
         {SixelLastRow::avoided, SixelLastRow::cursorRight, SixelLastRow::scrolledBack})
        EXPECT_EQ(graphicsLayoutOf(GraphicsMode::sixel, 40, 100, 8, 16, lastRow).origin, (CellOrigin{5, 10}));
}

TEST(TerminalGraphics, CellsOrWindowsLargerThanAnyScreenShowCharacters) {
    struct Case {
        const char* name;
        GraphicsMode mode;
        int rows, columns, cellWidth, cellHeight, scale;
    };
    const Case cases[] = {
        {"8K, 80x30 cells of 96x144", GraphicsMode::kitty, 30, 80, 96, 144, 9},
        {"8K, sixel keeps off the last row", GraphicsMode::sixel, 30, 80, 96, 144, 8},
        {"8K, 240x72 cells of 32x60", GraphicsMode::kitty, 72, 240, 32, 60, 9},
        {"one column more than 8K", GraphicsMode::kitty, 72, 241, 32, 60, 0},
        {"one row more than 8K", GraphicsMode::kitty, 73, 240, 32, 60, 0},
        // the reply ESC [ 6 ; 1600 ; 800 t
        {"cells of 800x1600", GraphicsMode::kitty, 30, 80, 800, 1600, 0},
        // a window of 65535 x 65535 pixels for 80 x 30 cells
        {"cells of 819x2184", GraphicsMode::sixel, 30, 80, 819, 2184, 0},
        {"the largest reply in the largest window", GraphicsMode::kitty, 65535, 65535, 100000, 100000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(graphicsLayoutOf(c.mode, c.rows, c.columns, c.cellWidth, c.cellHeight).scale, c.scale)
            << c.name;

    // the reply itself is taken as it says; the layout is what refuses it
    TerminalReplies replies;
    std::string pending = "\x1b[6;1600;800t\x1b[?62;4c";
    EXPECT_EQ(takeReplies(pending, replies), "");
    EXPECT_EQ(replies.cellWidth, 800);
    EXPECT_EQ(replies.cellHeight, 1600);
    EXPECT_EQ(graphicsLayoutOf(GraphicsMode::sixel, 30, 80, replies.cellWidth, replies.cellHeight).scale, 0);
}

TEST(TerminalGraphics, SixelBytesOfTinyPictures) {
    // Blue over red, the last column red in both rows: one band, blue in rows 0 only ('@' = 1),
    // red in row 1 ('A' = 2) and in both rows at the end ('B' = 3). Runs over three are !n.
    const std::uint8_t twoRows[] = {1, 1, 1, 1, 4,  //
                                    4, 4, 4, 4, 4};
    IndexedImage tiny{5, 2, twoRows};
    EXPECT_EQ(sixelImage(tiny, 1, {0, 0, 4, 1}),
              "\x1bP0;1q\"1;1;5;2#1;2;0;0;67#4;2;67;0;0#1!4@$#4!4AB\x1b\\");
    // Twice the size: every pixel a 2x2 square; two sixels of a kind stay as they are.
    EXPECT_EQ(sixelImage(tiny, 2, {0, 0, 9, 3}),
              "\x1bP0;1q\"1;1;10;4#1;2;0;0;67#4;2;67;0;0#1!8B$#4!8KNN\x1b\\");
    // From the middle of the second page pixel on (an image starts at a terminal cell); a
    // rectangle reaching past the picture is cut at its edge.
    EXPECT_EQ(sixelImage(tiny, 2, {3, 0, 11, 3}),
              "\x1bP0;1q\"1;1;7;4#1;2;0;0;67#4;2;67;0;0#1!5B$#4!5KNN\x1b\\");
    // Two bands: seven rows of white with a grey dot below, started at row 1 of the picture; a
    // colour's trailing empty sixels are left out, and the short last band sets only its rows.
    std::vector<std::uint8_t> tall(2 * 8, 15);
    tall[2 * 7 + 1] = 8;
    IndexedImage column{2, 8, tall.data()};
    EXPECT_EQ(sixelImage(column, 1, {0, 1, 1, 7}),
              "\x1bP0;1q\"1;1;2;7#8;2;33;33;33#15;2;100;100;100#15~~-#8?@$#15@\x1b\\");
    EXPECT_EQ(sixelImage(column, 1, {0, 8, 1, 7}), "");
}

std::string base64Decoded(const std::string& text) {
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        int digit = c >= 'A' && c <= 'Z'   ? c - 'A'
                    : c >= 'a' && c <= 'z' ? c - 'a' + 26
                    : c >= '0' && c <= '9' ? c - '0' + 52
                    : c == '+'             ? 62
                    : c == '/'             ? 63
                                           : -1;
        if (digit < 0) continue;  // '=' padding
        value = value << 6 | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

struct KittyChunk {
    std::string keys;
    std::string data;
};

// The commands of `text` (ESC _ G keys ; data ESC \), and what lies between them.
std::vector<KittyChunk> kittyChunksOf(const std::string& text, std::string& between) {
    std::vector<KittyChunk> chunks;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t start = text.find("\x1b_G", at);
        if (start == std::string::npos) {
            between += text.substr(at);
            break;
        }
        between += text.substr(at, start - at);
        std::size_t end = text.find("\x1b\\", start);
        std::string body = text.substr(start + 3, end - start - 3);
        std::size_t semicolon = body.find(';');
        chunks.push_back(
            {body.substr(0, semicolon), semicolon == std::string::npos ? "" : body.substr(semicolon + 1)});
        at = end + 2;
    }
    return chunks;
}

TEST(TerminalGraphics, KittyChunks) {
    // 7000 bytes are 9336 base64 digits: chunks of 4096, 4096 and 1144.
    std::string payload;
    for (int i = 0; i < 7000; ++i) payload += static_cast<char>(i * 7 % 256);
    std::string between;
    auto chunks = kittyChunksOf(kittyCommand("a=T,i=3", payload), between);
    EXPECT_EQ(between, "");
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].keys, "a=T,i=3,m=1");
    EXPECT_EQ(chunks[1].keys, "m=1");
    EXPECT_EQ(chunks[2].keys, "m=0");
    EXPECT_EQ(chunks[0].data.size(), 4096u);
    EXPECT_EQ(chunks[1].data.size(), 4096u);
    EXPECT_EQ(chunks[2].data.size(), 1144u);
    EXPECT_EQ(base64Decoded(chunks[0].data + chunks[1].data + chunks[2].data), payload);
    // A small payload is one chunk; base64's padding as usual.
    chunks = kittyChunksOf(kittyCommand("q=2", "ab"), between);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].keys, "q=2,m=0");
    EXPECT_EQ(chunks[0].data, "YWI=");
    EXPECT_EQ(base64Of("abc"), "YWJj");
    EXPECT_EQ(base64Of("a"), "YQ==");
}

// The main screen a few seconds after start, as the headless host shows it.
Page mainScreenPage(const ScratchFolder& folder) {
    auto result = runScript(folder, "clock 01-15-1994 12:00:00.00\nwait 4\nsnapshot main.png\n");
    EXPECT_EQ(result.exitCode, 0) << result.error;
    Page page;
    std::string error;
    EXPECT_TRUE(readPng(folder.file("main.png"), page, error)) << error;
    return page;
}

// The palette colour nearest to an RGB pixel (the percent of a sixel register is not exact).
int nearestColor(int r, int g, int b) {
    int best = 0, bestDistance = 1 << 30;
    for (int color = 0; color < 16; ++color) {
        int dr = r - static_cast<int>(vgaPalette[color] >> 16 & 0xFF);
        int dg = g - static_cast<int>(vgaPalette[color] >> 8 & 0xFF);
        int db = b - static_cast<int>(vgaPalette[color] & 0xFF);
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) bestDistance = distance, best = color;
    }
    EXPECT_LE(bestDistance, 3 * 2 * 2) << "a colour off the palette: " << r << "," << g << "," << b;
    return best;
}

// The first pixel where `rect` (corners inclusive) of the `scale`d page differs from 8-bit RGB
// `rgb`, or "".
std::string firstDifference(const Page& page, int scale, PageRect rect, const std::string& rgb) {
    rect.x2 = std::min(rect.x2, Page::width * scale - 1);  // the image is cut at its edge
    rect.y2 = std::min(rect.y2, Page::height * scale - 1);
    int width = rect.width();
    if (rgb.size() != static_cast<std::size_t>(width * rect.height() * 3))
        return "size " + std::to_string(rgb.size());
    for (int y = rect.y1; y <= rect.y2; ++y)
        for (int x = rect.x1; x <= rect.x2; ++x) {
            std::size_t at = static_cast<std::size_t>(((y - rect.y1) * width + x - rect.x1) * 3);
            int got =
                nearestColor(static_cast<unsigned char>(rgb[at]), static_cast<unsigned char>(rgb[at + 1]),
                             static_cast<unsigned char>(rgb[at + 2]));
            int expected = page.pixel(x / scale, y / scale);
            if (got != expected)
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) +
                       " instead of " + std::to_string(expected);
        }
    return "";
}

TEST(TerminalGraphics, KittyStripsDecodeToThePage) {
    ScratchFolder folder;
    Page page = mainScreenPage(folder);
    // Tiles of a 9x17 cell at scale 2 (144 pixels wide, the last one of a strip 128), decoded
    // back and compared with the page.
    GraphicsLayout layout = graphicsLayoutOf(GraphicsMode::kitty, 60, 150, 9, 17);
    ASSERT_EQ(layout.scale, 2);
    ASSERT_EQ(kittyTilesPerStrip(layout), 9);
    EXPECT_EQ(kittyTileId(layout, 1, 2), 12);
    struct Case {
        int strip, tile;
    };
    for (Case c : {Case{0, 0}, Case{20, 3}, Case{layout.strips - 1, 8}, Case{12, 8}}) {
        int top = stripTop(layout, c.strip), bottom = stripBottom(layout, c.strip);
        int left = c.tile * 144, right = std::min(left + 144, 1280);
        int id = kittyTileId(layout, c.strip, c.tile);
        std::string between;
        auto chunks =
            kittyChunksOf(kittyImage(imageOf(page), 2, {left, top, left + 143, bottom - 1}, id), between);
        EXPECT_EQ(between, "");
        ASSERT_FALSE(chunks.empty());
        std::string expectedKeys = "a=T,f=24,o=z,s=" + std::to_string(right - left) +
                                   ",v=" + std::to_string(bottom - top) + ",i=" + std::to_string(id) +
                                   ",C=1,q=2";
        EXPECT_EQ(chunks[0].keys.substr(0, expectedKeys.size()), expectedKeys);
        std::string data;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_LE(chunks[i].data.size(), 4096u);
            EXPECT_EQ(chunks[i].keys.substr(chunks[i].keys.size() - 3),
                      i + 1 < chunks.size() ? "m=1" : "m=0");
            data += chunks[i].data;
        }
        std::string packed = base64Decoded(data);
        std::string rgb(static_cast<std::size_t>((right - left) * (bottom - top) * 3), '\0');
        uLongf size = static_cast<uLongf>(rgb.size());
        ASSERT_EQ(
            uncompress(reinterpret_cast<Bytef*>(rgb.data()), &size,
                       reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())),
            Z_OK);
        EXPECT_EQ(size, rgb.size());
        EXPECT_EQ(firstDifference(page, 2, {left, top, right - 1, bottom - 1}, rgb), "")
            << "strip " << c.strip << " tile " << c.tile;
    }
}

// ImageMagick's reading of a sixel file as 8-bit RGB, or "" when it cannot.
std::string decodedSixel(const ScratchFolder& folder, const std::string& sixel) {
    std::ofstream(folder.file("x.six"), std::ios::binary) << sixel;
    // Through a PNG: ImageMagick 6 writes a sixel's colour indices straight to raw RGB unmapped.
    std::string command = "convert '" + folder.file("x.six") +
                          "' png:- 2>/dev/null | convert png:- -depth 8 rgb:'" + folder.file("x.rgb") +
                          "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return "";
    std::ifstream in(folder.file("x.rgb"), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(TerminalGraphics, SixelDecodesToThePage) {
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    ScratchFolder folder;
    Page page = mainScreenPage(folder);
    // The whole page at scale 1 and 2, and at scale 3 a piece that starts inside a page pixel
    // and ends inside a band of six.
    struct Case {
        int scale;
        PageRect rect;
    };
    for (Case c : {Case{1, {0, 0, 639, 479}}, Case{2, {0, 0, 1279, 959}}, Case{3, {250, 250, 999, 316}}}) {
        std::string rgb = decodedSixel(folder, sixelImage(imageOf(page), c.scale, c.rect));
        ASSERT_FALSE(rgb.empty()) << "ImageMagick read no sixel";
        EXPECT_EQ(firstDifference(page, c.scale, c.rect, rgb), "")
            << "scale " << c.scale << " rows " << c.rect.y1 << "-" << c.rect.y2;
    }
}

}  // namespace
}  // namespace klok
