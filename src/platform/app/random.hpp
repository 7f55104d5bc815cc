#pragma once

#include <cstdint>

namespace pk {

// PCG32 (XSH RR 64/32): a small generator whose output depends only on its seed, so every platform and
// standard library draws the same numbers.
class Pcg32 {
public:
    explicit Pcg32(uint64_t seed,
                   uint64_t stream = default_stream);  // starts the sequence for this seed and stream
    uint32_t next();                                   // the next 32 random bits
    uint32_t below(uint32_t bound);  // uniform in [0, bound); bound 0 means the full 32 bits
    int between(int min, int max);   // uniform in [min, max]; max < min gives min

    static constexpr uint64_t default_stream = 54;

private:
    uint64_t state_ = 0;
    uint64_t increment_ = 1;
};

}  // namespace pk
