// The boundary to the machine the program runs on. A host does what a real machine would and
// holds no program logic: it shows the page, hands over keys, tells the time, reads a file and
// sleeps until the program's next wake. It owns the loop: it resumes the program after each
// wake, and the program says what it waits for next (see Services). The window, terminal,
// headless and browser hosts implement it.
#pragma once

#include <string>

#include "machine/file_reading.h"
#include "values/local_time.h"
#include "pixels/page.h"
#include "machine/wake.h"

namespace klok {

class Host {
public:
    virtual ~Host() = default;

    // Show the page, once a wake. A host may send only what changed since it last showed it,
    // taking the page's changed areas (Page::takeChanges) as it does, or skip the work when
    // nothing did.
    virtual void present(Page& page) = 0;
    // The next key, if any: "" for none, one character, or a 0 byte and the scan code for
    // keys without a character.
    virtual std::string pollKey() = 0;
    // True once the user has asked to close the program; it stays true.
    virtual bool closeRequested() = 0;
    // The local date and time of day, to the hundredth of a second.
    virtual LocalTime now() = 0;
    // Sleeps until the wake: a key (when it takes one), its moment (when it has one), or the
    // request to close, whichever comes first; it may end earlier (the program asks again
    // for what is left), never later than the moment. A wake with neither sleeps until a key
    // all the same. Takes in the events that came meanwhile.
    virtual void sleepUntil(const Wake& wake) = 0;
    // The first `limit` bytes of the plain file at `path`, opened once and never waited on: a
    // folder, a pipe or a device is not read at all (see FileBytes). By default the standard
    // library's reading.
    virtual FileBytes readFile(const std::string& path, std::size_t limit) {
        return readFilePortably(path, limit);
    }
};

}  // namespace klok
