#pragma once

#include "core/polynomial.h"

#include <cstdint>

// scale·A·B, every coefficient checked: found in full, or refused when it
// does not fit. Requires A and B nonzero, scale nonzero. Throws
// DegreeOverflow (before allocating) when deg A + deg B > kMaxDegree,
// CoefficientOverflow when a coefficient of the result does not fit 32 bits.
// Guarantees a result in new storage; the inputs are not changed. Schoolbook for short operands,
// transforms modulo primes below 2^31 (small_prime_ntt.h) with Chinese remaindering for long ones.
// Throws Interrupted when asked to (core/interruption.h).
Polynomial multiplyChecked(const Polynomial& a, const Polynomial& b, std::int64_t scale);

// The two methods multiplyChecked chooses between by operand sizes, under the
// same contract; exposed so that tests and benchmarks can hold one against
// the other.
Polynomial multiplyBySchoolbook(const Polynomial& a, const Polynomial& b, std::int64_t scale);
Polynomial multiplyByTransforms(const Polynomial& a, const Polynomial& b, std::int64_t scale);
