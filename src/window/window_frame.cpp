#include "window/window_frame.h"

#include <algorithm>
#include <cstring>

// Byte shuffles come with SSSE3, chosen when the program runs; SSE2 is part of x86-64 itself.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define KLOK_VECTOR_DRAWING 1
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

#include "pixels/page.h"

namespace klok {

namespace {

constexpr int pageWidth = Page::width;
constexpr int pageHeight = Page::height;

int ceilDiv(long long numerator, long long denominator) {
    return static_cast<int>((numerator + denominator - 1) / denominator);
}

// The first window column (relative to the placement) that shows anything of page column
// `source`, for a page drawn `size` pixels wide; likewise for rows. At a whole scale page pixel
// s is window pixels s * scale on; shrunk, window pixel d covers the page from d * page / size
// to (d + 1) * page / size, so the first that covers s is floor(s * size / page).
int firstShowing(int source, int size, int pageSize) {
    return static_cast<int>(static_cast<long long>(source) * size / pageSize);
}

// The window pixel after the last that shows anything of the page pixels before `end`.
int endShowing(int end, int size, int pageSize) {
    return ceilDiv(static_cast<long long>(end) * size, pageSize);
}

// What one window pixel of a shrunk page covers along one axis: the page pixels `first` to
// `last` and how much of each, in 1/size of a page pixel (the shares add up to the page's
// size: each window pixel is page / size page pixels wide).
struct Cover {
    int first = 0;
    int last = 0;
    long long start = 0;  // where the window pixel begins, in 1/size of a page pixel
    long long end = 0;
    int size = 1;
    int share(int source) const {
        long long from = std::max(start, static_cast<long long>(source) * size);
        long long to = std::min(end, static_cast<long long>(source + 1) * size);
        return static_cast<int>(to - from);
    }
};

Cover coverOf(int windowPixel, int size, int pageSize) {
    Cover cover;
    cover.size = size;
    cover.start = static_cast<long long>(windowPixel) * pageSize;
    cover.end = cover.start + pageSize;
    cover.first = static_cast<int>(cover.start / size);
    cover.last = static_cast<int>((cover.end - 1) / size);
    return cover;
}

// A page shrunk below its size: each window pixel the average of the page pixels it covers,
// weighted by how much of each it covers (area sampling), so that thin strokes turn lighter,
// never lost. `colors` are averaged byte by byte: 8 bits a channel, as the frame's are.
void drawShrunk(const std::uint8_t* page, const WindowRect& target, const WindowRect& placement,
                std::uint32_t* frame, int pitch, const std::array<std::uint32_t, 16>& colors) {
    const std::uint32_t total = static_cast<std::uint32_t>(pageWidth) * pageHeight;
    for (int dy = target.y - placement.y; dy < target.y - placement.y + target.height; ++dy) {
        Cover rows = coverOf(dy, placement.height, pageHeight);
        std::uint32_t* out = frame + static_cast<long long>(placement.y + dy) * pitch + target.x;
        for (int dx = 0; dx < target.width; ++dx) {
            Cover columns = coverOf(target.x - placement.x + dx, placement.width, pageWidth);
            std::array<std::uint32_t, 4> sums{};
            for (int sy = rows.first; sy <= rows.last; ++sy) {
                std::uint32_t rowShare = static_cast<std::uint32_t>(rows.share(sy));
                const std::uint8_t* in = page + sy * pageWidth;
                for (int sx = columns.first; sx <= columns.last; ++sx) {
                    std::uint32_t share = rowShare * static_cast<std::uint32_t>(columns.share(sx));
                    std::uint32_t color = colors[in[sx] & 15];
                    for (int k = 0; k < 4; ++k) sums[k] += ((color >> (8 * k)) & 0xFF) * share;
                }
            }
            std::uint32_t averaged = 0;
            for (int k = 0; k < 4; ++k) averaged |= ((sums[k] + total / 2) / total) << (8 * k);
            out[dx] = averaged;
        }
    }
}

}  // namespace

int initialScale(int usableWidth, int usableHeight) {
    return std::max(1, std::min(usableWidth / pageWidth, usableHeight / pageHeight));
}

WindowRect placePage(int windowWidth, int windowHeight) {
    windowWidth = std::max(windowWidth, 1);
    windowHeight = std::max(windowHeight, 1);
    int factor = std::min(windowWidth / pageWidth, windowHeight / pageHeight);
    int width = 0;
    int height = 0;
    if (factor >= 1) {
        width = pageWidth * factor;
        height = pageHeight * factor;
    } else if (static_cast<long long>(windowWidth) * pageHeight <=
               static_cast<long long>(windowHeight) * pageWidth) {
        width = windowWidth;
        height = std::max(1, windowWidth * pageHeight / pageWidth);
    } else {
        height = windowHeight;
        width = std::max(1, windowHeight * pageWidth / pageHeight);
    }
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

WindowRect openingWindow(int usableWidth, int usableHeight, int scale) {
    long long width = static_cast<long long>(pageWidth) * scale;
    long long height = static_cast<long long>(pageHeight) * scale;
    if (scale < 1 || width > usableWidth || height > usableHeight)
        return placePage(usableWidth, usableHeight);
    return {static_cast<int>((usableWidth - width) / 2), static_cast<int>((usableHeight - height) / 2),
            static_cast<int>(width), static_cast<int>(height)};
}

WindowRect windowArea(const PageRect& area, const WindowRect& placement) {
    int left = firstShowing(area.x1, placement.width, pageWidth);
    int right = endShowing(area.x2 + 1, placement.width, pageWidth);
    int top = firstShowing(area.y1, placement.height, pageHeight);
    int bottom = endShowing(area.y2 + 1, placement.height, pageHeight);
    return {placement.x + left, placement.y + top, right - left, bottom - top};
}

void drawPageArea(const std::uint8_t* page, const PageRect& area, const WindowRect& placement,
                  std::uint32_t* frame, int pitch, const std::array<std::uint32_t, 16>& colors) {
    WindowRect target = windowArea(area, placement);
    if (target.empty()) return;
    if (placement.width < pageWidth || placement.height < pageHeight) {
        drawShrunk(page, target, placement, frame, pitch, colors);
        return;
    }
    int left = target.x - placement.x;
    int top = target.y - placement.y;
    const std::uint32_t* previous = nullptr;
    int previousSource = -1;
    for (int dy = top; dy < top + target.height; ++dy) {
        int sourceRow = static_cast<int>(static_cast<long long>(dy) * pageHeight / placement.height);
        std::uint32_t* out = frame + static_cast<long long>(placement.y + dy) * pitch + target.x;
        // The rows a scaled page row covers are copies of its first one.
        if (sourceRow == previousSource) {
            std::memcpy(out, previous, sizeof(std::uint32_t) * target.width);
            continue;
        }
        const std::uint8_t* in = page + sourceRow * pageWidth;
        if (placement.width % pageWidth == 0 && left % (placement.width / pageWidth) == 0 &&
            target.width % (placement.width / pageWidth) == 0) {
            // A whole scale (the window's usual case): each page pixel is `scale` window pixels.
            int scale = placement.width / pageWidth;
            const std::uint8_t* from = in + left / scale;
            if (scale == 1) {  // one window pixel a page pixel: a plain lookup the compiler unrolls
                for (int dx = 0; dx < target.width; ++dx) out[dx] = colors[from[dx] & 15];
            } else {
                for (int dx = 0; dx < target.width; dx += scale) {
                    std::uint32_t color = colors[*from++ & 15];
                    for (int k = 0; k < scale; ++k) out[dx + k] = color;
                }
            }
            previous = out;
            previousSource = sourceRow;
            continue;
        }
        // Window column d shows page column floor(d * page / size): stepped along without a
        // division for every pixel.
        long long step = static_cast<long long>(left) * pageWidth;
        int sourceColumn = static_cast<int>(step / placement.width);
        int remainder = static_cast<int>(step % placement.width);
        for (int dx = 0; dx < target.width; ++dx) {
            out[dx] = colors[in[sourceColumn] & 15];
            remainder += pageWidth;
            while (remainder >= placement.width) {
                remainder -= placement.width;
                ++sourceColumn;
            }
        }
        previous = out;
        previousSource = sourceRow;
    }
}

namespace {

#if defined(KLOK_VECTOR_DRAWING)
// 16 frame pixels, the values of the page pixels `indices` (16 of them, 0 to 15) picked from the
// colours' bytes and laid side by side: pixels 0-3, 4-7, 8-11 and 12-15.
struct SixteenPixels {
    __m128i four[4];
};

__attribute__((target("ssse3"))) inline SixteenPixels shuffleColors(__m128i indices,
                                                                    const __m128i (&planes)[4]) {
    __m128i byte0 = _mm_shuffle_epi8(planes[0], indices);
    __m128i byte1 = _mm_shuffle_epi8(planes[1], indices);
    __m128i byte2 = _mm_shuffle_epi8(planes[2], indices);
    __m128i byte3 = _mm_shuffle_epi8(planes[3], indices);
    __m128i low01 = _mm_unpacklo_epi8(byte0, byte1);
    __m128i high01 = _mm_unpackhi_epi8(byte0, byte1);
    __m128i low23 = _mm_unpacklo_epi8(byte2, byte3);
    __m128i high23 = _mm_unpackhi_epi8(byte2, byte3);
    return {{_mm_unpacklo_epi16(low01, low23), _mm_unpackhi_epi16(low01, low23),
             _mm_unpacklo_epi16(high01, high23), _mm_unpackhi_epi16(high01, high23)}};
}

// Stores four frame pixels at `out`, at scale 2 each twice side by side.
template <int scale>
__attribute__((target("ssse3"))) inline void storeFour(std::uint32_t* out, __m128i four) {
    if constexpr (scale == 1) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), four);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi32(four, four));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi32(four, four));
    }
}

