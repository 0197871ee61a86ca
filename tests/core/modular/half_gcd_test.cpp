/*
 * Checks gcdByHalfGcd against gcdByEuclid modulo the first prime of a GcdPrimeSequence, with
 * operands in both orders and with zero operands. gcdModPrime is held to the same answer.
 */
#include "core/modular/half_gcd.h"

#include "core/modular/gcd_mod_prime.h"
#include "core/modular/polynomial_mod_prime.h"
#include "core/primes/word_primes.h"
#include "modular/random_images.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An empty factor means none was planted, and the operand is returned unchanged.
std::vector<std::uint64_t> timesFactor(const std::vector<std::uint64_t>& a,
                                       const std::vector<std::uint64_t>& factor, std::uint64_t p)
{
    return factor.empty() ? a : multiplyModPrime(a, factor, p);
}

// Planted common factors of every size, degree gaps of zero and more, and
// operands with small values (whose remainder sequences have degree drops):
// the half-gcd must land on Euclid's answer whatever the recursion meets.
TEST(GcdByHalfGcd, AgreesWithEuclid)
{
    struct Case {
        int degreeA;
        int degreeB;
        int degreeCommon; // -1: none planted
        bool smallValues;
    };
    const Case cases[] = {
        {300, 299, -1, false},
        {300, 300, -1, false},
        {600, 100, -1, false},
        {700, 650, 0, false},
        {900, 900, 40, false},
        {900, 880, 450, false},
        {1200, 1100, 1, false},
        {257, 256, 200, false},
        {800, 790, 300, true},
        {1000, 999, -1, true},
        {2000, 1500, 700, false},
        {4500, 4400, 1500, false},
        // Large drops in degree, which the division by transforms takes.
        {9000, 2500, -1, false},
        {6000, 3100, 400, false},
        {2900, 600, 250, true},
    };
    RandomPolynomials random(2718);
    GcdPrimeSequence primes;
    const std::uint64_t p = nextGcdPrime(primes);
    for (const Case& c : cases) {
        SCOPED_TRACE("degrees " + std::to_string(c.degreeA) + ", " + std::to_string(c.degreeB) +
                     ", common " + std::to_string(c.degreeCommon));
        const auto draw = [&](int degree) { return drawImage(random, degree, p, c.smallValues); };
        const std::vector<std::uint64_t> common =
            c.degreeCommon < 0 ? std::vector<std::uint64_t>{} : draw(c.degreeCommon);
        // The cofactor's degree is degreeA less the common degree, so the product has degree
        // degreeA. max(…, 0) makes the unplanted case (-1) subtract nothing.
        const std::vector<std::uint64_t> a =
            timesFactor(draw(c.degreeA - std::max(c.degreeCommon, 0)), common, p);
        const std::vector<std::uint64_t> b =
            timesFactor(draw(c.degreeB - std::max(c.degreeCommon, 0)), common, p);
        const std::vector<std::uint64_t> expected = gcdByEuclid(a, b, p);
        // A common factor of degree 0 is a constant and raises no degree, so the lower bound is
        // checked only for positive degrees.
        if (c.degreeCommon > 0) {
            EXPECT_GE(static_cast<int>(expected.size()) - 1, c.degreeCommon);
        }
        EXPECT_EQ(gcdByHalfGcd(a, b, p), expected);
        EXPECT_EQ(gcdByHalfGcd(b, a, p), expected);
        EXPECT_EQ(gcdModPrime(a, b, p), expected);
    }
}

TEST(GcdByHalfGcd, HandlesZeroOperands)
{
    RandomPolynomials random(1);
    GcdPrimeSequence primes;
    const std::uint64_t p = nextGcdPrime(primes);
    const std::vector<std::uint64_t> a = randomImage(random, 500, p);
    // Both orders are held to the same answer as gcdByEuclid(a, {}). Two zeros must give the empty
    // zero polynomial.
    EXPECT_EQ(gcdByHalfGcd(a, {}, p), gcdByEuclid(a, {}, p));
    EXPECT_EQ(gcdByHalfGcd({}, a, p), gcdByEuclid(a, {}, p));
    EXPECT_TRUE(gcdByHalfGcd({}, {}, p).empty());
}

} // namespace
