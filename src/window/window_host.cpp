#include "window/window_host.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "pixels/code_page_437.h"
#include "pixels/palette.h"
#include "posix/held_signals.h"
#include "window/window_icon.h"
#include "window/window_keys.h"
#include "window/window_session_bus.h"

// Last: it brings in Xlib, whose macros (KeyPress, None, Status...) would clash with names above.
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

namespace klok {

namespace {

// Plain ASCII: SDL's X11 title goes through the C library's locale, and in the "C" locale the
// program runs in, any other character garbles the title or loses it.
constexpr const char* windowTitle = "klok94 - U.S. National Debt 1994";
// The window's class on X11, which the desktop entry names as its StartupWMClass, so that docks
// and task switchers put the window with its launcher (SDL would take the binary's name,
// klok94-window). On Wayland the application id is the desktop entry's own name instead, which
// is where compositors look for the entry there.
constexpr const char* windowClass = "klok94";
constexpr const char* waylandAppId = KLOK_APP_ID;
using SteadyClock = std::chrono::steady_clock;
// Events are taken in at least this often even when nothing wakes idle: a full-screen window
// keeps the screen saver away through them (SDL resets it every 30 s as it takes them in).
// Not every tick: taking them in costs more than drawing the tick's digits.
constexpr auto eventInterval = std::chrono::seconds(1);
// The most pixels (64 Ki, 256 KiB) a drawing sends through the X connection itself; more go
// through SDL's shared memory, whose wait for the server is then worth it.
constexpr long largestQueuedUpdate = 256L * 256;
// Below this the page would be too small to read; fractional scaling covers the rest.
constexpr int minimumWidth = Page::width / 4;
constexpr int minimumHeight = Page::height / 4;

void setHints() {
    chooseSessionBus();
    SDL_SetHint(SDL_HINT_APP_NAME, "klok94");
    // SDL reads these from the environment as its video starts; a user's own setting stands.
    setenv("SDL_VIDEO_X11_WMCLASS", windowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", waylandAppId, 0);
    // A window may blank with the screen like any other; full screen keeps the screen awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Without these Wayland has nowhere to look for a display, and its library would say so
    // on the terminal before the terminal host takes over; so SDL does not ask it then.
    if (!std::getenv("XDG_RUNTIME_DIR") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("WAYLAND_SOCKET")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    }
}

// Why the video driver SDL chose cannot show a window, or "" when it can. SDL quietly falls
// back to drivers that draw nowhere when it finds no display; they count as none.
std::string displayProblem() {
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string_view name = driver ? driver : "";
    if (name.empty() || name == "offscreen" || name == "dummy" || name == "evdev") {
        return "no display to open a window on (SDL found only its \"" + std::string(name) +
               "\" video driver)";
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        return "no display to open a window on (the \"" + std::string(name) +
               "\" video driver finds no screen)";
    }
    return {};
}

// Why SDL found no video driver at all, in the user's terms where it can be said.
std::string whyNoVideo() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!x11 && !wayland) return "DISPLAY is not set";
    std::string why = std::string("SDL: ") + SDL_GetError();
    if (x11) why += std::string("; DISPLAY=") + x11;
    if (wayland) why += std::string("; WAYLAND_DISPLAY=") + wayland;
    return why;
}

// The part of the first display that windows may take (without panels and docks).
SDL_Rect usableArea() {
    SDL_Rect usable{0, 0, Page::width, Page::height};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    return usable;
}

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// What the user is told when the scale asked for does not fit and the window opens at `place`.
std::string scaleNotice(int scale, const SDL_Rect& usable, const WindowRect& place) {
    std::string opening = sizeText(place.width, place.height);
    if (place.width >= Page::width) {
        opening = "scale " + std::to_string(place.width / Page::width) + " (" + opening +
                  "), the largest that fits";
    } else {
        opening += ", as large as fits";
    }
    return "--scale " + std::to_string(scale) + " (" + sizeText(Page::width * scale, Page::height * scale) +
           ") does not fit on the screen (" + sizeText(usable.w, usable.h) +
           " usable); the window opens at " + opening;
}

// The 32-bit buffer the page is drawn into: the framebuffer itself, or the staging copy.
SDL_Surface* drawingSurface(WindowState& s) { return s.staging ? s.staging : s.surface; }

std::uint32_t* pixelsOf(SDL_Surface* surface) { return static_cast<std::uint32_t*>(surface->pixels); }

int pitchOf(SDL_Surface* surface) { return surface->pitch / 4; }

// Drops the image header over the framebuffer (not its pixels: they are SDL's).
void releaseX11Image(WindowState& s) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!s.x11Image) return;
    auto* image = static_cast<XImage*>(s.x11Image);
    image->data = nullptr;
    XDestroyImage(image);
