/*
 * Checks the random generator at three levels: its raw 32-bit output, the bounded draw below, and
 * the inclusive integer range between. Generators start from fixed seeds, so the statistical tests
 * see the same draws in each run and can't fail by chance.
 */
#include "platform/app/random.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace pk {
namespace {

TEST(Pcg32, matches_the_reference_generator) {
    // The first outputs of the published PCG32 demo for seed 42, stream 54.
    Pcg32 random(42, 54);
    const std::vector<uint32_t> expected{0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                         0x83d2f293, 0xbfa4784b, 0xcbed606e};
    std::vector<uint32_t> drawn;
    for (size_t i = 0; i < expected.size(); ++i) {
        drawn.push_back(random.next());
    }
    EXPECT_EQ(drawn, expected);
}

TEST(Pcg32, between_stays_inside_and_reaches_both_ends) {
    const struct {
        int min;
        // The ranges include a single value and both ends of int, where careless signed arithmetic
        // would overflow.
        int max;
    } ranges[] = {{0, 1}, {1, 6}, {-3, 3}, {5, 5}, {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MIN + 2}};
    Pcg32 random(7);
    for (const auto& range : ranges) {
        bool saw_min = false;
        bool saw_max = false;
        // The widest range holds seven values, so 2000 draws leave practically no chance of
        // missing an end.
        for (int i = 0; i < 2000; ++i) {
            const int value = random.between(range.min, range.max);
            ASSERT_GE(value, range.min);
            ASSERT_LE(value, range.max);
            saw_min = saw_min || value == range.min;
            saw_max = saw_max || value == range.max;
        }
        EXPECT_TRUE(saw_min && saw_max) << range.min << ".." << range.max;
    }
}

TEST(Pcg32, empty_range_gives_min) {
    Pcg32 random(3);
    // A maximum below the minimum is not an error: the minimum comes back.
    EXPECT_EQ(random.between(10, 9), 10);
    EXPECT_EQ(random.between(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Pcg32, full_int_range_uses_all_bits) {
    Pcg32 random(11);
    Pcg32 same(11);
    bool saw_negative = false;
    bool saw_positive = false;
    for (int i = 0; i < 64; ++i) {
        const int value = random.between(INT_MIN, INT_MAX);
        // Flipping the top bit undoes the shift by INT_MIN: raw 0 gives INT_MIN and raw 0xFFFFFFFF
        // gives INT_MAX. The twin generator stays in step only while between takes exactly one raw
        // draw here.
        EXPECT_EQ(static_cast<uint32_t>(value) ^ 0x80000000U, same.next());
        saw_negative = saw_negative || value < 0;
        saw_positive = saw_positive || value > 0;
    }
    EXPECT_TRUE(saw_negative && saw_positive);
}

TEST(Pcg32, bounded_draws_are_unbiased) {
    // With a span of 3 * 2^30, 2^32 raw values map four onto three results. Reducing by modulo would make the
    // lowest quarter of results twice as likely; multiplying without rejection would favour every third
    // result. Unbiased, both groups hold a third of the draws.
    constexpr uint32_t span = 3U << 30U;
    Pcg32 random(2024);
    constexpr int draws = 60000;
    int low_quarter = 0;
    int every_third = 0;
    for (int i = 0; i < draws; ++i) {
        const uint32_t value = random.below(span);
        ASSERT_LT(value, span);
        // Values below 2^30 are a third of the span. Plain modulo would raise their share to a
        // half, as multiplying without rejection would for the multiples of three, far outside the
        // 0.02 allowed.
        low_quarter += value < (1U << 30U) ? 1 : 0;
        every_third += value % 3 == 0 ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<double>(low_quarter) / draws, 1.0 / 3.0, 0.02);
    EXPECT_NEAR(static_cast<double>(every_third) / draws, 1.0 / 3.0, 0.02);
}

TEST(Pcg32, small_ranges_are_even) {
    Pcg32 random(99);
    int counts[6] = {};
    constexpr int draws = 60000;
    for (int i = 0; i < draws; ++i) {
        ++counts[random.between(1, 6) - 1];
    }
    for (int count : counts) {
        // Each face is expected 10000 times, give or take 500.
        EXPECT_NEAR(count, draws / 6.0, draws / 6.0 / 20.0);
    }
}

}  // namespace
}  // namespace pk
