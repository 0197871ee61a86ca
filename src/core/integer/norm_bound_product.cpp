#include "core/integer/norm_bound_product.h"

#include "core/arithmetic_error.h"
#include "core/integer/coefficient_range.h"
#include "core/primes/small_primes.h"
#include "core/transforms/scratch_space.h"
#include "core/transforms/small_prime_ntt.h"
#include "core/vectorised.h"

#include <algorithm>
#include <bit>

namespace {

// The coefficients from their images modulo the first small prime, each
// known to lie in [-bound, bound] with bound below that prime: r itself when
// r <= bound, else r - p0. Where both r and r - p0 lie within the bound, the
// image alone cannot tell (the value written is r, to be checked): returns
// whether there is any such coefficient.
POLYCALC_VECTORISED bool liftWithinBound(const std::uint32_t* images, std::uint32_t bound,
                                         std::int32_t* coefficients, std::size_t size)
{
    constexpr std::uint32_t p0 = kSmallPrimes[0];
    const std::uint32_t lowestOpen = p0 - bound;
    std::uint32_t open = 0;
    for (std::size_t k = 0; k < size; ++k) {
        const std::uint32_t r = images[k];
        coefficients[k] = static_cast<std::int32_t>(r > bound ? r - p0 : r);
        open |= r <= bound && r >= lowestOpen ? 1 : 0;
    }
    return open != 0;
}

// Σ a[i]·b[k - i], in 64 bits wrapping: exact when the sum itself fits.
POLYCALC_VECTORISED std::int64_t wrappedProductCoefficient(std::span<const std::int32_t> a,
                                                           std::span<const std::int32_t> b,
                                                           std::size_t k)
{
    const std::size_t first = k >= b.size() ? k - b.size() + 1 : 0;
    const std::size_t last = std::min(k, a.size() - 1);
    std::uint64_t sum = 0;
    for (std::size_t i = first; i <= last; ++i) {
        sum += static_cast<std::uint64_t>(std::int64_t{a[i]} * b[k - i]);
    }
    return static_cast<std::int64_t>(sum);
}

// The coefficients whose image leaves the sign open (see liftWithinBound),
// summed directly; false, with nothing changed, when there are more than
// `most` of them.
bool settleOpenCoefficients(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                            const std::uint32_t* images, std::uint32_t bound, std::size_t most,
                            std::span<std::int32_t> coefficients)
{
    constexpr std::uint32_t p0 = kSmallPrimes[0];
    std::vector<std::size_t> open;
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
        if (images[k] <= bound && images[k] >= p0 - bound) {
            if (open.size() == most) {
                return false;
            }
            open.push_back(k);
        }
    }
    for (const std::size_t k : open) {
        coefficients[k] = static_cast<std::int32_t>(wrappedProductCoefficient(a, b, k));
    }
    return true;
}

} // namespace

std::optional<std::vector<std::int32_t>> productWithinNormBound(std::span<const std::int32_t> a,
                                                                std::span<const std::int32_t> b,
                                                                std::uint32_t bound,
                                                                std::int64_t scale)
{
    const std::size_t size = a.size() + b.size() - 1;
    std::vector<std::int32_t> coefficients(size);
    {
        thread_local ScratchSpace<std::uint32_t> scratch;
        std::uint32_t* image = scratch.reserve(size);
        productModSmallPrimeInto(a, b, kSmallPrimes[0], std::span(image, size));
        const std::size_t most = 4 * std::bit_ceil(size) / std::min(a.size(), b.size());
        if (liftWithinBound(image, bound, coefficients.data(), size) &&
            !settleOpenCoefficients(a, b, image, bound, most, coefficients)) {
            return std::nullopt;
        }
    }
    if (scale != 1) {
        bool overflow = false;
        for (std::int32_t& coefficient : coefficients) {
            coefficient = scaledCoefficient(coefficient, scale, overflow);
        }
        if (overflow) {
            throw CoefficientOverflow{};
        }
    }
    return coefficients;
}
