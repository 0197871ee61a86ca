#pragma once

#include "core/integer/wide_coefficients.h"

#include <cstdint>
#include <span>

// Whether divisor divides dividend over the integers: dividend = q·divisor for
// some integer polynomial q. Requires both normalised and the divisor nonzero.
// Proven for every input, by the cheapest proof that settles it:
// 1. when every value fits 32 bits, the quotient modulo one prime, lifted to
//    the symmetric range and multiplied back by a checked product
//    (multiplyChecked): yes when it gives the dividend;
// 2. otherwise, or when that does not show it, the cofactor found over the
//    integers. Short divisions run the steps in 64-bit words. The others find
//    the cofactor modulo primes (Newton's iteration on transforms, each image
//    checked by a product): an image that does not exist proves the answer
//    no; the lifted cofactor proves yes as soon as |dividend| + |divisor|·|q|·
//    len stays below the primes' product. First the three small transform
//    primes (to 2^92), then four other transform primes above 2^30 drawn at
//    random (to 2^120), so that an input made to pass the images of fixed
//    primes wrongly is still rejected quickly unless it was made against every
//    one of the few dozen primes drawn from. The primes only decide how fast:
//    yes is proven by the bound, no by a missing image. Time O(n log n) and
//    memory linear in the dividend's length (a few transform buffers of twice
//    it) up to there. Beyond it (a true divisor whose cofactor has terms of
//    about 2^120 / |divisor|), the steps in BigInteger, which stop with no at a
//    cofactor term above Mignotte's bound 2^deg q·‖dividend‖₂: memory at most
//    len(dividend)·(deg q + 200) bits.
// The inputs are not changed. Throws Interrupted when asked to
// (core/interruption.h).
bool divides(WideView dividend, WideView divisor);

// Whether a cheap proof shows that divisor divides dividend: true is proven,
// false means no or not shown. For a caller that has a cheaper way onwards
// than the rest of the proof (foldGcd: the gcd itself). Tried by size: a
// dividend of the divisor's length, one pass (the quotient is a constant); a
// dividend of at most kTinyLength values (tiny_gcd.h), dividesTiny below;
// else the quotient image (way 1 of divides), false also when the quotient
// or an operand is wider than 32 bits. Requires both normalised and nonzero,
// the divisor of at least 2 values. The inputs are not changed.
bool dividesByCheapProof(std::span<const std::int32_t> dividend,
                         std::span<const std::int32_t> divisor);

// divides's ways that live beside what they share with a gcd, or that need
// what only their caller has computed.

// Whether g divides n over the integers, for g of at least 2 values and n of
// at least as many, at most kTinyLength: the division's steps in 128 bits on
// the stack (tiny_gcd.cpp, beside the tiny gcd whose proof they are too).
// False also when a quotient term reaches 2^62 (a true cofactor of these sizes
// stays far below), so false only means "not shown".
bool dividesTiny(std::span<const std::int32_t> n, std::span<const std::int32_t> g);

#ifdef POLYCALC_HAVE_GMP
class GmpInteger;

// Whether g divides a, given a(2^k), the value that the heuristic gcd has
// already computed (heuristic_gcd.cpp, beside the 2^k-adic digits it reads):
// the cofactor is read off the integer quotient a(2^k) / g(2^k) and g times
// it is compared with a by one checked product, much cheaper than the
// cofactor's images. When a or g has a value wider than 32 bits, divides
// decides instead. Otherwise false also when the cofactor is too wide for the
// digits or for 32 bits, although g may divide a: true is proven, false means
// no or not shown. Requires a and g normalised and nonzero, valueA = a(2^k).
bool dividesByQuotientOfValues(WideView a, const GmpInteger& valueA, WideView g, unsigned k);
#endif
