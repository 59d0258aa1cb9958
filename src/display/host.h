// The boundary to the machine the program runs on. A host does what a real machine would and
// holds no program logic: it shows the page, hands over keys, tells the time and lets time
// pass while the program waits. The window, terminal, headless and browser hosts implement it.
#pragma once

#include <string>

#include "display/file_reading.h"
#include "display/local_time.h"
#include "display/page.h"

namespace klok {

class Host {
public:
    virtual ~Host() = default;

    // Show the page. A host may send only what changed since it last showed it, taking the
    // page's changed areas (Page::takeChanges) as it does, or skip the work when nothing did.
    virtual void present(Page& page) = 0;
    // The next key, if any: "" for none, one character, or a 0 byte and the scan code for
    // keys without a character.
    virtual std::string pollKey() = 0;
    // True once the user has asked to close the program; it stays true.
    virtual bool closeRequested() = 0;
    // The local date and time of day, to the hundredth of a second.
    virtual LocalTime now() = 0;
    // Called once in every iteration of every wait loop: lets a little time pass (less than a
    // hundredth of a second of the program's clock) and takes in events.
    virtual void idle() = 0;
    // A wait loop that knows its deadline is `seconds` away: may let up to that much time pass
    // in one sleep (ending early for an event), so that a waiting program wakes rarely. By
    // default the same as idle().
    virtual void idleFor(double seconds) {
        (void)seconds;
        idle();
    }
    // A wait for a key with no deadline (pollKey gave ""): shows nothing new and lets time pass
    // until something may have happened - a key, a resize, the request to close - sleeping as
    // long as nothing does, so that a screen that waits for a key costs no wake-ups. It may
    // return early (the caller polls and waits again); it must return once a key waits or the
    // close was asked for. By default the same as idle().
    virtual void waitForEvent() { idle(); }
    // The first `limit` bytes of the plain file at `path`, opened once and never waited on: a
    // folder, a pipe or a device is not read at all (see FileBytes). By default the standard
    // library's reading.
    virtual FileBytes readFile(const std::string& path, std::size_t limit) {
        return readFilePortably(path, limit);
    }
};

}  // namespace klok
