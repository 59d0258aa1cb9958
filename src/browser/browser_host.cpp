#include "browser/browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pixels/code_page_437.h"
#include "machine/keyboard.h"
#include "readback/page_text.h"
#include "pixels/palette.h"

// The page's side of the boundary: web/page.js defines the functions these call on Module.
// The bodies are JavaScript, which clang-format would take for C++.
// clang-format off

// A rectangle of the canvas from `rgba` (the whole 640x480 page, 4 bytes a pixel).
EM_JS(void, klok_put_rect, (const void* rgba, int x, int y, int w, int h),
      { Module.klokPutRect(HEAPU8, rgba, x, y, w, h); });
// Rows of the page's text changed: `rows` holds them one after another, each ending in a line
// feed, for the bits of `mask` (bit 0 row 1 ... bit 29 row 30).
EM_JS(void, klok_text_rows, (const char* rows, int mask), {
    if (Module.klokTextRows) Module.klokTextRows(UTF8ToString(rows), mask);
});
// The next key: -1 for none, a Unicode code point, or 0x200000 plus a scan code.
EM_JS(int, klok_next_key, (), { return Module.klokNextKey(); });
EM_JS(int, klok_page_hidden, (), { return document.hidden ? 1 : 0; });
// The page's start setting as a malloc'd string, or 0.
EM_JS(char*, klok_start_setting, (), {
    const value = Module.klokStartSetting();
    if (!value) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});
// The page's tour setting as a malloc'd string ("" for ?tour alone), or 0 without one.
EM_JS(char*, klok_tour_setting, (), {
    const value = Module.klokTourSetting();
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});
// The main screen's command letters, for the page's keys.
EM_JS(void, klok_offer_commands, (const char* keyNames), { Module.klokCommands(UTF8ToString(keyNames)); });
// The program's next wake: after `ms` (a negative `ms`: no deadline), or at a key when `key`
// is 1; the page's script calls _klok_wake then.
EM_JS(void, klok_sleep, (double ms, int key), { Module.klokSleep(ms, key !== 0); });
// Fetches `name` from beside the page, at most `limit` + 1 bytes of it, and hands the outcome to
// _klok_file_read: 0 missing, 1 fetched (a malloc'd copy and its size), 2 failed.
EM_JS(void, klok_fetch, (const char* name, double limit), {
    Module.klokFetch(UTF8ToString(name), limit).then((result) => {
        if (result.status !== 1) {
            Module._klok_file_read(result.status, 0, 0);
            return;
        }
        const copy = _malloc(Math.max(1, result.bytes.length));
        HEAPU8.set(result.bytes, copy);
        Module._klok_file_read(1, copy, result.bytes.length);
    });
});
// A key or a tap after the program's end calls _klok_restart.
EM_JS(void, klok_ask_for_restart, (), { Module.klokWaitForRestart(); });
// clang-format on

