#pragma once

// Inputs built against the program's own primes and points, for the tests of
// the proofs and the gcd that must not be slowed by them. Exact products by
// exact_reference.h (Int128 sums: every value here stays far below 2^100).

#include "core/primes/word_primes.h"

#include "reference/exact_reference.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace crafted {

// The binary digits, lowest first, of the product of `factors`.
inline std::vector<std::int64_t> digitsOfProduct(const std::vector<std::uint64_t>& factors)
{
    std::vector<std::uint32_t> limbs{1};
    for (const std::uint64_t factor : factors) {
        for (const std::uint64_t part : {factor & 0xffffffffU, factor >> 32}) {
            if (part == 0) {
                continue;
            }
            std::uint64_t carry = 0;
            for (std::uint32_t& limb : limbs) {
                const std::uint64_t value = std::uint64_t{limb} * part + carry;
                limb = static_cast<std::uint32_t>(value);
                carry = value >> 32;
            }
            if (carry != 0) {
                limbs.push_back(static_cast<std::uint32_t>(carry));
            }
        }
    }
    std::vector<std::int64_t> digits;
    for (const std::uint32_t limb : limbs) {
        for (int bit = 0; bit < 32; ++bit) {
            digits.push_back((limb >> bit) & 1U);
        }
    }
    while (digits.back() == 0) {
        digits.pop_back();
    }
    return digits;
}

// The factors that make every gcd transform prime see X - 2 in gcd(X - 2, v)
// for v(2) their product, and the heuristic's values at 2^7 and 2^23 share
// 2^k - 2.
inline std::vector<std::uint64_t> againstTheProgram()
{
    std::vector<std::uint64_t> factors;
    GcdPrimeSequence sequence;
    for (std::uint64_t p = nextGcdPrime(sequence); allowsTransforms(p);
         p = nextGcdPrime(sequence)) {
        factors.push_back(p);
    }
    factors.push_back((1U << 7) - 2);
    factors.push_back((1U << 23) - 2);
    return factors;
}

// G monic of the given degree, values in -9..9.
inline WidePolynomial randomMonic(std::size_t degree, std::uint64_t seed)
{
    std::mt19937_64 engine(seed);
    WidePolynomial g(degree + 1);
    for (Int128& value : g) {
        value = static_cast<Int128>(engine() % 19) - 9;
    }
    g.back() = 1;
    return g;
}

// ±1 values of the given degree.
inline WidePolynomial randomSigns(std::size_t degree, std::uint64_t seed)
{
    std::mt19937_64 engine(seed);
    WidePolynomial w(degree + 1);
    for (Int128& value : w) {
        value = (engine() & 1U) != 0 ? 1 : -1;
    }
    return w;
}

// The wide-cofactor family at degree 2,030: A = A0·W, G = (1 - X)^24·W with
// A0 = prod_{i<=60} (1 - X^i); A / G = A0 / (1 - X)^24 has terms up to 2^202
// although A and G stay below 2^25.
struct WideCofactor {
    WidePolynomial a;
    WidePolynomial g;
    WidePolynomial b; // G·V, V of degree 10
};

// (1 - X)(1 - X^2)...(1 - X^60): small terms (about 2^13), divisible by
// (1 - X)^60, whose quotients by powers of 1 - X have wide ones.
inline WidePolynomial productOfOneMinusPowers()
{
    WidePolynomial a0{1};
    for (std::size_t i = 1; i <= 60; ++i) {
        WidePolynomial factor(i + 1, 0);
        factor.front() = 1;
        factor.back() = -1;
        a0 = wideProduct(a0, factor);
    }
    return a0;
}

inline WideCofactor wideCofactor()
{
    const WidePolynomial a0 = productOfOneMinusPowers();
    const WidePolynomial w = randomSigns(200, 7);
    WidePolynomial g = w;
    for (int i = 0; i < 24; ++i) {
        g = wideProduct(g, WidePolynomial{1, -1});
    }
    return {wideProduct(a0, w), g, wideProduct(g, randomSigns(10, 11))};
}

} // namespace crafted
