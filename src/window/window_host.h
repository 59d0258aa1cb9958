// The window host, the product's own host: the page in an SDL2 window, 640x480 scaled by a
// whole factor with square nearest-neighbour pixels and black bars around it when the window
// has another shape; F11 or Alt+Enter toggles full screen. It draws straight into the window's
// framebuffer, and only the parts of the page that changed, so a counting clock costs next to
// nothing; the page presented must stay alive while the host is used, since every wait shows
// its changes. Keys come from the keyboard in any layout (see window_keys.h); Ctrl+Q, the
// window's close button and a termination signal ask the program to close.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/host.h"
#include "posix/posix_host.h"
#include "machine/keyboard.h"
#include "pixels/page.h"
#include "posix/system_time.h"
#include "window/window_frame.h"

struct SDL_Window;
struct SDL_Surface;

namespace klok {

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // the window's framebuffer; SDL replaces it on a resize
    SDL_Surface* staging = nullptr;  // a 32-bit copy, only when the framebuffer is not 32-bit
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    std::array<std::uint32_t, 16> colors{};  // the palette in the framebuffer's pixel format
    ColorPairs colorPairs{};                 // ... and every two of them side by side
    WindowRect placement;                    // where the page lies in the window
    std::vector<std::uint8_t> shown;         // the page as the framebuffer shows it (after a whole drawing)
    bool redrawAll = true;       // the framebuffer is new or stale: clear it and draw the whole page
    bool coversDisplay = false;  // full screen made by the host itself (no window manager)
    WindowRect windowed;         // the window's place and size before that
    bool given = false;          // the window is another program's (a screensaver's), not ours
    bool givenRoot = false;      // ... and it is the screen's root window
    // What SDL says of the window, asked again only where it can have changed: as events are
    // taken in, and when the host itself changes full screen.
    bool windowKnown = false;        // `hidden` and `surface` are what SDL has now
    bool hidden = false;             // hidden or minimised: nothing is drawn
    bool screenSaverAllowed = true;  // the screen may blank (not in full screen)

    Page* page = nullptr;  // the page last presented; idle shows its changes

    // On X11 the changed areas are sent to the server as they are drawn, without SDL's wait for
    // the server's reply after each update: the window, a graphics context and an image header
    // over the framebuffer's pixels (Xlib types, kept opaque here).
    void* x11Display = nullptr;
    unsigned long x11Window = 0;
    void* x11Gc = nullptr;
    void* x11Image = nullptr;  // null: updates go through SDL

    KeyBuffer keys;
    bool closeRequested = false;
    int x11Connection = -1;       // the X server connection idle sleeps on; -1 on other drivers
    bool displayTouched = false;  // drawn since events were last taken in
    std::chrono::steady_clock::time_point lastEvents;  // when events were last taken in

    SystemTime time;
};

// A window of another program that the host draws into instead of opening one of its own: the
// window a screensaver daemon gives, or the screen's root window. The page lies in it as in a
// window of the host's own, and follows its size; no key comes from it.
struct GivenWindow {
    bool root = false;     // the root window of the display's screen
    unsigned long id = 0;  // else this X window
};

// How the window starts.
struct WindowStart {
    bool fullscreen = false;  // full screen from the first frame (F11 leaves it)
    int scale = 0;            // 640x480 times this if it fits; 0: the largest whole scale that fits
    // Set: draw into this window instead of opening one (the two above do not apply).
    std::optional<GivenWindow> given;
};

class WindowHost : public PosixHost {
public:
    // The exit status when the window is lost while it runs: the connection to the X display
    // broke, or another program destroyed the window.
    static constexpr int windowLostStatus = 3;
    // The exit status when a given window goes away: for a screensaver, whose daemon may
    // destroy its window rather than signal it, that is the normal end, and the program ends
    // without a word.
    static constexpr int givenWindowGoneStatus = 0;
    // True when SDL finds a real display (x11, wayland, kmsdrm...: not its offscreen or dummy
    // stand-in) with at least one screen; SDL is shut down again afterwards. Otherwise `why`
    // says what is missing, in the words of open()'s errors.
    static bool displayAvailable(std::string& why);
    // Opens the window (by default at the largest whole scale that fits the display) with the
    // program's icon and the window class the desktop entry names, or returns null with a
    // message in `error` (no display, or SDL failed). A scale asked for that does not fit the
    // display gives way to the default, and `notice` says so; otherwise it is left empty. With
    // a given window it opens none but draws into that one (an X window: the X11 driver only);
    // null with a message when the display has no such window.
    static std::unique_ptr<WindowHost> open(std::string& error, std::string& notice, WindowStart start = {});

    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;
    // Closes the window and shuts SDL down; a given root window is cleared to its background.
    ~WindowHost() override;

    // The Host interface (host.h says what each method does).
    void present(Page& page) override;
    std::string pollKey() override;
    bool closeRequested() override;
    LocalTime now() override;
    // A wake with a moment sleeps as idleFor, one without as waitForEvent.
    void sleepUntil(const Wake& wake) override;

private:
    // Takes in events and sleeps until an event comes or the hundredth in which a deadline
    // `seconds` away falls (at most a minute; in full screen at most 10 s).
    void idleFor(double seconds);
    // Sleeps until an event comes: in full screen at most 10 s.
    void waitForEvent();

    WindowHost() = default;
    WindowState state_;
};

}  // namespace klok
