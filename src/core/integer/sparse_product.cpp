#include "core/integer/sparse_product.h"

#include "core/arithmetic_error.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/product_terms.h"
#include "core/interruption.h"

#include <algorithm>

namespace {

// Blocks eight times those of the schoolbook product: scattered pairs find
// their sums in the second-level cache, and each term of A meets more of
// B's terms per block.
constexpr std::size_t kBlock = 8 * kProductBlock;

// Each term of A keeps the first term of B whose pair with it is not yet
// added; blocks go up the result, so the cursors only move forward, and a
// term of A whose cursor has run out of B is passed over for good. The sums
// stay zero between blocks: a block with few pairs writes zeros, then its
// touched coefficients one by one, and clears only those sums; a block with
// many goes through the whole of them on lanes.
template <typename Sum>
std::vector<std::int32_t> productByBlocks(const Terms& a, const Terms& b, std::int64_t scale)
{
    const std::size_t size = std::size_t{a.powers.back()} + b.powers.back() + 1;
    const std::size_t countA = a.powers.size();
    const std::size_t countB = b.powers.size();
    std::vector<std::int32_t> coefficients;
    coefficients.reserve(size);
    std::vector<std::size_t> cursors(countA, 0);
    std::vector<std::uint32_t> touched;
    std::vector<Sum> sums(kBlock, Sum{0});
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t start = 0; start < size; start += kBlock) {
        throwIfInterrupted();
        const std::size_t end = std::min(start + kBlock, size);
        while (last < countA && a.powers[last] < end) {
            ++last;
        }
        while (first < last && cursors[first] == countB) {
            ++first;
        }
        touched.clear();
        const std::size_t length = end - start;
        // Past this many, the whole block goes through the lanes.
        const std::size_t fewest = length / 16;
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t power = a.powers[i];
            const std::int64_t value = a.values[i];
            std::size_t j = cursors[i];
            // Every pair below start was added in an earlier block.
            for (; j < countB && power + b.powers[j] < end; ++j) {
                const auto at = static_cast<std::uint32_t>(power + b.powers[j] - start);
                sums[at] += static_cast<Sum>(value * b.values[j]);
                if (touched.size() <= fewest) {
                    touched.push_back(at);
                }
            }
            cursors[i] = j;
        }
        if (touched.size() <= fewest) {
            const std::size_t base = coefficients.size();
            coefficients.resize(base + length);
            bool overflow = false;
            for (const std::uint32_t at : touched) {
                coefficients[base + at] = scaledSum(sums[at], scale, overflow);
            }
            for (const std::uint32_t at : touched) {
                sums[at] = 0;
            }
            if (overflow) {
                throw CoefficientOverflow{};
            }
            continue;
        }
        const bool fits =
            appendScaled(std::span<const Sum>(sums.data(), length), scale, coefficients);
        std::fill_n(sums.begin(), length, Sum{0});
        if (!fits) {
            throw CoefficientOverflow{};
        }
    }
    return coefficients;
}

} // namespace

std::vector<std::int32_t> sparseProduct(std::span<const std::int32_t> a,
                                        std::span<const std::int32_t> b, std::int64_t scale)
{
    // The leading coefficient, a nonzero product, times |scale| > 2^31 leaves 32 bits.
    if (exceedsLargestFactor(scale)) {
        throw CoefficientOverflow{};
    }
    const Terms termsA = nonzeroTerms(a);
    const Terms termsB = nonzeroTerms(b);
    const UInt128 bound = std::min(UInt128{termsA.largest} * termsB.magnitudeSum,
                                   termsA.magnitudeSum * termsB.largest);
    if (wrappedSumsDecide(bound)) {
        return productByBlocks<std::uint64_t>(termsA, termsB, scale);
    }
    return productByBlocks<Int128>(termsA, termsB, scale);
}
