#pragma once

#include "core/integer/wide_coefficients.h"

#include <cstdint>
#include <span>
#include <vector>

// The gcd of two primitive polynomials of degree >= 1, computed from images
// modulo word primes and accepted only once it is proven to divide both: the
// primitive gcd with a positive leading coefficient ({1} when they are
// coprime). Requires a and b normalised, primitive, with positive leading
// coefficients and coefficients of at most 2^31 in size. Throws
// CoefficientOverflow when the gcd is proven not to fit 64 bits. The inputs are
// not changed. Candidates in `refused` (found not to divide by an earlier
// way, heuristic_gcd.h) are not proven again; those refused here are added.
WideCoefficients primitiveGcd(WideView a, WideView b, std::vector<WideCoefficients>& refused);
WideCoefficients primitiveGcd(WideView a, WideView b);
