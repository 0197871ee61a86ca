#include "core/integer/transform_product.h"

#include "core/arithmetic_error.h"
#include "core/integer/centred_product.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/digits_product.h"
#include "core/integer/norm_bound_product.h"
#include "core/interruption.h"
#include "core/primes/chinese_remainder.h"
#include "core/primes/modular_arithmetic.h"
#include "core/primes/small_primes.h"
#include "core/primes/two_prime_recovery.h"
#include "core/transforms/double_prime_ntt.h"
#include "core/transforms/scratch_space.h"
#include "core/transforms/small_prime_ntt.h"

#include <iterator>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

// Images modulo the first small primes, one per prime, of equal lengths.
using SmallPrimeImages = const std::uint32_t * [std::size(kSmallPrimes)];

// A·B·scale from its image modulo the double prime. Requires the bound on
// every |coefficient| of A·B within kDoublePrimeBound.
std::vector<std::int32_t> productByDoublePrime(std::span<const std::int32_t> a,
                                               std::span<const std::int32_t> b, std::int64_t scale)
{
    std::vector<std::int32_t> coefficients(a.size() + b.size() - 1);
    if (!scaledProductModDoublePrime(a, b, scale, coefficients)) {
        throw CoefficientOverflow{};
    }
    return coefficients;
}

// The coefficient k in the symmetric range of the modulus, from its images
// modulo the first count small primes.
Int128 recoverValue(const SmallPrimeImages& images, std::size_t count, std::size_t k,
                    UInt128 modulus)
{
    const auto& extensions = smallPrimeExtensions();
    UInt128 value = images[0][k];
    for (std::size_t i = 1; i < count; ++i) {
        value = extendResidue(extensions[i - 1], value, images[i][k]);
    }
    return symmetricResidue(value, modulus);
}

// The loops below record an overflow instead of throwing, as the lanes
// need; each returns whether every coefficient fits. They require
// |scale| <= kLargestFactor.

bool scaleFromOnePrime(const SmallPrimeImages& images, std::int64_t scale,
                       std::span<std::int32_t> coefficients)
{
    constexpr std::uint64_t p0 = kSmallPrimes[0];
    bool overflow = false;
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
        throwIfInterruptedAtStep(k);
        coefficients[k] =
            scaledCoefficient(symmetricResidue(std::uint64_t{images[0][k]}, p0), scale, overflow);
    }
    return !overflow;
}

bool scaleFromTwoPrimes(const SmallPrimeImages& images, std::int64_t scale,
                        std::span<std::int32_t> coefficients)
{
    const ResidueExtension& second = smallPrimeExtensions()[0];
    const std::uint64_t m = std::uint64_t{kSmallPrimes[0]} * kSmallPrimes[1];
    bool overflow = false;
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
        throwIfInterruptedAtStep(k);
        const auto c =
            static_cast<std::uint64_t>(extendResidue(second, images[0][k], images[1][k]));
        coefficients[k] = scaledCoefficient(symmetricResidue(c, m), scale, overflow);
    }
    return !overflow;
}

// Scalar anyway: the first coefficient beyond 32 bits settles it.
bool scaleFromPrimes(const SmallPrimeImages& images, const SmallPrimeModulus& primes,
                     std::int64_t scale, std::span<std::int32_t> coefficients)
{
    bool overflow = false;
    for (std::size_t k = 0; k < coefficients.size() && !overflow; ++k) {
        throwIfInterruptedAtStep(k);
        coefficients[k] = scaledCoefficient(recoverValue(images, primes.count, k, primes.modulus),
                                            scale, overflow);
    }
    return !overflow;
}

// The coefficients times scale from their images, or false when one leaves 32 bits.
bool recoverScaled(const SmallPrimeImages& images, const SmallPrimeModulus& primes,
                   std::int64_t scale, std::span<std::int32_t> coefficients)
{
    if (exceedsLargestFactor(scale)) {
        // A nonzero value times this scale leaves 32 bits: only a zero product fits.
        for (std::size_t k = 0; k < coefficients.size(); ++k) {
            throwIfInterruptedAtStep(k);
            if (recoverValue(images, primes.count, k, primes.modulus) != 0) {
                return false;
            }
        }
        return true;
    }
    const bool unit = scale == 1 || scale == -1;
    switch (primes.count) {
    case 1:
        if (unit) {
            recoverFromFirstSmallPrime(images[0], coefficients.data(), coefficients.size(),
                                       scale < 0);
            return true;
        }
        return scaleFromOnePrime(images, scale, coefficients);
    case 2:
        if (unit) {
            return recoverFromFirstTwoSmallPrimes(images[0], images[1], coefficients.data(),
                                                  coefficients.size(), scale < 0);
        }
        return scaleFromTwoPrimes(images, scale, coefficients);
    default: return scaleFromPrimes(images, primes, scale, coefficients);
    }
}

// The exact coefficients recovered from their images modulo the first
// count small primes, whose product (modulus) exceeds twice the bound on
// every |coefficient|, so that each residue has one representative in the
// symmetric range and it is the exact value (Garner's mixed radix, with
// fixed multipliers instead of divisions).
std::vector<std::int32_t> productBySmallPrimes(std::span<const std::int32_t> a,
                                               std::span<const std::int32_t> b,
                                               const SmallPrimeModulus& primes, std::int64_t scale)
{
    const std::size_t size = a.size() + b.size() - 1;
    thread_local ScratchSpace<std::uint32_t> scratch;
    std::uint32_t* const space = scratch.reserve(primes.count * size);
    SmallPrimeImages images = {};
    for (std::size_t i = 0; i < primes.count; ++i) {
        const std::span<std::uint32_t> image(space + i * size, size);
        productModSmallPrimeInto(a, b, kSmallPrimes[i], image);
        images[i] = image.data();
    }
    std::vector<std::int32_t> coefficients(size);
    if (!recoverScaled(images, primes, scale, coefficients)) {
        throw CoefficientOverflow{};
    }
    return coefficients;
}

} // namespace

std::vector<std::int32_t> transformProduct(std::span<const std::int32_t> a,
                                           std::span<const std::int32_t> b,
                                           const TransformPlan& plan, std::int64_t scale)
{
    if (plan.normBound) {
        if (std::optional<std::vector<std::int32_t>> product =
                productWithinNormBound(a, b, *plan.normBound, scale)) {
            return std::move(*product);
        }
    }
    return std::visit(
        [&](const auto& way) {
            using Way = std::decay_t<decltype(way)>;
            if constexpr (std::is_same_v<Way, ByDoublePrime>) {
                return productByDoublePrime(a, b, scale);
            } else if constexpr (std::is_same_v<Way, ByDigits>) {
                return productByDigits(a, b, way, nullptr, scale);
            } else if constexpr (std::is_same_v<Way, ByCentring>) {
                return centredProduct(a, b, way, scale);
            } else {
                return productBySmallPrimes(a, b, way.primes, scale);
            }
        },
        plan.way);
}
