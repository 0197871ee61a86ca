#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The gcd of two primitive polynomials of degree >= 1, computed from images
// modulo word primes and accepted only once it is proven to divide both: the
// primitive gcd with a positive leading coefficient ({1} when they are
// coprime). Requires a and b normalised, primitive, with positive leading
// coefficients and coefficients of at most 2^31 in size. Throws
// CoefficientOverflow when the gcd is proven not to fit 64 bits. The inputs are
// not changed.
std::vector<std::int64_t> primitiveGcd(std::span<const std::int64_t> a,
                                       std::span<const std::int64_t> b);

// Whether g divides n, shown by the quotient modulo one prime, lifted to
// symmetric range and multiplied back by a checked product (multiplyChecked):
// a cheap proof for the usual case. False does not prove the contrary: it
// also comes when the quotient or an operand is wider than 32 bits. Requires both normalised, g
// nonzero. The inputs are not changed.
bool dividesByQuotientImage(std::span<const std::int64_t> n, std::span<const std::int64_t> g);
