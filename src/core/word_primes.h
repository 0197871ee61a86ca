#pragma once

#include <cstddef>
#include <cstdint>

// Whether n is prime; deterministic for every 64-bit n.
bool isPrime(std::uint64_t n);

// Walks the primes p = k·2^24 + 1 with 2^61 < p < 2^62, largest first. Above
// 2^61 no prime divides a nonzero coefficient of 32 bits; below 2^62 sums of
// two residues fit a word; and 2^24 | p - 1 leaves room for number-theoretic
// transforms of length up to 2^24 modulo p.
struct PrimeSequence {
    std::size_t taken = 0;
    std::uint64_t last = 0;
};

// The next prime of the sequence.
std::uint64_t nextPrime(PrimeSequence& sequence);

inline constexpr int kPrimeShift = 24;
// Every prime of the sequence exceeds 2^kPrimeBitsAtLeast.
inline constexpr int kPrimeBitsAtLeast = 61;
