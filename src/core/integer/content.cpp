#include "core/integer/content.h"

#include "core/integer/coefficient_range.h"

#include <cassert>
#include <numeric>

std::int64_t coefficientContent(std::span<const std::int32_t> coefficients)
{
    assert(!coefficients.empty() && coefficients.back() != 0);
    std::int64_t content = 0;
    for (const std::int32_t value : coefficients) {
        content = std::gcd(content, std::int64_t{value});
        if (content == 1) {
            break;
        }
    }
    return content;
}

std::vector<std::int64_t> widePrimitivePart(std::span<const std::int32_t> coefficients)
{
    const std::int64_t content = coefficientContent(coefficients);
    const std::int64_t divisor = coefficients.back() < 0 ? -content : content;
    std::vector<std::int64_t> result(coefficients.size());
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        result[i] = coefficients[i] / divisor;
    }
    return result;
}

Polynomial primitivePart(std::span<const std::int32_t> coefficients)
{
    return toPolynomial(widePrimitivePart(coefficients));
}
