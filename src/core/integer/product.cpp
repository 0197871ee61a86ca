#include "core/integer/product.h"

#include "core/arithmetic_error.h"
#include "core/integer/edge_coefficients.h"
#include "core/integer/product_plan.h"
#include "core/integer/schoolbook_product.h"
#include "core/integer/short_product.h"
#include "core/integer/transform_product.h"
#include "core/vectorised.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <span>

// The ways work on the coefficients of nonzero Polynomials, read as spans:
// they require that normalised form (the last value nonzero) and do not
// look for zero highest values again. The typed entry points here hand
// them over.

namespace {

// The schoolbook product costs about (nonzero terms of its first operand)·lb
// multiply-adds (vectorised), the transforms about 1.5·n·log2 n butterflies
// at n >= la + lb - 1, each some kButterflyCost multiply-adds. The constant
// comes from bench/README.md.
constexpr std::size_t kButterflyCost = 3;

// About what the transforms cost for a product of operands of these
// lengths, in the multiply-adds of the schoolbook product (which skips the
// zero coefficients of its first operand).
std::size_t productTransformCost(std::size_t la, std::size_t lb)
{
    const std::size_t n = std::bit_ceil(la + lb - 1);
    const std::size_t levels = static_cast<std::size_t>(std::countr_zero(n));
    return kButterflyCost * 3 * n * levels / 2;
}

POLYCALC_VECTORISED std::size_t nonzeroCount(std::span<const std::int32_t> values)
{
    std::size_t count = 0;
    for (const std::int32_t value : values) {
        count += value != 0 ? 1 : 0;
    }
    return count;
}

// The number of nonzero values, or some number above limit once the count
// passes it: enough to tell a sparse operand without a pass over a dense one.
// Counted by blocks, on vector lanes.
std::size_t nonzeroCountUpTo(std::span<const std::int32_t> values, std::size_t limit)
{
    constexpr std::size_t kBlock = 512;
    std::size_t count = 0;
    for (std::size_t start = 0; start < values.size() && count <= limit; start += kBlock) {
        count += nonzeroCount(values.subspan(start, std::min(kBlock, values.size() - start)));
    }
    return count;
}

void checkOperands(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                   std::int64_t scale)
{
    assert(!a.empty() && !b.empty() && scale != 0);
    (void)scale;
    const std::int64_t degree = static_cast<std::int64_t>(a.size() + b.size()) - 2;
    if (degree > kMaxDegree) {
        throw DegreeOverflow{};
    }
}

} // namespace

// The leading coefficient is a product of nonzero values, so nothing is dropped.
Polynomial multiplyBySchoolbook(const Polynomial& first, const Polynomial& second,
                                std::int64_t scale)
{
    const std::span<const std::int32_t> a = first.coefficients();
    const std::span<const std::int32_t> b = second.coefficients();
    checkOperands(a, b, scale);
    return Polynomial{schoolbookProduct(a, b, scale)};
}

Polynomial multiplyByTransforms(const Polynomial& first, const Polynomial& second,
                                std::int64_t scale)
{
    const std::span<const std::int32_t> a = first.coefficients();
    const std::span<const std::int32_t> b = second.coefficients();
    checkOperands(a, b, scale);
    return Polynomial{transformProduct(a, b, transformPlanFor(a, b, scale), scale)};
}

namespace {

// A sparse operand (a sum of a few monomials, say) goes first in the
// schoolbook product, which then costs its nonzero terms times the other's
// length. Apart from the entry below, so that a short product pays none of
// this function's setup.
[[gnu::noinline]] Polynomial longProduct(const Polynomial& first, const Polynomial& second,
                                         std::int64_t scale)
{
    const std::span<const std::int32_t> a = first.coefficients();
    const std::span<const std::int32_t> b = second.coefficients();
    // An overflow that shows among the few lowest or highest coefficients is
    // answered before the long work; a degree beyond the limit is refused
    // first, by the ways below.
    if (const std::size_t count = edgeCountFor(a.size(), b.size());
        count != 0 && static_cast<std::int64_t>(a.size() + b.size()) - 2 <= kMaxDegree &&
        edgeCoefficientsOverflow(a, b, scale, count)) {
        throw CoefficientOverflow{};
    }
    // A count cut short beyond the limit still exceeds the cost, as it must.
    const std::size_t cost = productTransformCost(a.size(), b.size());
    const std::size_t byA = nonzeroCountUpTo(a, cost / b.size()) * b.size();
    const std::size_t byB = nonzeroCountUpTo(b, cost / a.size()) * a.size();
    if (std::min(byA, byB) <= cost) {
        return byA <= byB ? multiplyBySchoolbook(first, second, scale)
                          : multiplyBySchoolbook(second, first, scale);
    }
    return multiplyByTransforms(first, second, scale);
}

} // namespace

Polynomial multiplyChecked(const Polynomial& first, const Polynomial& second, std::int64_t scale)
{
    const std::span<const std::int32_t> a = first.coefficients();
    const std::span<const std::int32_t> b = second.coefficients();
    if (a.size() <= kShortProductLength && b.size() <= kShortProductLength) {
        return shortProduct(a, b, scale);
    }
    return longProduct(first, second, scale);
}
