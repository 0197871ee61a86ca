#pragma once

#include <cstddef>
#include <cstdint>

// Whether n is prime; deterministic for every 64-bit n.
bool isPrime(std::uint64_t n);

// The primes of the modular gcd: p with 2^30 < p < 2^31, first those of the
// form k·2^21 + 1, largest first, whose transforms (small_prime_ntt.h) reach
// 2^21 points, enough for every product within the degree limit; then,
// should a gcd ever need more, the other primes below 2^31, largest first,
// with which the gcd modulo p runs without transforms. Below 2^31 a residue
// fits 32 bits, so the products run on the transform lanes of the exact
// product.
struct GcdPrimeSequence {
    std::size_t taken = 0;
    std::uint64_t last = 0;
};

// The next prime of the sequence.
std::uint64_t nextGcdPrime(GcdPrimeSequence& sequence);

// Whether p - 1 is a multiple of 2^kTransformPrimeShift, so that products
// modulo p may run by transforms.
bool allowsTransforms(std::uint64_t p);

inline constexpr int kTransformPrimeShift = 21;
// Every prime of the gcd's sequence exceeds 2^kGcdPrimeBitsAtLeast.
inline constexpr int kGcdPrimeBitsAtLeast = 30;
