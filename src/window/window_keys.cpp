/*
 * Turns one SDL key press into what it means for the window: an action of its own, a key text for
 * the program, or nothing. The window's own combinations are tested first, then the few control
 * characters, and what remains is looked up by its place on the keyboard. No state is kept between
 * calls, so the result depends on the arguments alone.
 */
#include "window/window_keys.h"

#include "machine/keyboard.h"

namespace klok {

namespace {

// Keys without a character, by their place on the keyboard.
std::string extendedKey(SDL_Scancode scancode, bool numLock) {
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
        // SDL numbers F1 to F10 consecutively, so F10 is 9 past F1 and gives 1 + 9 = 10.
        return Keys::function(1 + (scancode - SDL_SCANCODE_F1));
    }
    switch (scancode) {
        case SDL_SCANCODE_UP:
            return Keys::up;
        case SDL_SCANCODE_DOWN:
            return Keys::down;
        case SDL_SCANCODE_LEFT:
            return Keys::left;
        case SDL_SCANCODE_RIGHT:
            return Keys::right;
        case SDL_SCANCODE_HOME:
            return Keys::home;
        case SDL_SCANCODE_END:
            return Keys::end;
        case SDL_SCANCODE_PAGEUP:
            return Keys::pageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Keys::pageDown;
        case SDL_SCANCODE_INSERT:
            return Keys::insert;
        case SDL_SCANCODE_DELETE:
            return Keys::del;
        default:
            break;
    }
    // With Num Lock on, the keypad types digits (they come as text); off, it moves as a PC's does.
    if (numLock) return {};
    switch (scancode) {
        case SDL_SCANCODE_KP_8:
            return Keys::up;
        case SDL_SCANCODE_KP_2:
            return Keys::down;
        case SDL_SCANCODE_KP_4:
            return Keys::left;
        case SDL_SCANCODE_KP_6:
            return Keys::right;
        case SDL_SCANCODE_KP_7:
            return Keys::home;
        case SDL_SCANCODE_KP_1:
            return Keys::end;
        case SDL_SCANCODE_KP_9:
            return Keys::pageUp;
        case SDL_SCANCODE_KP_3:
            return Keys::pageDown;
        case SDL_SCANCODE_KP_0:
            return Keys::insert;
        case SDL_SCANCODE_KP_PERIOD:
            return Keys::del;
        default:
            return {};
    }
}

}  // namespace

KeyMeaning interpretKeyPress(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers, bool repeat) {
    using Action = KeyMeaning::Action;
    bool alt = (modifiers & KMOD_ALT) != 0;
    bool ctrl = (modifiers & KMOD_CTRL) != 0;
    bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    // Must come before the plain Enter test below, or Alt+Enter would reach the program as Enter.
    if (key == SDLK_F11 || (enter && alt)) {
        // A held key toggles once: its repeats give none, otherwise the window would flip back and
        // forth.
        return {repeat ? Action::none : Action::toggleFullscreen, {}};
    }
    // The key that shows Q, or the key in Q's place where the layout has no Latin letters.
    bool q = key == SDLK_q || (key > 0x7F && !(key & SDLK_SCANCODE_MASK) && scancode == SDL_SCANCODE_Q);
    // On a Cyrillic layout the key in Q's place gives 0x439, above 0x7F, and closes; on a French
    // one it gives 'a', 0x61, and does not.
    if (ctrl && q) return {Action::close, {}};
    if (enter) return {Action::key, std::string(1, Keys::enter)};
    if (key == SDLK_ESCAPE) return {Action::key, std::string(1, Keys::escape)};
    if (key == SDLK_BACKSPACE) return {Action::key, std::string(1, Keys::backspace)};
    if (key == SDLK_TAB) return {Action::key, std::string(1, Keys::tab)};
    // Only Num Lock matters here, so Shift or Ctrl with an arrow gives the plain arrow.
    std::string extended = extendedKey(scancode, (modifiers & KMOD_NUM) != 0);
    if (extended.empty()) return {};
    return {Action::key, extended};
}

}  // namespace klok
