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
// (max|A| + max|Q|·‖B‖₁ below 2^31 clears them all, and core/integer/
// step_range.h what it does not); positions they leave open are replayed
// exactly at the cost of their nonzero terms. Memory O(n).
// Quadratic (the steps themselves) where that replay would cost more than
// a quarter of the steps: dense divisors with large values far from
// constant or alternating in sign, against dense quotients, when many
// positions come nearer to ±2^31 than the divisor varies over their walk
// (no bound then tells the walk's cancellation from its drift). Worst
// measured (bench/README.md, "Division worst cases"): values 2^31 - 2^29
// less up to 2^18, walks starting 2^29 from the limits, m = 10^5 with 10^5
// quotient terms: 2.6 s where an ordinary division of those sizes takes
// 0.026 s (99x; the code before these checks took as long). Interruptible
// at every step.
// Throws Interrupted when asked to (core/interruption.h).
Division integerDivide(const Polynomial& dividend, const Polynomial& divisor);

// The two methods integerDivide chooses between by sizes, under the same
// contract; exposed so that tests, the fuzzer and benchmarks can hold one
// against the other. The steps are the reference. The transforms still
// make the steps themselves where the bounds leave too many positions to
// replay.
Division divideBySteps(const Polynomial& dividend, const Polynomial& divisor);
Division divideByTransforms(const Polynomial& dividend, const Polynomial& divisor);
