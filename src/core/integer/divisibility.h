#pragma once

#include "core/integer/wide_coefficients.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Whether divisor divides dividend over the integers: dividend = q·divisor for
// some integer polynomial q. Requires both normalised and the divisor nonzero.
// Proven for every input, by the cofactor q found over the integers:
// 1. short divisions run the steps in 64-bit words;
// 2. the others find the cofactor modulo primes, each image the quotient by
//    blocks of at least the divisor's degree with the remainder as its check
//    (series_quotient.h): an image that does not exist proves the answer no.
//    The first image, when every value fits 32 bits and its terms lie within
//    a quarter of its prime, is taken for the cofactor and multiplied back by
//    one checked product (multiplyChecked): yes when that gives the
//    dividend. Otherwise the images are lifted by Garner's steps over as many
//    primes as it takes; the lift C proves yes as soon as |dividend| +
//    |divisor|·|C|·len stays below the primes' product. The primes: the
//    three small transform primes and five other gcd transform primes (to
//    about 2^240), one prime of (2^61, 2^62) drawn at run time
//    (drawn_primes.h), the other gcd transform primes, then drawn primes.
//    Once the product covers Mignotte's bound 2^deg q·‖dividend‖₂ on any
//    cofactor (times |divisor|·len), an unproven lift proves no.
// Cost, for every input: a true divisor takes about (bits of q + bits of
// divisor + log len) / 30 images (one and a product for a cofactor within
// 2^29), each about 8·log2(2b) butterflies a cofactor term for blocks of b
// (b the divisor's degree rounded up to a power of two, at least 32; the
// cofactor and the divisor of a few such transforms when the cofactor is no
// longer than a block), and Garner's step, one multiply-add a digit of the
// lift: O(n log n) an image, quasi-linear in the cofactor's size (its
// length times its bits), never steps in big integers. The drawn prime's
// image, its products through five transform primes, costs about seven
// others. A divisor that does not divide is refused by the first prime
// without an image; one made so that every fixed prime has an image meets
// the drawn prime after eight fixed ones, and it has one only with
// probability below 4·10^-11 (the count in drawn_primes.h); past it, primes
// up to the covering bound (deg q / 30 of them) would decide. Memory linear
// in the dividend's length times the primes taken. The inputs are not
// changed. Throws Interrupted when asked to (core/interruption.h).
bool divides(WideView dividend, WideView divisor);

// Whether a cheap proof shows that divisor divides dividend: true is proven,
// false means no or not shown. For a caller that has a cheaper way onwards
// than the rest of the proof (foldGcd: the gcd itself). Tried by size: a
// dividend of the divisor's length, one pass (the quotient is a constant); a
// dividend of at most kTinyLength values (tiny_gcd.h), dividesTiny below;
// else the quotient modulo one gcd prime taken for the cofactor and
// multiplied back by one checked product, false also when the quotient or
// an operand is wider than 32 bits. Requires both normalised and nonzero,
// the divisor of at least 2 values. The inputs are not changed.
bool dividesByCheapProof(std::span<const std::int32_t> dividend,
                         std::span<const std::int32_t> divisor);

// How many cofactor images divides has computed on this thread since it
// started, modulo the fixed primes and modulo drawn ones: for tests that
// check which way a proof took, without timing it.
struct DivisibilityCounts {
    std::size_t fixedPrimeImages = 0;
    std::size_t drawnPrimeImages = 0;
};
DivisibilityCounts divisibilityCounts();
