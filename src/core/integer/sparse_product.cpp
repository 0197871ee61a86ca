#include "core/integer/sparse_product.h"

#include "core/arithmetic_error.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/product_terms.h"
#include "core/interruption.h"

#include <algorithm>

namespace {

// Each term of A keeps the first term of B whose pair with it is not yet
// added; blocks go up the result, so the cursors only move forward, and a
// term of A whose cursor has run out of B is passed over for good.
template <typename Sum>
std::vector<std::int32_t> productByBlocks(const Terms& a, const Terms& b, std::int64_t scale)
{
    const std::size_t size = std::size_t{a.powers.back()} + b.powers.back() + 1;
    const std::size_t countA = a.powers.size();
    const std::size_t countB = b.powers.size();
    std::vector<std::int32_t> coefficients;
    coefficients.reserve(size);
    std::vector<std::size_t> cursors(countA, 0);
    Sum sums[kProductBlock];
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t start = 0; start < size; start += kProductBlock) {
        throwIfInterrupted();
        const std::size_t end = std::min(start + kProductBlock, size);
        while (last < countA && a.powers[last] < end) {
            ++last;
        }
        while (first < last && cursors[first] == countB) {
            ++first;
        }
        bool touched = false;
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t power = a.powers[i];
            const std::int64_t value = a.values[i];
            std::size_t j = cursors[i];
            if (j == countB || power + b.powers[j] >= end) {
                continue;
            }
            if (!touched) {
                touched = true;
                std::fill(sums, sums + (end - start), Sum{0});
            }
            // Every pair below start was added in an earlier block.
            do {
                sums[power + b.powers[j] - start] += static_cast<Sum>(value * b.values[j]);
                ++j;
            } while (j < countB && power + b.powers[j] < end);
            cursors[i] = j;
        }
        if (!touched) {
            coefficients.resize(coefficients.size() + (end - start));
            continue;
        }
        if (!appendScaled(std::span<const Sum>(sums, end - start), scale, coefficients)) {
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
