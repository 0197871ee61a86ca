#pragma once

#include "core/transforms/small_prime_kernels.h"

#include <cstddef>
#include <cstdint>

// The transforms modulo a small prime, of n points (a power of two, with n
// dividing p - 1 and the twiddle tables grown to n), in place, built from
// the passes of small_prime_kernels.h. Each throws Interrupted when asked to
// stop (x then unspecified).

// The forward transform, outputs in the engine's own order. times, when
// given, is the transform of another operand (n values): x then leaves
// multiplied by it point by point, each block while it is still in the cache.
void forwardTransform(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,
                      const std::uint32_t* times = nullptr);
// Its inverse, times n.
void inverseTransform(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n);

// Truncated transforms: when a product needs m < n values, the forward
// transform computes only its outputs [0, m) (in its own order), and the
// inverse recovers the coefficients from those m values and the knowledge
// that coefficients from m on are known (zero at the top). Each halving keeps
// one half whole and recurses into the other, so the work follows m rather
// than n.

// The outputs m a transform of length n computes for a product of resultSize
// values: the size rounded up to a 32nd of n (at least a block of 64), which
// bounds the depth of the truncation and keeps m a multiple of the lanes'
// blocks. Near n, the unpaired levels that the truncation takes cost more
// than it saves: then the whole transform runs (m = n).
std::size_t truncatedLength(std::size_t n, std::size_t resultSize);

// Where the zeros that forwardTruncated reads end, for input values nonzero
// only in [0, filled): x[filled, that end) must be zero on entry, and x from
// there on is never read (n/2 when the first pass reads the lower half only,
// else n).
std::size_t truncatedInputEnd(bool lanes, std::size_t n, std::size_t m, std::size_t filled);

// Outputs [0, m) of the forward transform, for input values that may be
// nonzero only in [0, filled) (zero up to truncatedInputEnd); times as for
// forwardTransform, read in [0, m).
void forwardTruncated(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t m,
                      std::size_t filled, const std::uint32_t* times = nullptr);

// On entry x[0, m) holds the outputs [0, m) of a forward transform of length
// n and x[m, n) holds n times the coefficients at [m, n); on return x holds n
// times every coefficient.
void inverseTruncated(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t m);