#endif
    s.x11Image = nullptr;
}

// On X11, an image header over the 32-bit framebuffer, so that drawn areas go to the server
// straight; without it (another driver, a framebuffer of another depth) SDL sends them.
void takeX11Image(WindowState& s) {
    releaseX11Image(s);
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!s.x11Display || !s.x11Gc || s.staging) return;
    auto* display = static_cast<Display*>(s.x11Display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, s.x11Window, &attributes)) return;
    XImage* image =
        XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                     static_cast<char*>(s.surface->pixels), static_cast<unsigned>(s.surface->w),
                     static_cast<unsigned>(s.surface->h), 32, s.surface->pitch);
    if (!image) return;
    s.x11Image = image;
    if (image->bits_per_pixel != 32) releaseX11Image(s);
#endif
}

// Sends the framebuffer's rectangles to the screen. On X11 they are queued and flushed, never
// waited for: the server takes the pixels from the request itself, so the framebuffer may be
// drawn into again at once, and the program does not wake for a reply.
bool showRects(WindowState& s, const SDL_Rect* rects, int count) {
#if defined(SDL_VIDEO_DRIVER_X11)
    // Large updates (the whole page after a resize or at the start) go through SDL's shared
    // memory: through the connection, Xlib would copy them into a buffer it keeps for good.
    long pixels = 0;
    for (int i = 0; i < count; ++i) pixels += static_cast<long>(rects[i].w) * rects[i].h;
    if (s.x11Image && pixels <= largestQueuedUpdate) {
        auto* display = static_cast<Display*>(s.x11Display);
        for (int i = 0; i < count; ++i) {
            const SDL_Rect& r = rects[i];
            XPutImage(display, s.x11Window, static_cast<GC>(s.x11Gc), static_cast<XImage*>(s.x11Image), r.x,
                      r.y, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
        }
        XFlush(display);
        // A flush that had to wait for the server to take the requests may have read its
        // events into Xlib's queue, where sleeping on the connection would not see them.
        s.displayTouched = XQLength(display) > 0;
        return true;
    }
#endif
    return SDL_UpdateWindowSurfaceRects(s.window, rects, count) == 0;
}

// Takes the window's current framebuffer; a new one (after a resize or a change to full
// screen) is redrawn whole. False when the window has none to give.
bool takeSurface(WindowState& s) {
    SDL_Surface* current = SDL_GetWindowSurface(s.window);
    if (!current) return false;
    if (current == s.surface && current->w == s.surfaceWidth && current->h == s.surfaceHeight) {
        return true;
    }
    s.surface = current;
    s.surfaceWidth = current->w;
    s.surfaceHeight = current->h;
    if (s.staging) SDL_FreeSurface(s.staging);
    s.staging = nullptr;
    if (current->format->BytesPerPixel != 4) {
        s.staging = SDL_CreateRGBSurfaceWithFormat(0, current->w, current->h, 32, SDL_PIXELFORMAT_XRGB8888);
        if (!s.staging) return false;
    }
    const SDL_PixelFormat* format = drawingSurface(s)->format;
    for (std::size_t i = 0; i < vgaPalette.size(); ++i) {
        std::uint32_t rgb = vgaPalette[i];
        s.colors[i] = SDL_MapRGB(format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                 static_cast<Uint8>(rgb));
    }
    s.colorPairs = colorPairs(s.colors);
    s.placement = placePage(current->w, current->h);
    s.redrawAll = true;
    takeX11Image(s);
    return true;
}

// Draws the page's areas into the 32-bit buffer; returns the window rectangles that changed.
// At most the page's few changed areas, so no allocation.
struct WindowRects {
    std::array<SDL_Rect, ChangedAreas::capacity> rects{};
    int count = 0;
};

// With `changes`, only what differs from the page as the framebuffer shows it is drawn again.
WindowRects drawAreas(WindowState& s, const Page& page, const PageRect* begin, const PageRect* end,
                      bool changes) {
    WindowRects changed;
    SDL_Surface* target = drawingSurface(s);
    bool lock = SDL_MUSTLOCK(target);
    if (lock && SDL_LockSurface(target) != 0) return changed;
    for (const PageRect* area = begin; area != end && changed.count < ChangedAreas::capacity; ++area) {
        if (changes) {
            drawPageChanges(page.pixels().data(), s.shown.data(), *area, s.placement, pixelsOf(target),
                            pitchOf(target), s.colors, s.colorPairs);
        } else {
            drawPageArea(page.pixels().data(), *area, s.placement, pixelsOf(target), pitchOf(target),
                         s.colors);
        }
        WindowRect window = windowArea(*area, s.placement);
        if (!window.empty())
            changed.rects[changed.count++] = {window.x, window.y, window.width, window.height};
    }
    if (lock) SDL_UnlockSurface(target);
    return changed;
}

void drawWholePage(WindowState& s, const Page& page) {
    SDL_FillRect(drawingSurface(s), nullptr, s.colors[0]);  // the bars around the page
    PageRect whole{0, 0, Page::width - 1, Page::height - 1};
    drawAreas(s, page, &whole, &whole + 1, false);
    s.shown.assign(page.pixels().begin(), page.pixels().end());
    if (s.staging) SDL_BlitSurface(s.staging, nullptr, s.surface, nullptr);
    SDL_Rect all{0, 0, s.surfaceWidth, s.surfaceHeight};
    s.displayTouched = true;
    s.redrawAll = !showRects(s, &all, 1);
}

void drawChangedAreas(WindowState& s, const Page& page, const ChangedAreas& areas) {
    WindowRects changed = drawAreas(s, page, areas.begin(), areas.end(), true);
    if (changed.count == 0) return;
    if (s.staging) {
        for (int i = 0; i < changed.count; ++i)
            SDL_BlitSurface(s.staging, &changed.rects[i], s.surface, &changed.rects[i]);
    }
    s.displayTouched = true;
    if (!showRects(s, changed.rects.data(), changed.count)) s.redrawAll = true;
}

// False on an X server where no window manager runs (a kiosk started with the clock alone):
// SDL asks the window manager for full screen and then takes the window for the display's
// size, though nothing ever resized it.
bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* value = nullptr;
    int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                    &type, &format, &count, &remaining, &value);
    if (value) XFree(value);
    return status == Success && count == 1;
