// How the window host reads the keyboard: SDL's key and text events turned into the key texts
// the program reads. Characters come from text input (as code page 437, codePage437FromUtf8), so any
// keyboard layout types what its keys show; keys without a character (arrows, F1-F10, Enter...) come from key presses. F11,
// Alt+Enter and Ctrl+Q belong to the window itself and never reach the program.
#pragma once

#include <SDL.h>

#include <string>

namespace klok {

// What a key press means to the window host.
struct KeyMeaning {
    enum class Action { none, key, toggleFullscreen, close };
    Action action = Action::none;
    std::string key;  // for Action::key: the key text the program reads
};

// A key press as SDL reports it: `repeat` is true for the keyboard's own repeats. Keys with a
// character give Action::none here, since their character comes as text input.
KeyMeaning interpretKeyPress(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers, bool repeat);

}  // namespace klok
