// Prints what finding the number labels costs: on the whole page with the debt graph (what the
// text read-back does each time), and around one row of changed cells (what the terminal host
// does when the counter moves), and a whole text read-back.
#include <chrono>
#include <cstdio>
#include <string>

#include "program/main_screen.h"
#include "program/startup.h"
#include "display/page_labels.h"
#include "display/page_text.h"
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
    Startup::loadFigures(program);
    MainScreen::start(program);
    const Page& page = services.page;
    std::size_t found = 0;
    double whole = bestMicroseconds([&] { found = findLabels(page).size(); });
    double row = bestMicroseconds([&] { found += findLabels(page, {48, 80 - 32, 300, 95 + 32}).size(); });
    double text = bestMicroseconds([&] { found += readText(page).size(); });
    std::printf("labels on the whole main screen: %.0f us (best of 50)\n", whole);
    std::printf("labels around the counter's row: %.0f us (best of 50)\n", row);
    std::printf("text read-back of the main screen: %.0f us (best of 50)\n", text);
    return found == 0;
}