#else
    (void)window;
    return true;
#endif
}

// Full screen without a window manager: the window itself moved and resized over the display.
bool coverDisplay(WindowState& s) {
    SDL_Rect bounds;
    int display = SDL_GetWindowDisplayIndex(s.window);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return false;
    SDL_GetWindowPosition(s.window, &s.windowed.x, &s.windowed.y);
    SDL_GetWindowSize(s.window, &s.windowed.width, &s.windowed.height);
    SDL_SetWindowPosition(s.window, bounds.x, bounds.y);
    SDL_SetWindowSize(s.window, bounds.w, bounds.h);
    s.coversDisplay = true;
    return true;
}

void uncoverDisplay(WindowState& s) {
    SDL_SetWindowSize(s.window, s.windowed.width, s.windowed.height);
    SDL_SetWindowPosition(s.window, s.windowed.x, s.windowed.y);
    s.coversDisplay = false;
}

void toggleFullscreen(WindowState& s) {
    bool full = s.coversDisplay || (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (s.coversDisplay) {
        uncoverDisplay(s);
    } else if (!full && !windowManagerRuns(s.window)) {
        if (!coverDisplay(s)) return;
    } else if (SDL_SetWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        return;
    }
    // Full screen is for watching the clock: no pointer over it and no screen saver.
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    if (full) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
    s.screenSaverAllowed = SDL_IsScreenSaverEnabled();
    s.windowKnown = false;
    s.redrawAll = true;
    s.displayTouched = true;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's handlers are plain functions with no place for the host's state: the window they
// watch and the error handler that was there before live here.
struct WindowWatch {
    unsigned long window = 0;
    bool given = false;  // the window is another program's: its end is the program's
    bool installed = false;
    XErrorHandler previous = nullptr;
};
WindowWatch watch;

// Another program destroyed the window (xdotool windowclose, for one). The program ends as
// when the display is lost, and as directly: SDL and Xlib would go on making requests about the
// vanished window while shutting down, each failing again, and nothing of the machine needs
// restoring. A given window going away is a screensaver's normal end: its daemon is done with it.
[[noreturn]] void windowGone() {
    if (watch.given) std::_Exit(WindowHost::givenWindowGoneStatus);
    std::fputs("klok94: the window was closed by another program; the clock ends\n", stderr);
    std::_Exit(WindowHost::windowLostStatus);
}

// Once the window is destroyed, every request about it fails, and Xlib's default handler would
// print the raw protocol error and end with status 1. Errors about anything else go to the
// handler that was there before (SDL's, then Xlib's).
int windowErrors(Display* display, XErrorEvent* error) {
    bool gone = (error->error_code == BadWindow || error->error_code == BadDrawable) &&
                error->resourceid == watch.window;
    if (gone) windowGone();
    return watch.previous ? watch.previous(display, error) : 0;
}

// From here on an error about `window` ends the program as its loss does.
void watchErrorsAbout(unsigned long window, bool given) {
    watch.window = window;
    watch.given = given;
    if (watch.installed) return;
    watch.previous = XSetErrorHandler(windowErrors);
    watch.installed = true;
}

// The X server went away (it stopped, the session ended, the connection broke). Xlib would end
// the program with status 1 after its own message; Xlib cannot go on after this handler, so it
// ends the program itself, with a message that says what happened and the status the manual
// gives. Nothing of the machine was changed by the window (the what-if date is the program's
// own), so there is nothing to restore.
int displayLost(Display*) {
    std::fputs("klok94: the connection to the X display was lost; the clock ends\n", stderr);
    std::_Exit(WindowHost::windowLostStatus);
}

// Ends the program when the X server says the window was destroyed: while a screen waits for
// a key no request about the window may come to fail.
void endIfDestroyed(const WindowState& s, const SDL_SysWMmsg* message) {
    if (message && message->subsystem == SDL_SYSWM_X11 && message->msg.x11.event.type == DestroyNotify &&
        message->msg.x11.event.xdestroywindow.window == s.x11Window)
        windowGone();
}
#else
void endIfDestroyed(const WindowState&, const SDL_SysWMmsg*) {}
#endif

void takeKeyPress(WindowState& s, const SDL_KeyboardEvent& event) {
    KeyMeaning meaning =
        interpretKeyPress(event.keysym.sym, event.keysym.scancode, event.keysym.mod, event.repeat != 0);
    switch (meaning.action) {
        case KeyMeaning::Action::key:
            s.keys.push(meaning.key);
            break;
        case KeyMeaning::Action::toggleFullscreen:
            toggleFullscreen(s);
            break;
        case KeyMeaning::Action::close:
            s.closeRequested = true;
            break;
        case KeyMeaning::Action::none:
            break;
    }
}

void takeEvent(WindowState& s, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            s.closeRequested = true;
            break;
        case SDL_KEYDOWN:
            takeKeyPress(s, event.key);
            break;
        case SDL_SYSWMEVENT:
            endIfDestroyed(s, event.syswm.msg);
            break;
        case SDL_TEXTINPUT:
            for (char c : codePage437FromUtf8(event.text.text)) s.keys.push(std::string(1, c));
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    s.closeRequested = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED:
                    s.redrawAll = true;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

// Takes in every event waiting. SDL's events come from its own queue and, on X11, from the
// connection's buffer, which a drawing request may have filled: events are taken in after
// every drawing as well as when the connection wakes idle.
void takeEvents(WindowState& s) {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) takeEvent(s, event);
    // The window's flags and framebuffer change as SDL takes in events.
    s.windowKnown = false;
    s.screenSaverAllowed = SDL_IsScreenSaverEnabled();
    s.displayTouched = false;
    s.lastEvents = SteadyClock::now();
}

// Sleeps up to `milliseconds` (-1: no limit) or until an event comes, with `signalMask` in
// force while it sleeps (null: the mask as it is), and takes the events in; true if any came.
// On X11 it sleeps on the connection itself: one system call, where SDL's own wait reads the
// connection many times over. SDL's wait takes no mask: the mask is set just before it.
bool sleepForEvents(WindowState& s, int milliseconds, const sigset_t* signalMask = nullptr) {
    if (s.x11Connection >= 0) {
        pollfd connection{s.x11Connection, POLLIN, 0};
        timespec limit{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
        // A signal counts as an event.
        if (::ppoll(&connection, 1, milliseconds < 0 ? nullptr : &limit, signalMask) == 0) return false;
        takeEvents(s);
        return true;
    }
    if (signalMask) pthread_sigmask(SIG_SETMASK, signalMask, nullptr);
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, milliseconds)) return false;
    takeEvent(s, event);
    takeEvents(s);
    return true;
}

// Sleeps until the clock shows the next hundredth, so that a wait loop sees every reading of
// the clock and no more, or until an event comes.
void sleepForNextHundredth(WindowState& s) {
    long shown = s.time.now().hundredths;
    do {
        if (sleepForEvents(s, s.time.millisecondsToNextHundredth())) return;
    } while (s.time.now().hundredths == shown);
}

// The program's icon (the one the desktop entry names), for the title bar and the task list.
void setIcon(SDL_Window* window) {
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(windowIcon.data()), windowIconSize,
                                           windowIconSize, 32, windowIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// From the window's first frame to its end, the program ends with windowLostStatus if the
// display or the window is lost.
void watchWindow(WindowState& s) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (s.x11Connection < 0) return;
    XSetIOErrorHandler(displayLost);
    watchErrorsAbout(s.x11Window, s.given);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // the X server's own events, for DestroyNotify
#else
    (void)s;
#endif
}

void unwatchWindow() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!watch.installed) return;
    XSetErrorHandler(watch.previous);
    watch = {};
