/*
 * Decides how a terminal can show the page as an image, works out where that image goes and
 * encodes rectangles of it as escape text. The environment settles the protocol or leaves sixel
 * open until the terminal's replies have been parsed out of its input. The reported cell size then
 * determines the layout, whose strips and tiles divide the scaled image. Both encoders clip their
 * rectangle to the scaled image and find each source pixel by dividing by the scale. No state is
 * kept between calls: unfinished input, replies and layout all belong to the caller.
 */
#include "terminal/terminal_graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "pixels/palette.h"

namespace klok {

namespace {

// An empty variable counts as unset, just like a null one.
bool isSet(const char* value) { return value && *value; }
bool is(const char* value, const char* text) { return value && std::strcmp(value, text) == 0; }
bool startsWith(const char* value, const char* prefix) {
    return value && std::strncmp(value, prefix, std::strlen(prefix)) == 0;
}

constexpr char escape = 27;

// The parameters of a CSI sequence as numbers; false when one is not a number.
bool numbersOf(std::string_view text, int* numbers, int capacity, int& count) {
    // `count` goes on rising past `capacity` while the extra numbers are dropped, so callers must
    // bound their reads by both. An empty field reads as 0, and empty text therefore gives one
    // number, 0.
    count = 0;
    int value = 0;
    bool digits = false;
    // The loop runs one step past the end so that the last number, which no semicolon follows, is
    // stored too.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ';') {
            if (count < capacity) numbers[count] = digits ? value : 0;
            ++count;
            value = 0;
            digits = false;
        } else if (text[i] >= '0' && text[i] <= '9') {
            // The cap keeps a long string of digits from overflowing: the largest intermediate
            // value is 100000 * 10 + 9, which fits an int.
            value = std::min(value * 10 + (text[i] - '0'), 100000);
            digits = true;
        } else {
            return false;
        }
    }
    return true;
}

// Takes one reply out of CSI parameters `parameters` ending in `final`; false when it is none.
bool takeReply(std::string_view parameters, char final, TerminalReplies& replies) {
    constexpr int capacity = 32;
    int numbers[capacity];
    int count = 0;
    // The question mark sets the device attributes reply apart from other sequences ending in c.
    if (final == 'c' && !parameters.empty() && parameters[0] == '?') {
        if (!numbersOf(parameters.substr(1), numbers, capacity, count)) return false;
        replies.attributesSeen = true;
        // The first number is the terminal's class; the attributes follow.
        for (int i = 1; i < std::min(count, capacity); ++i)
            if (numbers[i] == 4) replies.sixel = true;
        return true;
    }
    // The cell size reply gives height before width: "6;16;8" means cells 16 pixels high and 8
    // wide.
    if (final == 't' && numbersOf(parameters, numbers, capacity, count) && count == 3 && numbers[0] == 6) {
        replies.cellHeight = numbers[1];
        replies.cellWidth = numbers[2];
        return true;
    }
    return false;
}

// The palette entry holds red in bits 16-23, green in 8-15 and blue in 0-7; the cast drops
// whatever lies above the wanted byte.
std::uint8_t red(std::uint8_t color) { return static_cast<std::uint8_t>(vgaPalette[color] >> 16); }
std::uint8_t green(std::uint8_t color) { return static_cast<std::uint8_t>(vgaPalette[color] >> 8); }
std::uint8_t blue(std::uint8_t color) { return static_cast<std::uint8_t>(vgaPalette[color]); }
// Sixel colour registers take 0-100 instead of 0-255. Adding 127 rounds to the nearest percent:
// 170 gives 17127 / 255 = 67.
int percentOf(std::uint8_t channel) { return (channel * 100 + 127) / 255; }

