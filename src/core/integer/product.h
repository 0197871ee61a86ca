#pragma once

#include "core/polynomial.h"

#include <cstdint>

// scale·A·B, every coefficient checked: found in full, or refused when it
// does not fit. Requires A and B nonzero, scale nonzero. Throws
// DegreeOverflow (before allocating) when deg A + deg B > kMaxDegree,
// CoefficientOverflow when a coefficient of the result does not fit 32 bits.
// Guarantees a result in new storage; the inputs are not changed. Throws
// Interrupted when asked to (core/interruption.h).
//
// The way, by cost in multiply-adds of the schoolbook product on lanes, with
// nA, nB the nonzero terms and la, lb the lengths of A and B:
// - both up to kShortProductLength coefficients: on the stack (short_product.h);
// - the pairs of nonzero terms (sparse_product.h) when kPairCost·nA·nB plus
//   one pass over the la + lb - 1 coefficients of the result costs less than
//   each way below: spread-out operands at the cost of their terms;
// - the schoolbook product over the terms of one operand (schoolbook_product.h),
//   nA·(lb + kTermCost) or nB·(la + kTermCost), the cheaper, when below
//   the transforms: a few terms, or one short operand, times a long one;
// - otherwise the transforms (transform_product.h), about
//   kButterflyCost·3·n·log2 n / 2 at n = bit_ceil(la + lb - 1);
// with kPairCost = 16, kTermCost = 32 and kButterflyCost = 3 (product.cpp,
// measured in bench/README.md). The counts of nonzero terms stop as soon as
// they decide, so a dense long operand is not read through to be counted.
Polynomial multiplyChecked(const Polynomial& a, const Polynomial& b, std::int64_t scale);

// The ways multiplyChecked chooses among by operand sizes, under the same
// contract; exposed so that tests and benchmarks can hold one against
// another. The schoolbook product goes over the nonzero terms of a.
Polynomial multiplyBySchoolbook(const Polynomial& a, const Polynomial& b, std::int64_t scale);
Polynomial multiplyBySparseTerms(const Polynomial& a, const Polynomial& b, std::int64_t scale);
Polynomial multiplyByTransforms(const Polynomial& a, const Polynomial& b, std::int64_t scale);