#endif
}

// The X server connection, the window and a graphics context to draw with, on X11.
void takeX11(WindowState& s) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(s.window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        s.x11Connection = ConnectionNumber(display);
        s.x11Display = display;
        s.x11Window = info.info.x11.window;
        s.x11Gc = XCreateGC(display, info.info.x11.window, 0, nullptr);
    }
#else
    (void)s;
#endif
}

void releaseX11(WindowState& s) {
    releaseX11Image(s);
#if defined(SDL_VIDEO_DRIVER_X11)
    if (s.x11Gc) XFreeGC(static_cast<Display*>(s.x11Display), static_cast<GC>(s.x11Gc));
#endif
    s.x11Gc = nullptr;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// While the given window is looked for, an error about it is an answer, not the program's end.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }
#endif

std::string windowIdText(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// The given window's id (the root window's, for root), looked up on a connection of the host's
// own before SDL takes the window: SDL would end the program with Xlib's raw error about a
// window that is not there. False, with the reason in `error`, when there is none to draw into.
bool findGivenWindow(const GivenWindow& given, unsigned long& id, bool& isRoot, std::string& error) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "cannot open the X display (" + whyNoVideo() + ")";
        return false;
    }
    id = given.root ? DefaultRootWindow(display) : given.id;
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    XWindowAttributes attributes;
    bool found = XGetWindowAttributes(display, id, &attributes) != 0;
    XSetErrorHandler(previous);
    if (!found) {
        error = "there is no window " + windowIdText(id) + " on the display " + DisplayString(display);
    } else if (attributes.c_class != InputOutput) {
        error = "the window " + windowIdText(id) + " is an input-only window: nothing can be drawn into it";
    }
    isRoot = found && attributes.root == id;
    XCloseDisplay(display);
    return error.empty();
#else
    (void)given;
    (void)id;
    (void)isRoot;
    error = "a given window is an X window, and this build has no X11 video driver";
    return false;
#endif
}

