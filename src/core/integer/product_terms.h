#pragma once

#include "core/int128.h"
#include "core/integer/coefficient_range.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// What the products over nonzero terms share (schoolbook_product.h,
// sparse_product.h): the terms themselves, and the last pass, which turns
// sums found block by block into checked coefficients appended to the result,
// so that the result is written once and no sums array as long as it exists.

// The nonzero terms of a polynomial, powers ascending.
struct Terms {
    std::vector<std::uint32_t> powers;
    std::vector<std::int32_t> values;
    UInt128 magnitudeSum = 0;  // Σ|value|
    std::uint64_t largest = 0; // max|value|
};

// Requires the coefficients of a nonzero normalised polynomial.
Terms nonzeroTerms(std::span<const std::int32_t> values);

// How many coefficients of the result each block finds: its sums stay in
// the first-level cache (2048 of 64 bits take 16 KiB).
inline constexpr std::size_t kProductBlock = 2048;

// Whether sums kept modulo 2^64 (wrapping std::uint64_t) still decide every
// coefficient exactly when each exact sum lies within ±bound: a wrapped value
// within ±2^31 is then the exact value (another one differs from it by
// 2^64, beyond the bound), and any other overflows in either reading.
inline bool wrappedSumsDecide(UInt128 bound)
{
    return bound <= (UInt128{1} << 64) - (UInt128{1} << 32);
}

// Appends sums[k]·scale to coefficients, the sums read as std::int64_t;
// false (with some appended) when one leaves 32 bits. Requires wrapped sums
// that decide (above) and |scale| <= 2^31; coefficients' capacity reserved.
bool appendScaled(std::span<const std::uint64_t> sums, std::int64_t scale,
                  std::vector<std::int32_t>& coefficients);

// The same for exact sums.
bool appendScaled(std::span<const Int128> sums, std::int64_t scale,
                  std::vector<std::int32_t>& coefficients);

// One sum times scale as a coefficient, under the same contract: sets
// overflow when it leaves 32 bits.
inline std::int32_t scaledSum(std::uint64_t sum, std::int64_t scale, bool& overflow)
{
    return scaledCoefficient(static_cast<std::int64_t>(sum), scale, overflow);
}

inline std::int32_t scaledSum(Int128 sum, std::int64_t scale, bool& overflow)
{
    return scaledCoefficient(sum, scale, overflow);
}
