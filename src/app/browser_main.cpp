// klok94 in a web page: the program on the browser host, run afresh by a key or a tap after
// it has ended; with the tour when the page's address asks for it (?tour, ?tour=SECONDS).
#include <cstdio>
#include <memory>
#include <optional>

#include "model/data_file_warning.h"
#include "program/commands.h"
#include "program/startup.h"
#include "program/tour.h"
#include "display/services.h"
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

}  // namespace

int main() {
    BrowserHost::takeStartSetting();
    BrowserHost::offerCommands(Commands::keyNames());
    const std::optional<double> tour = tourSeconds();
    for (;;) {
        // The page and the program's records are large: they live on the heap, not the stack.
        auto host = std::make_unique<BrowserHost>();
        auto touring = tour ? std::make_unique<Tour>(*host, *tour) : nullptr;
        auto services = std::make_unique<Services>(touring ? static_cast<Host&>(*touring) : *host);
        Startup::run(
            *services, DebtFigures::fileName,
            [](const DebtFigures::Reading& reading) {
                // Standard error is the browser's console.
                std::string warning = DataFileWarning::about(DebtFigures::fileName, reading, false,
                                                             DataFileWarning::Reader::clock);
                if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
            },
            touring.get());
        host->waitForRestart();
    }
}
