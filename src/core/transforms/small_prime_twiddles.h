#pragma once

#include "core/transforms/small_prime_field.h"
#include "core/transforms/small_prime_kernels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Twiddle factors modulo a small prime, in Montgomery form: the j-th power,
// j < h, of a root of order 2h (forward) or of its inverse, for each level h
// of the transforms: at [h + j] of forward() and inverse() for the levels
// kept whole, as rows and columns for the longer ones (small_prime_kernels.h).
// Kept per prime, since sizes repeat within and across calls.
struct SmallPrimeTwiddles {
    SmallMontgomery field;
    std::uint32_t root; // of order 2^twoAdicity(p)
    // The split levels, from kSmallPrimeWholeLevels up: rows, then columns.
    std::vector<std::vector<std::uint32_t>> forwardRows;
    std::vector<std::vector<std::uint32_t>> inverseRows;

    explicit SmallPrimeTwiddles(std::uint32_t p);
    SmallPrimeTwiddles(const SmallPrimeTwiddles&) = delete;
    SmallPrimeTwiddles& operator=(const SmallPrimeTwiddles&) = delete;
    ~SmallPrimeTwiddles();

    // Entries for transforms up to length (a power of two, dividing p - 1).
    // Levels below kSmallPrimeWholeLevels are made whole at once; a longer
    // level is split on its first use and made whole by a later product
    // that reads it, one level a product, the shortest first, so that no
    // product pays for more than one. Interrupted leaves every level whole
    // or as it was.
    void growTo(std::size_t length);

    // The levels h below whole() are in the tables.
    std::size_t whole() const { return whole_; }
    const std::uint32_t* forward() const { return forward_; }
    const std::uint32_t* inverse() const { return inverse_; }

    // The passes over these tables, on the lanes where asked and available.
    SmallPrimePasses passes(bool lanes) const;

  private:
    void reserve(std::size_t capacity);
    void makeWhole(std::size_t below);
    void split(std::size_t below);
    void fillPowers(std::uint32_t* to, std::uint32_t base, std::size_t count) const;
    std::uint32_t rootOfLevel(std::size_t h) const;

    // Both tables in one block (large_blocks.h), each half a page off the
    // page grid: a pass reads its powers and stores its values in step,
    // 4 KiB or a multiple apart in each, and a load whose low 12 address
    // bits match a store still in flight waits for it (4K aliasing). The
    // values' blocks start on the grid, or a few bytes past it.
    void* block_ = nullptr;
    std::size_t capacity_ = 0; // entries of each table
    std::uint32_t* forward_ = nullptr;
    std::uint32_t* inverse_ = nullptr;
    std::size_t whole_ = 1; // no level yet
    // Views of the split levels by log2 h.
    std::array<SmallPrimeSplitLevel, 32> forwardSplit_{};
    std::array<SmallPrimeSplitLevel, 32> inverseSplit_{};
};

// The process's tables for the prime p (below 2^31, 2^21 dividing p - 1),
// made on first use and kept. Not for concurrent use (the core runs one
// computation at a time).
SmallPrimeTwiddles& smallPrimeTwiddles(std::uint32_t p);
