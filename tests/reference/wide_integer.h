#pragma once

// A signed 256-bit integer in two's complement, for references whose values
// pass 128 bits: a scaled sum of many 64-bit products.

#include "core/int128.h"

#include <array>
#include <cstdint>
#include <optional>

struct Wide {
    std::array<std::uint32_t, 8> limb{}; // lowest first

    static Wide of(Int128 value)
    {
        Wide w;
        const auto bits = static_cast<UInt128>(value);
        for (std::size_t i = 0; i < 4; ++i) {
            w.limb[i] = static_cast<std::uint32_t>(bits >> (32 * i));
        }
        const std::uint32_t fill = value < 0 ? 0xffffffffu : 0u;
        for (std::size_t i = 4; i < w.limb.size(); ++i) {
            w.limb[i] = fill;
        }
        return w;
    }

    friend bool operator==(const Wide&, const Wide&) = default;
};

inline Wide operator+(const Wide& a, const Wide& b)
{
    Wide sum;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < sum.limb.size(); ++i) {
        carry += std::uint64_t{a.limb[i]} + b.limb[i];
        sum.limb[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    return sum;
}

inline Wide operator-(const Wide& a)
{
    Wide complement;
    for (std::size_t i = 0; i < a.limb.size(); ++i) {
        complement.limb[i] = ~a.limb[i];
    }
    return complement + Wide::of(1);
}

inline Wide operator-(const Wide& a, const Wide& b)
{
    return a + -b;
}

// The product modulo 2^256: exact while the true product stays below 2^255.
inline Wide operator*(const Wide& a, const Wide& b)
{
    Wide product;
    for (std::size_t i = 0; i < a.limb.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; i + j < product.limb.size(); ++j) {
            const std::uint64_t t =
                std::uint64_t{a.limb[i]} * b.limb[j] + product.limb[i + j] + carry;
            product.limb[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    return product;
}

// The value, when it fits a signed 32-bit integer.
inline std::optional<std::int32_t> asCoefficient(const Wide& w)
{
    const auto low = static_cast<std::int32_t>(w.limb[0]);
    if (Wide::of(low) == w) {
        return low;
    }
    return std::nullopt;
}