// Draws into the given window: SDL takes it as a window it did not create (and does not
// destroy), and the host asks the X server itself for the window's size changes, exposures and
// end, since SDL asks for nothing about such a window. No keys: a screensaver's daemon takes
// them and ends the program when one comes.
bool takeGivenWindow(WindowState& s, const GivenWindow& given, std::string& error) {
    unsigned long id = 0;
    if (!findGivenWindow(given, id, s.givenRoot, error)) return false;
    s.given = true;
#if defined(SDL_VIDEO_DRIVER_X11)
    watchErrorsAbout(id, true);  // gone before SDL has taken it: the same end as later
#endif
    s.window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id)));
    if (s.window) takeX11(s);
    if (!s.window || s.x11Connection < 0 || !takeSurface(s)) {
        error = "cannot draw into the window " + windowIdText(id) + ": " + SDL_GetError();
        return false;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* display = static_cast<Display*>(s.x11Display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, s.x11Window, &attributes))
        XSelectInput(display, s.x11Window, attributes.your_event_mask | StructureNotifyMask | ExposureMask);
#endif
    return true;
}

// A root window keeps what was drawn on it until something draws there again: it gets its own
// background back. (A daemon's window is the daemon's to clear or take away.)
void leaveGivenWindow(WindowState& s) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!s.givenRoot || !s.x11Display) return;
    auto* display = static_cast<Display*>(s.x11Display);
    XClearWindow(display, s.x11Window);
    XSync(display, False);
