/*
 * Multiplies two coefficient spans through a single transform image modulo the first small prime
 * and reads each coefficient back in the prime's symmetric range. Optionally a second image
 * shifted left and one offset per coefficient are added, and the sum is then scaled and checked
 * against 32 bits. productByOneImage builds the image and throws on overflow;
 * combineOnePrimeImages is the shared last pass.
 */
#include "core/integer/one_prime_product.h"

#include "core/arithmetic_error.h"
#include "core/integer/coefficient_range.h"
#include "core/primes/small_primes.h"
#include "core/transforms/scratch_space.h"
#include "core/transforms/small_prime_ntt.h"
#include "core/vectorised.h"

namespace {

// The last pass on lanes; the test is free of branches.
POLYCALC_VECTORISED bool combineOnLanes(const std::uint32_t* low, const std::uint32_t* high,
                                        unsigned shift, const std::int64_t* offsets,
                                        std::int64_t scale, std::span<std::int32_t> coefficients)
{
    const std::size_t size = coefficients.size();
    constexpr std::int64_t p0 = kSmallPrimes[0];
    constexpr std::uint32_t half = kSmallPrimes[0] / 2;
    const auto valueAt = [&](std::size_t k) {
        // A residue above half is read as negative: a residue of p0 - 3 gives -3.
        std::int64_t value = std::int64_t{low[k]} - (low[k] > half ? p0 : 0);
        if (high != nullptr) {
            value += (std::int64_t{high[k]} - (high[k] > half ? p0 : 0)) << shift;
        }
        if (offsets != nullptr) {
            value += offsets[k];
        }
        return value;
    };
    // Overflow is gathered by OR into one flag rather than a branch per coefficient, so the loop
    // stays on lanes.
    if (scale == 1 || scale == -1) {
        // A negation by xor and subtraction, where a product would not run on the lanes.
        std::uint64_t overflow = 0;
        const std::int64_t flip = scale < 0 ? -1 : 0;
        for (std::size_t k = 0; k < size; ++k) {
            // With flip = -1, value 5 gives (5 ^ -1) - (-1) = -6 + 1 = -5; with flip = 0 the value
            // passes unchanged.
            const std::int64_t value = (valueAt(k) ^ flip) - flip;
            overflow |=
                static_cast<std::uint64_t>(value > kMaxCoefficient || value < kMinCoefficient);
            coefficients[k] = static_cast<std::int32_t>(value);
        }
        return overflow == 0;
    }
    std::uint64_t overflow = 0;
    for (std::size_t k = 0; k < size; ++k) {
        // scaledCoefficient only raises the flag, so every coefficient is still written before
        // false is returned.
        coefficients[k] = scaledCoefficient(valueAt(k), scale, overflow);
    }
    return overflow == 0;
}

} // namespace

// The clone stays inside this file (core/vectorised.h).
bool combineOnePrimeImages(const std::uint32_t* low, const std::uint32_t* high, unsigned shift,
                           const std::int64_t* offsets, std::int64_t scale,
                           std::span<std::int32_t> coefficients)
{
    return combineOnLanes(low, high, shift, offsets, scale, coefficients);
}

std::vector<std::int32_t> productByOneImage(std::span<const std::int32_t> x,
                                            std::span<const std::int32_t> y,
                                            const std::int64_t* offsets, std::int64_t scale)
{
    const std::size_t size = x.size() + y.size() - 1;
    std::vector<std::int32_t> coefficients(size);
    // The scratch is reused per thread, so the image is valid only until this thread's next
    // reserve.
    thread_local ScratchSpace<std::uint32_t> scratch;
    std::uint32_t* const image = scratch.reserve(size);
    productModSmallPrimeInto(x, y, kSmallPrimes[0], std::span(image, size));
    if (!combineOnePrimeImages(image, nullptr, 0, offsets, scale, coefficients)) {
        throw CoefficientOverflow{};
    }
    return coefficients;
}
