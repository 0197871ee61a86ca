#include "core/polynomial.h"

#include <utility>

Polynomial::Polynomial(std::vector<std::int32_t>&& coefficients)
    : coefficients_(std::move(coefficients))
{
    std::size_t size = coefficients_.size();
    while (size > 0 && coefficients_[size - 1] == 0) {
        --size;
    }
    coefficients_.resize(size);
    if (coefficients_.capacity() > 2 * size + 16) {
        coefficients_.shrink_to_fit();
    }
}