// One colour's sixels along a band, run-length coded: a run longer than three is !count and
// the character.
void appendRun(std::string& out, char sixel, int count) {
    // The coded form of a run of three, such as !3~, is as long as the three characters
    // themselves, so coding pays only from four on.
    if (count > 3) {
        out += '!';
        out += std::to_string(count);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

// `rect` clipped to the scaled image as the columns [left, right) and rows [top, bottom) it
// covers; empty when nothing of it is left.
struct Span {
    int left, top, right, bottom;
    bool empty() const { return left >= right || top >= bottom; }
};
// PageRect's x2 and y2 are inclusive, hence the + 1 for the half-open span. A scale of 0 makes
// right and bottom at most 0, so the span is empty and the encoders return before they divide by
// the scale.
Span clipped(const IndexedImage& image, int scale, const PageRect& rect) {
    return {std::max(rect.x1, 0), std::max(rect.y1, 0), std::min(rect.x2 + 1, image.width * scale),
            std::min(rect.y2 + 1, image.height * scale)};
}

}  // namespace

GraphicsChoice graphicsChoiceOf(const GraphicsEnvironment& environment) {
    // An explicit setting wins even inside tmux or screen. Any other value falls through to the
    // detection below.
    if (is(environment.setting, "kitty")) return {GraphicsMode::kitty, false};
    if (is(environment.setting, "sixel")) return {GraphicsMode::sixel, false};
    if (is(environment.setting, "none")) return {GraphicsMode::characters, false};
    const char* term = environment.term;
    // This test must come before the kitty one, because a multiplexer started from kitty can
    // inherit KITTY_WINDOW_ID.
    if (isSet(environment.tmux) || isSet(environment.screen) || startsWith(term, "screen") ||
        startsWith(term, "tmux"))
        return {};
    if (is(term, "xterm-kitty") || isSet(environment.kittyWindowId) || is(term, "xterm-ghostty") ||
        is(environment.termProgram, "ghostty"))
        return {GraphicsMode::kitty, false};
    // The Linux console and terminals that cannot place the cursor show no images.
    if (!isSet(term) || is(term, "linux") || is(term, "dumb")) return {};
    return {GraphicsMode::characters, true};
}

SixelLastRow sixelLastRowOf(const GraphicsEnvironment& environment) {
    if (isSet(environment.mlterm)) return SixelLastRow::cursorRight;
    const char* version = environment.xtermVersion;
    // Adding 6 skips "XTerm(", and atoi stops at the closing parenthesis, so "XTerm(379)" gives
    // 379.
    if (startsWith(version, "XTerm(") && std::atoi(version + 6) >= 369) return SixelLastRow::scrolledBack;
    return SixelLastRow::avoided;
}

std::string takeReplies(std::string& pending, TerminalReplies& replies) {
    std::string keys;
    std::size_t at = 0;
    while (at < pending.size()) {
        if (pending[at] != escape) {
            keys += pending[at++];
            continue;
        }
        if (at + 1 == pending.size()) break;  // may be the start of a reply
        if (pending[at + 1] != '[') {
            // Only the escape is passed on; the next byte is examined afresh, since it may itself
            // be an escape that starts a reply.
            keys += pending[at++];
            continue;
        }
        // Parameter and intermediate bytes lie in 0x20-0x3F, so the first byte outside that range
        // ends the sequence. If the input runs out first, the whole sequence stays pending from
        // its escape on.
        std::size_t end = at + 2;
        while (end < pending.size() && pending[end] >= 0x20 && pending[end] <= 0x3F) ++end;
        if (end == pending.size()) break;
        std::string_view parameters(pending.data() + at + 2, end - at - 2);
        // A complete sequence that is no reply, such as ESC [ A for the up arrow, goes to the keys
        // unchanged.
        if (!takeReply(parameters, pending[end], replies)) keys.append(pending, at, end + 1 - at);
        at = end + 1;
    }
    pending.erase(0, at);
    return keys;
}

int graphicsScaleOf(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    // Whole division drops the remainder, and the tighter side decides: 1920 x 1080 gives min(3,
    // 2) = 2.
    return std::min(width / Page::width, height / Page::height);
}

bool fitsARealScreen(int rows, int columns, int cellWidth, int cellHeight) {
    // Widening before the multiplication keeps huge reported sizes from overflowing int.
    return static_cast<long long>(columns) * cellWidth <= largestScreenWidth &&
           static_cast<long long>(rows) * cellHeight <= largestScreenHeight;
}

GraphicsLayout graphicsLayoutOf(GraphicsMode mode, int rows, int columns, int cellWidth, int cellHeight,
                                SixelLastRow sixelLastRow) {
    GraphicsLayout layout;
    // Each early return hands back the default layout, whose scale of 0 tells the caller that
    // there is no image to draw.
    if (mode == GraphicsMode::characters || cellWidth <= 0 || cellHeight <= 0) return layout;
    if (!fitsARealScreen(rows, columns, cellWidth, cellHeight)) return layout;
    // The scale is chosen from the usable rows, so the strips can't outnumber them and the origin
    // can't become negative.
    int usableRows = mode == GraphicsMode::sixel && sixelLastRow == SixelLastRow::avoided ? rows - 1 : rows;
    int scale = graphicsScaleOf(columns * cellWidth, usableRows * cellHeight);
    if (scale == 0) return layout;
    layout.scale = scale;
    layout.cellWidth = cellWidth;
    layout.cellHeight = cellHeight;
    // Rounded up, since a partly covered cell still belongs to the image: 640 pixels in cells 9
    // wide take 648 / 9 = 72 columns.
    int imageColumns = (Page::width * scale + cellWidth - 1) / cellWidth;
    layout.strips = (Page::height * scale + cellHeight - 1) / cellHeight;
    // Centred on the whole terminal; a sixel image no lower than the last row it may use.
    layout.origin = {std::min((rows - layout.strips) / 2, usableRows - layout.strips),
                     (columns - imageColumns) / 2};
    return layout;
}

int stripTop(const GraphicsLayout& layout, int strip) {
    // The limit shortens the last strip: at scale 1 with cells 17 high, strip 28 runs from 476 to
    // 480 instead of 493.
    return std::min(strip * layout.cellHeight, Page::height * layout.scale);
}

int stripBottom(const GraphicsLayout& layout, int strip) { return stripTop(layout, strip + 1); }

int kittyTilesPerStrip(const GraphicsLayout& layout) {
    // Needs a layout with a nonzero cell width, as the tile width is a divisor. Cells 8 wide make
    // tiles of 128 pixels, so 640 pixels take 5; a last tile may reach past the image and is
    // clipped when encoded.
    int tileWidth = kittyTileColumns * layout.cellWidth;
    return (Page::width * layout.scale + tileWidth - 1) / tileWidth;
}

int kittyTileId(const GraphicsLayout& layout, int strip, int tile) {
    // With 5 tiles per strip, tile 3 of strip 2 has id 2 * 5 + 3 + 1 = 14. Ids depend on the
    // layout, so the same id can mean another place after a resize.
    return strip * kittyTilesPerStrip(layout) + tile + 1;
}

// The result points at the pixel data without owning it, so it must not outlive that data.
IndexedImage imageOf(const Page& page) { return {Page::width, Page::height, page.pixels().data()}; }

std::string sixelImage(const IndexedImage& image, int scale, const PageRect& area) {
    const Span rect = clipped(image, scale, area);
    if (rect.empty()) return {};
    int width = rect.right - rect.left;
    // The colours used, so that only their registers are set.
    unsigned used = 0;
    for (int y = rect.top / scale; y <= (rect.bottom - 1) / scale; ++y)
        for (int x = rect.left / scale; x <= (rect.right - 1) / scale; ++x) used |= 1u << image.at(x, y);
    // The 1 after "P0;" leaves pixels that no sixel sets as they were, instead of filling them
    // with the background.
    std::string out =
        "\x1bP0;1q\"1;1;" + std::to_string(width) + ";" + std::to_string(rect.bottom - rect.top);
    for (int color = 0; color < 16; ++color) {
        if (!(used & (1u << color))) continue;
        auto c = static_cast<std::uint8_t>(color);
        out += '#';
        out += std::to_string(color) + ";2;" + std::to_string(percentOf(red(c))) + ";" +
               std::to_string(percentOf(green(c))) + ";" + std::to_string(percentOf(blue(c)));
    }
    // Each band: the colour of every pixel column's six rows first, then each colour's sixels.
    std::vector<std::uint8_t> colors(static_cast<std::size_t>(width) * 6);
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(width));
    // Bands are counted from the top of the rectangle, not of the image, so a strip may start at
    // any pixel row.
    for (int band = rect.top; band < rect.bottom; band += 6) {
        int rows = std::min(6, rect.bottom - band);
        unsigned bandColors = 0;
        for (int dy = 0; dy < rows; ++dy) {
            // The division comes first and picks the source row; multiplying by the width then
            // gives that row's start.
            const std::uint8_t* row =
                image.pixels + static_cast<std::size_t>((band + dy) / scale * image.width);
            for (int x = 0; x < width; ++x) {
                std::uint8_t color = row[(rect.left + x) / scale];
                colors[static_cast<std::size_t>(dy * width + x)] = color;
                bandColors |= 1u << color;
            }
        }
        // The dash moves down one band. It stands only between bands, so nothing follows the last
        // one.
        if (band != rect.top) out += '-';
        bool first = true;
        for (int color = 0; color < 16; ++color) {
            if (!(bandColors & (1u << color))) continue;
            int last = -1;
            for (int x = 0; x < width; ++x) {
                // Bit 0 is the top row of the band. In a short last band the bits of the absent
                // rows stay 0.
                std::uint8_t pattern = 0;
                for (int dy = 0; dy < rows; ++dy)
                    if (colors[static_cast<std::size_t>(dy * width + x)] == color)
                        pattern |= static_cast<std::uint8_t>(1u << dy);
                bits[static_cast<std::size_t>(x)] = pattern;
                if (pattern) last = x;
            }
            // The dollar sign returns to the band's left edge, so the next colour is laid over the
            // same six rows.
            if (!first) out += '$';
            first = false;
            out += '#';
            out += std::to_string(color);
            for (int x = 0; x <= last;) {
                int run = x;
                while (run <= last &&
                       bits[static_cast<std::size_t>(run)] == bits[static_cast<std::size_t>(x)])
                    ++run;
                // Character 63 is an empty sixel and 126 a full one. A column with only its top
                // two rows set has pattern 3 and becomes character 66, B; 640 full columns become
                // !640~.
                appendRun(out, static_cast<char>(63 + bits[static_cast<std::size_t>(x)]), run - x);
                x = run;
            }
        }
    }
    return out + "\x1b\\";
}

