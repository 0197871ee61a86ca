#include "core/integer/edge_coefficients.h"

#include "core/arithmetic_error.h"
#include "core/integer/product.h"
#include "random_polynomials.h"
#include "reference/exact_reference.h"
#include "sums_at_the_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

// The look against the whole product in 128 bits: an overflow among the
// count lowest or highest coefficients of scale·A·B, and nowhere else.
TEST(EdgeCoefficients, SeeExactlyTheEdgeOverflowsOfRandomProducts)
{
    RandomPolynomials random(4242);
    const std::int64_t scales[] = {1, -1, 2, -3, kMin, kMax + 2};
    for (int i = 0; i < 2000; ++i) {
        const Polynomial a =
            random.oneIn(2)
                ? random.polynomial(static_cast<int>(random.between(0, 40)))
                : random.smallPolynomial(static_cast<int>(random.between(0, 40)), 70000);
        const Polynomial b = random.polynomial(static_cast<int>(random.between(0, 40)));
        const std::int64_t scale = scales[random.between(0, 5)];
        const std::size_t count = static_cast<std::size_t>(random.between(1, 70));
        const WidePolynomial product =
            wideProduct(widen(a.coefficients()), widen(b.coefficients()));
        bool expected = false;
        for (std::size_t k = 0; k < product.size(); ++k) {
            const bool edge = k < count || product.size() - k <= count;
            const Int128 value = product[k] * scale;
            expected |= edge && (value < kMin || value > kMax);
        }
        SCOPED_TRACE("case " + std::to_string(i) + ", count " + std::to_string(count));
        EXPECT_EQ(edgeCoefficientsOverflow(a.coefficients(), b.coefficients(), scale, count),
                  expected);
    }
}

// Long operands whose coefficient 1 (and, reversed, the one below the top) is
// a0·b1 + a1·b0 = target exactly, the rest small: the look and the product
// refuse exactly the sums beyond 32 bits once scaled, either end.
TEST(EdgeCoefficients, ProductRefusesAtTheEdgesExactlyBeyond32Bits)
{
    const std::size_t n = 3000;
    for (const SumAtTheLimits& c :
         sumsAtTheLimits({{kMax + 2, -1, false}, {kMin / 2, -2, false}, {-kMin / 2, -2, true}})) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE("target " + std::to_string(c.target) + ", scale " +
                         std::to_string(c.scale) + (reversed ? ", highest" : ", lowest"));
            const std::int64_t half = c.target / 2;
            std::vector<std::int32_t> a(n, 0);
            a[0] = static_cast<std::int32_t>(c.target - half);
            a[1] = static_cast<std::int32_t>(half);
            a[n - 1] = 1;
            std::vector<std::int32_t> b(n, 0);
            b[0] = 1;
            b[1] = 1;
            b[n - 1] = 1;
            if (reversed) {
                std::reverse(a.begin(), a.end());
                std::reverse(b.begin(), b.end());
            }
            const Polynomial first{std::move(a)};
            const Polynomial second{std::move(b)};
            const std::size_t k = reversed ? 2 * n - 3 : 1;
            EXPECT_EQ(
                edgeCoefficientsOverflow(first.coefficients(), second.coefficients(), c.scale, 2),
                !c.fits);
            if (c.fits) {
                EXPECT_EQ(multiplyChecked(first, second, c.scale).coefficients()[k],
                          c.target * c.scale);
            } else {
                EXPECT_THROW(multiplyChecked(first, second, c.scale), CoefficientOverflow);
            }
        }
    }
}

// The look is taken for long products and sized to cost a small part of one
// pass over the result: none for short ones, more the more there is to gain.
TEST(EdgeCoefficients, CountGrowsWithTheProductAndStaysCheap)
{
    EXPECT_EQ(edgeCountFor(10, 10), 0U);
    for (const auto& [la, lb] : {std::pair<std::size_t, std::size_t>{2, 500001},
                                 {1001, 1001},
                                 {100001, 100001},
                                 {300, 300}}) {
        const std::size_t count = edgeCountFor(la, lb);
        SCOPED_TRACE(std::to_string(la) + " x " + std::to_string(lb));
        EXPECT_GE(count, 1U);
        EXPECT_LE(count * std::min({count, la, lb}), (la + lb - 1) / 16);
    }
    EXPECT_GE(edgeCountFor(2, 500001), 16U) << "a product by 1 + X looks far";
}

} // namespace
