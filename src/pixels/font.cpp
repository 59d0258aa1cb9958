#include "pixels/font.h"

#include <cstring>
#include <unordered_map>

namespace klok {

namespace {

struct GlyphHash {
    std::size_t operator()(const Glyph& rows) const {
        std::uint64_t top = 0;
        std::uint64_t bottom = 0;
        std::memcpy(&top, rows.data(), 8);
        std::memcpy(&bottom, rows.data() + 8, 8);
        return std::hash<std::uint64_t>{}(top ^ (bottom * 0x9E3779B97F4A7C15ull));
    }
};

using GlyphCodes = std::unordered_map<Glyph, std::uint8_t, GlyphHash>;

// Printable ASCII goes in first so it wins where glyphs coincide (0x00, 0x20 and 0xFF are all
// blank); after that the lowest code keeps a shared glyph, since emplace never overwrites.
GlyphCodes buildGlyphCodes() {
    GlyphCodes codes;
    const auto& glyphs = Font::glyphs();
    codes.reserve(glyphs.size());
    for (int code = 0x20; code <= 0x7E; ++code) codes.emplace(glyphs[code], code);
    for (int code = 0; code < 256; ++code) codes.emplace(glyphs[code], code);
    return codes;
}

}  // namespace

std::optional<std::uint8_t> Font::characterOf(const Glyph& rows) {
    static const GlyphCodes codes = buildGlyphCodes();
    const auto found = codes.find(rows);
    if (found == codes.end()) return std::nullopt;
    return found->second;
}

}  // namespace klok
