#pragma once

#include "core/polynomial.h"

#include <cstdint>
#include <span>

struct Division {
    Polynomial quotient;
    Polynomial remainder;
};

// Schoolbook division over the integers, one leading term at a time, that
// stops as soon as the remainder's leading coefficient is not a multiple of
// the divisor's. Requires a nonzero, normalised divisor; the dividend may carry
// zero highest coefficients. Guarantees dividend = quotient·divisor + remainder
// with both normalised, and either deg remainder < deg divisor or the
// remainder's leading coefficient is not a multiple of the divisor's. Throws
// CoefficientOverflow when a quotient term or a remainder coefficient formed
// on the way does not fit 32 bits. The inputs are never changed.
// Throws Interrupted when asked to (core/interruption.h).
Division integerDivide(std::span<const std::int32_t> dividend, std::span<const std::int32_t> divisor);
