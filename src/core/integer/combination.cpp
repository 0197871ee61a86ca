/*
 * Builds sums, differences and products of integer multiples of two polynomials. Sums and
 * differences are formed term by term in 128 bits and narrowed by toCoefficient. Products fold
 * both factors into one scale for multiplyChecked.
 */
#include "core/integer/combination.h"

#include "core/int128.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/product.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

// values[index], or 0 beyond the last value.
std::int32_t valueOrZero(std::span<const std::int32_t> values, std::size_t index)
{
    return index < values.size() ? values[index] : 0;
}

// factorA·A + factorB·B, each coefficient exact.
Polynomial linearCombination(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                             std::int64_t factorA, std::int64_t factorB)
{
    const std::size_t size = std::max(a.size(), b.size());
    std::vector<std::int32_t> coefficients(size);
    for (std::size_t i = 0; i < size; ++i) {
        // |factor·coefficient| is at most 2^62, so the sum of two such terms fits Int128 exactly
        // before the range check.
        const Int128 value =
            Int128{factorA} * valueOrZero(a, i) + Int128{factorB} * valueOrZero(b, i);
        coefficients[i] = toCoefficient(value);
    }
    return Polynomial{std::move(coefficients)};
}

Polynomial productOfMultiples(const Polynomial& a, const Polynomial& b, std::int64_t factorA,
                              std::int64_t factorB)
{
    // A zero operand or factor gives the zero polynomial without calling multiplyChecked.
    if (a.isZero() || b.isZero() || factorA == 0 || factorB == 0) {
        return Polynomial{};
    }
    // Both factors come from 32 bits, so their product is at most 2^62 in size and fits int64.
    return multiplyChecked(a, b, factorA * factorB);
}

} // namespace

Polynomial combinePolynomials(const Polynomial& a, const Polynomial& b, std::int32_t factorA,
                              std::int32_t factorB, Combination op)
{
    if (op == Combination::Product) {
        return productOfMultiples(a, b, factorA, factorB);
    }
    // The negation is made in 64 bits because -(-2^31) does not fit int32.
    const std::int64_t signedFactorB =
        op == Combination::Difference ? -std::int64_t{factorB} : std::int64_t{factorB};
    return linearCombination(a.coefficients(), b.coefficients(), factorA, signedFactorB);
}
