#pragma once

#include "core/int128.h"

#include <cstdint>
#include <optional>
#include <vector>

// A signed integer of any size, with just the operations that trial division
// needs once its values leave 128 bits. Nothing here bounds a
// value's growth: its one user (divisibility.cpp) stops at a quotient term
// beyond Mignotte's bound, which keeps every value there below
// deg + 200 bits for a dividend of that degree. Sign and magnitude; the
// magnitude has 32-bit limbs, lowest first, no zero highest limb (empty for 0,
// which is never negative).
struct BigInteger {
    bool negative = false;
    std::vector<std::uint32_t> magnitude;

    friend bool operator==(const BigInteger&, const BigInteger&) = default;
};

BigInteger toBigInteger(Int128 value);

inline bool isZero(const BigInteger& value)
{
    return value.magnitude.empty();
}

// value <- value - multiple·factor.
void subtractProduct(BigInteger& value, const BigInteger& multiple, std::int64_t factor);

// value / divisor when the division is exact, nothing otherwise. Requires divisor != 0.
std::optional<BigInteger> divideExactly(const BigInteger& value, std::int64_t divisor);
