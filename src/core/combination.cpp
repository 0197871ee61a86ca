/*
 * Forms factorA·A + factorB·B, factorA·A − factorB·B, or (factorA·factorB)·A·B from two
 * coefficient lists, lowest degree first, with the operator character choosing which. Zero highest
 * coefficients are stripped first. Sums are formed coefficient by coefficient in 128 bits and then
 * narrowed by toCoefficient, while products go to multiplyExact with both factors folded into one
 * scale.
 */
#include "core/combination.h"

#include "core/arithmetic_error.h"
#include "core/coefficient_range.h"
#include "core/int128.h"
#include "core/product.h"

#include <algorithm>
#include <vector>

namespace {

std::int32_t coefficientAt(std::span<const std::int32_t> values, std::size_t index)
{
    // Past the end of the shorter operand a coefficient counts as zero, so operands of different
    // degree line up from the constant term.
    return index < values.size() ? values[index] : 0;
}

// factorA·A + factorB·B on normalised operands, each coefficient exact.
Polynomial linearCombination(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                             std::int64_t factorA, std::int64_t factorB)
{
    const std::size_t size = std::max(a.size(), b.size());
    std::vector<std::int32_t> coefficients(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Each factor is at most 2^31 in size, so each product is below 2^62 and the sum below
        // 2^63, well inside 128 bits. For '-' with factors 2 and 3 on A = 1 + 2X and B = 4: i = 0
        // gives 2·1 − 3·12 = −10 and i = 1 gives 2·2 = 4.
        const Int128 value = Int128{factorA} * coefficientAt(a, i) + Int128{factorB} * coefficientAt(b, i);
        coefficients[i] = toCoefficient(value);
    }
    return trimDegree(std::move(coefficients));
}

Polynomial scaledProduct(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                         std::int64_t factorA, std::int64_t factorB)
{
    // An empty operand or a zero factor makes the product zero, which is returned without
    // multiplying.
    if (a.empty() || b.empty() || factorA == 0 || factorB == 0) {
        return Polynomial{};
    }
    // Two 32-bit factors multiply to at most 2^62 in size, so this int64 product cannot overflow.
    return multiplyExact(a, b, factorA * factorB);
}

} // namespace

Polynomial combinePolynomials(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                              std::int32_t factorA, std::int32_t factorB, char op)
{
    const std::span<const std::int32_t> left = withoutLeadingZeros(a);
    const std::span<const std::int32_t> right = withoutLeadingZeros(b);
    switch (op) {
    case '+':
        return linearCombination(left, right, factorA, factorB);
    case '-':
        // factorB is widened before negation, since negating -2^31 in 32 bits overflows.
        return linearCombination(left, right, factorA, -std::int64_t{factorB});
    case '*':
        return scaledProduct(left, right, factorA, factorB);
    default:
        return Polynomial{};
    }
}
