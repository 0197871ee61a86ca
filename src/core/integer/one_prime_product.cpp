#include "core/integer/one_prime_product.h"

#include "core/arithmetic_error.h"
#include "core/integer/coefficient_range.h"
#include "core/primes/small_primes.h"
#include "core/transforms/scratch_space.h"
#include "core/transforms/small_prime_ntt.h"
#include "core/vectorised.h"

#include <algorithm>
#include <bit>
#include <memory>

namespace {

// coefficients[k] = scale·(low[k] + 2^shift·high[k] + offsets[k]), low and
// high images modulo the first small prime read in its symmetric range (high
// and offsets may be absent). Returns false when a value leaves 32 bits.
// Requires |scale| <= 2^31; the test is free of branches, for the lanes.
POLYCALC_VECTORISED bool combineImages(const std::uint32_t* low, const std::uint32_t* high,
                                       unsigned shift, const std::int64_t* offsets,
                                       std::int64_t scale, std::span<std::int32_t> coefficients)
{
    const std::size_t size = coefficients.size();
    constexpr std::int64_t p0 = kSmallPrimes[0];
    constexpr std::uint32_t half = kSmallPrimes[0] / 2;
    const auto valueAt = [&](std::size_t k) {
        std::int64_t value = std::int64_t{low[k]} - (low[k] > half ? p0 : 0);
        if (high != nullptr) {
            value += (std::int64_t{high[k]} - (high[k] > half ? p0 : 0)) << shift;
        }
        if (offsets != nullptr) {
            value += offsets[k];
        }
        return value;
    };
    if (scale == 1 || scale == -1) {
        // A negation by xor and subtraction, where a product would not run on the lanes.
        std::uint64_t overflow = 0;
        const std::int64_t flip = scale < 0 ? -1 : 0;
        for (std::size_t k = 0; k < size; ++k) {
            const std::int64_t value = (valueAt(k) ^ flip) - flip;
            overflow |=
                static_cast<std::uint64_t>(value > kMaxCoefficient || value < kMinCoefficient);
            coefficients[k] = static_cast<std::int32_t>(value);
        }
        return overflow == 0;
    }
    std::uint64_t overflow = 0;
    for (std::size_t k = 0; k < size; ++k) {
        coefficients[k] = scaledCoefficient(valueAt(k), scale, overflow);
    }
    return overflow == 0;
}

// part[k] = prefix[min(k + 1, lengthY)] - prefix[max(k + 1 - lengthX, 0)]
// for k < size = lengthX + lengthY - 1: the window's top, then its bottom
// where it has left the start, in plain loops for the lanes.
POLYCALC_VECTORISED void windowSums(const std::int64_t* prefix, std::size_t lengthY,
                                    std::size_t lengthX, std::int64_t* part)
{
    const std::size_t size = lengthX + lengthY - 1;
    for (std::size_t k = 0; k + 1 < lengthY; ++k) {
        part[k] = prefix[k + 1];
    }
    for (std::size_t k = lengthY - 1; k < size; ++k) {
        part[k] = prefix[lengthY];
    }
    for (std::size_t k = lengthX; k < size; ++k) {
        part[k] -= prefix[k + 1 - lengthX];
    }
}

// (1 + X + ... + X^(lengthX - 1))·y·middle: window sums of y·middle, by
// prefix sums (each within middle·Σ|y|), in new storage of
// lengthX + y.size() - 1 values.
std::unique_ptr<std::int64_t[]> centredPart(std::size_t lengthX, std::span<const std::int32_t> y,
                                            std::int32_t middle)
{
    const auto prefix = std::make_unique_for_overwrite<std::int64_t[]>(y.size() + 1);
    prefix[0] = 0;
    for (std::size_t j = 0; j < y.size(); ++j) {
        prefix[j + 1] = prefix[j] + std::int64_t{middle} * y[j];
    }
    auto part = std::make_unique_for_overwrite<std::int64_t[]>(lengthX + y.size() - 1);
    windowSums(prefix.get(), y.size(), lengthX, part.get());
    return part;
}

// The residues modulo the first small prime of the digits x = x1·2^shift + x0,
// x0 in [-2^(shift-1), 2^(shift-1)).
POLYCALC_VECTORISED void splitIntoDigitResidues(std::span<const std::int32_t> x, unsigned shift,
                                                std::uint32_t* low, std::uint32_t* high)
{
    constexpr std::int64_t p0 = kSmallPrimes[0];
    const std::int64_t half = std::int64_t{1} << (shift - 1);
    const std::int64_t mask = 2 * half - 1;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const std::int64_t digit = ((x[i] + half) & mask) - half;
        const std::int64_t rest = (x[i] - digit) >> shift;
        low[i] = static_cast<std::uint32_t>(digit + (digit < 0 ? p0 : 0));
        high[i] = static_cast<std::uint32_t>(rest + (rest < 0 ? p0 : 0));
    }
}

