// Prompt::askText and askNumber over any key sequence, from any place on the screen, with any
// prompt text; and Prompt::parseWholeNumber over any line against a plain reference. The line
// typed never passes the row it started on, holds only the characters typed, is echoed where
// it was typed, and the cursor never leaves the grid.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "values/numeric.h"
#include "values/runtime_failure.h"
#include "machine/services.h"
#include "fuzz_host.h"

using namespace klok;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks, an optional sign, digits with an optional point (at least one digit), an optional
// exponent with digits, blanks; the value rounded half to even into 16 bits.
bool referenceWholeNumber(std::string_view line, std::int16_t& value) {
    std::size_t i = 0, n = line.size();
    while (i < n && line[i] == ' ') ++i;
    if (i == n) {
        value = 0;
        return true;
    }
    std::string text;
    if (line[i] == '+' || line[i] == '-') text += line[i++];
    std::size_t digits = 0;
    while (i < n && isDigit(line[i])) {
        text += line[i++];
        ++digits;
    }
    if (i < n && line[i] == '.') {
        text += line[i++];
        while (i < n && isDigit(line[i])) {
            text += line[i++];
            ++digits;
        }
    }
    if (digits == 0) return false;
    if (i + 1 < n && (line[i] == 'e' || line[i] == 'E' || line[i] == 'd' || line[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < n && (line[j] == '+' || line[j] == '-')) exponent += line[j++];
        if (j < n && isDigit(line[j])) {
            while (j < n && isDigit(line[j])) exponent += line[j++];
            text += exponent;
            i = j;
        }
    }
    while (i < n && line[i] == ' ') ++i;
    if (i != n) return false;
    double parsed = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(parsed)) return false;
    double rounded = std::nearbyint(parsed);  // the default rounding: halves to even
    if (rounded < -32768 || rounded > 32767) return false;
    value = static_cast<std::int16_t>(rounded);
    return true;
}

void checkParse(std::string_view line) {
    std::int16_t got = 12345, want = 12345;
    bool ok = Prompt::parseWholeNumber(line, got);
    bool refOk = referenceWholeNumber(line, want);
    if (ok != refOk)
        fuzz::fail("parseWholeNumber accepts where the reference refuses, or the other way round");
    if (ok && got != want) fuzz::fail("parseWholeNumber's value differs from the reference");
}

// Keys from bytes: 0 and the next byte is a key without a character, any other byte is itself.
std::vector<std::string> keysOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && i + 1 < size) {
            keys.push_back(std::string(1, '\0') + static_cast<char>(data[++i]));
        } else {
            // 0xFF stands for Enter and 0xFE for Backspace, so that short inputs reach them
            char c = data[i] == 0xFF ? '\r' : data[i] == 0xFE ? '\b' : static_cast<char>(data[i]);
            keys.emplace_back(1, c);
        }
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    int row = 1 + data[0] % 30;
    int column = 1 + data[1] % 80;
    bool number = data[2] & 1;
    std::size_t promptLength = std::min<std::size_t>(data[3] % 128, size - 4);
    std::string prompt(reinterpret_cast<const char*>(data + 4), promptLength);
    const std::uint8_t* keyBytes = data + 4 + promptLength;
    std::size_t keyCount = size - 4 - promptLength;
    checkParse(std::string_view(reinterpret_cast<const char*>(keyBytes), keyCount));

    // one host and page for every input: a page is large, and clearing it is enough
    static fuzz::FuzzHost host;
    static auto services = std::make_unique<Services>(host);
    host.reset(keysOf(keyBytes, keyCount));
    Screen& screen = services->screen;
    screen.clear();
    screen.setColor(14);
    screen.locate(row, column);
    std::string line;
    bool answered = false;
    try {
        if (number) {
            std::int16_t value = services->complete(services->prompt.askNumber(prompt));
            (void)value;
        } else {
            line = services->complete(services->prompt.askText(prompt));
        }
        answered = true;
    } catch (const QuitRequested&) {
    } catch (const RuntimeFailure&) {
        fuzz::fail("the prompt raised a run-time failure");
    }
    if (screen.row() < 1 || screen.row() > 30 || screen.column() < 1 || screen.column() > 81)
        fuzz::fail("the cursor left the grid");
    if (!answered || number) return 0;

    if (line.size() > 80) fuzz::fail("the line is longer than a row");
    for (char c : line) {
        auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) fuzz::fail("the line holds a control character");
    }
    // the echo: when prompt and line fit on the starting row, the row shows them as typed
    std::size_t lineStart = static_cast<std::size_t>(column) + prompt.size() + 2;
    if (lineStart + line.size() <= 81) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            auto c = static_cast<unsigned char>(line[i]);
            if (c <= ' ' || c > '~') continue;  // glyphs that other bytes share
            TextCell cell = services->page.cellAt(row, static_cast<int>(lineStart + i));
            if (cell.kind != TextCell::Kind::glyph || cell.character != c || cell.color != 14)
                fuzz::fail("the line is not echoed where it was typed");
        }
    }
    return 0;
}
