#include "core/primes/word_primes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(IsPrime, SeparatesPrimesFromHardComposites)
{
    const struct {
        std::uint64_t n;
        bool prime;
    } cases[] = {
        {0, false},
        {1, false},
        {2, true},
        {3, true},
        {4, false},
        {37, true},
        {41, true},
        {561, false},                  // Carmichael
        {3215031751, false},           // strong pseudoprime to bases 2, 3, 5, 7
        {3825123056546413051, false},  // strong pseudoprime to bases 2 through 23
        {2305843009213693951, true},   // 2^61 - 1
        {18446744073709551557u, true}, // largest 64-bit prime
        {4611686014132420609, false},  // (2^31 - 1)^2
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPrime(c.n), c.prime) << c.n;
    }
}

bool isPrimeByTrialDivision(std::uint64_t n)
{
    for (std::uint64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) {
            return false;
        }
    }
    return n >= 2;
}

TEST(GcdPrimeSequence, StartsWithTheLargestTransformPrimes)
{
    // Found independently, by trial division of k·2^21 + 1.
    const std::vector<std::uint64_t> expected{2130706433, 2113929217, 2099249153, 2095054849,
                                              2088763393};
    GcdPrimeSequence sequence;
    for (const std::uint64_t prime : expected) {
        EXPECT_EQ(nextGcdPrime(sequence), prime);
    }
}

// All 41 transform primes above 2^30 come first, then the other primes below
// 2^31 from the top (2^31 - 1 and 2147483629 are the two largest primes
// below 2^31), each once.
TEST(GcdPrimeSequence, TakesTheOtherPrimesOnceTheTransformPrimesRunOut)
{
    GcdPrimeSequence sequence;
    std::uint64_t previous = std::uint64_t{1} << 31;
    for (int i = 0; i < 41; ++i) {
        const std::uint64_t p = nextGcdPrime(sequence);
        EXPECT_TRUE(allowsTransforms(p)) << p;
        EXPECT_TRUE(isPrimeByTrialDivision(p)) << p;
        EXPECT_LT(p, previous);
        EXPECT_GT(p, std::uint64_t{1} << kGcdPrimeBitsAtLeast);
        previous = p;
    }
    EXPECT_EQ(nextGcdPrime(sequence), 2147483647u);
    EXPECT_EQ(nextGcdPrime(sequence), 2147483629u);
    previous = 2147483629u;
    for (int i = 0; i < 200; ++i) {
        const std::uint64_t p = nextGcdPrime(sequence);
        EXPECT_FALSE(allowsTransforms(p)) << p;
        EXPECT_TRUE(isPrimeByTrialDivision(p)) << p;
        EXPECT_LT(p, previous);
        previous = p;
    }
}

} // namespace
