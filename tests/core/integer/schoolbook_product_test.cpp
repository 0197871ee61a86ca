#include "core/integer/schoolbook_product.h"

#include "core/arithmetic_error.h"
#include "spread_operands.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The schoolbook product over the terms of its first operand, found block by
// block of 2048 coefficients, against the exact product: a few terms of any
// value times a long operand (sums modulo 2^64 while Σ|a|·max|b| allows,
// in 128 bits beyond), and a sum at the limits placed on either side of a
// block's edge.

namespace {

using Values = std::vector<std::int32_t>;

std::optional<Values> attempt(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                              std::int64_t scale)
{
    try {
        return schoolbookProduct(a, b, scale);
    } catch (const CoefficientOverflow&) {
        return std::nullopt;
    }
}

TEST(SchoolbookProduct, FewTermsOfAnyValueAgreeWithExactProduct)
{
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    RandomPolynomials random(6021);
    const std::int64_t scales[] = {1, -1, 2, -3, kMin, kMin * kMin};
    for (int i = 0; i < 300; ++i) {
        // 1 to 3 terms of any value take the sums modulo 2^64; 8 to 40 of
        // them, mostly, 128 bits. Lengths across the blocks' edges.
        const auto termCount = static_cast<std::size_t>(random.oneIn(3) ? random.between(8, 40)
                                                                        : random.between(1, 3));
        const auto lengthA = static_cast<std::size_t>(
            random.between(static_cast<std::int64_t>(termCount), random.oneIn(2) ? 40 : 3000));
        const auto lengthB = static_cast<std::size_t>(random.between(1, 7000));
        const bool small = random.oneIn(2);
        const auto draw = [&] {
            return small ? random.smallCoefficient(1 << 15) : random.coefficient();
        };
        const Values a = spreadTerms(random, lengthA, termCount, draw);
        const Values b = spreadTerms(random, lengthB, lengthB, draw);
        const std::int64_t scale = scales[random.between(0, 5)];
        SCOPED_TRACE("case " + std::to_string(i) + ", scale " + std::to_string(scale));
        EXPECT_EQ(attempt(a, b, scale), exactProductOfTerms(a, b, scale));
    }
}

// (1 + X^d)·B with b[k] + b[k - d] set to each sum at the limits, at
// positions on either side of the edges of the blocks, and the rest small:
// exactly the sums beyond 32 bits are refused, the others written where
// they belong.
TEST(SchoolbookProduct, RefusesExactlyTheSumsBeyond32BitsInAnyBlock)
{
    RandomPolynomials random(6022);
    const std::size_t d = 700;
    for (const std::size_t at : {std::size_t{701}, std::size_t{2047}, std::size_t{2048},
                                 std::size_t{4095}, std::size_t{6000}}) {
        for (const SumAtTheLimits& c : sumsAtTheLimits()) {
            SCOPED_TRACE("at " + std::to_string(at) + ", target " + std::to_string(c.target) +
                         ", scale " + std::to_string(c.scale));
            expectSumAtTheLimits(attempt, random.smallPolynomial(6500, 1000).coefficients(), d, at,
                                 c);
        }
    }
}

// Sums kept modulo 2^64 that land on -2^63, which a unit scale must negate
// as the sums wrap (no signed overflow: the sanitizer build checks that) and
// refuse, beside their neighbours that fit.
TEST(SchoolbookProduct, RefusesASumOf2To63UnderEitherSign)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        Values a;
        Values b;
    };
    const Case cases[] = {
        {{kMin, kMin}, {kMin, kMin}},             // 2^62 + 2^62 at X^1
        {{0, kMin, kMin}, {kMin, kMin, 0, 0, 1}}, // the same one place up, a longer b
    };
    for (const std::int64_t scale : {1, -1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("scale " + std::to_string(scale));
            EXPECT_EQ(attempt(c.a, c.b, scale), exactProductOfTerms(c.a, c.b, scale));
            EXPECT_FALSE(attempt(c.a, c.b, scale).has_value());
        }
    }
}

} // namespace
