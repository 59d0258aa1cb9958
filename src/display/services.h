// The display services one run of the program uses: the page and its screen, the keyboard,
// the clock and the prompt, all over one host, and the waits built on them. A screen that
// waits receives this record; nothing else reaches the host.
#pragma once

#include <string>

#include "display/clock.h"
#include "display/host.h"
#include "display/keyboard.h"
#include "display/page.h"
#include "display/prompt.h"
#include "display/screen.h"

namespace klok {

class Services {
public:
    // A counted drawing (Drawing::counted) for a run whose page no one sees: a page that keeps
    // no pixels, and a screen that draws none.
    explicit Services(Host& host, Drawing drawing = Drawing::rasterised)
        : host(host),
          page(drawing == Drawing::counted ? Page::Keeping::none : Page::Keeping::pixels),
          screen(page, drawing),
          keyboard(host),
          clock(host),
          prompt(*this) {}
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Host& host;
    Page page;
    Screen screen;
    Keyboard keyboard;
    Clock clock;
    Prompt prompt;

    // One iteration of a wait loop: show the page and let the host pass a little time.
    // Raises QuitRequested once the host asked to close.
    void idle();
    // The same for a wait whose deadline is `seconds` away: the host may sleep that long.
    void idleFor(double seconds);
    // One iteration of a wait for a key with no deadline: the host may sleep until an event.
    void waitForEvent();
    // Poll the keyboard until a key comes, and return it; the host sleeps in between.
    std::string waitForKey();
    // Wait until `duration` seconds of clock time have passed, counting across midnight.
    void pause(double duration);
    // Seconds since `start` (a Clock::seconds reading), counting across midnight.
    double secondsSince(float start);
};

}  // namespace klok
