// Prints the program's own work, in process, without a host's cost: start-up to the first tick
// (median of 21; what a user waits from exec to the first page is bench_startup's), and how
// many virtual seconds of the main screen (its cars and homes scenes) the headless host runs
// in one real second, with the CPU time of one tick that gives.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "program/main_screen.h"
#include "program/startup.h"
#include "headless/headless_host.h"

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
    // start-up to the first tick, median of 21
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        HeadlessHost host = hostFor("clock 01-15-1994 12:00:00.00\nwait 100000\n");
        Services services(host);
        Program program(services);
        auto begin = Wall::now();
        Startup::prepare(program);
        services.complete(Startup::loadFigures(program));
        MainScreen::start(program);
        services.complete(MainScreen::tick(program));
        times.push_back(std::chrono::duration<double, std::milli>(Wall::now() - begin).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("in process, start-up to the first tick: %.3f ms (median of 21)\n", times[times.size() / 2]);

    // an hour of the main screen with its cars
    const double virtualSeconds = 3600;
    HeadlessHost host = hostFor("clock 01-15-1994 12:00:00.00\nwait 3600\nkeys q\nwait 1\n");
    Services services(host);
    auto begin = Wall::now();
    services.complete(Startup::run(services));
    double real = std::chrono::duration<double>(Wall::now() - begin).count();
    std::printf(
        "main screen: %.0f virtual seconds in %.3f s, %.0f virtual seconds per real second"
        " (%.1f us of the program's own work a tick)\n",
        virtualSeconds, real, virtualSeconds / real, real / (virtualSeconds / 0.11) * 1e6);
    return 0;
}
