// What one reading of the machine's local time costs: as the window and terminal hosts make it
// (a clock kept for the run, which looks at the zone and the calendar when the second changes),
// a reading of its own (the zone looked at again, then the conversion), the conversion alone
// and a bare stat of /etc/localtime, each the median of 2,000,000 readings in 20 rounds.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "posix/system_time.h"

namespace {

double medianNanoseconds(const std::function<void()>& reading) {
    constexpr int rounds = 20, perRound = 100000;
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < perRound; ++i) reading();
        times.push_back(
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count() /
            perRound);
    }
    std::sort(times.begin(), times.end());
    return times[rounds / 2];
}

volatile long sink = 0;

}  // namespace

int main() {
    klok::SystemTime kept;
    double hosts = medianNanoseconds([&kept] { sink = kept.now().hundredths; });
    double reading = medianNanoseconds([] { sink = klok::SystemTime::localWallClock().utcOffsetSeconds; });
    double conversion = medianNanoseconds([] {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        sink = local.tm_gmtoff;
    });
    double stat = medianNanoseconds([] {
        struct stat status {};
        sink = ::stat("/etc/localtime", &status);
    });
    std::printf("a reading of the host's kept clock:                     %7.0f ns\n", hosts);
    std::printf("a reading of the local time, the zone looked at again: %7.0f ns\n", reading);
    std::printf("the conversion alone (the zone as first read):          %7.0f ns\n", conversion);
    std::printf("a stat of /etc/localtime:                               %7.0f ns\n", stat);
    std::printf("what looking at the zone adds to a reading:             %7.0f ns (%.1f stats)\n",
                reading - conversion, (reading - conversion) / stat);
    return 0;
}
