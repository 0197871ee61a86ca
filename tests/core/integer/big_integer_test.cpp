/*
 * Checks subtractProduct and divideExactly against plain Int128 arithmetic on random values. Also
 * checks that zero reached by cancellation equals a freshly built zero, and that a value can grow
 * past 128 bits and come back.
 */
#include "core/integer/big_integer.h"

#include "random_polynomials.h"

#include <gtest/gtest.h>

namespace {

// Keeps |multiple| under 2^100, so multiple * factor with |factor| at most 2^20 stays under 2^120
// and the expected value fits 128 bits.
constexpr Int128 kLimit = Int128{1} << 100;

Int128 randomWide(RandomPolynomials& random)
{
    // A signed 64-bit value times up to 2^30 spans about 93 bits; one draw in five is instead a
    // value from -3 to 3, giving zero and small signs.
    const Int128 value = Int128{random.between(INT64_MIN, INT64_MAX)} * random.between(0, 1 << 30);
    return random.oneIn(5) ? Int128{random.between(-3, 3)} : value;
}

// Results of 128-bit arithmetic, recomputed limb by limb.
TEST(BigInteger, AgreesWith128BitArithmetic)
{
    RandomPolynomials random(23);
    for (int i = 0; i < 4000; ++i) {
        const Int128 value = randomWide(random);
        const Int128 multiple = randomWide(random) % kLimit;
        const std::int64_t factor =
            random.oneIn(4) ? random.between(-2, 2) : random.between(-(1 << 20), 1 << 20);
        BigInteger big = toBigInteger(value);
        subtractProduct(big, toBigInteger(multiple), factor);
        EXPECT_EQ(big, toBigInteger(value - multiple * factor));

        // Half the divisors are small with either sign; the other half are full-width 64-bit
        // values made odd by the | 1.
        const std::int64_t divisor = random.oneIn(2)
                                         ? random.between(1, 1000) * (random.oneIn(2) ? 1 : -1)
                                         : random.between(INT64_MIN + 1, INT64_MAX) | 1;
        // |quotient| under 2^60 keeps quotient * divisor under 2^124, inside Int128.
        const Int128 quotient = value % (Int128{1} << 60);
        const std::optional<BigInteger> exact =
            divideExactly(toBigInteger(quotient * divisor), divisor);
        ASSERT_TRUE(exact.has_value());
        EXPECT_EQ(*exact, toBigInteger(quotient));
        if (divisor != 1 && divisor != -1) {
            // An exact multiple plus 1 leaves remainder 1, which only ±1 divides.
            EXPECT_FALSE(divideExactly(toBigInteger(quotient * divisor + 1), divisor).has_value());
        }
    }
}

TEST(BigInteger, ZeroHasOneForm)
{
    BigInteger value = toBigInteger(-5);
    // -5 - (-1)·5 = 0, reached by cancellation rather than built directly.
    subtractProduct(value, toBigInteger(-1), 5);
    EXPECT_TRUE(isZero(value));
    EXPECT_EQ(value, toBigInteger(0));
    // Zero divided by a negative number must give the same zero as toBigInteger(0).
    EXPECT_EQ(*divideExactly(toBigInteger(0), -3), toBigInteger(0));
}

// Values past 128 bits: (2^120)·(2^63 - 1) and back.
TEST(BigInteger, GrowsPast128Bits)
{
    const std::int64_t factor = INT64_MAX;
    BigInteger value = toBigInteger(0);
    // 0 - 2^120·(-(2^63-1)) = 2^120·(2^63-1), which lies between 2^182 and 2^183.
    subtractProduct(value, toBigInteger(Int128{1} << 120), -factor);
    // Six entries for a value of 183 bits means each magnitude entry holds 32 bits.
    EXPECT_EQ(value.magnitude.size(), 6u);
    const std::optional<BigInteger> back = divideExactly(value, factor);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, toBigInteger(Int128{1} << 120));
    // Subtracting back·factor undoes the growth and must return to zero.
    subtractProduct(value, *back, factor);
    EXPECT_TRUE(isZero(value));
}

} // namespace
