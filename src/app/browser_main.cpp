// klok94 in a web page: the program on the browser host, run afresh by a key or a tap after
// it has ended; with the tour when the page's address asks for it (?tour, ?tour=SECONDS).
// The browser owns the loop: the program runs from one wake to its next wait, then returns to
// the browser's event loop, and the page's script resumes it from its timer, its key handler
// or its finished fetch (the klok_* entry points below).
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "model/data_file_warning.h"
#include "program/commands.h"
#include "program/run.h"
#include "program/tour.h"
#include "browser/browser_host.h"

namespace {

using namespace klok;

// The tour's quiet time from the page's address; a setting that is no number of seconds says
// so on the console (the browser's standard error) and gives no tour.
std::optional<double> tourSeconds() {
    std::optional<std::string> setting = BrowserHost::tourSetting();
    if (!setting) return std::nullopt;
    if (setting->empty()) return Tour::defaultSeconds;
    std::optional<double> seconds = Tour::secondsFrom(*setting);
    if (!seconds)
        std::fprintf(stderr,
                     "klok94: ?tour=%s: the tour takes a number of seconds from 1 to %d; there is no tour\n",
                     setting->c_str(), static_cast<int>(Tour::longestSeconds));
    return seconds;
}

// Standard error is the browser's console.
void warnAboutDataFile(const DebtFigures::Reading& reading) {
    std::string warning =
        DataFileWarning::about(DebtFigures::fileName, reading, false, DataFileWarning::Reader::clock);
    if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
}

// The page's one run of the program, and its host.
struct Page {
    std::optional<double> tour;
    std::unique_ptr<BrowserHost> host;
    std::unique_ptr<Run> run;
    std::optional<Wake::File> fetching;  // the file the program waits for
} page;

// The program has run up to its next wait, or to its end: the page is shown and the browser
// asked for the wake, or for the file; after the end, for a key or a tap that starts afresh.
void afterStep() {
    if (page.run->done()) {
        page.host->askForRestart();
        return;
    }
    Wake wake = page.run->next();
    if (wake.file) {
        page.fetching = *wake.file;
        page.host->fetchFile(*wake.file);
        return;
    }
    page.host->present(page.run->services().page);
    page.host->sleepUntil(wake);
}

void startRun() {
    // The page and the program's records are large: they live on the heap, not the stack.
    page.run.reset();
    page.host = std::make_unique<BrowserHost>();
    page.run =
        std::make_unique<Run>(*page.host, Run::Settings{DebtFigures::fileName, page.tour, warnAboutDataFile});
    page.run->begin();
    afterStep();
}

}  // namespace

// The page's script: the wake the program asked for has come.
extern "C" EMSCRIPTEN_KEEPALIVE void klok_wake() {
    if (!page.run || page.run->done() || page.fetching) return;
    page.run->resume();
    afterStep();
}

// The page's script: the file the program asked for is in (see BrowserHost::fileFetched).
extern "C" EMSCRIPTEN_KEEPALIVE void klok_file_read(int status, void* data, int size) {
    if (!page.fetching) return;
    const std::size_t limit = page.fetching->limit;
    page.fetching.reset();
    page.run->services().fileRead(BrowserHost::fileFetched(status, data, size, limit));
    page.run->resume();
    afterStep();
}

// The page's script: a key or a tap after the program's end.
extern "C" EMSCRIPTEN_KEEPALIVE void klok_restart() { startRun(); }

int main() {
    BrowserHost::takeStartSetting();
    BrowserHost::offerCommands(Commands::keyNames());
    page.tour = tourSeconds();
    startRun();
    // Returning keeps the page's runtime alive: the program goes on from the page's events.
    return 0;
}
