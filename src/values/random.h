// The pseudo-random generator: uniform singles in [0, 1), the same sequence for the same seed.
#pragma once

#include <cstdint>

namespace klok {

class Random {
public:
    void seed(std::int32_t n);
    float next();

private:
    std::uint32_t state_ = 0x50000;
};

}  // namespace klok
