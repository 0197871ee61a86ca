#include "core/integer/schoolbook_product.h"

#include "core/arithmetic_error.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/product_terms.h"
#include "core/interruption.h"
#include "core/vectorised.h"

#include <algorithm>

namespace {

// sums[j] = factor·b[j] for every j < size, modulo 2^64.
POLYCALC_VECTORISED void setMultiple(std::uint64_t* sums, const std::int32_t* b, std::size_t size,
                                     std::int32_t factor)
{
    for (std::size_t j = 0; j < size; ++j) {
        sums[j] = static_cast<std::uint64_t>(std::int64_t{factor} * b[j]);
    }
}

// sums[j] += factor·b[j] for every j < size, modulo 2^64.
POLYCALC_VECTORISED void addMultiple(std::uint64_t* sums, const std::int32_t* b, std::size_t size,
                                     std::int32_t factor)
{
    for (std::size_t j = 0; j < size; ++j) {
        sums[j] += static_cast<std::uint64_t>(std::int64_t{factor} * b[j]);
    }
}

void setMultiple(Int128* sums, const std::int32_t* b, std::size_t size, std::int32_t factor)
{
    for (std::size_t j = 0; j < size; ++j) {
        const std::int64_t product = std::int64_t{factor} * b[j];
        sums[j] = product;
    }
}

void addMultiple(Int128* sums, const std::int32_t* b, std::size_t size, std::int32_t factor)
{
    for (std::size_t j = 0; j < size; ++j) {
        sums[j] += static_cast<Int128>(std::int64_t{factor} * b[j]);
    }
}

// The terms of A in block order: the block [start, end) of the result takes
// the terms whose power p has p < end and p + |B| > start, a window that
// only moves forward.
template <typename Sum>
std::vector<std::int32_t> productByBlocks(const Terms& a, std::span<const std::int32_t> b,
                                          std::int64_t scale)
{
    const std::size_t size = a.powers.back() + b.size();
    const std::size_t count = a.powers.size();
    std::vector<std::int32_t> coefficients;
    coefficients.reserve(size);
    Sum sums[kProductBlock];
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t start = 0; start < size; start += kProductBlock) {
        throwIfInterrupted();
        const std::size_t end = std::min(start + kProductBlock, size);
        while (last < count && a.powers[last] < end) {
            ++last;
        }
        while (first < last && a.powers[first] + b.size() <= start) {
            ++first;
        }
        // The first term that covers the whole block sets the sums, which
        // then need no zeroing.
        bool set = false;
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t power = a.powers[i];
            const std::size_t from = std::max(start, power);
            const std::size_t to = std::min(end, power + b.size());
            if (!set) {
                set = true;
                if (from == start && to == end) {
                    setMultiple(sums, b.data() + (from - power), to - from, a.values[i]);
                    continue;
                }
                std::fill(sums, sums + (end - start), Sum{0});
            }
            addMultiple(sums + (from - start), b.data() + (from - power), to - from, a.values[i]);
        }
        if (!set) {
            std::fill(sums, sums + (end - start), Sum{0});
        }
        if (!appendScaled(std::span<const Sum>(sums, end - start), scale, coefficients)) {
            throw CoefficientOverflow{};
        }
    }
    return coefficients;
}

} // namespace

std::vector<std::int32_t> schoolbookProduct(std::span<const std::int32_t> a,
                                            std::span<const std::int32_t> b, std::int64_t scale)
{
    // The leading coefficient, a nonzero product, times |scale| > 2^31 leaves 32 bits.
    if (exceedsLargestFactor(scale)) {
        throw CoefficientOverflow{};
    }
    const Terms terms = nonzeroTerms(a);
    // Every sum is at most Σ|a|·max|b|; max|b| is looked up only when
    // 2^31 in its place would not do.
    if (wrappedSumsDecide(terms.magnitudeSum << 31) ||
        wrappedSumsDecide(terms.magnitudeSum * largestMagnitude(b))) {
        return productByBlocks<std::uint64_t>(terms, b, scale);
    }
    return productByBlocks<Int128>(terms, b, scale);
}
