#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A polynomial modulo a prime p, which is passed beside it: residues in
// [0, p), lowest power first. Normalised (no zero highest residue; empty for
// zero) unless a function says otherwise.
using Residues = std::vector<std::uint64_t>;
using ResidueView = std::span<const std::uint64_t>;

// The same modulo a prime below 2^32 (the transform primes), in the 32-bit
// words that the transforms take.
using NarrowResidues = std::vector<std::uint32_t>;
using NarrowResidueView = std::span<const std::uint32_t>;

// Whether residues modulo p fit the narrow words: p below 2^31, where the
// transform primes are; the wide ones lie between 2^31 and 2^62.
inline bool isNarrowPrime(std::uint64_t p)
{
    return p < (std::uint64_t{1} << 31);
}
