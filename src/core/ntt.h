#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Products of polynomials modulo a prime p = k·2^24 + 1 below 2^62 (every
// prime of word_primes.h), by number-theoretic transforms of power-of-two
// length: O(n log n) instead of the n^2 of the schoolbook product.

// The longest transform the primes allow: 2^24 points.
inline constexpr std::size_t kMaxTransformLength = std::size_t{1} << 24;

// A·B modulo p, coefficients in [0, p), of size a.size() + b.size() - 1 (not
// trimmed). Requires both non-empty, values in [0, p), and the product size at
// most kMaxTransformLength. The inputs are not changed.
std::vector<std::uint64_t> productModPrime(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b,
                                           std::uint64_t p);

// Same, for signed 32-bit operands, giving A·B reduced modulo p.
std::vector<std::uint64_t> productModPrime(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                                           std::uint64_t p);
