#include "core/modular/polynomial_mod_prime.h"

#include "core/primes/drawn_primes.h"
#include "core/primes/word_primes.h"
#include "modular/random_images.h"
#include "polynomial_notation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReduceModPrime, MapsSignsAndDropsVanishingTerms)
{
    EXPECT_EQ(reduceModPrime(wideCoefficients("-X^2+3"), 7), (std::vector<std::uint64_t>{3, 0, 6}));
    EXPECT_EQ(reduceModPrime(wideCoefficients("7X^2+X"), 7), (std::vector<std::uint64_t>{0, 1}));
    EXPECT_TRUE(reduceModPrime(wideCoefficients("14X-7"), 7).empty());
}

// The division by transforms must give the schoolbook's quotient and
// remainder on both sides of its threshold, for exact divisions, for
// remainders with vanishing top terms and for quotients of one term, modulo
// the first gcd prime and modulo a drawn prime near 2^62 (whose products run
// through five transform primes).
TEST(DivideModPrime, AgreesWithSchoolbook)
{
    const struct {
        int dividend;
        int divisor;
        bool exact;
        bool smallValues;
    } cases[] = {
        {400, 200, false, false},   {1000, 193, false, false}, {1000, 999, false, false},
        {5000, 1000, false, false}, {4000, 2000, true, false}, {3000, 700, true, true},
        {2500, 2000, false, true},  {1500, 10, false, false},  {4096, 2048, false, false},
        {800, 400, false, true},
    };
    RandomPolynomials random(31415);
    GcdPrimeSequence primes;
    const std::uint64_t gcdPrime = nextGcdPrime(primes);
    for (const auto& c : cases) {
        for (const std::uint64_t p : {gcdPrime, drawWidePrime()}) {
            SCOPED_TRACE(std::to_string(p) + ": " + std::to_string(c.dividend) + " by " +
                         std::to_string(c.divisor));
            const auto draw = [&](int degree) {
                return drawImage(random, degree, p, c.smallValues);
            };
            const std::vector<std::uint64_t> divisor = draw(c.divisor);
            std::vector<std::uint64_t> dividend = draw(c.dividend);
            if (c.exact) {
                dividend = multiplyModPrime(draw(c.dividend - c.divisor), divisor, p);
            }
            std::vector<std::uint64_t> remainder = dividend;
            std::vector<std::uint64_t> expectedRemainder = dividend;
            const std::vector<std::uint64_t> expectedQuotient =
                divideModPrimeBySchoolbook(expectedRemainder, divisor, p);
            EXPECT_EQ(divideModPrime(remainder, divisor, p), expectedQuotient);
            EXPECT_EQ(remainder, expectedRemainder);
            EXPECT_EQ(c.exact, expectedRemainder.empty());
        }
    }
}

} // namespace
