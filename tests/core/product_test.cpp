#include "core/product.h"

#include "core/arithmetic_error.h"
#include "random_polynomials.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

// multiplyExact picks schoolbook or transforms by size; both must give the
// same exact answer, or both refuse it, on every input.

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

std::optional<Polynomial> attempt(Polynomial (*multiply)(std::span<const std::int32_t>, std::span<const std::int32_t>,
                                                         std::int64_t),
                                  const Polynomial& a, const Polynomial& b, std::int64_t scale)
{
    try {
        return multiply(a.coefficients, b.coefficients, scale);
    } catch (const CoefficientOverflow&) {
        return std::nullopt;
    }
}

void expectMethodsAgree(const Polynomial& a, const Polynomial& b, std::int64_t scale)
{
    SCOPED_TRACE("degrees " + std::to_string(a.degree()) + " and " + std::to_string(b.degree()) + ", scale " +
                 std::to_string(scale));
    const std::optional<Polynomial> expected = attempt(multiplyBySchoolbook, a, b, scale);
    EXPECT_EQ(attempt(multiplyByTransforms, a, b, scale), expected);
    EXPECT_EQ(attempt(multiplyExact, a, b, scale), expected);
}

TEST(MultiplyExact, TransformsAgreeWithSchoolbookOnRandomOperands)
{
    RandomPolynomials random(314);
    const std::int64_t scales[] = {1, -1, 3, -65536, kMax, kMin * kMin};
    for (int i = 0; i < 300; ++i) {
        const int degreeA = static_cast<int>(random.between(0, random.oneIn(10) ? 1500 : 80));
        const int degreeB = static_cast<int>(random.between(0, 80));
        const std::int64_t scale = scales[random.between(0, 5)];
        switch (random.between(0, 2)) {
        case 0: // Products that fit: one prime recovers them.
            expectMethodsAgree(random.smallPolynomial(degreeA, 100), random.smallPolynomial(degreeB, 100), scale);
            break;
        case 1: // Values near the limits: three primes, and mostly overflow.
            expectMethodsAgree(random.polynomial(degreeA), random.polynomial(degreeB), scale);
            break;
        default: // Small times large: two primes, results near the limits.
            expectMethodsAgree(random.smallPolynomial(degreeA, 1), random.polynomial(degreeB), scale);
        }
    }
}

// A few monomials times a long dense operand, either way round: multiplyExact
// then takes the schoolbook product with the sparse operand first.
TEST(MultiplyExact, SparseOperandsAgreeWithTransformsEitherWayRound)
{
    RandomPolynomials random(2718);
    std::vector<std::int32_t> sparse(4001, 0);
    sparse[0] = 1;
    sparse[1234] = 1 << 20;
    sparse[4000] = -1;
    const Polynomial few{sparse};
    const Polynomial dense = random.smallPolynomial(6000, 1);
    for (const std::int64_t scale : {std::int64_t{1}, std::int64_t{-1}}) {
        expectMethodsAgree(few, dense, scale);
        expectMethodsAgree(dense, few, scale);
    }
}

// A·B where A is all ones (length n) and B is w everywhere but its constant
// term, chosen so that the middle coefficient of the product is exactly
// target: the sums cross the 32-bit limits by one in either direction.
TEST(MultiplyExact, TransformsRefuseExactlyTheSumsBeyond32Bits)
{
    struct Case {
        std::int64_t target;
        std::int64_t scale;
        bool fits;
    };
    const Case cases[] = {
        {kMax, 1, true},        {kMax + 1, 1, false},        {kMin, 1, true},  {kMin - 1, 1, false},
        {kMin / 2, 2, true},    {-kMin / 2, 2, false},       {kMax, -1, true}, {kMin, -1, false},
        {kMax + 1, -1, true},   {kMax + 2, -1, false},       {kMin - 1, -1, false},
    };
    const std::size_t n = 1500;
    for (const Case& c : cases) {
        SCOPED_TRACE("target " + std::to_string(c.target) + ", scale " + std::to_string(c.scale));
        const std::int64_t w = c.target / static_cast<std::int64_t>(n);
        std::vector<std::int32_t> b(n, static_cast<std::int32_t>(w));
        b[0] = static_cast<std::int32_t>(c.target - w * static_cast<std::int64_t>(n - 1));
        const Polynomial ones{std::vector<std::int32_t>(n, 1)};
        const Polynomial other{b};
        if (c.fits) {
            const Polynomial product = multiplyByTransforms(ones.coefficients, other.coefficients, c.scale);
            EXPECT_EQ(product.coefficients[n - 1], c.target * c.scale);
        } else {
            EXPECT_THROW(multiplyByTransforms(ones.coefficients, other.coefficients, c.scale), CoefficientOverflow);
        }
        expectMethodsAgree(ones, other, c.scale);
    }
}

} // namespace
