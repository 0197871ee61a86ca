#include "core/primes/modular_arithmetic.h"

#include "random_polynomials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Moduli where the range checks matter: a large sequence prime, 2^61 - 1, a
// small prime, and a transform prime below 2^31, whose products leave 32 bits
// but not 64.
const std::vector<std::uint64_t> kPrimes{4611686018326724609u, 2305843009213693951u, 1000003u,
                                         2130706433u};

std::vector<std::uint64_t> sampleResidues(std::uint64_t p, RandomPolynomials& random)
{
    std::vector<std::uint64_t> values{0, 1, 2, p - 1, p - 2, p / 2, p / 2 + 1};
    for (int i = 0; i < 40; ++i) {
        values.push_back(
            static_cast<std::uint64_t>(random.between(0, static_cast<std::int64_t>(p - 1))));
    }
    return values;
}

TEST(ModularArithmetic, AgreesWithWideRemainders)
{
    RandomPolynomials random(3);
    for (const std::uint64_t p : kPrimes) {
        const std::vector<std::uint64_t> values = sampleResidues(p, random);
        for (const std::uint64_t a : values) {
            for (const std::uint64_t b : values) {
                const UInt128 product = UInt128{a} * b;
                EXPECT_EQ(addMod(a, b, p), (UInt128{a} + b) % p);
                EXPECT_EQ((subMod(a, b, p) + UInt128{b}) % p, a);
                EXPECT_EQ(mulMod(a, b, p), product % p);
                EXPECT_EQ(multiplyBy(fixedMultiplier(b, p), a, p), product % p);
            }
        }
    }
}

TEST(ModularArithmetic, FixedMultiplierTakesAnyWordValue)
{
    const std::uint64_t p = kPrimes[0];
    for (const std::uint64_t x : {~std::uint64_t{0}, std::uint64_t{1} << 63, 2 * p - 1, p, p + 1}) {
        for (const std::uint64_t w : {std::uint64_t{1}, p - 1, p / 3}) {
            EXPECT_EQ(multiplyBy(fixedMultiplier(w, p), x, p), UInt128{x} * w % p);
        }
    }
}

TEST(ModularArithmetic, ReducesSignedValues)
{
    const std::uint64_t p = kPrimes[2];
    EXPECT_EQ(reduceMod(-1, p), p - 1);
    EXPECT_EQ(reduceMod(-static_cast<std::int64_t>(p), p), 0u);
    EXPECT_EQ(reduceMod(INT64_MIN, p),
              p - static_cast<std::uint64_t>(-(INT64_MIN % static_cast<std::int64_t>(p))));
    EXPECT_EQ(reduceMod(INT64_MAX, p), static_cast<std::uint64_t>(INT64_MAX) % p);
    EXPECT_EQ(reduceMod(-2147483648, kPrimes[0]), kPrimes[0] - 2147483648u);
}

// The 32-bit reduction takes no division above 2^30, where one correction
// must bring every 32-bit value into range: the values at and next to the
// limits and to ±p, on primes either side of 2^30 and the largest below 2^31.
TEST(ModularArithmetic, ReducesThirtyTwoBitValuesLikeTheWideRemainder)
{
    const std::uint32_t primes[] = {2147483647u, 2130706433u, 1073741827u,
                                    1073741789u, 1000003u,    7u};
    for (const std::uint32_t p : primes) {
        const std::int64_t wide = p;
        const std::int64_t values[] = {
            0,         1,         -1,        wide - 1,  wide,          wide + 1,     -wide,
            -wide + 1, -wide - 1, INT32_MAX, INT32_MIN, INT32_MIN + 1, INT32_MAX - 1};
        for (const std::int64_t value : values) {
            if (value < INT32_MIN || value > INT32_MAX) {
                continue;
            }
            EXPECT_EQ(reduceMod32(static_cast<std::int32_t>(value), p), reduceMod(value, p))
                << value << " mod " << p;
        }
    }
}

TEST(ModularArithmetic, InverseUndoesMultiplication)
{
    RandomPolynomials random(4);
    for (const std::uint64_t p : kPrimes) {
        for (const std::uint64_t a : sampleResidues(p, random)) {
            if (a != 0) {
                EXPECT_EQ(mulMod(a, inverseMod(a, p), p), 1u) << a << " mod " << p;
            }
        }
    }
}

TEST(ModularArithmetic, PowersAgreeWithRepeatedProducts)
{
    RandomPolynomials random(5);
    // The primality test takes powers modulo values up to 2^64 (the largest
    // 64-bit prime here), and a modulus of 1 leaves only zero.
    std::vector<std::uint64_t> moduli = kPrimes;
    moduli.push_back(18446744073709551557u);
    moduli.push_back(1);
    for (const std::uint64_t p : moduli) {
        for (const std::uint64_t base : sampleResidues(std::max<std::uint64_t>(p, 3), random)) {
            UInt128 expected = 1 % p;
            for (std::uint64_t exponent = 0; exponent < 70; ++exponent) {
                EXPECT_EQ(powMod(base, exponent, p), expected) << base << "^" << exponent;
                expected = expected * (base % p) % p;
            }
            if (p > 1 && base % p != 0) {
                EXPECT_EQ(powMod(base, p - 1, p), 1u) << base << " mod " << p; // Fermat
            }
        }
    }
}

} // namespace
