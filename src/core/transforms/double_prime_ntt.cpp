#include "core/transforms/double_prime_ntt.h"

#include "core/interruption.h"
#include "core/primes/modular_arithmetic.h"
#include "core/transforms/double_prime_kernels.h"
#include "core/transforms/scratch_space.h"
#include "core/transforms/truncation.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <vector>

// The transforms split each node of the tree (double_prime_twiddles.h) into
// its children, so their outputs come in the tree's order and the inverse
// runs the same tree upwards: both operands share that order, and the
// pointwise product does not mind it.

namespace {

// Up to this many values (64 KiB) a node runs level by level inside the
// cache; a larger one splits and finishes each part depth first.
constexpr std::size_t kCacheBlock = std::size_t{1} << 13;

// A node of the tree: its size s and index k.
struct Node {
    std::size_t size;
    std::size_t index;

    Node first() const { return {size / 2, 2 * index}; }
    Node second() const { return {size / 2, 2 * index + 1}; }
};

// times + by, or nothing.
const double* offset(const double* times, std::size_t by)
{
    return times == nullptr ? nullptr : times + by;
}

// The forward transforms take the values of a node in [0, filled) and
// treat the rest as zero, whatever x[filled, s) holds: each writes the zeros
// its passes read (the lanes' by whole vectors, a range ending at filled
// read on to the next multiple of 8), and no others.
void fillZeros(double* x, std::size_t from, std::size_t to)
{
    if (from < to) {
        std::fill(x + from, x + to, 0.0);
    }
}

std::size_t wholeVectors(std::size_t filled)
{
    return (filled + 7) / 8 * 8;
}

// The whole forward transform of a node, for values within 2p that have
// been through kLazyPairs - lazyPairs lazy passes since; times, when given,
// is the transform of another operand, and each block leaves multiplied by
// it point by point while it is still in the cache.
void forwardWhole(const DoublePrimePasses& t, double* x, Node node, const double* times,
                  std::size_t lazyPairs, std::size_t filled)
{
    const std::size_t s = node.size;
    // Where the last quarter is zero the lanes' first pass reads the first
    // half and the third quarter up to filled (forwardSplitTwice).
    const bool lastQuarterZero = t.lanes && s > kCacheBlock && filled <= 3 * (s / 4);
    fillZeros(x, filled, lastQuarterZero ? std::max(wholeVectors(filled), s / 2) : s);
    if (s <= kCacheBlock) {
        forwardNode(t, x, s, node.index, lazyPairs);
        if (times != nullptr) {
            multiplyPoints(t, x, times, s);
        }
        return;
    }
    throwIfInterrupted();
    if (t.lanes) {
        const bool lazy = lazyPairs > 0;
        forwardSplitTwice(t, x, s, node.index, lazy, filled);
        for (std::size_t i = 0; i < 4; ++i) {
            forwardWhole(t, x + i * (s / 4), {s / 4, 4 * node.index + i},
                         offset(times, i * (s / 4)), lazy ? lazyPairs - 1 : kLazyPairs, s / 4);
        }
        return;
    }
    forwardSplit(t, x, s, node.index);
    forwardWhole(t, x, node.first(), times, kLazyPairs, s / 2);
    forwardWhole(t, x + s / 2, node.second(), offset(times, s / 2), kLazyPairs, s / 2);
}

void inverseWhole(const DoublePrimePasses& t, double* x, Node node)
{
    const std::size_t s = node.size;
    if (s <= kCacheBlock) {
        inverseNode(t, x, s, node.index);
        return;
    }
    throwIfInterrupted();
    if (t.lanes) {
        for (std::size_t i = 0; i < 4; ++i) {
            inverseWhole(t, x + i * (s / 4), {s / 4, 4 * node.index + i});
        }
        inverseSplitTwice(t, x, s, node.index);
        return;
    }
    inverseWhole(t, x, node.first());
    inverseWhole(t, x + s / 2, node.second());
    inverseSplit(t, x, s, node.index);
}

// The truncated transforms, by the rule of truncation.h.

// Whether a node of s values, nonzero only in [0, filled), splits by copying
// its first half (w times zero is zero): then its second half is not read.
// Not below the smallest whole nodes of the lanes.
bool splitsByCopy(std::size_t s, std::size_t filled)
{
    return filled <= s / 2 && s / 2 >= 64;
}

// Outputs [0, m) of the node, for its values in [0, filled).
void forwardTruncated(const DoublePrimePasses& t, double* x, Node node, std::size_t m,
                      std::size_t filled, const double* times)
{
    const std::size_t s = node.size;
    const std::size_t half = s / 2;
    if (splitsByCopy(s, filled)) {
        if (m <= half) {
            forwardTruncated(t, x, node.first(), m, filled, times);
            return;
        }
        // Each child's values are the node's.
        std::copy(x, x + filled, x + half);
        forwardWhole(t, x, node.first(), times, kLazyPairs, filled);
        forwardTruncated(t, x + half, node.second(), m - half, filled, offset(times, half));
        return;
    }
    if (m == s) {
        forwardWhole(t, x, node, times, kLazyPairs, filled);
        return;
    }
    if (m <= half) {
        // x[j + half] is zero from filled - half on: folded up to there.
        const std::size_t end = filled > half ? std::min(half, wholeVectors(filled - half)) : 0;
        fillZeros(x, filled, half + end);
        foldIntoFirstChild(t, x, s, node.index, end);
        forwardTruncated(t, x, node.first(), m, half, times);
        return;
    }
    fillZeros(x, filled, s);
    forwardSplit(t, x, s, node.index);
    forwardWhole(t, x, node.first(), times, kLazyPairs, half);
    forwardTruncated(t, x + half, node.second(), m - half, half, offset(times, half));
}

// A node of the tree with its values: the steps of the inverse truncation
// (truncation.h) on these passes.
struct NodeValues {
    double* x;
    std::size_t size;
    std::size_t index;

