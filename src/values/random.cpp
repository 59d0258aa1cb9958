#include "values/random.h"

namespace klok {

// A 24-bit linear congruential generator: every value is the state over 2^24, a multiple of
// 2^-24 that converts to a single exactly and stays below 1. Seed 0 gives the state a
// generator starts in.
void Random::seed(std::int32_t n) {
    state_ = (static_cast<std::uint32_t>(n) * 0x10001u + 0x50000u) & 0xFFFFFFu;
}

float Random::next() {
    state_ = (state_ * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return static_cast<float>(state_) / 16777216.0f;
}

}  // namespace klok
