#pragma once

#include "core/transforms/small_prime_kernels.h"
#include "core/transforms/truncation.h"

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

// The truncated transforms, by the rule of truncation.h, their lengths by
// its truncatedLength.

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
