#pragma once

#include "core/int128.h"
#include "random_polynomials.h"
#include "sums_at_the_limits.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

// Operands of a few nonzero terms spread over a long range, and the exact
// product over their nonzero terms, for the ways that work on terms
// (schoolbook_product.h, sparse_product.h) at lengths where the full
// reference product would take too long.

// `count` nonzero terms at random powers below `length`, the last one among
// them, each drawn by `draw`.
template <typename Draw>
std::vector<std::int32_t> spreadTerms(RandomPolynomials& random, std::size_t length,
                                      std::size_t count, Draw draw)
{
    std::vector<std::int32_t> values(length, 0);
    values.back() = draw();
    for (std::size_t i = 1; i < count; ++i) {
        values[static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(length) - 1))] =
            draw();
    }
    while (values.back() == 0) {
        values.back() = draw();
    }
    return values;
}

// scale·A·B exactly, or nothing when a coefficient leaves 32 bits.
inline std::optional<std::vector<std::int32_t>> exactProductOfTerms(std::span<const std::int32_t> a,
                                                                    std::span<const std::int32_t> b,
                                                                    std::int64_t scale)
{
    std::vector<Int128> sums(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0) {
            continue;
        }
        for (std::size_t j = 0; j < b.size(); ++j) {
            sums[i + j] += static_cast<Int128>(std::int64_t{a[i]} * b[j]);
        }
    }
    std::vector<std::int32_t> product;
    for (const Int128 sum : sums) {
        const Int128 value = sum * scale;
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        product.push_back(static_cast<std::int32_t>(value));
    }
    return product;
}

// (1 + X^d)·B with b[at] + b[at - d] made the case's target: `attempt` (the
// product times a scale, or nothing when refused) must refuse exactly the
// sums beyond 32 bits and write the others where they belong.
template <typename Attempt>
void expectSumAtTheLimits(Attempt attempt, std::vector<std::int32_t> b, std::size_t d,
                          std::size_t at, const SumAtTheLimits& c)
{
    b[at] = static_cast<std::int32_t>(c.target / 2);
    b[at - d] = static_cast<std::int32_t>(c.target - c.target / 2);
    std::vector<std::int32_t> a(d + 1, 0);
    a.front() = 1;
    a.back() = 1;
    const std::optional<std::vector<std::int32_t>> product = attempt(a, b, c.scale);
    ASSERT_EQ(product.has_value(), c.fits);
    if (c.fits) {
        EXPECT_EQ((*product)[at], c.target * c.scale);
        EXPECT_EQ(product, exactProductOfTerms(a, b, c.scale));
    }
}
