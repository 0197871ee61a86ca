#pragma once

#include <cstdint>
#include <vector>

// The monic gcd of a and b modulo a prime p of word_primes.h, by the half-gcd
// algorithm: recursive halving whose steps are matrix products done with
// transforms (ntt.h), O(n log^2 n) instead of Euclid's n^2. Below a measured
// degree it runs Euclid. Requires a and b reduced and normalised; the result
// is empty when both are zero.
std::vector<std::uint64_t> gcdByHalfGcd(std::vector<std::uint64_t> a, std::vector<std::uint64_t> b,
                                        std::uint64_t p);

// Below this degree of the larger operand the gcd runs Euclid's algorithm
// (a first choice, not yet measured: see bench/README.md).
inline constexpr std::size_t kHalfGcdMinDegree = 256;