// The first pixels of a run of `count` page pixels at scale 1 or 2, 16 and then 8 at a time,
// each also copied to `shown`; returns how many it drew (a multiple of 8), the rest left to the
// lookups.
template <int scale>
__attribute__((target("ssse3"))) int drawShuffled(const std::uint8_t* in, std::uint8_t* shown, int count,
                                                  std::uint32_t* out, const ColorPairs& tables) {
    __m128i planes[4];
    for (int k = 0; k < 4; ++k)
        planes[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.bytes[k].data()));
    const __m128i colorBits = _mm_set1_epi8(15);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(shown + i), bytes);
        __m128i indices = _mm_and_si128(bytes, colorBits);
        SixteenPixels pixels = shuffleColors(indices, planes);
        storeFour<scale>(out + i * scale, pixels.four[0]);
        storeFour<scale>(out + (i + 4) * scale, pixels.four[1]);
        storeFour<scale>(out + (i + 8) * scale, pixels.four[2]);
        storeFour<scale>(out + (i + 12) * scale, pixels.four[3]);
    }
    if (i + 8 <= count) {
        __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(shown + i), bytes);
        __m128i indices = _mm_and_si128(bytes, colorBits);
        SixteenPixels pixels = shuffleColors(indices, planes);
        storeFour<scale>(out + i * scale, pixels.four[0]);
        storeFour<scale>(out + (i + 4) * scale, pixels.four[1]);
        i += 8;
    }
    return i;
}
#endif

