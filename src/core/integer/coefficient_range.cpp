/*
 * Narrows exact wide values to 32-bit coefficients, throwing CoefficientOverflow at the first
 * value that does not fit.
 */
#include "core/integer/coefficient_range.h"

#include "core/arithmetic_error.h"

#include <vector>

std::int32_t toCoefficient(Int128 value)
{
    if (!fitsCoefficient(value)) {
        throw CoefficientOverflow{};
    }
    return static_cast<std::int32_t>(value);
}

Polynomial toPolynomial(std::span<const std::int64_t> values)
{
    std::vector<std::int32_t> coefficients(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Each 64-bit value widens to Int128 unchanged, so the range test in toCoefficient is
        // exact.
        coefficients[i] = toCoefficient(values[i]);
    }
    return Polynomial{std::move(coefficients)};
}
