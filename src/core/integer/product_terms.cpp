#include "core/integer/product_terms.h"

#include "core/integer/coefficient_range.h"
#include "core/vectorised.h"

#include <algorithm>

namespace {

// out[k] = sums[k]·scale, on lanes: a negation by xor and subtraction for a
// unit scale, where a product of 64-bit values would leave them. The
// negation wraps as the sums do (a sum of -2^63 stays there, and overflows),
// so it is done on the unsigned words. Returns whether one leaves 32 bits.
POLYCALC_VECTORISED bool scaleOnLanes(const std::uint64_t* sums, std::size_t size,
                                      std::int64_t scale, std::int32_t* out)
{
    std::uint64_t overflow = 0;
    if (scale == 1 || scale == -1) {
        const std::uint64_t flip = scale < 0 ? ~std::uint64_t{0} : 0;
        for (std::size_t k = 0; k < size; ++k) {
            const auto value = static_cast<std::int64_t>((sums[k] ^ flip) - flip);
            overflow |=
                static_cast<std::uint64_t>(value > kMaxCoefficient || value < kMinCoefficient);
            out[k] = static_cast<std::int32_t>(value);
        }
        return overflow != 0;
    }
    for (std::size_t k = 0; k < size; ++k) {
        out[k] = scaledCoefficient(static_cast<std::int64_t>(sums[k]), scale, overflow);
    }
    return overflow != 0;
}

POLYCALC_VECTORISED bool anyNonzero(const std::int32_t* values, std::size_t size)
{
    std::int32_t any = 0;
    for (std::size_t i = 0; i < size; ++i) {
        any |= values[i];
    }
    return any != 0;
}

} // namespace

// Runs of zeros are passed over a chunk at a time, on lanes.
Terms nonzeroTerms(std::span<const std::int32_t> values)
{
    constexpr std::size_t kChunk = 64;
    Terms terms;
    // Short operands, dense or not, grow their lists once.
    const std::size_t expected = std::min<std::size_t>(values.size(), 1024);
    terms.powers.reserve(expected);
    terms.values.reserve(expected);
    for (std::size_t start = 0; start < values.size(); start += kChunk) {
        const std::size_t end = std::min(start + kChunk, values.size());
        if (!anyNonzero(values.data() + start, end - start)) {
            continue;
        }
        for (std::size_t i = start; i < end; ++i) {
            if (values[i] != 0) {
                terms.powers.push_back(static_cast<std::uint32_t>(i));
                terms.values.push_back(values[i]);
                terms.magnitudeSum += magnitude(values[i]);
                terms.largest = std::max(terms.largest, magnitude(values[i]));
            }
        }
    }
    return terms;
}

bool appendScaled(std::span<const std::uint64_t> sums, std::int64_t scale,
                  std::vector<std::int32_t>& coefficients)
{
    std::int32_t out[kProductBlock];
    for (std::size_t start = 0; start < sums.size(); start += kProductBlock) {
        const std::size_t size = std::min(kProductBlock, sums.size() - start);
        const bool overflow = scaleOnLanes(sums.data() + start, size, scale, out);
        coefficients.insert(coefficients.end(), out, out + size);
        if (overflow) {
            return false;
        }
    }
    return true;
}

bool appendScaled(std::span<const Int128> sums, std::int64_t scale,
                  std::vector<std::int32_t>& coefficients)
{
    bool overflow = false;
    for (const Int128 sum : sums) {
        coefficients.push_back(scaledCoefficient(sum, scale, overflow));
    }
    return !overflow;
}