// The frame pixels of `count` page pixels from `in` at a whole `scale`, into one row of the
// frame from `out`, by the lookups: at scale 1 two pixels a lookup.
[[gnu::always_inline]] inline void lookUpPixels(const std::uint8_t* in, int count, int scale,
                                                std::uint32_t* out,
                                                const std::array<std::uint32_t, 16>& colors,
                                                const ColorPairs& tables) {
    if (scale == 1) {
        int i = 0;
        for (; i + 2 <= count; i += 2) {
            std::memcpy(out + i, tables.pairs[(in[i] & 15) | (in[i + 1] & 15) << 4].data(),
                        sizeof(std::uint32_t) * 2);
        }
        if (i < count) out[i] = colors[in[i] & 15];
        return;
    }
    for (int i = 0; i < count; ++i) {
        std::uint32_t color = colors[in[i] & 15];
        for (int k = 0; k < scale; ++k) out[i * scale + k] = color;
    }
}

// The first window row of page row `y`'s pixels from `x` (`width` window pixels) copied into
// the other rows the page row covers at `scale`.
void repeatRow(std::uint32_t* first, int pitch, int width, int scale) {
    for (int row = 1; row < scale; ++row)
        std::memcpy(first + static_cast<long long>(row) * pitch, first, sizeof(std::uint32_t) * width);
}

std::uint32_t* windowPixel(std::uint32_t* frame, int pitch, const WindowRect& placement, int x, int y,
                           int scale) {
    return frame + static_cast<long long>(placement.y + y * scale) * pitch + placement.x + x * scale;
}

// Page pixels `x` to `x + count - 1` of row `y` at a whole `scale`, by the lookups: each
// `scale` x `scale` window pixels.
void drawScaledRun(const std::uint8_t* page, int x, int y, int count, int scale, const WindowRect& placement,
                   std::uint32_t* frame, int pitch, const std::array<std::uint32_t, 16>& colors,
                   const ColorPairs& tables) {
    std::uint32_t* first = windowPixel(frame, pitch, placement, x, y, scale);
    lookUpPixels(page + y * pageWidth + x, count, scale, first, colors, tables);
    repeatRow(first, pitch, count * scale, scale);
}