namespace klok {

namespace {

BrowserHost* current = nullptr;  // the host the page's read-back asks

}  // namespace

void BrowserHost::takeStartSetting() {
    char* start = klok_start_setting();
    if (!start) return;
    setenv("KLOK94_START", start, 1);
    std::free(start);
}

std::optional<std::string> BrowserHost::tourSetting() {
    char* tour = klok_tour_setting();
    if (!tour) return std::nullopt;
    std::string text = tour;
    std::free(tour);
    return text;
}

void BrowserHost::offerCommands(const std::string& keyNames) { klok_offer_commands(keyNames.c_str()); }

BrowserHost::BrowserHost() : pixels_(Page::width * Page::height, 0) {
    for (std::size_t i = 0; i < colors_.size(); ++i) {
        std::uint32_t rgb = vgaPalette[i];
        // RGBA in memory order on a little-endian machine: R first, alpha opaque.
        colors_[i] = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    current = this;
}

BrowserHost::~BrowserHost() {
    if (current == this) current = nullptr;
}

void BrowserHost::present(Page& page) {
    if (page_ != &page) {
        drawWhole_ = true;
        text_ = KeptPageText();
    }
    page_ = &page;
    sendText(page, page.changes());
    // A hidden page draws nothing; it is drawn whole when it is shown again.
    if (klok_page_hidden()) {
        drawWhole_ = true;
    } else if (drawWhole_) {
        drawWhole_ = false;
        putArea(page, {0, 0, Page::width - 1, Page::height - 1});
    } else {
        for (const PageRect& area : page.changes()) putArea(page, area);
    }
    page.dropChanges();
}

void BrowserHost::sendText(const Page& page, const ChangedAreas& changes) {
    std::uint32_t mask = text_.update(page, changes);
    if (mask == 0) return;
    std::string rows;
    for (int row = 1; row <= Page::rows; ++row)
        if (mask & (std::uint32_t{1} << (row - 1))) rows += text_.row(row) + "\n";
    klok_text_rows(rows.c_str(), static_cast<int>(mask));
}

void BrowserHost::putArea(const Page& page, const PageRect& area) {
    for (int y = area.y1; y <= area.y2; ++y) {
        const std::uint8_t* row = page.row(y);
        std::uint32_t* out = &pixels_[static_cast<std::size_t>(y) * Page::width];
        for (int x = area.x1; x <= area.x2; ++x) out[x] = colors_[row[x] & 15];
    }
    klok_put_rect(pixels_.data(), area.x1, area.y1, area.width(), area.height());
}

std::string BrowserHost::pollKey() {
    for (;;) {
        int key = klok_next_key();
        if (key < 0) return {};
        if (key >= 0x200000) return Keys::extended(key - 0x200000);
        switch (key) {
            case Keys::enter:
            case Keys::escape:
            case Keys::backspace:
            case Keys::tab:
                return std::string(1, static_cast<char>(key));
            default:
                break;
        }
        if (auto byte = codePage437ByteOf(static_cast<char32_t>(key)))
            return std::string(1, static_cast<char>(*byte));
        // a character the code page lacks types nothing
    }
}

void BrowserHost::sleepUntil(const Wake& wake) {
    if (!wake.seconds) {
        klok_sleep(-1, 1);
        return;
    }
    // One sleep up to the hundredth in which the deadline falls: a wait of many seconds (the
    // homes scene's last, a page the tour shows) wakes the program once.
    long hundredths = std::clamp<long>(std::lround(*wake.seconds * 100), 1, 6000);
    klok_sleep(time_.millisecondsFor(hundredths), wake.key ? 1 : 0);
}

void BrowserHost::fetchFile(const Wake::File& file) {
    klok_fetch(file.path.c_str(), static_cast<double>(file.limit));
}

FileBytes BrowserHost::fileFetched(int status, void* data, int size, std::size_t limit) {
    FileBytes file;
    switch (status) {
        case 0:
            file.status = FileBytes::Status::missing;
            break;
        case 1: {
            file.status = FileBytes::Status::read;
            std::size_t length = static_cast<std::size_t>(size);
            file.bytes.assign(static_cast<const char*>(data), std::min(length, limit));
            file.cut = length > limit;
            std::free(data);
            break;
        }
        default:
            file.status = FileBytes::Status::unreadable;
            break;
    }
    return file;
}

void BrowserHost::askForRestart() { klok_ask_for_restart(); }

std::string BrowserHost::text() const { return page_ ? readText(*page_) : std::string(); }

std::string BrowserHost::text(int first, int last) const {
    return page_ ? readRows(*page_, first, last) : std::string();
}

}  // namespace klok

// The text read-back for the page's script (and its tests): 30 lines of 80 characters.
extern "C" EMSCRIPTEN_KEEPALIVE const char* klok_page_text() {
    static std::string text;
    text = klok::current ? klok::current->text() : std::string();
    return text.c_str();
}

// Rows first to last of the read-back, for an embed's panel (web/embed.js).
extern "C" EMSCRIPTEN_KEEPALIVE const char* klok_page_rows(int first, int last) {
    static std::string text;
    text = klok::current ? klok::current->text(first, last) : std::string();
    return text.c_str();
}
