#pragma once

#include "core/polynomial.h"

#include <cstdint>
#include <span>
#include <vector>

// The gcd of the absolute values of all coefficients; a constant c gives |c|.
// Requires a nonzero leading coefficient. int64 because the content of
// -2147483648 is 2147483648. The input is not changed.
std::int64_t coefficientContent(std::span<const std::int32_t> coefficients);

// The coefficients divided by the content, negated when the leading one is
// negative: same degree, content 1, positive leading coefficient. Requires a
// nonzero leading coefficient. Always fits 64 bits. The input is not changed.
std::vector<std::int64_t> widePrimitivePart(std::span<const std::int32_t> coefficients);

// widePrimitivePart as a polynomial; every nonzero constant gives 1. Throws
// CoefficientOverflow when a coefficient does not fit 32 bits (as for
// -2147483648X + 1, whose primitive part is 2147483648X - 1).
Polynomial primitivePart(std::span<const std::int32_t> coefficients);
