/*
 * Tests residueExtension and extendResidue, which rebuild a value x below modulus × prime from x
 * mod modulus and x mod prime, and symmetricResidue, which maps a residue to a signed value
 * centred on zero. The moduli range from single digits to products near 2^124.
 */
#include "core/primes/chinese_remainder.h"

#include "random_polynomials.h"

#include <gtest/gtest.h>

namespace {

// Both constants lie just below 2^62, so their product is below 2^124 and fits in 128 bits.
constexpr std::uint64_t kFirst = 4611686018326724609u;
constexpr std::uint64_t kSecond = 4611686018309947393u;

TEST(ChineseRemainder, RecoversValuesBelowTheProduct)
{
    // Residues of one word, and residues beyond 64 bits, whose high word
    // takes its own step.
    const struct {
        UInt128 modulus;
        std::uint64_t prime;
    } cases[] = {
        {kFirst, kSecond},
        {UInt128{kFirst} * kSecond, 7},
        {UInt128{2130706433} * 2113929217 * 2013265921, 1000003},
    };
    RandomPolynomials random(11);
    for (const auto& c : cases) {
        // The largest product here is kFirst × kSecond × 7, below 2^127, so it fits in UInt128.
        const UInt128 product = c.modulus * c.prime;
        const ResidueExtension extension = residueExtension(c.modulus, c.prime);
        // Edge values: 0, the modulus itself (residue 0), the prime, the largest value product -
        // 1, and 2^64, the first value needing a high word.
        std::vector<UInt128> values{0,
                                    1,
                                    c.modulus,
                                    c.modulus - 1,
                                    c.prime,
                                    product - 1,
                                    product / 2,
                                    c.modulus * (c.prime - 1),
                                    UInt128{1} << 64};
        for (int i = 0; i < 200; ++i) {
            // The high and low halves are each below 2^63; the remainder by product keeps every
            // value in range.
            const UInt128 high = static_cast<std::uint64_t>(random.between(0, INT64_MAX));
            values.push_back(
                (high << 64 | static_cast<std::uint64_t>(random.between(0, INT64_MAX))) % product);
        }
        for (const UInt128 x : values) {
            const UInt128 rebuilt =
                extendResidue(extension, x % c.modulus, static_cast<std::uint64_t>(x % c.prime));
            // A failing value and modulus print as high:low pairs of 64-bit words.
            EXPECT_TRUE(rebuilt == x)
                << static_cast<std::uint64_t>(x >> 64) << ":" << static_cast<std::uint64_t>(x)
                << " from modulus " << static_cast<std::uint64_t>(c.modulus >> 64) << ":"
                << static_cast<std::uint64_t>(c.modulus);
        }
    }
}

TEST(ChineseRemainder, ExtendsFromSmallModuli)
{
    // 2 and 3 mod 5 and 7: 17 mod 35; then 17 and 4 mod 35 and 11: 367 mod 385.
    const UInt128 first = extendResidue(residueExtension(5, 7), 2, 3);
    EXPECT_TRUE(first == 17);
    // The first result, 17, becomes the residue modulo 35 = 5 × 7, so extensions chain to a
    // growing modulus.
    EXPECT_TRUE(extendResidue(residueExtension(35, 11), first, 4) == 367);
}

TEST(SymmetricResidue, CentresAroundZero)
{
    const struct {
        std::uint64_t x;
        std::uint64_t modulus;
        std::int64_t expected;
    } cases[] = {
        {0, 7, 0},
        {3, 7, 3},
        {4, 7, -3},
        {6, 7, -1},
        {5, 10, 5},
        {6, 10, -4},
        {kFirst - 1, kFirst, -1},
    };
    for (const auto& c : cases) {
        // Values above half the modulus turn negative: 4 mod 7 gives -3. At the exact half of an
        // even modulus the positive value stays: 5 mod 10 gives 5, while 6 gives -4.
        EXPECT_TRUE(symmetricResidue(c.x, c.modulus) == c.expected) << c.x << " mod " << c.modulus;
    }
    const UInt128 product = UInt128{kFirst} * kSecond;
    EXPECT_TRUE(symmetricResidue(product - 5, product) == -5);
    // kFirst and kSecond are odd, so their product is odd, and product / 2 is below the half and
    // stays positive.
    EXPECT_TRUE(symmetricResidue(product / 2, product) == static_cast<Int128>(product / 2));
}

} // namespace