std::string base64Of(std::string_view bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to unsigned char keep bytes above 127 from being sign-extended into their
        // neighbours' bits.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                     static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    // One or two bytes left over are padded to four characters: the single byte M (77) gives
    // indices 19 and 16, hence "TQ==".
    std::size_t left = bytes.size() - i;
    if (left) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (left == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += left == 2 ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string kittyCommand(std::string_view keys, std::string_view payload) {
    // A multiple of 4, so each chunk ends on a whole base64 group.
    constexpr std::size_t chunk = 4096;
    std::string encoded = base64Of(payload);
    std::string out;
    std::size_t at = 0;
    // Testing at the end sends one command even for an empty payload. An encoded length of 5000
    // makes two: 4096 characters with m=1, then 904 with m=0.
    do {
        std::size_t length = std::min(chunk, encoded.size() - at);
        bool more = at + length < encoded.size();
        out += "\x1b_G";
        if (at == 0) {
            out += keys;
            out += ',';
        }
        out += more ? "m=1;" : "m=0;";
        out.append(encoded, at, length);
        out += "\x1b\\";
        at += length;
    } while (at < encoded.size());
    return out;
}

std::string scaledRgb(const IndexedImage& image, int scale, const PageRect& area) {
    const Span rect = clipped(image, scale, area);
    std::string out;
    if (rect.empty()) return out;
    out.reserve(static_cast<std::size_t>(rect.right - rect.left) *
                static_cast<std::size_t>(rect.bottom - rect.top) * 3);
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            // Dividing by the scale repeats each source pixel: at scale 2, columns 6 and 7 both
            // read source column 3.
            std::uint8_t color = image.at(x / scale, y / scale);
            out += static_cast<char>(red(color));
            out += static_cast<char>(green(color));
            out += static_cast<char>(blue(color));
        }
    }
    return out;
}

std::string kittyImage(const IndexedImage& image, int scale, const PageRect& area, int id) {
    // Clipped here as scaledRgb does it, because the s and v keys must match the number of bytes
    // sent.
    const Span rect = clipped(image, scale, area);
    std::string rgb = scaledRgb(image, scale, area);
    if (rgb.empty()) return {};
    // `size` goes in as the buffer's capacity and comes back as the compressed length, to which
    // the buffer is then cut. Without that cut the unused tail would be sent as well.
    uLongf size = compressBound(static_cast<uLong>(rgb.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rgb.data()),
                  static_cast<uLong>(rgb.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    packed.resize(size);
    std::string keys = "a=T,f=24,o=z,s=" + std::to_string(rect.right - rect.left) +
                       ",v=" + std::to_string(rect.bottom - rect.top) + ",i=" + std::to_string(id) +
                       ",C=1,q=2";
    return kittyCommand(keys, packed);
}

}  // namespace klok
