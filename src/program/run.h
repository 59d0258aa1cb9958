// One run of the program, composed once for every host: the display services over the host,
// the tour as a source of keys beside the host's when it is on, the program's record, and the
// program from start-up to its end as a task. A host that sleeps in a call runs it with
// `onHost`; the browser, whose sleeps are its event loop's, begins it and resumes it after each
// wake itself; --print runs the main screen alone on its record.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "machine/services.h"
#include "machine/task.h"
#include "machine/wake.h"
#include "program/startup.h"
#include "program/tour.h"

namespace klok {

class Run {
public:
    struct Settings {
        std::string dataFile = DebtFigures::fileName;
        std::optional<double> tourSeconds;  // the tour after this many seconds without a key
        Startup::FirstReading firstReading;
        // Counted for a run whose page no one sees (--print): its pixels are never drawn.
        Drawing drawing = Drawing::rasterised;
    };

    Run(Host& host, Settings settings);
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // The whole run on a host that sleeps in a call: present the page, sleep until the wake (or
    // read the file it asks for), resume, until the program has ended; then its last page shown.
    void onHost();

    // For a host that runs the loop itself: the program up to its first wait; what it waits for
    // now; after that wake, on to its next; and whether it has ended.
    void begin();
    Wake next() const { return services_.next(); }
    void resume();
    bool done() const { return task_.done(); }

    Services& services() { return services_; }
    Program& program() { return program_; }

private:
    // Once the program has ended: what escaped it raised here, its last page shown.
    void endIfDone();

    Host& host_;
    std::optional<Tour> tour_;
    Services services_;
    Program program_;
    Task<> task_;
};

}  // namespace klok
