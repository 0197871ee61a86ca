/*
 * Drops zero highest coefficients, then gives back storage once capacity exceeds twice the kept
 * size plus sixteen.
 */
#include "core/polynomial.h"

void Polynomial::normalise()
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
