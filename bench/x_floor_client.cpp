// The floor a window of the clock stands on: an X client that does nothing but what a counting
// tick must, a 640x480 window into which, every 0.11 s, it puts the few digits of a counter
// that change (a 40x16 rectangle of new pixels) and flushes, sleeping on its connection in
// between. bench/window_floor.sh measures it beside klok94's window at scale 1.
//   x_floor_client SECONDS
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int width = 640, height = 480;
constexpr auto tick = std::chrono::milliseconds(110);

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_floor_client: no X display\n");
        return 1;
    }
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                        BlackPixel(display, screen), BlackPixel(display, screen));
    XSelectInput(display, window, ExposureMask | StructureNotifyMask);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);
    // A 40x16 piece of 32-bit pixels: four digits' cells.
    constexpr int pieceWidth = 40, pieceHeight = 16;
    std::vector<char> pixels(pieceWidth * pieceHeight * 4);
    XImage* piece = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                 ZPixmap, 0, pixels.data(), pieceWidth, pieceHeight, 32, 0);
    auto start = std::chrono::steady_clock::now(), next = start;
    for (int n = 0; std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds); ++n) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= next) {
            std::memset(pixels.data(), (n & 1) ? 0x55 : 0xAA, pixels.size());
            XPutImage(display, window, gc, piece, 0, 0, 88, 80, pieceWidth, pieceHeight);
            XFlush(display);
            next += tick;
            continue;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1,
             static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) + 1);
    }
    piece->data = nullptr;  // the vector owns the pixels
    XDestroyImage(piece);
    XFreeGC(display, gc);
    XCloseDisplay(display);
    return 0;
}