#if defined(KLOK_VECTOR_DRAWING)
// Page pixels `x` to `x + count - 1` of row `y` at scale 1 or 2 by byte shuffles, 16 and then
// 8 at a time (the rest by the lookups), and taken into `shown`.
void drawShuffledRow(const std::uint8_t* page, std::uint8_t* shown, int x, int y, int count, int scale,
                     const WindowRect& placement, std::uint32_t* frame, int pitch,
                     const std::array<std::uint32_t, 16>& colors, const ColorPairs& tables) {
    const std::uint8_t* in = page + y * pageWidth + x;
    std::uint8_t* was = shown + y * pageWidth + x;
    std::uint32_t* first = windowPixel(frame, pitch, placement, x, y, scale);
    int i = scale == 1 ? drawShuffled<1>(in, was, count, first, tables)
                       : drawShuffled<2>(in, was, count, first, tables);
    lookUpPixels(in + i, count - i, scale, first + i * scale, colors, tables);
    std::memcpy(was + i, in + i, count - i);
    repeatRow(first, pitch, count * scale, scale);
}
#endif

std::uint64_t eightPixels(const std::uint8_t* pixels) {
    std::uint64_t word;
    std::memcpy(&word, pixels, sizeof word);
    return word;
}

// One row of a changed area at a whole scale, pixels `from` to `end` - 1, by the lookups: its
// runs of groups of 8 pixels that differ from the shown page (counted from `from`; the last
// group may be shorter) drawn, the groups that do not differ left as the frame shows them, and
// the row taken into the shown page.
void drawRowChanges(const std::uint8_t* page, std::uint8_t* shown, int y, int from, int end, int scale,
                    const WindowRect& placement, std::uint32_t* frame, int pitch,
                    const std::array<std::uint32_t, 16>& colors, const ColorPairs& tables) {
    const std::uint8_t* in = page + y * pageWidth;
    std::uint8_t* was = shown + y * pageWidth;
    int runStart = -1;
    int x = from;
    for (; x + 8 <= end; x += 8) {
        if (eightPixels(in + x) != eightPixels(was + x)) {
            if (runStart < 0) runStart = x;
            continue;
        }
        if (runStart >= 0) {
            drawScaledRun(page, runStart, y, x - runStart, scale, placement, frame, pitch, colors, tables);
            runStart = -1;
        }
    }
    int runEnd = x;
    if (x < end && std::memcmp(in + x, was + x, end - x) != 0) {
        if (runStart < 0) runStart = x;
        runEnd = end;
    }
    if (runStart >= 0)
        drawScaledRun(page, runStart, y, runEnd - runStart, scale, placement, frame, pitch, colors, tables);
    std::memcpy(was + from, in + from, end - from);
}

}  // namespace

bool vectorDrawingAvailable() {
#if defined(KLOK_VECTOR_DRAWING)
    static const bool available = __builtin_cpu_supports("ssse3");
    return available;
#else
    return false;
#endif
}

ColorPairs colorPairs(const std::array<std::uint32_t, 16>& colors) {
    ColorPairs tables;
    for (int i = 0; i < 256; ++i) tables.pairs[i] = {colors[i & 15], colors[i >> 4]};
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 16; ++c) tables.bytes[k][c] = static_cast<std::uint8_t>(colors[c] >> (8 * k));
    }
    tables.vectors = vectorDrawingAvailable();
    return tables;
}

void drawPageChanges(const std::uint8_t* page, std::uint8_t* shown, const PageRect& area,
                     const WindowRect& placement, std::uint32_t* frame, int pitch,
                     const std::array<std::uint32_t, 16>& colors, const ColorPairs& tables) {
    int scale = placement.width / pageWidth;
    bool whole = scale >= 1 && placement.width == pageWidth * scale && placement.height == pageHeight * scale;
    if (!whole) {
        drawPageArea(page, area, placement, frame, pitch, colors);
        for (int y = area.y1; y <= area.y2; ++y) {
            std::memcpy(shown + y * pageWidth + area.x1, page + y * pageWidth + area.x1,
                        area.x2 - area.x1 + 1);
        }
        return;
    }
#if defined(KLOK_VECTOR_DRAWING)
    // Where the bytes are shuffled, turning a whole row into frame pixels costs less than
    // finding the groups in it that differ; the lookups draw only those.
    if (tables.vectors && scale <= 2) {
        for (int y = area.y1; y <= area.y2; ++y)
            drawShuffledRow(page, shown, area.x1, y, area.x2 - area.x1 + 1, scale, placement, frame, pitch,
                            colors, tables);
        return;
    }
#endif
    for (int y = area.y1; y <= area.y2; ++y)
        drawRowChanges(page, shown, y, area.x1, area.x2 + 1, scale, placement, frame, pitch, colors, tables);
}

}  // namespace klok
