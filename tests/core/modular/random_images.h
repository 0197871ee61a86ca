#pragma once

// Random images of polynomials modulo a prime, for the tests of the modular
// kernels.

#include "core/modular/polynomial_mod_prime.h"
#include "random_polynomials.h"

#include <cstdint>
#include <vector>

inline std::vector<std::uint64_t> randomImage(RandomPolynomials& random, int degree,
                                              std::uint64_t p)
{
    std::vector<std::uint64_t> values(static_cast<std::size_t>(degree + 1));
    for (std::uint64_t& value : values) {
        value = static_cast<std::uint64_t>(random.between(0, static_cast<std::int64_t>(p - 1)));
    }
    if (values.back() == 0) {
        values.back() = 1;
    }
    return values;
}

// A random image, or with smallValues the image of coefficients in -1..1,
// whose remainder sequences drop in degree.
inline std::vector<std::uint64_t> drawImage(RandomPolynomials& random, int degree, std::uint64_t p,
                                            bool smallValues)
{
    if (!smallValues) {
        return randomImage(random, degree, p);
    }
    const Polynomial small = random.smallPolynomial(degree, 1);
    return reduceModPrime(
        std::vector<std::int64_t>(small.coefficients().begin(), small.coefficients().end()), p);
}
