#include "core/integer/product.h"

#include "core/arithmetic_error.h"
#include "core/integer/edge_coefficients.h"
#include "core/integer/product_plan.h"
#include "core/integer/schoolbook_product.h"
#include "core/integer/short_product.h"
#include "core/integer/sparse_product.h"
#include "core/integer/transform_product.h"
#include "core/vectorised.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <optional>
#include <span>

// The ways work on the coefficients of nonzero Polynomials, read as spans:
// they require that normalised form (the last value nonzero) and do not
// look for zero highest values again. The typed entry points here hand
// them over.

namespace {

// The costs of the rule in product.h, in multiply-adds of the schoolbook
// product on lanes. A butterfly of the transforms costs about three of
// them, a scattered pair of terms about twelve (taken as sixteen, so that
// near the switch the transforms are kept), and each term of the schoolbook
// product a few dozen in setting up its rows (bench/README.md).
constexpr std::size_t kButterflyCost = 3;
constexpr std::size_t kPairCost = 16;
constexpr std::size_t kTermCost = 32;

std::size_t transformCost(std::size_t la, std::size_t lb)
{
    const std::size_t n = std::bit_ceil(la + lb - 1);
    const std::size_t levels = static_cast<std::size_t>(std::countr_zero(n));
    return kButterflyCost * 3 * n * levels / 2;
}

// A 32-bit count keeps the lanes as wide as the values.
POLYCALC_VECTORISED std::uint32_t nonzeroCount(const std::int32_t* values, std::size_t size)
{
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < size; ++i) {
        count += values[i] != 0 ? 1 : 0;
    }
    return count;
}

// The number of nonzero values when it is at most limit; nothing once the
// count passes it, which a dense operand does within a few blocks. Counted
// by blocks, on lanes.
std::optional<std::size_t> nonzeroCountUpTo(std::span<const std::int32_t> values, std::size_t limit)
{
    constexpr std::size_t kBlock = 512;
    std::size_t count = 0;
    for (std::size_t start = 0; start < values.size(); start += kBlock) {
        count += nonzeroCount(values.data() + start, std::min(kBlock, values.size() - start));
        if (count > limit) {
            return std::nullopt;
        }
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

enum class Way { TermsOfShorter, TermsOfLonger, Pairs, Transforms };

// The cheapest way by the rule in product.h for x no longer than y.
Way cheapestWay(std::span<const std::int32_t> x, std::span<const std::int32_t> y)
{
    const std::size_t size = x.size() + y.size() - 1;
    std::size_t best = transformCost(x.size(), y.size());
    Way way = Way::Transforms;
    // The most terms of one operand that, with n terms of the other, the
    // pairs could take at a cost below the best so far.
    const auto pairsLimit = [&](std::size_t n) {
        return best > size ? (best - size) / (kPairCost * std::max<std::size_t>(n, 1)) : 0;
    };
    const auto squareRoot = [](std::size_t v) {
        return static_cast<std::size_t>(std::sqrt(static_cast<double>(v)));
    };
    std::optional<std::size_t> inX =
        nonzeroCountUpTo(x, std::max(best / (y.size() + kTermCost), squareRoot(best / kPairCost)));
    if (inX && *inX * (y.size() + kTermCost) < best) {
        best = *inX * (y.size() + kTermCost);
        way = Way::TermsOfShorter;
    }
    const std::optional<std::size_t> inY =
        nonzeroCountUpTo(y, std::max(best / (x.size() + kTermCost), inX ? pairsLimit(*inX) : 0));
    if (inY && *inY * (x.size() + kTermCost) < best) {
        best = *inY * (x.size() + kTermCost);
        way = Way::TermsOfLonger;
    }
    if (!inX && inY) {
        inX = nonzeroCountUpTo(x, pairsLimit(*inY));
    }
    if (inX && inY && kPairCost * *inX * *inY + size < best) {
        way = Way::Pairs;
    }
    return way;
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

Polynomial multiplyBySparseTerms(const Polynomial& first, const Polynomial& second,
                                 std::int64_t scale)
{
    const std::span<const std::int32_t> a = first.coefficients();
    const std::span<const std::int32_t> b = second.coefficients();
    checkOperands(a, b, scale);
    return Polynomial{sparseProduct(a, b, scale)};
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

// Apart from the entry below, so that a short product pays none of this
// function's setup.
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
    const bool firstShorter = a.size() <= b.size();
    const Polynomial& shorter = firstShorter ? first : second;
    const Polynomial& longer = firstShorter ? second : first;
    switch (cheapestWay(shorter.coefficients(), longer.coefficients())) {
    case Way::TermsOfShorter: return multiplyBySchoolbook(shorter, longer, scale);
    case Way::TermsOfLonger: return multiplyBySchoolbook(longer, shorter, scale);
    case Way::Pairs: return multiplyBySparseTerms(first, second, scale);
    case Way::Transforms: break;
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
