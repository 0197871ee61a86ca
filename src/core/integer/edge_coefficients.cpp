#include "core/integer/edge_coefficients.h"

#include "core/int128.h"
#include "core/integer/coefficient_range.h"

#include <algorithm>

namespace {

// The most coefficients looked at from each end.
constexpr std::size_t kEdgeCountLimit = 64;

// Products shorter than this get no look: their own work is as quick.
constexpr std::size_t kShortestLooked = 256;

// Σ x[i]·y[k - i] over the i that both spans reach: coefficient k of X·Y,
// exact (each product is below 2^62 in magnitude, and there are at most
// min(|x|, |y|) of them).
Int128 exactProductCoefficient(std::span<const std::int32_t> x, std::span<const std::int32_t> y,
                               std::size_t k)
{
    const std::size_t first = k >= y.size() ? k - y.size() + 1 : 0;
    const std::size_t last = std::min(k, x.size() - 1);
    Int128 sum = 0;
    for (std::size_t i = first; i <= last; ++i) {
        sum += static_cast<Int128>(std::int64_t{x[i]} * y[k - i]);
    }
    return sum;
}

// Whether scale·value leaves 32 bits, for any nonzero scale: a nonzero
// value times a scale beyond kLargestFactor does.
bool scaledOverflows(Int128 value, std::int64_t scale)
{
    if (exceedsLargestFactor(scale)) {
        return value != 0;
    }
    bool overflow = false;
    scaledCoefficient(value, scale, overflow);
    return overflow;
}

} // namespace

bool edgeCoefficientsOverflow(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                              std::int64_t scale, std::size_t count)
{
    const std::size_t size = a.size() + b.size() - 1;
    count = std::min({count, size, kEdgeCountLimit});
    // The highest coefficients are the lowest ones of the operands read
    // from their top: reversed copies of the few values that take part.
    const std::size_t topA = std::min(count, a.size());
    const std::size_t topB = std::min(count, b.size());
    std::int32_t highA[kEdgeCountLimit];
    std::int32_t highB[kEdgeCountLimit];
    std::reverse_copy(a.end() - static_cast<std::ptrdiff_t>(topA), a.end(), highA);
    std::reverse_copy(b.end() - static_cast<std::ptrdiff_t>(topB), b.end(), highB);
    const std::span<const std::int32_t> reversedA(highA, topA);
    const std::span<const std::int32_t> reversedB(highB, topB);
    const std::span<const std::int32_t> lowA = a.first(topA);
    const std::span<const std::int32_t> lowB = b.first(topB);
    for (std::size_t k = 0; k < count; ++k) {
        if (scaledOverflows(exactProductCoefficient(lowA, lowB, k), scale) ||
            scaledOverflows(exactProductCoefficient(reversedA, reversedB, k), scale)) {
            return true;
        }
    }
    return false;
}

std::size_t edgeCountFor(std::size_t lengthA, std::size_t lengthB)
{
    const std::size_t size = lengthA + lengthB - 1;
    if (size < kShortestLooked) {
        return 0;
    }
    // Coefficient k of either end is a sum of min(k + 1, lengthA, lengthB) products.
    const std::size_t shorter = std::min(lengthA, lengthB);
    std::size_t count = kEdgeCountLimit;
    while (count > 1 && count * std::min(count, shorter) > size / 16) {
        count /= 2;
    }
    return count;
}
