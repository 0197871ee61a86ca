#pragma once

#include "core/polynomial.h"

#include <cstdint>

struct Division {
    Polynomial quotient;
    Polynomial remainder;
};

// Schoolbook division over the integers, one leading term at a time, that
// stops as soon as the remainder's leading coefficient is not a multiple of
// the divisor's. Requires a nonzero divisor. Guarantees dividend =
// quotient·divisor + remainder with either deg remainder < deg divisor or the
// remainder's leading coefficient not a multiple of the divisor's. Throws
// CoefficientOverflow when a quotient term or a remainder coefficient formed
// on the way does not fit 32 bits. The inputs are never changed.
// Long divisions (both the quotient and the divisor long) run on transforms
// modulo small primes and give exactly what the steps give, overflow
// decisions included: O(n log n) whenever bounds clear every position
// (max|A| + max|Q|·‖B‖₁ below 2^31 clears them all); positions near 2^31
// are replayed exactly, up to the cost of the steps themselves. Memory O(n).
// Throws Interrupted when asked to (core/interruption.h).
Division integerDivide(const Polynomial& dividend, const Polynomial& divisor);

// The two methods integerDivide chooses between by sizes, under the same
// contract; exposed so that tests, the fuzzer and benchmarks can hold one
// against the other. The steps are the reference. The transforms still
// make the steps themselves where bounds leave too many positions to
// replay.
Division divideBySteps(const Polynomial& dividend, const Polynomial& divisor);
Division divideByTransforms(const Polynomial& dividend, const Polynomial& divisor);
