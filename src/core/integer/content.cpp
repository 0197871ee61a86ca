#include "core/integer/content.h"

#include "core/integer/coefficient_range.h"
#include "core/integer/wide_coefficients.h"

#include <cassert>
#include <numeric>

std::int64_t coefficientContent(const Polynomial& polynomial)
{
    assert(!polynomial.isZero());
    std::int64_t content = 0;
    for (const std::int32_t value : polynomial.coefficients()) {
        content = std::gcd(content, std::int64_t{value});
        if (content == 1) {
            break;
        }
    }
    return content;
}

WideCoefficients widePrimitivePart(const Polynomial& polynomial)
{
    const std::vector<std::int32_t>& coefficients = polynomial.coefficients();
    const std::int64_t content = coefficientContent(polynomial);
    const std::int64_t divisor = polynomial.leading() < 0 ? -content : content;
    WideCoefficients result(coefficients.size());
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        result[i] = coefficients[i] / divisor;
    }
    return result;
}

Polynomial primitivePart(const Polynomial& polynomial)
{
    return toPolynomial(widePrimitivePart(polynomial));
}
