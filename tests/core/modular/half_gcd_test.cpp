#include "core/modular/half_gcd.h"

#include "core/modular/gcd_mod_prime.h"
#include "core/modular/polynomial_mod_prime.h"
#include "core/primes/word_primes.h"
#include "random_polynomials.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<std::uint64_t> randomImage(RandomPolynomials& random, int degree, std::uint64_t p)
{
    std::vector<std::uint64_t> values(static_cast<std::size_t>(degree + 1));
    for (std::uint64_t& value : values) {
        value = static_cast<std::uint64_t>(random.between(0, static_cast<std::int64_t>(p - 1)));
    }
    if (values.back() == 0) {
        values.back() = 1;
    }
    return values;
}

// A random image, or with smallValues the image of coefficients in -1..1,
// whose remainder sequences drop in degree.
std::vector<std::uint64_t> drawImage(RandomPolynomials& random, int degree, std::uint64_t p,
                                     bool smallValues)
{
    if (!smallValues) {
        return randomImage(random, degree, p);
    }
    const Polynomial small = random.smallPolynomial(degree, 1);
    return reduceModPrime(
        std::vector<std::int64_t>(small.coefficients().begin(), small.coefficients().end()), p);
}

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
        const std::vector<std::uint64_t> a =
            timesFactor(draw(c.degreeA - std::max(c.degreeCommon, 0)), common, p);
        const std::vector<std::uint64_t> b =
            timesFactor(draw(c.degreeB - std::max(c.degreeCommon, 0)), common, p);
        const std::vector<std::uint64_t> expected = gcdByEuclid(a, b, p);
        if (c.degreeCommon > 0) {
            EXPECT_GE(static_cast<int>(expected.size()) - 1, c.degreeCommon);
        }
        EXPECT_EQ(gcdByHalfGcd(a, b, p), expected);
        EXPECT_EQ(gcdByHalfGcd(b, a, p), expected);
        EXPECT_EQ(gcdModPrime(a, b, p), expected);
    }
}

// The division by transforms must give the schoolbook's quotient and
// remainder on both sides of its threshold, for exact divisions, for
// remainders with vanishing top terms and for quotients of one term.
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
    const std::uint64_t p = nextGcdPrime(primes);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dividend) + " by " + std::to_string(c.divisor));
        const auto draw = [&](int degree) { return drawImage(random, degree, p, c.smallValues); };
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

TEST(GcdByHalfGcd, HandlesZeroOperands)
{
    RandomPolynomials random(1);
    GcdPrimeSequence primes;
    const std::uint64_t p = nextGcdPrime(primes);
    const std::vector<std::uint64_t> a = randomImage(random, 500, p);
    EXPECT_EQ(gcdByHalfGcd(a, {}, p), gcdByEuclid(a, {}, p));
    EXPECT_EQ(gcdByHalfGcd({}, a, p), gcdByEuclid(a, {}, p));
    EXPECT_TRUE(gcdByHalfGcd({}, {}, p).empty());
}

} // namespace
