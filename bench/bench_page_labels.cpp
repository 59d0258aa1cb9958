// Prints what finding the number labels costs: on the whole page with the debt graph (what the
// text read-back does each time), and around one row of changed cells (what the terminal host
// does when the counter moves), a whole text read-back, and the text kept from frame to frame at
// a tick of the counters (what the browser host does for the page's accessible text).
#include <chrono>
#include <cstdio>
#include <string>

#include "program/main_screen.h"
#include "program/startup.h"
#include "readback/kept_page_text.h"
#include "readback/page_labels.h"
#include "readback/page_text.h"
#include "headless/headless_host.h"

using namespace klok;
using Wall = std::chrono::steady_clock;

namespace {

template <typename Step>
double bestMicroseconds(Step step) {
    double best = 1e18;
    for (int i = 0; i < 50; ++i) {
        auto begin = Wall::now();
        step();
        best = std::min(best, std::chrono::duration<double, std::micro>(Wall::now() - begin).count());
    }
    return best;
}

}  // namespace

int main() {
    std::string error;
    auto script = HeadlessScript::parse("clock 01-15-1994 12:00:00.00\nwait 1\n", error);
    HeadlessHost host(std::move(*script), LocalTime{});
    Services services(host);
    Program program(services);
    Startup::prepare(program);
    services.complete(Startup::loadFigures(program));
    MainScreen::start(program);
    Page& page = services.page;
    std::size_t found = 0;
    double whole = bestMicroseconds([&] { found = findPageLabels(page).size(); });
    double row = bestMicroseconds([&] { found += findPageLabels(page, {48, 80 - 32, 300, 95 + 32}).size(); });
    double text = bestMicroseconds([&] { found += readText(page).size(); });
    // A tick: both counters written anew, as the main screen writes them.
    KeptPageText kept;
    kept.update(page, page.takeChanges());
    long debt = 4445828936343;
    auto drawTick = [&] {
        services.screen.setColor(14);
        services.screen.locate(12, 13);
        services.screen.printUsing("$##,###", asDouble(static_cast<double>(39521 + debt % 2)));
        services.screen.locate(6, 8);
        services.screen.printUsing("$#,###,###,###,###", asDouble(static_cast<double>(debt += 1133)));
    };
    double drawing = bestMicroseconds([&] {
        drawTick();
        page.dropChanges();
    });
    kept.update(page, page.takeChanges());
    double tick = bestMicroseconds([&] {
        drawTick();
        found += kept.update(page, page.takeChanges()) != 0;
    });
    std::printf("labels on the whole main screen: %.0f us (best of 50)\n", whole);
    std::printf("labels around the counter's row: %.0f us (best of 50)\n", row);
    std::printf("text read-back of the main screen: %.0f us (best of 50)\n", text);
    std::printf(
        "text kept at a tick of the counters: %.0f us (best of 50; the tick's drawing alone: %.0f us)\n",
        tick, drawing);
    return found == 0;
}