#else
    (void)s;
#endif
}

// The close signals SDL turns into its quit event.
constexpr std::initializer_list<int> closeSignals = {SIGINT, SIGTERM};

}  // namespace

bool WindowHost::displayAvailable(std::string& why) {
    setHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = "no display to open a window on (" + whyNoVideo() + ")";
        return false;
    }
    why = displayProblem();
    bool available = why.empty();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    return available;
}

std::unique_ptr<WindowHost> WindowHost::open(std::string& error, std::string& notice, WindowStart start) {
    notice.clear();
    setHints();
    // A given window is an X window, whatever driver SDL would choose otherwise.
    if (start.given) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    int initialised = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (start.given) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (initialised != 0) {
        error = "no display to open a window on (" + whyNoVideo() + ")";
        return nullptr;
    }
    std::unique_ptr<WindowHost> host(new WindowHost);  // from here on its destructor shuts SDL down
    WindowState& s = host->state_;
    error = displayProblem();
    if (!error.empty()) return nullptr;
    // X11 takes small updates of the framebuffer as they are (shared memory); SDL's own choice
    // there, an OpenGL texture of the whole window, costs far more for a few changed digits.
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (start.given) {
        if (!takeGivenWindow(s, *start.given, error)) return nullptr;
        watchWindow(s);
        takeEvents(s);
        return host;
    }
    SDL_Rect usable = usableArea();
    WindowRect place = openingWindow(usable.w, usable.h, start.scale);
    if (start.scale > 0 && place.width != Page::width * start.scale)
        notice = scaleNotice(start.scale, usable, place);
    place.x += usable.x;
    place.y += usable.y;
    s.window =
        SDL_CreateWindow(windowTitle, place.x, place.y, place.width, place.height, SDL_WINDOW_RESIZABLE);
    if (s.window) takeX11(s);
    if (!s.window || !takeSurface(s)) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(s.window, minimumWidth, minimumHeight);
    setIcon(s.window);
    // Events the program has no use for would only wake idle.
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEWHEEL, SDL_KEYUP, SDL_FINGERMOTION}) {
        SDL_EventState(type, SDL_IGNORE);
    }
    SDL_StartTextInput();
    watchWindow(s);
    takeEvents(s);
    if (start.fullscreen) toggleFullscreen(s);
    return host;
}

