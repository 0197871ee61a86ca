#pragma once

#include "core/int128.h"
#include "core/polynomial.h"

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

// The exact value as a coefficient. Throws CoefficientOverflow when it does
// not fit in 32 bits.
std::int32_t toCoefficient(Int128 value);

// The normalised polynomial with these exact values (lowest power first,
// trailing zeros dropped). Throws CoefficientOverflow when one does not fit
// in 32 bits. The input is not changed.
Polynomial toPolynomial(std::span<const std::int64_t> values);
