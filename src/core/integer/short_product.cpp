#include "core/integer/short_product.h"

#include "core/arithmetic_error.h"
#include "core/int128.h"
#include "core/integer/coefficient_range.h"
#include "core/interruption.h"
#include "core/vectorised.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

constexpr std::size_t kMostSums = 2 * kShortProductLength - 1;

// sums[k] = Σ a[i]·b[k - i] in 32 bits: the caller has made sure no sum
// leaves them. Eight sums at a time stay in one vector register while a runs
// through them, against b padded with zeros on both sides: adding whole rows
// a[i]·b into memory instead would read each row's stores back shifted by
// one value, which the processor cannot forward, and stall at every row.
POLYCALC_VECTORISED void addProducts(std::span<const std::int32_t> a,
                                     std::span<const std::int32_t> b, std::int32_t* sums)
{
    constexpr std::size_t kBlock = 8;
    const std::size_t size = a.size() + b.size() - 1;
    const std::size_t before = a.size() - 1;
    std::int32_t padded[kShortProductLength + kMostSums + kBlock];
    std::fill_n(padded, before, 0);
    std::copy(b.begin(), b.end(), padded + before);
    std::fill_n(padded + before + b.size(), before + kBlock, 0);
    for (std::size_t k = 0; k < size; k += kBlock) {
        std::int32_t block[kBlock] = {};
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::int32_t factor = a[i];
            const std::int32_t* row = padded + before + k - i;
            for (std::size_t t = 0; t < kBlock; ++t) {
                block[t] += factor * row[t];
            }
        }
        std::copy_n(block, std::min(kBlock, size - k), sums + k);
    }
}

// The same a sum at a time, for products too short to fill the blocks
// above, or in 64 or 128 bits for larger values: each sum stays in a
// register until it is done, where adding rows into memory would read back
// every sum the row before had just stored.
template <typename Sum>
void addProductsBySums(std::span<const std::int32_t> a, std::span<const std::int32_t> b, Sum* sums)
{
    const std::size_t size = a.size() + b.size() - 1;
    for (std::size_t k = 0; k < size; ++k) {
        // The i with 0 <= i < |a| and 0 <= k - i < |b|.
        const std::size_t first = k < b.size() ? 0 : k - b.size() + 1;
        const std::size_t last = std::min(k, a.size() - 1);
        Sum sum{0};
        for (std::size_t i = first; i <= last; ++i) {
            sum += static_cast<Sum>(std::int64_t{a[i]} * b[k - i]);
        }
        sums[k] = sum;
    }
}

// The sums times scale as coefficients, or false when one leaves 32 bits.
// Requires |scale| <= kLargestFactor.
template <typename Sum>
bool scaleInto(const Sum* sums, std::int64_t scale, std::span<std::int32_t> coefficients)
{
    bool overflow = false;
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
        coefficients[k] = scaledCoefficient(sums[k], scale, overflow);
    }
    return !overflow;
}

template <typename Sum>
Polynomial productWithSums(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                           std::int64_t scale)
{
    const std::size_t size = a.size() + b.size() - 1;
    Sum sums[kMostSums];
    if constexpr (std::is_same_v<Sum, std::int32_t>) {
        if (size >= 16) {
            addProducts(a, b, sums);
        } else {
            addProductsBySums(a, b, sums);
        }
    } else {
        addProductsBySums(a, b, sums);
    }
    if constexpr (std::is_same_v<Sum, std::int32_t>) {
        if (scale == 1) {
            // The sums are the coefficients: nothing to scale or check.
            return Polynomial{std::vector<std::int32_t>(sums, sums + size)};
        }
    }
    std::int32_t coefficients[kMostSums];
    if (!scaleInto(sums, scale, std::span(coefficients, size))) {
        throw CoefficientOverflow{};
    }
    // The leading coefficient is a product of nonzero values: nothing is dropped.
    return Polynomial{std::vector<std::int32_t>(coefficients, coefficients + size)};
}

} // namespace

Polynomial shortProduct(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                        std::int64_t scale)
{
    assert(!a.empty() && !b.empty() && a.size() <= kShortProductLength &&
           b.size() <= kShortProductLength && scale != 0);
    throwIfInterrupted();
    // The leading coefficient, a nonzero product, times |scale| > 2^31 leaves 32 bits.
    if (exceedsLargestFactor(scale)) {
        throw CoefficientOverflow{};
    }
    // Each sum has at most min(|a|, |b|) products of at most max|a|·max|b|.
    const UInt128 bound =
        UInt128{largestMagnitude(a)} * largestMagnitude(b) * std::min(a.size(), b.size());
    if (bound <= static_cast<UInt128>(std::numeric_limits<std::int32_t>::max())) {
        return productWithSums<std::int32_t>(a, b, scale);
    }
    if (bound <= static_cast<UInt128>(std::numeric_limits<std::int64_t>::max())) {
        return productWithSums<std::int64_t>(a, b, scale);
    }
    return productWithSums<Int128>(a, b, scale);
}
