// A host for the fuzz targets: keys taken from the fuzzer's bytes, a clock that moves on a
// hundredth at every sleep, and a close request once the keys have run out or a bound of
// sleeps is reached, so that no input can keep a wait loop going for ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/clock.h"
#include "machine/host.h"

namespace klok::fuzz {

class FuzzHost : public Host {
public:
    explicit FuzzHost(std::vector<std::string> keys = {}, LocalTime start = {{1994, 1, 15}, 4320000})
        : keys_(std::move(keys)), start_(start) {}

    void present(Page&) override {}
    std::string pollKey() override {
        if (next_ < keys_.size()) return keys_[next_++];
        closed_ = true;
        return {};
    }
    bool closeRequested() override { return closed_; }
    LocalTime now() override { return start_.plus(elapsed_); }
    void sleepUntil(const Wake&) override {
        if (++elapsed_ > maxIdles) closed_ = true;
    }

    // Starts afresh with these keys, so that one host and its services can serve every input.
    void reset(std::vector<std::string> keys) {
        keys_ = std::move(keys);
        next_ = 0;
        elapsed_ = 0;
        closed_ = false;
    }

    static constexpr long long maxIdles = 100000;

private:
    std::vector<std::string> keys_;
    std::size_t next_ = 0;
    LocalTime start_;
    long long elapsed_ = 0;
    bool closed_ = false;
};

// Stops the fuzzer with a message: the check named failed on this input.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    __builtin_trap();
}

}  // namespace klok::fuzz
