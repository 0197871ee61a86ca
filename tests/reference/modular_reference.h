#pragma once

// Polynomials modulo a prime below 2^32, written independently of the core,
// for tests and the fuzzer to confirm a gcd's degree: products of residues
// fit 64 bits. A prime above 2^31 divides no nonzero 32-bit coefficient.

#include "exact_reference.h"

#include <cstdint>
#include <utility>
#include <vector>

using Residues = std::vector<std::uint64_t>; // lowest power first, no zero highest value

inline Residues residuesModulo(const WidePolynomial& values, std::uint64_t p)
{
    Residues image(values.size());
    const auto q = static_cast<Int128>(p);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Int128 r = values[i] % q;
        image[i] = static_cast<std::uint64_t>(r < 0 ? r + q : r);
    }
    while (!image.empty() && image.back() == 0) {
        image.pop_back();
    }
    return image;
}

// x^(p-2): the inverse of a nonzero x.
inline std::uint64_t inverseModulo(std::uint64_t x, std::uint64_t p)
{
    std::uint64_t result = 1;
    for (std::uint64_t e = p - 2; e != 0; e >>= 1, x = x * x % p) {
        if (e & 1) {
            result = result * x % p;
        }
    }
    return result;
}

// u mod v, for a nonzero v.
inline Residues remainderModulo(Residues u, const Residues& v, std::uint64_t p)
{
    const std::uint64_t inverse = inverseModulo(v.back(), p);
    while (u.size() >= v.size()) {
        const std::uint64_t q = u.back() * inverse % p;
        const std::size_t shift = u.size() - v.size();
        for (std::size_t i = 0; i < v.size(); ++i) {
            u[shift + i] = (u[shift + i] + p - q * v[i] % p) % p;
        }
        while (!u.empty() && u.back() == 0) {
            u.pop_back();
        }
    }
    return u;
}

// The degree of the gcd modulo p, by Euclid; -1 when both are zero. For a
// prime that divides neither leading coefficient it is at least the degree
// of the gcd over the integers.
inline int gcdDegreeModulo(Residues u, Residues v, std::uint64_t p)
{
    while (!v.empty()) {
        u = remainderModulo(std::move(u), v, p);
        std::swap(u, v);
    }
    return static_cast<int>(u.size()) - 1;
}
