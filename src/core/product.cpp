#include "core/product.h"

#include "core/arithmetic_error.h"
#include "core/coefficient_range.h"
#include "core/int128.h"
#include "core/interruption.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <vector>

namespace {

std::uint64_t largestMagnitude(std::span<const std::int32_t> values)
{
    std::uint64_t largest = 0;
    for (const std::int32_t value : values) {
        largest = std::max(largest, static_cast<std::uint64_t>(value < 0 ? -std::int64_t{value} : value));
    }
    return largest;
}

// Whether every sum of products a[i]·b[j] is certain to stay inside int64,
// which lets the common case accumulate in a type the compiler vectorises.
bool productFitsInt64(std::span<const std::int32_t> a, std::span<const std::int32_t> b)
{
    const UInt128 bound = UInt128{largestMagnitude(a)} * largestMagnitude(b) * std::min(a.size(), b.size());
    return bound <= static_cast<UInt128>(std::numeric_limits<std::int64_t>::max());
}

template <typename Accumulator>
std::vector<Accumulator> schoolbookProduct(std::span<const std::int32_t> a, std::span<const std::int32_t> b)
{
    std::vector<Accumulator> sums(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        throwIfInterrupted();
        const std::int64_t ai = a[i];
        if (ai == 0) {
            continue;
        }
        Accumulator* row = sums.data() + i;
        for (std::size_t j = 0; j < b.size(); ++j) {
            row[j] += static_cast<Accumulator>(ai * b[j]);
        }
    }
    return sums;
}

// value·scale as a coefficient. Both are nonzero integers when it matters, so
// the product is at least as large as either factor: a factor beyond 2^31
// already proves the overflow, and otherwise the product fits in 64 bits.
std::int32_t scaledCoefficient(Int128 value, std::int64_t scale)
{
    if (value == 0) {
        return 0;
    }
    constexpr Int128 kLimit = Int128{1} << 31;
    if (value > kLimit || value < -kLimit || scale > kLimit || scale < -kLimit) {
        throw CoefficientOverflow{};
    }
    return toCoefficient(value * scale);
}

template <typename Accumulator>
std::vector<std::int32_t> scaledProduct(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                                        std::int64_t scale)
{
    const std::vector<Accumulator> sums = schoolbookProduct<Accumulator>(a, b);
    std::vector<std::int32_t> coefficients(sums.size());
    for (std::size_t k = 0; k < sums.size(); ++k) {
        coefficients[k] = scaledCoefficient(sums[k], scale);
    }
    return coefficients;
}

} // namespace

Polynomial multiplyExact(std::span<const std::int32_t> a, std::span<const std::int32_t> b, std::int64_t scale)
{
    assert(!a.empty() && a.back() != 0 && !b.empty() && b.back() != 0 && scale != 0);
    const std::int64_t degree = static_cast<std::int64_t>(a.size() + b.size()) - 2;
    if (degree > kMaxDegree) {
        throw DegreeOverflow{};
    }
    // The leading coefficient is a product of nonzero values, so no trimming is needed.
    if (productFitsInt64(a, b)) {
        return Polynomial{scaledProduct<std::int64_t>(a, b, scale)};
    }
    return Polynomial{scaledProduct<Int128>(a, b, scale)};
}
