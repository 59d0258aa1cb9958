#include "platform/window_keys.h"

#include <array>
#include <cstdint>

#include "display/keyboard.h"

namespace klok {

namespace {

// The characters of code page 437 bytes 128-255.
constexpr std::array<char32_t, 128> upperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
};

// The code page 437 byte of a character, or 0 when it has none. Bytes 1-31 and 127 show
// pictures in the font but are control keys on a keyboard, so typing never gives them.
std::uint8_t codePage437Byte(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<std::uint8_t>(c);
    for (std::size_t i = 0; i < upperHalf.size(); ++i) {
        if (upperHalf[i] == c) return static_cast<std::uint8_t>(0x80 + i);
    }
    return 0;
}

// The next character of UTF-8 text at `at`, moving past it; U+FFFD for a malformed sequence.
char32_t nextCharacter(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    int length = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (length < 0 || lead >= 0xF8) return 0xFFFD;
    char32_t c = lead & (0x3F >> length);
    for (int i = 0; i < length; ++i) {
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (byte(at++) & 0x3F);
    }
    return c;
}

// Keys without a character, by their place on the keyboard.
std::string extendedKey(SDL_Scancode scancode, bool numLock) {
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
        return Keys::function(1 + (scancode - SDL_SCANCODE_F1));
    }
    switch (scancode) {
    case SDL_SCANCODE_UP: return Keys::up;
    case SDL_SCANCODE_DOWN: return Keys::down;
    case SDL_SCANCODE_LEFT: return Keys::left;
    case SDL_SCANCODE_RIGHT: return Keys::right;
    case SDL_SCANCODE_HOME: return Keys::home;
    case SDL_SCANCODE_END: return Keys::end;
    case SDL_SCANCODE_PAGEUP: return Keys::pageUp;
    case SDL_SCANCODE_PAGEDOWN: return Keys::pageDown;
    case SDL_SCANCODE_INSERT: return Keys::insert;
    case SDL_SCANCODE_DELETE: return Keys::del;
    default: break;
    }
    // With Num Lock on, the keypad types digits (they come as text); off, it moves as a PC's does.
    if (numLock) return {};
    switch (scancode) {
    case SDL_SCANCODE_KP_8: return Keys::up;
    case SDL_SCANCODE_KP_2: return Keys::down;
    case SDL_SCANCODE_KP_4: return Keys::left;
    case SDL_SCANCODE_KP_6: return Keys::right;
    case SDL_SCANCODE_KP_7: return Keys::home;
    case SDL_SCANCODE_KP_1: return Keys::end;
    case SDL_SCANCODE_KP_9: return Keys::pageUp;
    case SDL_SCANCODE_KP_3: return Keys::pageDown;
    case SDL_SCANCODE_KP_0: return Keys::insert;
    case SDL_SCANCODE_KP_PERIOD: return Keys::del;
    default: return {};
    }
}

}  // namespace

KeyMeaning interpretKeyPress(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers, bool repeat) {
    using Action = KeyMeaning::Action;
    bool alt = (modifiers & KMOD_ALT) != 0;
    bool ctrl = (modifiers & KMOD_CTRL) != 0;
    bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    if (key == SDLK_F11 || (enter && alt)) {
        return {repeat ? Action::none : Action::toggleFullscreen, {}};
    }
    // The key that shows Q, or the key in Q's place where the layout has no Latin letters.
    bool q = key == SDLK_q || (key > 0x7F && !(key & SDLK_SCANCODE_MASK) && scancode == SDL_SCANCODE_Q);
    if (ctrl && q) return {Action::close, {}};
    if (enter) return {Action::key, std::string(1, Keys::enter)};
    if (key == SDLK_ESCAPE) return {Action::key, std::string(1, Keys::escape)};
    if (key == SDLK_BACKSPACE) return {Action::key, std::string(1, Keys::backspace)};
    if (key == SDLK_TAB) return {Action::key, std::string(1, Keys::tab)};
    std::string extended = extendedKey(scancode, (modifiers & KMOD_NUM) != 0);
    if (extended.empty()) return {};
    return {Action::key, extended};
}

std::string codePage437FromUtf8(std::string_view text) {
    std::string bytes;
    std::size_t at = 0;
    while (at < text.size()) {
        std::uint8_t byte = codePage437Byte(nextCharacter(text, at));
        if (byte != 0) bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

}  // namespace klok
