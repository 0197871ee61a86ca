#pragma once

#include "core/polynomial.h"

struct Division {
    Polynomial quotient;
    Polynomial remainder;
};

// Schoolbook division over the integers, one leading term at a time, that
// stops as soon as the remainder's leading coefficient is not a multiple of
// the divisor's. Requires a nonzero divisor. Guarantees dividend =
// quotient·divisor + remainder with either deg remainder < deg divisor or the
// remainder's leading coefficient not a multiple of the divisor's. The inputs
// are never changed.
// Throws CoefficientOverflow exactly when one of the values the steps decide
// by or show leaves 32 bits: the remainder's leading coefficient r at a step
// (the one it stops at included), a quotient term r / b (so -2^31 / -1
// overflows), or a coefficient of the remainder returned. The remainder's
// lower coefficients between steps may leave 32 bits on the way.
// O(n log n) in time and O(n) in memory on every input, n the dividend's
// length: long divisions (both the quotient and the divisor long) run on
// transforms modulo small primes, the others by the steps.
// Interruptible at every step; throws Interrupted when asked to
// (core/interruption.h).
Division integerDivide(const Polynomial& dividend, const Polynomial& divisor);

// The two ways integerDivide chooses between by sizes, under the same
// contract; exposed so that tests, the fuzzer and benchmarks can hold one
// against the other. The steps are the reference: their working remainder
// is kept in wide integers (its values stay below 2^31 + m·2^62, m the
// divisor's degree), so that they follow the rule above; they take time
// (dividend degree - divisor degree + 1)·(divisor degree + 1). The
// transforms take O(n log n) whatever the sizes.
Division divideBySteps(const Polynomial& dividend, const Polynomial& divisor);
Division divideByTransforms(const Polynomial& dividend, const Polynomial& divisor);
