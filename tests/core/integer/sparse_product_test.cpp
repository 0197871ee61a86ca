#include "core/integer/sparse_product.h"

#include "core/arithmetic_error.h"
#include "spread_operands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// The product over pairs of nonzero terms, found block by block of 16384
// coefficients, against the exact product: terms spread thin (most blocks
// empty) or packed (many pairs on one coefficient), any value, sums modulo
// 2^64 or in 128 bits by the bound; and sums at the limits on either side of
// a block's edge.

namespace {

using Values = std::vector<std::int32_t>;

std::optional<Values> attempt(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                              std::int64_t scale)
{
    try {
        return sparseProduct(a, b, scale);
    } catch (const CoefficientOverflow&) {
        return std::nullopt;
    }
}

TEST(SparseProduct, SpreadAndPackedTermsAgreeWithExactProduct)
{
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    RandomPolynomials random(6023);
    const std::int64_t scales[] = {1, -1, 2, -3, kMin, kMin * kMin};
    for (int i = 0; i < 300; ++i) {
        const bool packed = random.oneIn(3);
        const auto lengthA = static_cast<std::size_t>(random.between(1, packed ? 60 : 20000));
        const auto lengthB = static_cast<std::size_t>(random.between(1, packed ? 60 : 20000));
        const auto countA = static_cast<std::size_t>(random.between(1, 50));
        const auto countB = static_cast<std::size_t>(random.between(1, 50));
        const std::int32_t limit = random.oneIn(2) ? 1 << 15 : 100;
        const bool any = random.oneIn(3);
        const auto draw = [&] {
            return any ? random.coefficient() : random.smallCoefficient(limit);
        };
        const Values a = spreadTerms(random, lengthA, countA, draw);
        const Values b = spreadTerms(random, lengthB, countB, draw);
        const std::int64_t scale = scales[random.between(0, 5)];
        SCOPED_TRACE("case " + std::to_string(i) + ", scale " + std::to_string(scale));
        EXPECT_EQ(attempt(a, b, scale), exactProductOfTerms(a, b, scale));
    }
}

// (1 + X^d)·(b1·X^at + b2·X^(at - d) + a few small terms): coefficient at is
// b1 + b2, set to each sum at the limits, on either side of a block's edge.
TEST(SparseProduct, RefusesExactlyTheSumsBeyond32BitsInAnyBlock)
{
    RandomPolynomials random(6024);
    const std::size_t d = 3000;
    for (const std::size_t at : {std::size_t{3001}, std::size_t{16383}, std::size_t{16384},
                                 std::size_t{32767}, std::size_t{39000}}) {
        for (const SumAtTheLimits& c : sumsAtTheLimits()) {
            SCOPED_TRACE("at " + std::to_string(at) + ", target " + std::to_string(c.target) +
                         ", scale " + std::to_string(c.scale));
            expectSumAtTheLimits(
                attempt, spreadTerms(random, 40000, 20, [&] { return random.smallCoefficient(9); }),
                d, at, c);
        }
    }
}

} // namespace