WindowHost::~WindowHost() {
    if (state_.staging) SDL_FreeSurface(state_.staging);
    leaveGivenWindow(state_);  // while a window gone in the meantime still ends the program quietly
    releaseX11(state_);
    unwatchWindow();
    if (state_.window) SDL_DestroyWindow(state_.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

// Only the changed areas are drawn, or the whole page when the window needs it (new, resized,
// exposed, another page).
void WindowHost::present(Page& page) {
    WindowState& s = state_;
    if (s.page != &page) s.redrawAll = true;
    s.page = &page;
    if (!s.windowKnown) {
        s.hidden = (SDL_GetWindowFlags(s.window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
        if (!s.hidden && !takeSurface(s)) return;  // asked again at the next
        s.windowKnown = true;
    }
    // A hidden window draws nothing; it is drawn whole when it shows again.
    if (s.hidden) {
        s.redrawAll = true;
        page.dropChanges();
        return;
    }
    if (s.redrawAll || s.shown.empty()) {
        page.dropChanges();
        drawWholePage(s, page);
    } else if (!page.changes().empty()) {
        drawChangedAreas(s, page, page.changes());
        page.dropChanges();
    }
}

std::string WindowHost::pollKey() { return state_.keys.pop(); }

bool WindowHost::closeRequested() { return state_.closeRequested; }

LocalTime WindowHost::now() { return state_.time.now(); }

void WindowHost::sleepUntil(const Wake& wake) {
    if (wake.seconds) {
        idleFor(*wake.seconds);
    } else {
        waitForEvent();
    }
}

// Takes in events, and sleeps until an event comes or the clock shows its next hundredth
// (never longer than 10 ms), or, with a deadline, the hundredth in which it falls (at most a
// minute away: a tour's page waits in one sleep; in full screen at most 10 s, as a wait for a
// key). The loop has shown the page just before.
void WindowHost::idleFor(double seconds) {
    WindowState& s = state_;
    if (s.displayTouched || SteadyClock::now() - s.lastEvents >= eventInterval) takeEvents(s);
    const long longest = s.screenSaverAllowed ? 6000 : 1000;
    long hundredths = std::clamp<long>(std::lround(seconds * 100), 1, longest);
    if (hundredths == 1) {
        sleepForNextHundredth(s);
    } else if (hundredths <= 100) {
        // One sleep up to the hundredth in which the deadline falls; an event ends it early,
        // and the wait loop asks again for what is left.
        sleepForEvents(s, s.time.millisecondsFor(hundredths));
    } else {
        // A sleep of more than a second holds the close signals back until the sleep lets them
        // in, as the wait for a key does, so that one that comes just before never waits for
        // its end.
        HeldSignals held(closeSignals);
        takeEvents(s);
        bool ready = !s.keys.empty() || s.closeRequested || s.redrawAll;
        if (!ready) sleepForEvents(s, s.time.millisecondsFor(hundredths), held.sleepMask());
    }
    // A resize, an exposure or a change to full screen wants the page drawn again at once.
    if (s.page && s.redrawAll) present(*s.page);
    if (s.displayTouched) takeEvents(s);
}

// Sleeps until an event comes: in full screen, which keeps the screen saver away by taking in
// events, at most 10 s. The loop has shown the page just before.
void WindowHost::waitForEvent() {
    WindowState& s = state_;
    // The close signals are held back from here to the sleep, which lets them in: one that
    // comes in between still ends the sleep, and one that came before is taken in now.
    {
        HeldSignals held(closeSignals);
        takeEvents(s);
        // In full screen the screen saver is kept away by taking in events now and then.
        int timeout = s.screenSaverAllowed ? -1 : 10000;
        bool ready = !s.keys.empty() || s.closeRequested || s.redrawAll;
        if (!ready) sleepForEvents(s, timeout, held.sleepMask());
    }
    takeEvents(s);
    if (s.page && s.redrawAll) present(*s.page);
    if (s.displayTouched) takeEvents(s);
}

}  // namespace klok
