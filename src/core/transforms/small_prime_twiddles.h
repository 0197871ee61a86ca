#pragma once

#include "core/transforms/small_prime_field.h"
#include "core/transforms/small_prime_kernels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// Memory for the whole tables, half a page off the page grid. A pass reads
// its powers and stores its values in step, 4 KiB or a multiple apart in
// each; the heap starts its large blocks a few bytes past the grid, and a
// load whose low 12 address bits match a store still in flight waits for it
// (4K aliasing). Tables on the grid beside the heap's blocks of values
// stalled the pair passes on every vector; half a page away they do not.
template <typename T> struct OffPageGrid {
    using value_type = T;
    static constexpr std::size_t kPage = 4096;

    OffPageGrid() = default;
    template <typename U> explicit OffPageGrid(const OffPageGrid<U>& /*other*/) {}

    T* allocate(std::size_t count)
    {
        auto* page = static_cast<char*>(
            ::operator new (count * sizeof(T) + kPage / 2, std::align_val_t{kPage}));
        return reinterpret_cast<T*>(page + kPage / 2);
    }
    void deallocate(T* at, std::size_t /*count*/)
    {
        ::operator delete (reinterpret_cast<char*>(at) - kPage / 2, std::align_val_t{kPage});
    }
    friend bool operator==(const OffPageGrid& /*a*/, const OffPageGrid& /*b*/) { return true; }
};

// Twiddle factors modulo a small prime, in Montgomery form: the j-th power,
// j < h, of a root of order 2h (forward) or of its inverse, for each level h
// of the transforms: at [h + j] of forward and inverse for the levels kept
// whole, as rows and columns for the longer ones (small_prime_kernels.h).
// Kept per prime, since sizes repeat within and across calls.
struct SmallPrimeTwiddles {
    SmallMontgomery field;
    std::uint32_t root; // of order 2^twoAdicity(p)
    std::vector<std::uint32_t, OffPageGrid<std::uint32_t>> forward;
    std::vector<std::uint32_t, OffPageGrid<std::uint32_t>> inverse;
    // The split levels, from the shortest: rows, then columns.
    std::vector<std::vector<std::uint32_t>> forwardRows;
    std::vector<std::vector<std::uint32_t>> inverseRows;

    explicit SmallPrimeTwiddles(std::uint32_t p);
    SmallPrimeTwiddles(const SmallPrimeTwiddles&) = delete;
    SmallPrimeTwiddles& operator=(const SmallPrimeTwiddles&) = delete;

    // Entries for transforms up to length (a power of two, dividing p - 1).
    // The tables grow only by whole levels: one interrupted is dropped, and
    // Interrupted goes on.
    void growTo(std::size_t length);

    // The passes over these tables, on the lanes where asked and available.
    SmallPrimePasses passes(bool lanes) const;

  private:
    void growWholeLevels(std::size_t length);
    void fillPowers(std::uint32_t* to, std::uint32_t base, std::size_t count) const;
    std::uint32_t rootOfLevel(std::size_t h) const;

    // Views of the split levels by log2 h.
    std::array<SmallPrimeSplitLevel, 32> forwardSplit_{};
    std::array<SmallPrimeSplitLevel, 32> inverseSplit_{};
};

// The process's tables for the prime p (below 2^31, 2^21 dividing p - 1),
// made on first use and kept. Not for concurrent use (the core runs one
// computation at a time).
SmallPrimeTwiddles& smallPrimeTwiddles(std::uint32_t p);