// x·y exactly by one image or the digits of one operand, plus offsets when
// given, times scale.
std::vector<std::int32_t> productWithOffsets(std::span<const std::int32_t> a,
                                             std::span<const std::int32_t> b, const ImageWay& way,
                                             const std::int64_t* offsets, std::int64_t scale)
{
    const std::size_t size = a.size() + b.size() - 1;
    std::vector<std::int32_t> coefficients(size);
    bool fits = false;
    if (way.kind == ImageKind::Primes) {
        thread_local std::vector<std::uint32_t> kept;
        ScratchSpace space(kept, size);
        productModSmallPrimeInto(a, b, kSmallPrimes[0], std::span(space.data(), size));
        fits = combineImages(space.data(), nullptr, 0, offsets, scale, coefficients);
    } else {
        const std::span<const std::int32_t> x = way.digitsOfFirst ? a : b;
        const std::span<const std::int32_t> y = way.digitsOfFirst ? b : a;
        const std::size_t length = smallPrimeTransformLength(size);
        thread_local std::vector<std::uint32_t> kept;
        ScratchSpace space(kept, 2 * length);
        const std::span<std::uint32_t> images[] = {std::span(space.data(), length),
                                                   std::span(space.data() + length, length)};
        splitIntoDigitResidues(x, way.shift, images[0].data(), images[1].data());
        productsModSmallPrimeInPlace(images, x.size(), y, kSmallPrimes[0]);
        fits = combineImages(images[0].data(), images[1].data(), way.shift, offsets, scale,
                             coefficients);
    }
    if (!fits) {
        throw CoefficientOverflow{};
    }
    return coefficients;
}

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

std::vector<std::int32_t> onePrimeProduct(std::span<const std::int32_t> a,
                                          std::span<const std::int32_t> b, const ImageWay& way,
                                          std::int64_t scale)
{
    return productWithOffsets(a, b, way, nullptr, scale);
}

std::vector<std::int32_t> centredProduct(std::span<const std::int32_t> a,
                                         std::span<const std::int32_t> b, const Centring& centring,
                                         std::int64_t scale)
{
    const std::span<const std::int32_t> x = centring.ofFirst ? a : b;
    const std::span<const std::int32_t> y = centring.ofFirst ? b : a;
    const auto rest = std::make_unique_for_overwrite<std::int32_t[]>(x.size());
    std::int32_t anyLeft = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        rest[i] = x[i] - centring.middle;
        anyLeft |= rest[i];
    }
    const std::unique_ptr<std::int64_t[]> offsets = centredPart(x.size(), y, centring.middle);
    const std::span<const std::int32_t> left(rest.get(), x.size());
    if (anyLeft == 0) {
        const std::size_t size = x.size() + y.size() - 1;
        std::vector<std::int32_t> coefficients(size);
        const std::vector<std::uint32_t> zeros(size);
        if (!combineImages(zeros.data(), nullptr, 0, offsets.get(), scale, coefficients)) {
            throw CoefficientOverflow{};
        }
        return coefficients;
    }
    ImageWay way = centring.images;
    if (way.kind == ImageKind::Digits) {
        // The exact magnitudes of what is left may allow one image.
        const ImageWay exact = imageWayFor(magnitudesOf(left), x.size(), centring.ofY, y.size());
        way = exact.takesOnePrime() ? exact : way;
    }
    return productWithOffsets(left, y, way, offsets.get(), scale);
}

std::optional<std::vector<std::int32_t>> productWithinNormBound(std::span<const std::int32_t> a,
                                                                std::span<const std::int32_t> b,
                                                                std::uint32_t bound,
                                                                std::int64_t scale)
{
    const std::size_t size = a.size() + b.size() - 1;
    std::vector<std::int32_t> coefficients(size);
    {
        thread_local std::vector<std::uint32_t> kept;
        ScratchSpace space(kept, size);
        std::uint32_t* image = space.data();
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
