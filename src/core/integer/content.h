#pragma once

#include "core/integer/wide_coefficients.h"
#include "core/polynomial.h"

#include <cstdint>
#include <span>
#include <vector>

// The gcd of the absolute values of all coefficients; a constant c gives |c|.
// Requires a nonzero polynomial. int64 because the content of -2147483648 is
// 2147483648.
std::int64_t coefficientContent(const Polynomial& polynomial);

// The gcd of the absolute values of all values, 0 when all are 0 (or there
// are none).
std::uint64_t wideContent(WideView values);

// Divides every value by divisor in place. Requires divisor to divide each
// value exactly, and to be neither 0 nor -2^63.
void divideExactly(std::span<std::int64_t> values, std::int64_t divisor);

// The coefficients divided by the content, negated when the leading one is
// negative: same degree, content 1, positive leading coefficient. Requires a
// nonzero polynomial. Always fits 64 bits.
WideCoefficients widePrimitivePart(const Polynomial& polynomial);

// widePrimitivePart as a polynomial; every nonzero constant gives 1. Throws
// CoefficientOverflow when a coefficient does not fit 32 bits (as for
// -2147483648X + 1, whose primitive part is 2147483648X - 1).
Polynomial primitivePart(const Polynomial& polynomial);
