#include "core/integer/short_product.h"

#include "core/arithmetic_error.h"
#include "random_polynomials.h"
#include "reference/exact_reference.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

// Values drawn so that each way of summing is taken: sums certain to fit
// 32 bits (and the eight-wide blocks from 16 coefficients of result on), 64
// bits, or only 128; every length up to the limit; scales to the limits.
TEST(ShortProduct, AgreesWithExactReferenceInEveryWidth)
{
    RandomPolynomials random(5150);
    const std::int64_t scales[] = {1, -1, 2, -65536, kMin, kMin - 1, kMax * kMax};
    const std::int32_t limits[] = {1, 100, 46340, 1 << 20, 1 << 30};
    for (int i = 0; i < 4000; ++i) {
        const int degreeA = static_cast<int>(random.between(0, kShortProductLength - 1));
        const int degreeB = static_cast<int>(random.between(0, kShortProductLength - 1));
        const std::int32_t limit = limits[random.between(0, 4)];
        const Polynomial a =
            random.oneIn(4) ? random.polynomial(degreeA) : random.smallPolynomial(degreeA, limit);
        const Polynomial b = random.smallPolynomial(degreeB, limit);
        const std::int64_t scale = scales[random.between(0, 6)];
        SCOPED_TRACE("case " + std::to_string(i) + ", scale " + std::to_string(scale));
        const WidePolynomial expected =
            wideScaled(wideProduct(widen(a.coefficients()), widen(b.coefficients())), scale);
        if (fitsCoefficients(expected)) {
            EXPECT_EQ(shortProduct(a.coefficients(), b.coefficients(), scale), narrow(expected));
        } else {
            EXPECT_THROW(shortProduct(a.coefficients(), b.coefficients(), scale),
                         CoefficientOverflow);
        }
    }
}

// Sums at the edges of the narrow ways: 32 values of 46341·46340 reach
// 2^36, beyond 32 bits, though each product fits; -2^31 times itself 32
// times is 2^67, beyond 64 bits; both must come out exact, or refused.
TEST(ShortProduct, SumsBeyondEachWidthStayExact)
{
    const std::size_t n = kShortProductLength;
    const Polynomial ones{std::vector<std::int32_t>(n, 1)};
    const Polynomial wide{std::vector<std::int32_t>(n, 46341)};
    const Polynomial narrowOnes{std::vector<std::int32_t>(n, 46340)};
    EXPECT_THROW(shortProduct(wide.coefficients(), narrowOnes.coefficients(), 1),
                 CoefficientOverflow);
    const Polynomial product = shortProduct(ones.coefficients(), narrowOnes.coefficients(), -1);
    EXPECT_EQ(product.coefficients()[n - 1], -46340 * static_cast<std::int64_t>(n));
    const Polynomial limits{std::vector<std::int32_t>(n, static_cast<std::int32_t>(kMin))};
    EXPECT_THROW(shortProduct(limits.coefficients(), limits.coefficients(), 1),
                 CoefficientOverflow);
    // -2^31·X^31 times 1 + ... + X^31, scaled by -1: 2^31 leaves 32 bits.
    std::vector<std::int32_t> top(n, 0);
    top[n - 1] = static_cast<std::int32_t>(kMin);
    const Polynomial monomial{std::move(top)};
    EXPECT_EQ(shortProduct(monomial.coefficients(), ones.coefficients(), 1).coefficients()[n],
              kMin);
    EXPECT_THROW(shortProduct(monomial.coefficients(), ones.coefficients(), -1),
                 CoefficientOverflow);
}

} // namespace
