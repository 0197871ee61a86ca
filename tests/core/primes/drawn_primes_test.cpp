#include "core/primes/drawn_primes.h"

#include "core/primes/word_primes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

namespace {

// Each draw is a prime of (2^61, 2^62), and draws differ: a fixed list would
// repeat within a few, and a weak state would give neighbours.
TEST(DrawWidePrime, DrawsDistinctPrimesOfTheRange)
{
    std::set<std::uint64_t> drawn;
    for (int i = 0; i < 200; ++i) {
        const std::uint64_t p = drawWidePrime();
        EXPECT_GT(p, std::uint64_t{1} << kWidePrimeBitsAtLeast);
        EXPECT_LT(p, std::uint64_t{1} << 62);
        EXPECT_TRUE(isPrime(p)) << p;
        drawn.insert(p);
    }
    EXPECT_EQ(drawn.size(), 200U);
}

// Every value below a small bound comes up, none at or above it, and the
// counts are near uniform (each of 3 values in 3000 draws: 1000 ± 150 is
// about five standard deviations).
TEST(DrawBelow, IsUniformBelowTheBound)
{
    std::array<int, 3> seen{};
    for (int i = 0; i < 3000; ++i) {
        const std::uint64_t value = drawBelow(3);
        ASSERT_LT(value, 3U);
        ++seen[value];
    }
    for (const int count : seen) {
        EXPECT_NEAR(count, 1000, 150);
    }
    EXPECT_EQ(drawBelow(1), 0U);
}

} // namespace
