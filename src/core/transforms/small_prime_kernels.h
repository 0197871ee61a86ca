#pragma once

#include "core/transforms/small_prime_field.h"

#include <cstddef>
#include <cstdint>

// The passes of the transforms modulo a small prime (small_prime_ntt.h):
// on eight 32-bit lanes with AVX2 when `lanes` is set, scalar otherwise
// (small_prime_passes.h). Every pass takes
// values in [0, p) and leaves them so. A level h of a transform of n points
// pairs x[j] with x[j + h] in each block of 2h and takes the twiddles
// w[h + j], the powers of a root of order 2h (small_prime_twiddles.h). The forward transform runs
// decimation in frequency and leaves its output in bit-reversed order (with blocks of 64 transposed
// on the lanes); the inverse runs decimation in time from that order, so no permutation is needed.
// Operands enter as plain residues: twiddles in Montgomery form keep them plain, the pointwise
// product divides by R once, and the final scaling multiplies by R/n.

// The twiddle tables keep a level whole, at [h + j], up to h < 2^17 (512 KiB a
// table) and any longer level a product of its length has used before, one
// more such level a product; a longer level until then (read only by the
// passes over whole levels, never by byLevels) is kept as rows and columns,
// its j-th power w^(64a + b) = rows[a]·columns[b] (in Montgomery form), which
// a pass multiplies out as it goes. So the first long product writes a few
// kilobytes for its long levels instead of megabytes, and no later one fills
// more than one level (the split levels' products cost the passes over
// memory a tenth more).
inline constexpr std::size_t kSmallPrimeWholeLevels = std::size_t{1} << 17;
inline constexpr std::size_t kSmallPrimeColumns = 64;
struct SmallPrimeSplitLevel {
    const std::uint32_t* rows;
    const std::uint32_t* columns;
};

// What the passes of one transform share: the field, whether the lanes run,
// and the twiddles, forward and inverse: the levels below whole in the
// tables, and the split ones by log2 h.
struct SmallPrimePasses {
    const SmallMontgomery& f;
    bool lanes;
    const std::uint32_t* forward;
    const std::uint32_t* inverse;
    std::size_t whole;
    const SmallPrimeSplitLevel* forwardSplit;
    const SmallPrimeSplitLevel* inverseSplit;
};

// The values in one vector of eight lanes, and the blocks of 64 that the
// lanes transpose (a transform of fewer points has no such block).
inline constexpr std::size_t kSmallPrimeLanes = 8;
inline constexpr std::size_t kSmallPrimeTailBlock = kSmallPrimeLanes * kSmallPrimeLanes;

// Whether this processor runs the lanes (and the build has them).
bool smallPrimeLanesAvailable();

// The whole transform of n points, level by level (for n small enough to
// stay in the cache); the inverse leaves n times the coefficients.
void forwardByLevels(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n);
void inverseByLevels(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n);

// One level h over the n points.
void forwardLevel(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t h);
void inverseLevel(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t h);

// Two levels in one pass: h then h/2 (forward), h/2 then h (inverse); on the
// lanes h/2 must be at least 8.
void forwardLevelPair(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t h);
void inverseLevelPair(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t h);
// The top two levels (h = n/2, n/4) of a transform whose upper half is zero:
// x[n/2, n) is written, never read. On the lanes n/4 must be at least 8.
void forwardLevelPairFromLowerHalf(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n);

// x[i] = x[i]·y[i] / R mod p for i < n.
void multiplyPoints(const SmallPrimePasses& t, std::uint32_t* x, const std::uint32_t* y,
                    std::size_t n);
// to[i] = x[i]·c / R mod p for i < n (to may be x).
void multiplyByConstant(const SmallPrimePasses& t, std::uint32_t* to, const std::uint32_t* x,
                        std::uint32_t c, std::size_t n);

// The passes of the truncated transforms (truncated_transforms.h) on a node
// of n points, half = n/2: its first child is x[0, half), the remainder
// modulo X^half - 1, its second x[half, n), the remainder modulo
// X^half + 1 twisted by w[half + j] into a cyclic transform's input. On the
// lanes, begin and end are multiples of 8.
// x[j] = x[j] + x[j + half] for j < count;
void foldIntoFirstChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,
                        std::size_t count);
// x[j + half] = (x[j] - x[j + half])·w[half + j] for j in [begin, end);
void twistSecondChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t begin,
                      std::size_t end);
// x[j] = (x[j] + x[j + half]) / 2 for j in [begin, end);
void halveFirstChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t begin,
                     std::size_t end);
// x[j] = 2·x[j] - x[j + half] for j < half.
void doubleLessFirstChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n);

// image[i] = values[i] mod p, in [0, p), for i < count.
void reduceValues(const SmallPrimePasses& t, const std::int32_t* values, std::size_t count,
                  std::uint32_t* image);