    NodeValues first() const { return {x, size / 2, 2 * index}; }
    NodeValues second() const { return {x + size / 2, size / 2, 2 * index + 1}; }
};

struct TruncationSteps {
    const DoublePrimePasses& t;

    void inverseWhole(NodeValues node) const { ::inverseWhole(t, node.x, {node.size, node.index}); }
    void inverseSplit(NodeValues node) const { ::inverseSplit(t, node.x, node.size, node.index); }
    void twistSecondChild(NodeValues node, std::size_t begin, std::size_t end) const
    {
        ::twistSecondChild(t, node.x, node.size, node.index, begin, end);
    }
    void halveFirstChild(NodeValues node, std::size_t begin, std::size_t end) const
    {
        ::halveFirstChild(t, node.x, node.size, node.index, begin, end);
    }
    void doubleLessFirstChild(NodeValues node) const
    {
        ::doubleLessFirstChild(t, node.x, node.size, node.index);
    }
};

// The inverse of a product's transform of n points from its outputs
// [0, m), n/2 < m < n, but for its top level (inverseSplit of (n, 0)). Every
// coefficient from m on is zero, so x[m, n) need not hold them: the second
// child's values there are the first child's, w times zero taken off.
void inverseBelowTop(const DoublePrimePasses& t, double* x, std::size_t n, std::size_t m)
{
    const std::size_t half = n / 2;
    assert(m > half && m < n);
    inverseWhole(t, x, {half, 0});
    std::copy(x + (m - half), x + half, x + m);
    inverseTruncated(TruncationSteps{t}, NodeValues{x + half, half, 1}, m - half);
}

// 1/n modulo p, as a symmetric residue: folded into one operand, it undoes
// the factor n of the inverse transform.
DoublePrimeFactor inverseOfLength(std::size_t n)
{
    const std::uint64_t inverse = inverseMod(n % kDoublePrime, kDoublePrime);
    return doublePrimeFactor(static_cast<double>(inverse) -
                             (inverse > kDoublePrimeBound ? kDoublePrimeValue : 0.0));
}

// Runs the product's forward transforms into scratch space and hands finish
// the outputs [0, m) of the n points (finish(t, x, n, m, size)).
template <typename Finish>
auto productInScratch(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                      Butterflies butterflies, Finish finish)
{
    throwIfInterrupted();
    assert(!a.empty() && !b.empty());
    const std::size_t size = a.size() + b.size() - 1;
    const std::size_t n = std::bit_ceil(size);
    assert(n <= (std::size_t{1} << kDoublePrimeTwoAdicity));
    // The lanes take nodes of at least eight values, and truncate by 64s.
    const DoublePrimePasses t = doublePrimePasses(
        doublePrimeTwiddles(n), butterflies == Butterflies::vectorWhenAvailable && n >= 64);
    const std::size_t m = truncatedLength(n, size);
    thread_local ScratchSpace<double> scratch;
    double* first = scratch.reserve(2 * n);
    double* second = first + n;
    loadValues(t, a.data(), a.size(), first);
    forwardTruncated(t, first, {n, 0}, m, a.size(), nullptr);
    throwIfInterrupted();
    loadScaledValues(t, b.data(), b.size(), inverseOfLength(n), second);
    forwardTruncated(t, second, {n, 0}, m, b.size(), first);
    throwIfInterrupted();
    return finish(t, second, n, m, size);
}

} // namespace

bool doublePrimeTransformsOnLanes()
{
    return doublePrimeLanesAvailable();
}

void productModDoublePrime(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                           std::span<double> result, Butterflies butterflies)
{
    assert(result.size() == a.size() + b.size() - 1);
    productInScratch(a, b, butterflies,
                     [result](const DoublePrimePasses& t, double* x, std::size_t n, std::size_t m,
                              std::size_t size) {
                         if (m == n) {
                             inverseWhole(t, x, {n, 0});
                         } else {
                             inverseBelowTop(t, x, n, m);
                             inverseSplit(t, x, n, 0);
                         }
                         reduceSymmetric(t, x, size, result.data());
                     });
}

bool scaledProductModDoublePrime(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                                 std::int64_t scale, std::span<std::int32_t> coefficients,
                                 Butterflies butterflies)
{
    assert(coefficients.size() == a.size() + b.size() - 1);
    return productInScratch(
        a, b, butterflies,
        [scale, coefficients](const DoublePrimePasses& t, double* x, std::size_t n, std::size_t m,
                              std::size_t size) {
            const auto factor = static_cast<double>(scale);
            if (m == n) {
                inverseWhole(t, x, {n, 0});
                return reduceToCoefficients(t, x, size, factor, coefficients.data());
            }
            inverseBelowTop(t, x, n, m);
            return inverseSplitToCoefficients(t, x, n, size, factor, coefficients.data());
        });
}
