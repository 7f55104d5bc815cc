#include "platform/app/random.hpp"

namespace pk {

namespace {
constexpr uint64_t multiplier = 6364136223846793005ULL;
}

Pcg32::Pcg32(uint64_t seed, uint64_t stream) : state_(0), increment_((stream << 1U) | 1U) {
    // The reference seeding: one step, add the seed, one more step.
    next();
    state_ += seed;
    next();
}

uint32_t Pcg32::next() {
    const uint64_t old = state_;
    state_ = old * multiplier + increment_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rotation = static_cast<uint32_t>(old >> 59U);
    return (xorshifted >> rotation) | (xorshifted << ((32U - rotation) & 31U));
}

uint32_t Pcg32::below(uint32_t bound) {
    if (bound == 0) {
        return next();
    }
    // Lemire's multiply-and-reject: the rejected low products are exactly the ones that would favour some
    // results.
    uint64_t product = static_cast<uint64_t>(next()) * bound;
    auto low = static_cast<uint32_t>(product);
    if (low < bound) {
        const uint32_t threshold = static_cast<uint32_t>(0U - bound) % bound;
        while (low < threshold) {
            product = static_cast<uint64_t>(next()) * bound;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32U);
}

int Pcg32::between(int min, int max) {
    if (max < min) {
        return min;
    }
    // The span of [INT_MIN, INT_MAX] is 2^32, which wraps to 0 in 32 bits: below(0) then draws all 32 bits.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min) + 1);
    return static_cast<int>(static_cast<int64_t>(min) + below(span));
}

}  // namespace pk
