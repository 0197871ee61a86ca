#include "core/transforms/double_prime_ntt.h"

#include "core/interruption.h"
#include "core/modular/modular_arithmetic.h"
#include "core/transforms/double_prime_kernels.h"
#include "core/transforms/scratch_space.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <vector>

// The transforms split each node of the tree (double_prime_twiddles.h) into
// its children, so their outputs come in the tree's order and the inverse
// runs the same tree upwards: both operands share that order, and the
// pointwise product does not mind it.

namespace {

// Up to this many values (256 KiB) a node runs level by level inside the
// cache; a larger one splits and finishes each part depth first.
constexpr std::size_t kCacheBlock = std::size_t{1} << 15;

void forwardWhole(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k)
{
    if (s <= kCacheBlock) {
        forwardNode(t, x, s, k);
        return;
    }
    throwIfInterrupted();
    if (t.lanes) {
        forwardSplitTwice(t, x, s, k);
        for (std::size_t i = 0; i < 4; ++i) {
            forwardWhole(t, x + i * (s / 4), s / 4, 4 * k + i);
        }
        return;
    }
    forwardSplit(t, x, s, k);
    forwardWhole(t, x, s / 2, 2 * k);
    forwardWhole(t, x + s / 2, s / 2, 2 * k + 1);
}

void inverseWhole(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k)
{
    if (s <= kCacheBlock) {
        inverseNode(t, x, s, k);
        return;
    }
    throwIfInterrupted();
    if (t.lanes) {
        for (std::size_t i = 0; i < 4; ++i) {
            inverseWhole(t, x + i * (s / 4), s / 4, 4 * k + i);
        }
        inverseSplitTwice(t, x, s, k);
        return;
    }
    inverseWhole(t, x, s / 2, 2 * k);
    inverseWhole(t, x + s / 2, s / 2, 2 * k + 1);
    inverseSplit(t, x, s, k);
}

// Truncated transforms: when a product has at most m < s values, only the
// first m outputs of the node are computed (one child whole, the other
// truncated, or only the first child), and the inverse recovers the
// coefficients from those outputs and the coefficients known beyond m.

// Outputs [0, m) of node (s, k).
void forwardTruncated(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k,
                      std::size_t m)
{
    if (m == s) {
        forwardWhole(t, x, s, k);
        return;
    }
    const std::size_t half = s / 2;
    if (m <= half) {
        foldIntoFirstChild(t, x, s, k);
        forwardTruncated(t, x, half, 2 * k, m);
        return;
    }
    forwardSplit(t, x, s, k);
    forwardWhole(t, x, half, 2 * k);
    forwardTruncated(t, x + half, half, 2 * k + 1, m - half);
}

// On entry x[0, m) holds outputs [0, m) of node (s, k) and x[m, s) holds s
// times its coefficients there; on return x holds s times every coefficient.
// With L and H the children's coefficients, L[j] = c[j] + w·c[j + half] and
// H[j] = c[j] - w·c[j + half].
void inverseTruncated(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k,
                      std::size_t m)
{
    if (m == 0) {
        return; // every coefficient known
    }
    if (m == s) {
        inverseWhole(t, x, s, k);
        return;
    }
    const std::size_t half = s / 2;
    if (m >= half) {
        // half·L from the first child whole; then half·H wherever c[j + half]
        // is known, which is what the second child needs.
        inverseWhole(t, x, half, 2 * k);
        twistSecondChild(t, x, s, k, m - half, half);
        inverseTruncated(t, x + half, half, 2 * k + 1, m - half);
        inverseSplit(t, x, s, k);
        return;
    }
    // Every c[j + half] is known, and so is half·L[j] from m on; c[j]
    // follows from the first child's result.
    halveFirstChild(t, x, s, k, m, half);
    inverseTruncated(t, x, half, 2 * k, m);
    doubleLessFirstChild(t, x, s, k);
}

// The outputs a transform of n points computes for a product of size values:
// size rounded up to a 32nd of n (at least 64), which bounds the depth of the
// truncation; near n the whole transform costs less than the truncation.
std::size_t truncatedLength(std::size_t n, std::size_t size)
{
    constexpr std::size_t kGranule = 64;
    const std::size_t granule = std::max(n / 32, kGranule);
    const std::size_t rounded = (size + granule - 1) / granule * granule;
    return n <= kGranule || rounded > n - n / 8 ? n : rounded;
}

// 1/n modulo p, as a symmetric residue: folded into one operand, it undoes
// the factor n of the inverse transform.
DoublePrimeFactor inverseOfLength(std::size_t n)
{
    const std::uint64_t inverse = inverseMod(n % kDoublePrime, kDoublePrime);
    return doublePrimeFactor(static_cast<double>(inverse) -
                             (inverse > kDoublePrimeBound ? kDoublePrimeValue : 0.0));
}

} // namespace

bool doublePrimeTransformsOnLanes()
{
    return doublePrimeLanesAvailable();
}

void productModDoublePrime(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                           std::span<double> result, Butterflies butterflies)
{
    throwIfInterrupted();
    assert(!a.empty() && !b.empty() && result.size() == a.size() + b.size() - 1);
    const std::size_t size = result.size();
    const std::size_t n = std::bit_ceil(size);
    assert(n <= (std::size_t{1} << kDoublePrimeTwoAdicity));
    // The lanes take nodes of at least eight values, and truncate by 64s.
    const bool lanes = butterflies == Butterflies::vectorWhenAvailable &&
                       doublePrimeLanesAvailable() && n >= 64;
    const DoublePrimePasses t{doublePrimeTwiddles(n), lanes};
    const std::size_t m = truncatedLength(n, size);
    thread_local std::vector<double> kept;
    ScratchSpace space(kept, 2 * n);
    double* first = space.data();
    double* second = first + n;
    loadValues(t, a.data(), a.size(), first);
    std::fill(first + a.size(), first + n, 0.0);
    forwardTruncated(t, first, n, 0, m);
    throwIfInterrupted();
    loadScaledValues(t, b.data(), b.size(), inverseOfLength(n), second);
    std::fill(second + b.size(), second + n, 0.0);
    forwardTruncated(t, second, n, 0, m);
    multiplyPoints(t, second, first, m);
    std::fill(second + m, second + n, 0.0);
    throwIfInterrupted();
    inverseTruncated(t, second, n, 0, m);
    reduceSymmetric(t, second, size, result.data());
}
