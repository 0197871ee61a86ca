#pragma once

#include "core/integer/wide_coefficients.h"
#include "core/polynomial.h"

#include <cstdint>
#include <vector>

// The gcd of the absolute values of all coefficients; a constant c gives |c|.
// Requires a nonzero polynomial. int64 because the content of -2147483648 is
// 2147483648.
std::int64_t coefficientContent(const Polynomial& polynomial);

// The coefficients divided by the content, negated when the leading one is
// negative: same degree, content 1, positive leading coefficient. Requires a
// nonzero polynomial. Always fits 64 bits.
WideCoefficients widePrimitivePart(const Polynomial& polynomial);

// widePrimitivePart as a polynomial; every nonzero constant gives 1. Throws
// CoefficientOverflow when a coefficient does not fit 32 bits (as for
// -2147483648X + 1, whose primitive part is 2147483648X - 1).
Polynomial primitivePart(const Polynomial& polynomial);
