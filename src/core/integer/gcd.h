#pragma once

#include "core/polynomial.h"

#include <cstdint>

// The greatest common divisor of the primitive parts of first and second: the
// primitive gcd with a positive leading coefficient, or the constant 1 when
// they share no factor of degree >= 1. A zero first gives the primitive part of
// second; a constant argument gives 1. Requires second nonzero. Always ends,
// and only returns a result that is proven to divide both. Throws CoefficientOverflow when that gcd
// does not fit 32 bits (which can happen: the gcd of -2147483648X + 1 with itself is 2147483648X -
// 1). The inputs are never changed. Throws Interrupted when asked to (core/interruption.h).
Polynomial polynomialGcd(const Polynomial& first, const Polynomial& second);

// polynomialGcd(gcd, next), for the running gcd of a fold over many
// polynomials. When gcd is primitive with a positive leading coefficient (as
// every result of polynomialGcd is) and divides next, the result is gcd
// itself: that is found by one image modulo a prime and one checked product,
// instead of a whole gcd, or, for the polynomial last proven a multiple of
// the same gcd on this thread (one named again in a gcd of many), by one
// comparison. Same contract as polynomialGcd otherwise.
Polynomial foldGcd(const Polynomial& gcd, const Polynomial& next);
