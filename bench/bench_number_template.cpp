// How many template renderings a second the build does on the two templates the tick writes:
// the per-taxpayer figure and the running debt counter.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "values/number_template.h"

namespace {

struct Case {
    std::string_view templateText;
    double start;
    double step;  // the value moves a little each call, as it does from tick to tick
};

void run(const Case& c, long calls) {
    using Clock = std::chrono::steady_clock;
    unsigned long checksum = 0;
    double value = c.start;
    auto begin = Clock::now();
    for (long i = 0; i < calls; ++i) {
        std::string text = klok::NumberTemplate::format(c.templateText, klok::asDouble(value));
        checksum = checksum * 31 + text.size() + static_cast<unsigned char>(text[text.size() / 2]);
        value += c.step;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    std::printf("%-22s %ld calls in %.3f s: %.0f calls/s (checksum %lu)\n",
                std::string(c.templateText).c_str(), calls, seconds, calls / seconds, checksum);
}

}  // namespace

int main() {
    constexpr long calls = 3'000'000;
    run({"$##,###", 39521.0, 0.01}, calls);
    run({"$#,###,###,###,###", 4445828767123.288, 1133.63}, calls);
}
