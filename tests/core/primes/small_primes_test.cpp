/*
 * Checks that smallPrimesFor takes the shortest prefix of kSmallPrimes whose product exceeds twice
 * the bound and reports that product as its modulus, and that the extension steps from
 * smallPrimeExtensions, applied in order with extendResidue, rebuild a value from its residues
 * modulo the first three primes. Each step takes the residue built so far and one more prime's
 * residue.
 */
#include "core/primes/small_primes.h"

#include "core/int128.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

TEST(SmallPrimesFor, TakesTheFewestThatHoldTheBound)
{
    const UInt128 p0 = kSmallPrimes[0];
    const UInt128 p0p1 = p0 * kSmallPrimes[1];
    // A value of size at most the bound must be its symmetric residue: the
    // modulus must exceed twice the bound, and one prime more is waste.
    const struct {
        UInt128 bound;
        std::size_t count;
    } cases[] = {
        {0, 1},
        {1, 1},
        {p0 / 2, 1},
        {p0 / 2 + 1, 2},
        {p0p1 / 2, 2},
        {p0p1 / 2 + 1, 3},
        {UInt128{1} << 90, 3},
    };
    for (const auto& c : cases) {
        const SmallPrimeModulus chosen = smallPrimesFor(c.bound);
        EXPECT_EQ(chosen.count, c.count) << static_cast<std::uint64_t>(c.bound);
        UInt128 product = 1;
        for (std::size_t i = 0; i < chosen.count; ++i) {
            product *= kSmallPrimes[i];
        }
        // The modulus must be exactly the product of the first count primes, recomputed here
        // independently of the chosen count.
        EXPECT_TRUE(chosen.modulus == product);
    }
}

TEST(SmallPrimeExtensions, RebuildValuesOfThreePrimes)
{
    const UInt128 p0 = kSmallPrimes[0];
    const UInt128 p1 = kSmallPrimes[1];
    const UInt128 p2 = kSmallPrimes[2];
    const auto& steps = smallPrimeExtensions();
    // Values sit at and beside p0 and p0·p1, where one more prime's residue first matters, and at
    // the top of the three-prime range.
    for (const UInt128 x : {UInt128{0}, p0 - 1, p0, p0 * p1 - 1, p0 * p1 + 12345, p0 * p1 * p2 - 1,
                            p0 * p1 * p2 / 3}) {
        // The first step combines residues modulo p0 and p1 into one modulo p0·p1; the second adds
        // p2 and must give x itself.
        const UInt128 two = extendResidue(steps[0], x % p0, static_cast<std::uint64_t>(x % p1));
        const UInt128 three = extendResidue(steps[1], two, static_cast<std::uint64_t>(x % p2));
        EXPECT_TRUE(two == x % (p0 * p1) && three == x) << static_cast<std::uint64_t>(x);
    }
}

} // namespace
