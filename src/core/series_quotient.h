#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The quotient of A by B modulo a prime p, by Newton's iteration for the
// inverse of B read backwards as a power series: a few transform products
// instead of (deg A - deg B + 1)·deg B steps. Both take residues in [0, p),
// lowest power first, with a.size() >= b.size() and b.back() a unit mod p;
// they return the deg A - deg B + 1 quotient terms (not trimmed): the unique Q
// with deg(A - Q·B) < deg B modulo p. Only the top deg A - deg B + 1
// coefficients of each operand are read. The inputs are not changed.
// Throws Interrupted when asked to (core/interruption.h).

// p one of kSmallPrimes (small_prime_ntt.h).
std::vector<std::uint32_t> quotientModSmallPrime(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                                                 std::uint32_t p);

// p a prime k·2^24 + 1 below 2^62 (ntt.h).
std::vector<std::uint64_t> quotientModWordPrime(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b,
                                                std::uint64_t p);
