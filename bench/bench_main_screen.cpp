// Prints the time from start-up to the first tick in the headless host, and how many virtual
// seconds of the main screen the headless host runs in one real second.
#include <chrono>
#include <cstdio>
#include <string>

#include "core/main_screen.h"
#include "core/startup.h"
#include "platform/headless_host.h"

using namespace klok;
using Wall = std::chrono::steady_clock;

namespace {

HeadlessHost hostFor(const std::string& text) {
    std::string error;
    auto script = HeadlessScript::parse(text, error);
    if (!script) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    return HeadlessHost(std::move(*script), LocalTime{});
}

}  // namespace

int main() {
    // start-up to the first tick, best of 20
    double best = 1e9;
    for (int i = 0; i < 20; ++i) {
        HeadlessHost host = hostFor("clock 01-15-1994 12:00:00.00\nwait 100000\n");
        Services services(host);
        Program program(services);
        auto begin = Wall::now();
        Startup::prepare(program);
        Startup::loadFigures(program);
        MainScreen::start(program);
        MainScreen::tick(program);
        best = std::min(best, std::chrono::duration<double, std::milli>(Wall::now() - begin).count());
    }
    std::printf("start-up to the first tick: %.3f ms (best of 20)\n", best);

    // an hour of the main screen with its cars
    const double virtualSeconds = 3600;
    HeadlessHost host = hostFor("clock 01-15-1994 12:00:00.00\nwait 3600\nkeys q\nwait 1\n");
    Services services(host);
    auto begin = Wall::now();
    Startup::run(services);
    double real = std::chrono::duration<double>(Wall::now() - begin).count();
    std::printf("main screen: %.0f virtual seconds in %.3f s, %.0f virtual seconds per real second\n",
                virtualSeconds, real, virtualSeconds / real);
    return 0;
}
