// The passes one value at a time: what runs on any processor, and the
// lanes' edges (levels shorter than a vector, the values past the last
// whole vector).
#include "core/transforms/small_prime_passes.h"

#include <algorithm>
#include <bit>

namespace {

// The j-th power of level h's root, forward or inverse: whole, or from its
// rows and columns.
std::uint32_t power(const SmallPrimePasses& t, bool forward, std::size_t h, std::size_t j)
{
    // Short levels read a flat table in which level h's h powers sit at [h, 2h). Longer levels are
    // split, picked by log2 h, and combine a column and a row by a Montgomery product: with C =
    // kSmallPrimeColumns, j = 2C + 3 gives columns[3]·rows[2].
    if (h < t.whole) {
        return (forward ? t.forward : t.inverse)[h + j];
    }
    const SmallPrimeSplitLevel& level =
        (forward ? t.forwardSplit : t.inverseSplit)[std::countr_zero(h)];
    return t.f.multiply(level.columns[j % kSmallPrimeColumns], level.rows[j / kSmallPrimeColumns]);
}

} // namespace

void SmallPrimeScalarPasses::forwardByLevels(const SmallPrimePasses& t, std::uint32_t* x,
                                             std::size_t n)
{
    // The forward transform goes from the top level down (n = 8 runs h = 4, 2, 1), and the inverse
    // runs the same levels bottom up. Here h stops when 1 / 2 reaches 0, and n = 1 runs no level.
    for (std::size_t h = n / 2; h >= 1; h /= 2) {
        forwardLevel(t, x, n, h);
    }
}

void SmallPrimeScalarPasses::inverseByLevels(const SmallPrimePasses& t, std::uint32_t* x,
                                             std::size_t n)
{
    for (std::size_t h = 1; h < n; h *= 2) {
        inverseLevel(t, x, n, h);
    }
}

void SmallPrimeScalarPasses::forwardLevel(const SmallPrimePasses& t, std::uint32_t* x,
                                          std::size_t n, std::size_t h)
{
    const SmallMontgomery& f = t.f;
    // Each block of 2h values pairs j with j + h.
    for (std::size_t start = 0; start < n; start += 2 * h) {
        std::uint32_t* lo = x + start;
        std::uint32_t* hi = lo + h;
        for (std::size_t j = 0; j < h; ++j) {
            const std::uint32_t u = lo[j];
            const std::uint32_t v = hi[j];
            lo[j] = f.add(u, v);
            // Adding p before subtracting keeps the unsigned difference from wrapping when v > u.
            hi[j] = f.multiply(u - v + f.p, power(t, true, h, j));
        }
    }
}

void SmallPrimeScalarPasses::inverseLevel(const SmallPrimePasses& t, std::uint32_t* x,
                                          std::size_t n, std::size_t h)
{
    const SmallMontgomery& f = t.f;
    for (std::size_t start = 0; start < n; start += 2 * h) {
        std::uint32_t* lo = x + start;
        std::uint32_t* hi = lo + h;
        for (std::size_t j = 0; j < h; ++j) {
            const std::uint32_t u = lo[j];
            // The inverse applies the root before the sum and difference, the mirror of the
            // forward butterfly, which applies it after.
            const std::uint32_t v = f.multiply(hi[j], power(t, false, h, j));
            lo[j] = f.add(u, v);
            hi[j] = f.add(u, f.p - v);
        }
    }
}

void SmallPrimeScalarPasses::forwardLevelPair(const SmallPrimePasses& t, std::uint32_t* x,
                                              std::size_t n, std::size_t h)
{
    // The same two levels in forward order, one pass each, since the scalar code has no fused
    // pass.
    forwardLevel(t, x, n, h);
    forwardLevel(t, x, n, h / 2);
}

