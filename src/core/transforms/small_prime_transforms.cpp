#include "core/transforms/small_prime_transforms.h"

#include "core/interruption.h"

#include <algorithm>

namespace {

// Below this many points a transform runs level by level; above it, halves are
// finished depth first so that the lower levels run inside the cache.
constexpr std::size_t kCacheBlock = std::size_t{1} << 13;

// times + by, or nothing.
const std::uint32_t* offset(const std::uint32_t* times, std::size_t by)
{
    return times == nullptr ? nullptr : times + by;
}

// The four quarters of x, each transformed whole, after the top two levels.
void forwardQuarters(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,
                     const std::uint32_t* times)
{
    for (std::size_t quarter = 0; quarter < 4; ++quarter) {
        forwardTransform(t, x + quarter * (n / 4), n / 4, offset(times, quarter * (n / 4)));
    }
}

// Whether forwardTruncated, for input values nonzero only in [0, filled),
// never reads x[n/2, n): then that half needs no zeros. Its first pass then
// reads the lower half only (two levels on the lanes, or the fold when no more
// than half the outputs are wanted).
bool upperHalfUnread(bool lanes, std::size_t n, std::size_t m, std::size_t filled)
{
    if (filled > n / 2 || m == 0) {
        return false;
    }
    if (m == n) {
        return lanes && n > kCacheBlock;
    }
    return m <= n / 2 || (lanes && n / 4 >= kSmallPrimeLanes);
}

// Every output (m == n), starting from the lower half alone when the upper
// half is unread.
void forwardTruncatedWhole(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,
                           std::size_t filled, const std::uint32_t* times)
{
    if (upperHalfUnread(t.lanes, n, n, filled)) {
        forwardLevelPairFromLowerHalf(t, x, n);
        forwardQuarters(t, x, n, times);
        return;
    }
    forwardTransform(t, x, n, times);
}

// At most half the outputs (m <= n / 2): only the input folded modulo
// X^half - 1 is wanted.
void forwardTruncatedFolded(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,
                            std::size_t m, std::size_t filled, const std::uint32_t* times)
{
    const std::size_t half = n / 2;
    foldIntoFirstChild(t, x, n, filled > half ? filled - half : 0);
    forwardTruncated(t, x, half, m, std::min(filled, half), times);
}

// More than half the outputs on the lanes: two levels in one pass, then the
// quarters as far as the outputs reach.
void forwardTruncatedByQuarters(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,
                                std::size_t m, std::size_t filled, const std::uint32_t* times)
{
    const std::size_t half = n / 2;
    const std::size_t quarter = n / 4;
    if (filled <= half) {
        forwardLevelPairFromLowerHalf(t, x, n);
    } else {
        forwardLevelPair(t, x, n, half);
    }
    forwardTransform(t, x, quarter, times);
    forwardTransform(t, x + quarter, quarter, offset(times, quarter));
    if (m - half > quarter) {
        forwardTransform(t, x + half, quarter, offset(times, half));
        forwardTruncated(t, x + half + quarter, quarter, m - half - quarter, quarter,
                         offset(times, half + quarter));
    } else {
        forwardTruncated(t, x + half, quarter, m - half, quarter, offset(times, half));
    }
}

// A node of the truncated transforms: the values at x, size of them.
struct Node {
    std::uint32_t* x;
    std::size_t size;

    Node first() const { return {x, size / 2}; }
    Node second() const { return {x + size / 2, size / 2}; }
};

// The steps of the inverse truncation (truncation.h) on these passes.
struct TruncationSteps {
    const SmallPrimePasses& t;

    void inverseWhole(Node node) const { inverseTransform(t, node.x, node.size); }
    void inverseSplit(Node node) const { inverseLevel(t, node.x, node.size, node.size / 2); }
    void twistSecondChild(Node node, std::size_t begin, std::size_t end) const
    {
        ::twistSecondChild(t, node.x, node.size, begin, end);
    }
    void halveFirstChild(Node node, std::size_t begin, std::size_t end) const
    {
        ::halveFirstChild(t, node.x, node.size, begin, end);
    }
    void doubleLessFirstChild(Node node) const { ::doubleLessFirstChild(t, node.x, node.size); }
};

} // namespace

// Levels pair up on the lanes; scalar butterflies go one level at a time.
void forwardTransform(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,
                      const std::uint32_t* times)
{
    if (n <= kCacheBlock) {
        // A look per block, microseconds of work: a transform of millions
        // of points takes milliseconds.
        throwIfInterrupted();
        forwardByLevels(t, x, n);
        if (times != nullptr) {
            multiplyPoints(t, x, times, n);
        }
        return;
    }
    if (t.lanes) {
        forwardLevelPair(t, x, n, n / 2);
        forwardQuarters(t, x, n, times);
        return;
    }
    forwardLevel(t, x, n, n / 2);
    forwardTransform(t, x, n / 2, times);
    forwardTransform(t, x + n / 2, n / 2, offset(times, n / 2));
}

void inverseTransform(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n)
{
    if (n <= kCacheBlock) {
        throwIfInterrupted();
        inverseByLevels(t, x, n);
        return;
    }
    if (t.lanes) {
        for (std::size_t quarter = 0; quarter < 4; ++quarter) {
            inverseTransform(t, x + quarter * (n / 4), n / 4);
        }
        inverseLevelPair(t, x, n, n / 2);
        return;
    }
    inverseTransform(t, x, n / 2);
    inverseTransform(t, x + n / 2, n / 2);
    inverseLevel(t, x, n, n / 2);
}

std::size_t truncatedInputEnd(bool lanes, std::size_t n, std::size_t m, std::size_t filled)
{
    return upperHalfUnread(lanes, n, m, filled) ? n / 2 : n;
}

void forwardTruncated(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t m,
                      std::size_t filled, const std::uint32_t* times)
{
    const std::size_t half = n / 2;
    if (m == 0) {
        return;
    }
    if (m == n) {
        forwardTruncatedWhole(t, x, n, filled, times);
        return;
    }
    if (m <= half) {
        forwardTruncatedFolded(t, x, n, m, filled, times);
        return;
    }
    if (t.lanes && n / 4 >= kSmallPrimeLanes) {
        forwardTruncatedByQuarters(t, x, n, m, filled, times);
        return;
    }
    forwardLevel(t, x, n, half);
    forwardTransform(t, x, half, times);
    forwardTruncated(t, x + half, half, m - half, half, offset(times, half));
}

void inverseTruncated(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t m)
{
    ::inverseTruncated(TruncationSteps{t}, Node{x, n}, m);
}
