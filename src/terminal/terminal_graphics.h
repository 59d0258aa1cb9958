// The terminal host's picture of the page as an image, for terminals that can show one: the
// kitty graphics protocol or sixel. The page is scaled by a whole factor (nearest neighbour, so
// every page pixel is a square of the terminal's pixels) and cut into strips one terminal row
// high, so that only the strips whose pixels changed are sent again. This module decides which
// protocol a terminal has (from its environment and its replies), where the image goes, and
// encodes the strips. Pure: no terminal, no I/O.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pixels/page.h"
#include "terminal/terminal_cells.h"

namespace klok {

enum class GraphicsMode { characters, kitty, sixel };

// The environment variables that tell a terminal apart; null pointers count as unset.
struct GraphicsEnvironment {
    const char* term = nullptr;           // TERM
    const char* termProgram = nullptr;    // TERM_PROGRAM
    const char* kittyWindowId = nullptr;  // KITTY_WINDOW_ID
    const char* tmux = nullptr;           // TMUX
    const char* screen = nullptr;         // STY (GNU screen)
    const char* setting = nullptr;        // KLOK94_TERMINAL_GRAPHICS: kitty, sixel or none
    const char* xtermVersion = nullptr;   // XTERM_VERSION, e.g. "XTerm(379)"
    const char* mlterm = nullptr;         // MLTERM (its version)
};

// What the environment says: the mode, and whether the terminal is to be asked (its primary
// device attributes) before sixel is used. The setting decides when it is kitty, sixel or
// none; otherwise kitty is taken only from kitty and ghostty, never inside tmux or screen
// (they would pass on neither protocol), and sixel only from a terminal that says it has it.
struct GraphicsChoice {
    GraphicsMode mode = GraphicsMode::characters;
    bool askForSixel = false;  // mode is characters; sixel if the device attributes name it
    bool operator==(const GraphicsChoice&) const = default;
};
GraphicsChoice graphicsChoiceOf(const GraphicsEnvironment& environment);

// How a sixel image may reach the terminal's last row. An image whose bottom is on the last
// row moves the cursor below it, and the screen scrolls, unless the terminal is told
// otherwise. mlterm leaves the cursor right of the image when asked (private mode 8452), and
// then does not scroll. xterm scrolls even then, and in sixel display mode it cuts an image
// off above its last row; but it moves images with the text when the screen scrolls, so the
// scroll is taken back at once (a reverse index at the top) and the top row drawn again. Other
// terminals are not known to do either, and their images keep off the last row.
enum class SixelLastRow { avoided, cursorRight, scrolledBack };
SixelLastRow sixelLastRowOf(const GraphicsEnvironment& environment);

// What the terminal answered to the primary device attributes (ESC [ c) and the cell size
// request (ESC [ 16 t).
struct TerminalReplies {
    bool attributesSeen = false;
    bool sixel = false;  // attribute 4 was among them
    int cellWidth = 0;   // pixels, 0 when not answered
    int cellHeight = 0;
};

// Takes the complete replies out of `pending` into `replies` and returns the bytes before and
// between them, which are the user's keys. A tail that may still grow into a reply stays in
// `pending` (the caller hands it on as keys when no more comes).
std::string takeReplies(std::string& pending, TerminalReplies& replies);

// The largest whole factor s for which a 640s x 480s image fits `width` x `height` pixels; 0
// when even the page's own size does not.
int graphicsScaleOf(int width, int height);

// Where the image goes in a terminal of `rows` x `columns` cells of `cellWidth` x
// `cellHeight` pixels: the scale, and the cell of its top-left corner, centred on the whole
// terminal. A sixel image keeps off the terminal's last row, where the cursor it leaves below
// itself would scroll the screen (it is centred on the whole terminal when that leaves the
// last row free, else it ends just above it), unless `sixelLastRow` gives a way to draw there.
// Scale 0: the image does not fit.
struct GraphicsLayout {
    int scale = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    CellOrigin origin;
    // The terminal rows the image covers: strip k is the image's pixel rows
    // k*cellHeight .. (k+1)*cellHeight-1 (the last one may be shorter).
    int strips = 0;
    bool operator==(const GraphicsLayout&) const = default;
};
GraphicsLayout graphicsLayoutOf(GraphicsMode mode, int rows, int columns, int cellWidth, int cellHeight,
                                SixelLastRow sixelLastRow = SixelLastRow::avoided);

// The largest screen there is (8K: 7680 x 4320 pixels). A terminal that says its cells or its
// window are larger than that is mistaken or hostile, and an image at such a scale would take
// the program seconds a frame to build: it is shown characters instead.
inline constexpr int largestScreenWidth = 7680;
inline constexpr int largestScreenHeight = 4320;
// True when `rows` x `columns` cells of `cellWidth` x `cellHeight` pixels fit such a screen.
bool fitsARealScreen(int rows, int columns, int cellWidth, int cellHeight);

// The page's scaled pixel rows [top, bottom) of strip `strip` (clipped to the image).
int stripTop(const GraphicsLayout& layout, int strip);
int stripBottom(const GraphicsLayout& layout, int strip);

// Kitty's images are tiles of a strip, this many terminal columns wide, each an image of its
// own that a change replaces: a change sends only the tiles it touches.
inline constexpr int kittyTileColumns = 16;
int kittyTilesPerStrip(const GraphicsLayout& layout);
// The image id of a tile: strips row by row, from 1.
int kittyTileId(const GraphicsLayout& layout, int strip, int tile);

// A picture of colour numbers 0-15, row by row: the page, or a small one in tests.
struct IndexedImage {
    int width = 0;
    int height = 0;
    const std::uint8_t* pixels = nullptr;
    std::uint8_t at(int x, int y) const { return pixels[y * width + x]; }
};
IndexedImage imageOf(const Page& page);

// The sixel image of `rect` of `image` scaled by `scale` (`rect` in the scaled image's
// pixels, as every rectangle here): a DCS with 1:1 pixels and the raster size, a colour register for each colour used
// (the VGA palette in percent), then for every band of six rows each colour's sixels,
// run-length coded, trailing empty ones left out. Pixels below `rect` in the last band are
// left untouched (transparent), so a strip never paints over the next one.
std::string sixelImage(const IndexedImage& image, int scale, const PageRect& rect);

// Around a sixel image on the last row: the mode that leaves the cursor right of it, set before
// and reset after; and the scroll it caused taken back (the cursor home, a reverse index).
inline constexpr char sixelCursorRightOn[] = "\x1b[?8452h";
inline constexpr char sixelCursorRightOff[] = "\x1b[?8452l";
inline constexpr char sixelScrollTakenBack[] = "\x1b[H\x1bM";

// Kitty's graphics command for `payload` (already base64-free binary) with the control keys
// `keys`: base64 in chunks of at most 4096 bytes, the first with the keys, each but the last
// with m=1 and the last with m=0.
std::string kittyCommand(std::string_view keys, std::string_view payload);
std::string base64Of(std::string_view bytes);

// `rect` of `image` scaled by `scale` as 24-bit RGB in the VGA palette.
std::string scaledRgb(const IndexedImage& image, int scale, const PageRect& rect);

// Kitty's commands that transmit `rect` of `image` scaled by `scale` as image
// `id` (replacing any image of that id) and place it at the cursor without moving the cursor:
// RGB, zlib-compressed, quiet (the terminal sends no reply that could mix with the keys).
std::string kittyImage(const IndexedImage& image, int scale, const PageRect& rect, int id);

// Kitty's command that deletes every image: before the screen is drawn anew and on the way out.
inline constexpr char kittyDeleteAll[] = "\x1b_Ga=d,d=A,q=2\x1b\\";

}  // namespace klok
