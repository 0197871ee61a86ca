#pragma once

#include "core/polynomial.h"

#include <cstdint>
#include <span>

// The greatest common divisor of the primitive parts of first and second: the
// primitive gcd with a positive leading coefficient, or the constant 1 when
// they share no factor of degree >= 1. A zero first gives the primitive part of
// second; a constant argument gives 1. Requires second nonzero; either may
// carry zero highest coefficients. Always ends, and only returns a result that
// is proven to divide both. Throws CoefficientOverflow when that gcd does not
// fit 32 bits (which can happen: the gcd of -2147483648X + 1 with itself is
// 2147483648X - 1). The inputs are never changed.
// Throws Interrupted when asked to (core/interruption.h).
Polynomial polynomialGcd(std::span<const std::int32_t> first, std::span<const std::int32_t> second);
