#pragma once

#include "core/transforms/double_prime_field.h"
#include "core/transforms/large_blocks.h"

#include <cstddef>
#include <vector>

// The twiddles of the transforms modulo kDoublePrime, in the order the
// butterflies take them. A transform is a tree of nodes: node k splits its
// polynomial modulo X^(2h) - w_k^2 into its remainders modulo X^h - w_k
// (child 2k) and X^h + w_k (child 2k + 1), from the root 0 (X^n - 1, w_0 = 1)
// down to single points. So w_2k and w_2k+1 are square roots of w_k and of
// -w_k: for 2^j <= k < 2^(j+1), w_k = ω^(1 + 2·reverse_j(k - 2^j)) with ω of
// order 2^(j+2), whatever the transform's length. A transform of n points
// reads w_k for k < n/2; the tables only ever grow.
// The entries of the longest transforms run to megabytes: they sit on large
// blocks, written once by the level that fills them.
struct TwiddleTable {
    std::vector<double, BlockAllocator<double>> values;    // symmetric residues
    std::vector<double, BlockAllocator<double>> quotients; // each value / p, rounded

    DoublePrimeFactor at(std::size_t k) const { return {values[k], quotients[k]}; }
};

struct DoublePrimeTwiddles {
    TwiddleTable forward; // w_k
    TwiddleTable inverse; // 1/w_k
};

// The process's tables, with at least the entries a transform of n points
// reads. Requires n a power of two, at most 2^kDoublePrimeTwoAdicity. Not for
// concurrent use (the core runs one computation at a time). Throws
// Interrupted when asked to stop (the tables then hold what they held, or
// more).
const DoublePrimeTwiddles& doublePrimeTwiddles(std::size_t n);
