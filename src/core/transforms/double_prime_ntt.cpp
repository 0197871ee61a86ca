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

// The whole forward transform of a node, for values within 2p (within 3.5p
// when not lazy); times, when given, is the transform of another operand,
// and each block leaves multiplied by it point by point while it is still in
// the cache. The passes alternate lazy and reducing, the lazy first.
void forwardWhole(const DoublePrimePasses& t, double* x, Node node, const double* times,
                  bool lazy = true)
{
    const std::size_t s = node.size;
    if (s <= kCacheBlock) {
        forwardNode(t, x, s, node.index, lazy);
        if (times != nullptr) {
            multiplyPoints(t, x, times, s);
        }
        return;
    }
    throwIfInterrupted();
    if (t.lanes) {
        forwardSplitTwice(t, x, s, node.index, lazy);
        for (std::size_t i = 0; i < 4; ++i) {
            forwardWhole(t, x + i * (s / 4), {s / 4, 4 * node.index + i},
                         offset(times, i * (s / 4)), !lazy);
        }
        return;
    }
    forwardSplit(t, x, s, node.index);
    forwardWhole(t, x, node.first(), times);
    forwardWhole(t, x + s / 2, node.second(), offset(times, s / 2));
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

// Outputs [0, m) of the node, for values that may be nonzero only in
// [0, filled): x[filled, s) must be zero, except x[s/2, s) when it
// splitsByCopy.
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
        std::copy(x, x + half, x + half);
        forwardWhole(t, x, node.first(), times);
        forwardTruncated(t, x + half, node.second(), m - half, filled, offset(times, half));
        return;
    }
    if (m == s) {
        forwardWhole(t, x, node, times);
        return;
    }
    if (m <= half) {
        foldIntoFirstChild(t, x, s, node.index);
        forwardTruncated(t, x, node.first(), m, half, times);
        return;
    }
    forwardSplit(t, x, s, node.index);
    forwardWhole(t, x, node.first(), times);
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

// 1/n modulo p, as a symmetric residue: folded into one operand, it undoes
// the factor n of the inverse transform.
DoublePrimeFactor inverseOfLength(std::size_t n)
{
    const std::uint64_t inverse = inverseMod(n % kDoublePrime, kDoublePrime);
    return doublePrimeFactor(static_cast<double>(inverse) -
                             (inverse > kDoublePrimeBound ? kDoublePrimeValue : 0.0));
}

// Runs the product into scratch space and hands finish the unreduced values
// (magnitude at most 2p) of its first `size`.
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
    thread_local std::vector<double> kept;
    ScratchSpace space(kept, 2 * n);
    double* first = space.data();
    double* second = first + n;
    // Zeros as far as the forward transform reads.
    const auto zeroFrom = [n](double* x, std::size_t filled) {
        std::fill(x + filled, x + (splitsByCopy(n, filled) ? n / 2 : n), 0.0);
    };
    loadValues(t, a.data(), a.size(), first);
    zeroFrom(first, a.size());
    forwardTruncated(t, first, {n, 0}, m, a.size(), nullptr);
    throwIfInterrupted();
    loadScaledValues(t, b.data(), b.size(), inverseOfLength(n), second);
    zeroFrom(second, b.size());
    forwardTruncated(t, second, {n, 0}, m, b.size(), first);
    std::fill(second + m, second + n, 0.0);
    throwIfInterrupted();
    inverseTruncated(TruncationSteps{t}, NodeValues{second, n, 0}, m);
    return finish(t, static_cast<const double*>(second), size);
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
                     [result](const DoublePrimePasses& t, const double* x, std::size_t size) {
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
        [scale, coefficients](const DoublePrimePasses& t, const double* x, std::size_t size) {
            return reduceToCoefficients(t, x, size, static_cast<double>(scale),
                                        coefficients.data());
        });
}
