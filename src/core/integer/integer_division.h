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
// Long divisions (both the quotient and the divisor long) run on transforms
// modulo small primes and give exactly what the steps give, overflow
// decisions included: O(n log n) whenever bounds clear every position
// (max|A| + max|Q|·‖B‖₁ below 2^31 clears them all); positions near 2^31
// are replayed exactly, up to the cost of the steps themselves. Memory O(n).
// Throws Interrupted when asked to (core/interruption.h).
Division integerDivide(std::span<const std::int32_t> dividend,
                       std::span<const std::int32_t> divisor);

// The two methods integerDivide chooses between by sizes, under the same
// contract; exposed so that tests, the fuzzer and benchmarks can hold one
// against the other. The steps are the reference. The transforms still
// make the steps themselves where bounds leave too many positions to
// replay.
Division divideBySteps(std::span<const std::int32_t> dividend,
                       std::span<const std::int32_t> divisor);
Division divideByTransforms(std::span<const std::int32_t> dividend,
                            std::span<const std::int32_t> divisor);
