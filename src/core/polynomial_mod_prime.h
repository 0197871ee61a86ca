#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Polynomials modulo a prime p < 2^62: coefficients in [0, p), lowest power
// first, normalised (no zero highest coefficient; empty for zero).

// The image of an integer polynomial modulo p, normalised. The input is not changed.
std::vector<std::uint64_t> reduceModPrime(std::span<const std::int64_t> coefficients, std::uint64_t p);

// The monic gcd of a and b modulo p (empty when both are zero). Requires p
// prime and both operands reduced; they may carry zero highest coefficients.
// This is the kernel of the modular gcd: a faster algorithm (half-gcd over a
// fast product) replaces this body without changing its contract.
std::vector<std::uint64_t> gcdModPrime(std::vector<std::uint64_t> a, std::vector<std::uint64_t> b,
                                       std::uint64_t p);
