#pragma once

#include <algorithm>
#include <cstddef>

// The truncation both transform engines follow (small_prime_transforms,
// double_prime_ntt). A transform of n points is a tree: a node of s values
// splits into its first child (the remainder modulo X^(s/2) - w) and its
// second (modulo X^(s/2) + w), down to single points. When a product has
// m < n values, the forward transform computes only the outputs [0, m) (the
// first child whole and the second truncated, or the first child alone from
// the input folded into it), and the inverse recovers the coefficients from
// those outputs and the coefficients known beyond m (zero at the top). Each
// halving keeps one child whole and recurses into the other, so the work
// follows m rather than n.

// The outputs m a transform of n points computes for a product of size
// values: size rounded up to a 32nd of n (at least a block of 64), which
// bounds the depth of the truncation and keeps m a whole number of the
// lanes' blocks; near n, the unpaired levels that the truncation takes cost
// more than they save, and the whole transform runs (m = n).
inline std::size_t truncatedLength(std::size_t n, std::size_t size)
{
    constexpr std::size_t kBlock = 64;
    const std::size_t granule = std::max(n / 32, kBlock);
    const std::size_t rounded = (size + granule - 1) / granule * granule;
    return n <= kBlock || rounded > n - n / 8 ? n : rounded;
}

// The inverse of a node from its outputs [0, m): on entry x[0, m) of the node
// holds them and x[m, s) s times the coefficients there; on return the node
// holds s times every coefficient. With L and H the children's coefficients,
// L[j] = c[j] + w·c[j + s/2] and H[j] = c[j] - w·c[j + s/2] (twisted, in the
// small primes' engine). Node has size, first() and second(); the engine's
// steps take a node: inverseWhole, inverseSplit (the node's top level),
// twistSecondChild (H where c[j + s/2] is known, over [begin, end)),
// halveFirstChild (s/2·L to c[j] + w·c[j + s/2] over [begin, end)) and
// doubleLessFirstChild (c[j] from that and c[j + s/2]).
template <typename Steps, typename Node>
void inverseTruncated(const Steps& steps, Node node, std::size_t m)
{
    const std::size_t s = node.size;
    if (m == 0) {
        return; // every coefficient known
    }
    if (m == s) {
        steps.inverseWhole(node);
        return;
    }
    const std::size_t half = s / 2;
    if (m >= half) {
        // half·L from the first child whole; then half·H wherever c[j + half]
        // is known, which is what the second child needs.
        steps.inverseWhole(node.first());
        steps.twistSecondChild(node, m - half, half);
        inverseTruncated(steps, node.second(), m - half);
        steps.inverseSplit(node);
        return;
    }
    // Every c[j + half] is known, and so is half·L[j] from m on; c[j]
    // follows from the first child's result.
    steps.halveFirstChild(node, m, half);
    inverseTruncated(steps, node.first(), m);
    steps.doubleLessFirstChild(node);
}
