#include "display/random.h"

namespace klok {

// A 24-bit linear congruential generator, as the BASIC of the era used: every value is a
// multiple of 2^-24, so it converts to a single exactly and stays below 1.
void Random::seed(std::int32_t n) {
    state_ = (static_cast<std::uint32_t>(n) * 0x10001u + 0x50000u) & 0xFFFFFFu;
}

float Random::next() {
    state_ = (state_ * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return static_cast<float>(state_) / 16777216.0f;
}

}  // namespace klok
