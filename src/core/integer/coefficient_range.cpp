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
        coefficients[i] = toCoefficient(values[i]);
    }
    return trimDegree(std::move(coefficients));
}

std::span<const std::int32_t> withoutLeadingZeros(std::span<const std::int32_t> values)
{
    std::size_t size = values.size();
    while (size > 0 && values[size - 1] == 0) {
        --size;
    }
    return values.first(size);
}
