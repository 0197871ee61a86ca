#pragma once

#include "core/transforms/small_prime_field.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Twiddle factors modulo a small prime, in Montgomery form: at [h + j] for
// j < h, the j-th power of a root of order 2h (forward) or of its inverse.
// Kept per prime, since sizes repeat within and across calls.
struct SmallPrimeTwiddles {
    SmallMontgomery field;
    std::uint32_t root; // of order 2^twoAdicity(p)
    std::vector<std::uint32_t> forward;
    std::vector<std::uint32_t> inverse;

    explicit SmallPrimeTwiddles(std::uint32_t p);

    // Entries for transforms up to length (a power of two, dividing p - 1).
    // The tables grow only whole: a growth interrupted (the longest takes
    // about a millisecond) is dropped, and Interrupted goes on.
    void growTo(std::size_t length);

  private:
    void fillLevel(std::size_t h);
};

// The process's tables for the prime p (below 2^31, 2^21 dividing p - 1),
// made on first use and kept. Not for concurrent use (the core runs one
// computation at a time).
SmallPrimeTwiddles& smallPrimeTwiddles(std::uint32_t p);
