#pragma once

#include "core/int128.h"
#include "core/polynomial.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

inline constexpr std::int64_t kMinCoefficient = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t kMaxCoefficient = std::numeric_limits<std::int32_t>::max();

// True when the exact value can be stored as a coefficient (signed 32 bits).
inline bool fitsCoefficient(Int128 value)
{
    return value >= kMinCoefficient && value <= kMaxCoefficient;
}

// The largest magnitude of a factor of a product that fits 32 bits
// (-2^31 = -2^31·1): a nonzero integer times a value beyond it leaves 32
// bits, and two values within it multiply exactly in 64 bits.
inline constexpr std::int64_t kLargestFactor = std::int64_t{1} << 31;

template <typename Value> constexpr bool exceedsLargestFactor(Value value)
{
    return value > kLargestFactor || value < -kLargestFactor;
}

// value·scale as a coefficient, for a nonzero scale that does not exceed
// kLargestFactor: sets `overflow` (to 1) when the product leaves 32 bits,
// and leaves it alone otherwise (the value returned is then meaningless). A
// value beyond kLargestFactor overflows whatever the scale, so only values
// within it are multiplied, exactly, in 64 bits. Free of branches, for
// loops on vector lanes, where a flag as wide as the values keeps them
// there.
template <typename Value, typename Flag>
inline std::int32_t scaledCoefficient(Value value, std::int64_t scale, Flag& overflow)
{
    const bool beyond = exceedsLargestFactor(value);
    const std::int64_t scaled = (beyond ? 0 : static_cast<std::int64_t>(value)) * scale;
    overflow |= static_cast<Flag>(beyond || scaled >= kLargestFactor || scaled < -kLargestFactor);
    return static_cast<std::int32_t>(scaled);
}

// |value|, exact for every 64-bit value (|INT64_MIN| included).
inline std::uint64_t magnitude(std::int64_t value)
{
    return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                     : static_cast<std::uint64_t>(value);
}

// The largest |value| among the values (0 for none).
inline std::uint64_t largestMagnitude(std::span<const std::int32_t> values)
{
    std::uint64_t largest = 0;
    for (const std::int32_t value : values) {
        largest = std::max(largest, magnitude(value));
    }
    return largest;
}

inline std::uint64_t largestMagnitude(std::span<const std::int64_t> values)
{
    std::uint64_t largest = 0;
    for (const std::int64_t value : values) {
        largest = std::max(largest, magnitude(value));
    }
    return largest;
}

// The exact value as a coefficient. Throws CoefficientOverflow when it does
// not fit in 32 bits.
std::int32_t toCoefficient(Int128 value);

// The normalised polynomial with these exact values (lowest power first,
// trailing zeros dropped). Throws CoefficientOverflow when one does not fit
// in 32 bits. The input is not changed.
Polynomial toPolynomial(std::span<const std::int64_t> values);
