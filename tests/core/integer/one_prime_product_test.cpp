#include "core/integer/one_prime_product.h"

#include "core/arithmetic_error.h"
#include "core/integer/product_plan.h"
#include "core/primes/small_primes.h"
#include "product_operands.h"
#include "spread_operands.h"
#include "sums_at_the_limits.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

// The product by one image modulo the first small prime, and the last pass
// that every way of one prime ends in: values read in the prime's symmetric
// range, plus a second digit and offsets, scaled and checked against 32 bits.

namespace {

constexpr std::int64_t kP0 = kSmallPrimes[0];
constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

std::uint32_t residueOf(std::int64_t value)
{
    return static_cast<std::uint32_t>(((value % kP0) + kP0) % kP0);
}

std::optional<Values> byOneImage(std::span<const std::int32_t> x, std::span<const std::int32_t> y,
                                 const std::int64_t* offsets, std::int64_t scale)
{
    try {
        return productByOneImage(x, y, offsets, scale);
    } catch (const CoefficientOverflow&) {
        return std::nullopt;
    }
}

// Operands whose product stays within the prime's bound, with offsets that
// move some sums past the 32-bit limits, against the exact sums.
TEST(OnePrimeProduct, OneImageWithOffsetsAgreesWithExactProduct)
{
    RandomPolynomials random(7311);
    for (int i = 0; i < 60; ++i) {
        const auto length = static_cast<std::size_t>(random.between(1, 3000));
        const Values x = uniform(length, -1000, 1000)(random);
        const Values y =
            uniform(static_cast<std::size_t>(random.between(1, 300)), -1000, 1000)(random);
        ASSERT_LE(productBound(magnitudesOf(x), magnitudesOf(y)), kOnePrimeBound);
        const std::int64_t scale = std::vector<std::int64_t>{1, -1, 2, -3}[random.between(0, 3)];
        std::vector<std::int64_t> offsets(x.size() + y.size() - 1);
        for (std::int64_t& offset : offsets) {
            offset = random.oneIn(200)
                         ? random.between(-(std::int64_t{1} << 31), std::int64_t{1} << 31)
                         : random.between(-9, 9);
        }
        SCOPED_TRACE("case " + std::to_string(i) + ", scale " + std::to_string(scale));
        std::optional<Values> expected = exactProductOfTerms(x, y, 1);
        ASSERT_TRUE(expected.has_value());
        Values exact = *expected;
        bool fits = true;
        for (std::size_t k = 0; k < exact.size(); ++k) {
            const std::int64_t value = (exact[k] + offsets[k]) * scale;
            fits &= value >= kMin32 && value <= kMax32;
            exact[k] = static_cast<std::int32_t>(value);
        }
        EXPECT_EQ(byOneImage(x, y, offsets.data(), scale),
                  fits ? std::optional(exact) : std::nullopt);
        EXPECT_EQ(byOneImage(x, y, nullptr, 1), expected);
    }
}

// Each sum at the limits made up of an image (either sign of the symmetric
// range), a second digit shifted by 20 bits, and an offset: exactly the
// values beyond 32 bits are refused, whichever part carries them there.
TEST(OnePrimeProduct, LastPassRefusesExactlyTheValuesBeyond32Bits)
{
    constexpr unsigned kShift = 20;
    for (const SumAtTheLimits& c : sumsAtTheLimits()) {
        for (const std::int64_t low : {std::int64_t{-1000}, std::int64_t{77}, kP0 / 2}) {
            for (const std::int64_t high :
                 {std::int64_t{0}, std::int64_t{-512}, std::int64_t{1023}}) {
                SCOPED_TRACE("target " + std::to_string(c.target) + ", scale " +
                             std::to_string(c.scale) + ", low " + std::to_string(low) + ", high " +
                             std::to_string(high));
                const std::uint32_t lows[] = {residueOf(low), residueOf(5)};
                const std::uint32_t highs[] = {residueOf(high), residueOf(-1)};
                const std::int64_t offsets[] = {c.target - low - (high << kShift),
                                                -5 + (std::int64_t{1} << kShift)};
                std::int32_t coefficients[2] = {};
                EXPECT_EQ(
                    combineOnePrimeImages(lows, highs, kShift, offsets, c.scale, coefficients),
                    c.fits);
                if (c.fits) {
                    EXPECT_EQ(coefficients[0], c.target * c.scale);
                    EXPECT_EQ(coefficients[1], 0);
                }
            }
        }
    }
}

} // namespace