void SmallPrimeScalarPasses::inverseLevelPair(const SmallPrimePasses& t, std::uint32_t* x,
                                              std::size_t n, std::size_t h)
{
    // The reverse of forwardLevelPair's order, so each inverse level undoes its forward one.
    inverseLevel(t, x, n, h / 2);
    inverseLevel(t, x, n, h);
}

void SmallPrimeScalarPasses::forwardLevelPairFromLowerHalf(const SmallPrimePasses& t,
                                                           std::uint32_t* x, std::size_t n)
{
    // Callers may leave x[n/2, n) unzeroed when truncatedInputEnd says the upper half is unread,
    // so this scalar version has to write the zeros itself before it reads them.
    std::fill(x + n / 2, x + n, 0);
    forwardLevelPair(t, x, n, n / 2);
}

void SmallPrimeScalarPasses::multiplyPoints(const SmallPrimePasses& t, std::uint32_t* x,
                                            const std::uint32_t* y, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = t.f.multiply(x[i], y[i]);
    }
}

void SmallPrimeScalarPasses::multiplyByConstant(const SmallPrimePasses& t, std::uint32_t* to,
                                                const std::uint32_t* x, std::uint32_t c,
                                                std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        to[i] = t.f.multiply(x[i], c);
    }
}

void SmallPrimeScalarPasses::foldIntoFirstChild(const SmallPrimePasses& t, std::uint32_t* x,
                                                std::size_t n, std::size_t count)
{
    // Adds the upper half into the lower only for the first count values, folding modulo X^(n/2) -
    // 1. Callers pass filled - half, past which the upper values are zero.
    for (std::size_t j = 0; j < count; ++j) {
        x[j] = t.f.add(x[j], x[j + n / 2]);
    }
}

void SmallPrimeScalarPasses::twistSecondChild(const SmallPrimePasses& t, std::uint32_t* x,
                                              std::size_t n, std::size_t begin, std::size_t end)
{
    const std::size_t half = n / 2;
    for (std::size_t j = begin; j < end; ++j) {
        // The top level's difference output for j in [begin, end) only, with x[j] left as it is.
        x[j + half] = t.f.multiply(x[j] - x[j + half] + t.f.p, power(t, true, half, j));
    }
}

void SmallPrimeScalarPasses::halveFirstChild(const SmallPrimePasses& t, std::uint32_t* x,
                                             std::size_t n, std::size_t begin, std::size_t end)
{
    const SmallMontgomery& f = t.f;
    for (std::size_t j = begin; j < end; ++j) {
        const std::uint32_t sum = f.add(x[j], x[j + n / 2]);
        // An even sum is halved directly, and an odd one becomes (sum + p) / 2 without overflow.
        // With p = 7 and sum = 3, this gives 1 + 4 = 5, and 2·5 = 10 ≡ 3.
        x[j] = (sum >> 1) + ((sum & 1) != 0 ? (f.p + 1) / 2 : 0);
    }
}

void SmallPrimeScalarPasses::doubleLessFirstChild(const SmallPrimePasses& t, std::uint32_t* x,
                                                  std::size_t n)
{
    const SmallMontgomery& f = t.f;
    for (std::size_t j = 0; j < n / 2; ++j) {
        // This computes 2·x[j] - x[j + n/2] mod p. With p = 7, x[j] = 5 and x[j + n/2] = 6: add(5,
        // 5) = 3, then add(3, 1) = 4, which matches 10 - 6 = 4.
        x[j] = f.add(f.add(x[j], x[j]), f.p - x[j + n / 2]);
    }
}

void SmallPrimeScalarPasses::reduceValues(const SmallPrimePasses& t, const std::int32_t* values,
                                          std::size_t count, std::uint32_t* image)
{
    // p by value: a store to image could otherwise change it for the loop.
    const std::uint32_t p = t.f.p;
    for (std::size_t i = 0; i < count; ++i) {
        // Each signed value is mapped to its residue in [0, p).
        image[i] = reduceMod32(values[i], p);
    }
}
