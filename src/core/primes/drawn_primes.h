#pragma once

#include <cstdint>

// Primes and points drawn at run time, where a wrong candidate or an unlucky
// image must be caught by a choice that no input can have been made against.
//
// How large the set is: drawWidePrime takes a prime of (2^61, 2^62), about
// 2^61 / ln 2^62 ≈ 5·10^16 of them. An input within the degree limit (10^6)
// with 32-bit coefficients makes integers of at most a few times 10^7 bits
// (a value A(a) at a point of 62 bits, a resultant, a remainder's content:
// each below (10^6 + 1)·2^31 to the power 10^6 times 2^62 to the power
// 10^6, under 10^8 bits), and an integer of N bits has at most N / 61 prime
// factors above 2^61: at most 2·10^6 of the set. A prime drawn uniformly
// from it divides such an integer with probability below 4·10^-11, whatever
// the input.
//
// The state is seeded once per process from std::random_device and the
// clock, and advanced atomically, so that threads draw different values.

// A prime p with 2^61 < p < 2^62, uniformly among them (a uniform odd
// candidate, tested by isPrime, until one is prime: about 22 tries).
std::uint64_t drawWidePrime();

// A value uniform in [0, bound). Requires bound >= 1.
std::uint64_t drawBelow(std::uint64_t bound);

inline constexpr int kWidePrimeBitsAtLeast = 61;
