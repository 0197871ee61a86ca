#include "core/integer/combination.h"

#include "core/arithmetic_error.h"
#include "core/int128.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/product.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

std::int32_t coefficientAt(std::span<const std::int32_t> values, std::size_t index)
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
        const Int128 value =
            Int128{factorA} * coefficientAt(a, i) + Int128{factorB} * coefficientAt(b, i);
        coefficients[i] = toCoefficient(value);
    }
    return Polynomial{std::move(coefficients)};
}

// Operands this short are multiplied here, with the sums on the stack: the
// general product would allocate them, and sessions of small commands
// multiply little else.
constexpr std::size_t kShortOperand = 8;

// The product of nonzero normalised operands of at most kShortOperand
// coefficients, times scale (nonzero). Each sum has at most kShortOperand
// products below 2^62, so it is exact in 128 bits.
Polynomial shortProduct(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                        std::int64_t scale)
{
    const std::size_t size = a.size() + b.size() - 1;
    Int128 sums[2 * kShortOperand - 1];
    std::fill_n(sums, size, Int128{0});
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            sums[i + j] += static_cast<Int128>(std::int64_t{a[i]} * b[j]);
        }
    }
    // |sum·scale| >= |sum| when both are nonzero: a sum beyond 32 bits
    // already overflows, and otherwise the product is one 64-bit multiply.
    constexpr Int128 kLimit = Int128{1} << 31;
    std::vector<std::int32_t> coefficients(size);
    for (std::size_t k = 0; k < size; ++k) {
        if (sums[k] > kLimit || sums[k] < -kLimit) {
            throw CoefficientOverflow{};
        }
        const Int128 value = Int128{static_cast<std::int64_t>(sums[k])} * scale;
        if (!fitsCoefficient(value)) {
            throw CoefficientOverflow{};
        }
        coefficients[k] = static_cast<std::int32_t>(value);
    }
    // The leading coefficient is a product of nonzero values: nothing is dropped.
    return Polynomial{std::move(coefficients)};
}

Polynomial scaledProduct(const Polynomial& a, const Polynomial& b, std::int64_t factorA,
                         std::int64_t factorB)
{
    if (a.isZero() || b.isZero() || factorA == 0 || factorB == 0) {
        return Polynomial{};
    }
    const std::vector<std::int32_t>& left = a.coefficients();
    const std::vector<std::int32_t>& right = b.coefficients();
    if (left.size() <= kShortOperand && right.size() <= kShortOperand) {
        return shortProduct(left, right, factorA * factorB);
    }
    return multiplyChecked(a, b, factorA * factorB);
}

} // namespace

Polynomial combinePolynomials(const Polynomial& a, const Polynomial& b, std::int32_t factorA,
                              std::int32_t factorB, Combination op)
{
    if (op == Combination::Product) {
        return scaledProduct(a, b, factorA, factorB);
    }
    const std::int64_t signedFactorB =
        op == Combination::Difference ? -std::int64_t{factorB} : std::int64_t{factorB};
    return linearCombination(a.coefficients(), b.coefficients(), factorA, signedFactorB);
}
