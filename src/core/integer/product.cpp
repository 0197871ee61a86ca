#include "core/integer/product.h"

#include "core/arithmetic_error.h"
#include "core/int128.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/edge_coefficients.h"
#include "core/integer/short_product.h"
#include "core/interruption.h"
#include "core/primes/chinese_remainder.h"
#include "core/primes/small_primes.h"
#include "core/transforms/double_prime_ntt.h"
#include "core/transforms/scratch_space.h"
#include "core/transforms/small_prime_ntt.h"
#include "core/vectorised.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The kernels here work on the coefficients of nonzero Polynomials, read as
// spans: they require that normalised form (the last value nonzero) and do
// not look for zero highest values again. The typed entry points at the end
// hand them over.

namespace {

struct Magnitudes {
    std::uint64_t largest; // max|value|
    std::uint64_t sum;     // Σ|value|, exact: at most 2^31 · 2^21 within the degree limit
    std::int32_t lowest;
    std::int32_t highest;
};

// One pass; the maximum in 32 bits (|-2^31| still fits unsigned), where it
// runs on lanes.
POLYCALC_VECTORISED Magnitudes magnitudesOf(std::span<const std::int32_t> values)
{
    std::uint32_t largest = 0;
    std::uint64_t sum = 0;
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    std::int32_t highest = std::numeric_limits<std::int32_t>::min();
    for (const std::int32_t value : values) {
        const std::uint32_t bits = static_cast<std::uint32_t>(value);
        const std::uint32_t magnitude = value < 0 ? 0 - bits : bits;
        largest = std::max(largest, magnitude);
        sum += magnitude;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    return {largest, sum, lowest, highest};
}

// A bound on every |coefficient| of A·B: each is a sum of a[i]·b[k - i], at
// most max|a|·Σ|b| and Σ|a|·max|b|, which for sparse or uneven operands is
// far below max|a|·max|b|·min(len A, len B).
UInt128 productBound(const Magnitudes& ofA, const Magnitudes& ofB)
{
    return std::min(UInt128{ofA.largest} * ofB.sum, UInt128{ofA.sum} * ofB.largest);
}

UInt128 productBound(std::span<const std::int32_t> a, std::span<const std::int32_t> b)
{
    return productBound(magnitudesOf(a), magnitudesOf(b));
}

// Whether every sum of products a[i]·b[j] is certain to stay inside int64,
// which lets the common case accumulate in a type the compiler vectorises.
bool productFitsInt64(std::span<const std::int32_t> a, std::span<const std::int32_t> b)
{
    return productBound(a, b) <= static_cast<UInt128>(std::numeric_limits<std::int64_t>::max());
}

// sums[j] += factor·b[j] for every j.
POLYCALC_VECTORISED void addMultiple(std::int64_t* sums, std::span<const std::int32_t> b,
                                     std::int32_t factor)
{
    for (std::size_t j = 0; j < b.size(); ++j) {
        sums[j] += std::int64_t{factor} * b[j];
    }
}

void addMultiple(Int128* sums, std::span<const std::int32_t> b, std::int32_t factor)
{
    for (std::size_t j = 0; j < b.size(); ++j) {
        sums[j] += static_cast<Int128>(std::int64_t{factor} * b[j]);
    }
}

template <typename Accumulator>
std::vector<Accumulator> schoolbookProduct(std::span<const std::int32_t> a,
                                           std::span<const std::int32_t> b)
{
    std::vector<Accumulator> sums(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        throwIfInterrupted();
        if (a[i] != 0) {
            addMultiple(sums.data() + i, b, a[i]);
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

// The coefficients, negated if asked, from their images modulo the first
// small prime (second == nullptr) or the first two, when the result is known
// to lie in the symmetric range of their product. Not the Chinese
// remaindering of chinese_remainder.h but a kernel for these two primes
// alone, which runs on vector lanes with neither products nor 128-bit values:
// a coefficient that fits 32 bits is r0 + k·p0 for k in {-2, -1, 0, 1}, and
// p0 = p1 + 2^24 makes (r1 - r0) mod p1 = k·2^24 mod p1 tell which k; when no
// k matches, the value lies beyond 32 bits. Returns false when a coefficient
// does not fit; without branches, for the lanes.
POLYCALC_VECTORISED bool recoverOnLanesFromTwoPrimes(const std::uint32_t* first,
                                                     const std::uint32_t* second,
                                                     std::int32_t* coefficients, std::size_t size,
                                                     bool negate)
{
    constexpr std::int64_t p0 = kSmallPrimes[0];
    constexpr std::uint32_t p1 = kSmallPrimes[1];
    static_assert(p0 - p1 == std::int64_t{1} << 24);
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::uint32_t overflow = 0;
    const std::uint32_t flip = negate ? ~std::uint32_t{0} : 0;
    const std::uint32_t prime = static_cast<std::uint32_t>(p0);
    if (second == nullptr) {
        // |value| <= p0 / 2 < 2^30: it fits either way round.
        for (std::size_t k = 0; k < size; ++k) {
            const std::uint32_t r = first[k];
            const std::uint32_t value = r > prime / 2 ? r - prime : r;
            coefficients[k] = static_cast<std::int32_t>((value ^ flip) - flip);
        }
        return true;
    }
    // In 32 bits: r0 + p0 fits while r0 stays below 2^31 - p0 (one more for
    // a negated value, which may reach -2^31), r0 - 2·p0 while r0 reaches
    // 2·p0 - 2^31 (one more when negated); the others always fit.
    constexpr std::uint32_t kOne = std::uint32_t{1} << 24;
    constexpr std::uint32_t kMinusOne = p1 - kOne;
    constexpr std::uint32_t kMinusTwo = p1 - 2 * kOne;
    const std::uint32_t highestAbove =
        static_cast<std::uint32_t>(kLimit - p0 - 1 + (negate ? 1 : 0));
    const std::uint32_t lowestBelow =
        static_cast<std::uint32_t>(2 * p0 - kLimit + (negate ? 1 : 0));
    for (std::size_t k = 0; k < size; ++k) {
        const std::uint32_t r0 = first[k];
        const std::uint32_t r1 = second[k];
        const std::uint32_t r0ModP1 = r0 - (r0 >= p1 ? p1 : 0);
        const std::uint32_t d = r1 - r0ModP1 + (r1 < r0ModP1 ? p1 : 0);
        const std::uint32_t above = d == kOne ? ~std::uint32_t{0} : 0;
        const std::uint32_t below = d == kMinusOne ? ~std::uint32_t{0} : 0;
        const std::uint32_t farBelow = d == kMinusTwo ? ~std::uint32_t{0} : 0;
        const std::uint32_t matched = (d == 0 ? ~std::uint32_t{0} : 0) | above | below | farBelow;
        const std::uint32_t value =
            r0 + (above & prime) - (below & prime) - (farBelow & (2 * prime));
        overflow |= ~matched | (above & (r0 > highestAbove ? ~std::uint32_t{0} : 0)) |
                    (farBelow & (r0 < lowestBelow ? ~std::uint32_t{0} : 0));
        coefficients[k] = static_cast<std::int32_t>((value ^ flip) - flip);
    }
    return overflow == 0;
}

// The coefficient k in the symmetric range of the modulus, from its images
// modulo the first count small primes.
Int128 recoverValue(const std::uint32_t* const (&images)[std::size(kSmallPrimes)],
                    std::size_t count, std::size_t k, UInt128 modulus)
{
    const auto& extensions = smallPrimeExtensions();
    UInt128 value = images[0][k];
    for (std::size_t i = 1; i < count; ++i) {
        value = extendResidue(extensions[i - 1], value, images[i][k]);
    }
    return symmetricResidue(value, modulus);
}

template <typename Accumulator>
std::vector<std::int32_t> scaledProduct(std::span<const std::int32_t> a,
                                        std::span<const std::int32_t> b, std::int64_t scale)
{
    const std::vector<Accumulator> sums = schoolbookProduct<Accumulator>(a, b);
    std::vector<std::int32_t> coefficients(sums.size());
    for (std::size_t k = 0; k < sums.size(); ++k) {
        throwIfInterruptedAtStep(k);
        coefficients[k] = scaledCoefficient(sums[k], scale);
    }
    return coefficients;
}

// What one prime recovers: its product with the first small prime must
// exceed twice the bound.
constexpr std::uint64_t kOnePrimeBound = kSmallPrimes[0] / 2;

// How a product is found. Images modulo the first `primes` small primes cost
// three transforms each. When that would take two primes or more, the values
// of one operand may instead be cut into two digits x = x1·2^shift + x0,
// x0 in [-2^(shift-1), 2^(shift-1)): if each digit's product with the other
// operand fits one prime, the two products share the other operand's
// transform, five transforms in all, and x0·y + 2^shift·x1·y is exact.
struct Method {
    std::size_t transforms;
    std::size_t primes; // 0 for the digits
    unsigned shift;
    bool digitsOfFirst; // which operand is cut
};

// Whether cutting x into digits of `shift` bits leaves each digit's product
// with y within one prime: |x0| <= min(|x|, 2^(shift-1)) and
// |x1| <= (|x| + 2^(shift-1)) / 2^shift bound both digits' magnitudes.
bool digitsFitOnePrime(const Magnitudes& x, std::size_t lengthX, const Magnitudes& y,
                       unsigned shift)
{
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const UInt128 low =
        std::min(UInt128{std::min(half, x.largest)} * y.sum, UInt128{x.sum} * y.largest);
    const std::uint64_t highLargest = (x.largest + half) >> shift;
    const std::uint64_t highSum = (x.sum + lengthX * half) >> shift;
    const UInt128 high = std::min(UInt128{highLargest} * y.sum, UInt128{highSum} * y.largest);
    return low <= kOnePrimeBound && high <= kOnePrimeBound;
}

Method methodFor(const Magnitudes& ofA, std::size_t lengthA, const Magnitudes& ofB,
                 std::size_t lengthB)
{
    const std::size_t primes = smallPrimesFor(productBound(ofA, ofB)).count;
    if (primes >= 2) {
        for (unsigned shift = 1; shift < 32; ++shift) {
            if (digitsFitOnePrime(ofA, lengthA, ofB, shift)) {
                return {5, 0, shift, true};
            }
            if (digitsFitOnePrime(ofB, lengthB, ofA, shift)) {
                return {5, 0, shift, false};
            }
        }
    }
    return {3 * primes, primes, 0, false};
}

// The magnitudes of x - m for every value x, m the middle of their range, as
// far as the range tells: with m, when taking m out of one operand (a long
// run of values near 2^30, say) saves transforms.
struct Centre {
    std::int32_t middle;
    Magnitudes rest;
};

Centre centreOf(const Magnitudes& of, std::size_t length)
{
    const std::int64_t lowest = of.lowest;
    const std::int64_t middle = lowest + (std::int64_t{of.highest} - lowest) / 2;
    const std::uint64_t largest =
        static_cast<std::uint64_t>(std::max(of.highest - middle, middle - lowest));
    return {static_cast<std::int32_t>(middle), {largest, largest * length, 0, 0}};
}

// coefficients[k] = scale·(low[k] + 2^shift·high[k] + offsets[k]), low and
// high images modulo the first small prime read in its symmetric range (high
// and offsets may be absent). Returns false when a value leaves 32 bits.
// Requires |scale| <= 2^31, which makes the product exact in 64 bits for
// every value within 2^31; the test is free of branches, for the lanes.
POLYCALC_VECTORISED bool combineImages(const std::uint32_t* low, const std::uint32_t* high,
                                       unsigned shift, const std::int64_t* offsets,
                                       std::int64_t scale, std::span<std::int32_t> coefficients)
{
    const std::size_t size = coefficients.size();
    constexpr std::int64_t p0 = kSmallPrimes[0];
    constexpr std::uint32_t half = kSmallPrimes[0] / 2;
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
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
    std::uint64_t overflow = 0;
    if (scale == 1 || scale == -1) {
        const std::int64_t flip = scale < 0 ? -1 : 0;
        for (std::size_t k = 0; k < size; ++k) {
            const std::int64_t value = (valueAt(k) ^ flip) - flip;
            overflow |= static_cast<std::uint64_t>(value >= kLimit || value < -kLimit);
            coefficients[k] = static_cast<std::int32_t>(value);
        }
        return overflow == 0;
    }
    for (std::size_t k = 0; k < size; ++k) {
        const std::int64_t value = valueAt(k);
        const bool beyond = value > kLimit || value < -kLimit;
        const std::int64_t scaled = (beyond ? 0 : value) * scale;
        overflow |= static_cast<std::uint64_t>(beyond || scaled >= kLimit || scaled < -kLimit);
        coefficients[k] = static_cast<std::int32_t>(scaled);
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

// x·y exactly by one of the one-prime methods (one image, or the digits of
// one operand), plus offsets when given, times scale.
std::vector<std::int32_t> onePrimeProduct(std::span<const std::int32_t> a,
                                          std::span<const std::int32_t> b, const Method& method,
                                          const std::int64_t* offsets, std::int64_t scale)
{
    const std::size_t size = a.size() + b.size() - 1;
    std::vector<std::int32_t> coefficients(size);
    bool fits = false;
    if (method.primes == 1) {
        thread_local std::vector<std::uint32_t> kept;
        ScratchSpace space(kept, size);
        productModSmallPrimeInto(a, b, kSmallPrimes[0], std::span(space.data(), size));
        fits = combineImages(space.data(), nullptr, 0, offsets, scale, coefficients);
    } else {
        const std::span<const std::int32_t> x = method.digitsOfFirst ? a : b;
        const std::span<const std::int32_t> y = method.digitsOfFirst ? b : a;
        const std::size_t room = smallPrimeTransformLength(size);
        thread_local std::vector<std::uint32_t> kept;
        ScratchSpace space(kept, 2 * room);
        const std::span<std::uint32_t> images[] = {std::span(space.data(), room),
                                                   std::span(space.data() + room, room)};
        splitIntoDigitResidues(x, method.shift, images[0].data(), images[1].data());
        productsModSmallPrimeInPlace(images, x.size(), y, kSmallPrimes[0]);
        fits = combineImages(images[0].data(), images[1].data(), method.shift, offsets, scale,
                             coefficients);
    }
    if (!fits) {
        throw CoefficientOverflow{};
    }
    return coefficients;
}

// Σ value² for values below 2^21 in magnitude: within the degree limit the
// sum stays below 2^63. A pass of its own, since only the products that
// would take more than one prime need it.
POLYCALC_VECTORISED std::uint64_t sumOfSquares(std::span<const std::int32_t> values)
{
    std::uint64_t sum = 0;
    for (const std::int32_t value : values) {
        sum += static_cast<std::uint64_t>(std::int64_t{value} * value);
    }
    return sum;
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
POLYCALC_VECTORISED std::int64_t coefficientAt(std::span<const std::int32_t> a,
                                               std::span<const std::int32_t> b, std::size_t k)
{
    const std::size_t first = k >= b.size() ? k - b.size() + 1 : 0;
    const std::size_t last = std::min(k, a.size() - 1);
    std::uint64_t sum = 0;
    for (std::size_t i = first; i <= last; ++i) {
        sum += static_cast<std::uint64_t>(std::int64_t{a[i]} * b[k - i]);
    }
    return static_cast<std::int64_t>(sum);
}

// By Cauchy-Schwarz every coefficient of A·B is at most
// sqrt(Σa²·Σb²) in magnitude, often far below max|a|·Σ|b| for dense
// operands of similar values: when that bound is below the first prime, its
// image gives each coefficient but those whose image could be either sign,
// and these few are summed directly. The bound, or 0 when it is not below
// the prime.
std::uint32_t normBound(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                        const Magnitudes& ofA, const Magnitudes& ofB)
{
    constexpr std::uint64_t kSmall = std::uint64_t{1} << 21;
    constexpr std::uint64_t p0 = kSmallPrimes[0];
    if (ofA.largest >= kSmall || ofB.largest >= kSmall) {
        return 0;
    }
    const UInt128 squares = UInt128{sumOfSquares(a)} * sumOfSquares(b);
    if (squares >= UInt128{p0 - 1} * (p0 - 1)) {
        return 0;
    }
    const std::uint64_t s = static_cast<std::uint64_t>(squares);
    auto bound = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(s)));
    while (bound * bound < s) {
        ++bound;
    }
    while (bound > 0 && (bound - 1) * (bound - 1) >= s) {
        --bound;
    }
    return static_cast<std::uint32_t>(bound);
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
        coefficients[k] = static_cast<std::int32_t>(coefficientAt(a, b, k));
    }
    return true;
}

// A·B·scale from one image when the norm bound allows it and the
// coefficients it leaves open cost no more than about one more transform to
// sum directly; nothing otherwise.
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
    // Every value is within 2^31 - 1 and |scale| <= 2^31: the products fit 64 bits.
    if (scale != 1) {
        constexpr std::int64_t kLimit = std::int64_t{1} << 31;
        bool overflow = false;
        for (std::int32_t& coefficient : coefficients) {
            const std::int64_t scaled = coefficient * scale;
            overflow |= scaled >= kLimit || scaled < -kLimit;
            coefficient = static_cast<std::int32_t>(scaled);
        }
        if (overflow) {
            throw CoefficientOverflow{};
        }
    }
    return coefficients;
}

// The one-prime product for operands whose bound asks for more, when one
// exists: the digits of one operand, or one operand less the middle of its
// range (its part middle·(1 + ... + X^(len - 1))·y found by window sums).
// Without rewritings, only the norm bound is tried.
std::optional<std::vector<std::int32_t>>
productByOnePrime(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                  const Magnitudes& ofA, const Magnitudes& ofB, std::int64_t scale, bool rewritings)
{
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    if (scale > kLimit || scale < -kLimit) {
        return std::nullopt;
    }
    const Method plain = methodFor(ofA, a.size(), ofB, b.size());
    if (plain.primes == 1) {
        return std::nullopt; // the general path already takes one prime
    }
    if (const std::uint32_t bound = normBound(a, b, ofA, ofB); bound != 0) {
        if (std::optional<std::vector<std::int32_t>> product =
                productWithinNormBound(a, b, bound, scale)) {
            return product;
        }
    }
    if (!rewritings) {
        return std::nullopt;
    }
    Method best = plain;
    bool centreFirst = false;
    std::optional<Centre> centre;
    for (const bool first : {true, false}) {
        const Centre c = first ? centreOf(ofA, a.size()) : centreOf(ofB, b.size());
        const Magnitudes& other = first ? ofB : ofA;
        // middle·Σ|y| plus the rest must stay well inside 64 bits.
        if (c.middle == 0 || c.rest.largest >= (std::uint64_t{1} << 30) ||
            UInt128{static_cast<std::uint64_t>(c.middle < 0 ? -std::int64_t{c.middle} : c.middle)} *
                    other.sum >=
                (UInt128{1} << 61)) {
            continue;
        }
        // In the order of the product made below: what is left first.
        const Method m =
            methodFor(c.rest, first ? a.size() : b.size(), other, first ? b.size() : a.size());
        if (m.primes <= 1 && m.transforms < best.transforms) {
            best = m;
            centre = c;
            centreFirst = first;
        }
    }
    if (!centre) {
        if (plain.primes != 0) {
            return std::nullopt;
        }
        return onePrimeProduct(a, b, plain, nullptr, scale);
    }
    const std::span<const std::int32_t> x = centreFirst ? a : b;
    const std::span<const std::int32_t> y = centreFirst ? b : a;
    const auto rest = std::make_unique_for_overwrite<std::int32_t[]>(x.size());
    std::int32_t anyLeft = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        rest[i] = x[i] - centre->middle;
        anyLeft |= rest[i];
    }
    const std::unique_ptr<std::int64_t[]> offsets = centredPart(x.size(), y, centre->middle);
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
    if (best.primes == 0) {
        // The exact magnitudes of what is left may allow one image.
        const Method method =
            methodFor(magnitudesOf(left), x.size(), centreFirst ? ofB : ofA, y.size());
        best = method.primes <= 1 ? method : best;
    }
    return onePrimeProduct(left, y, best, offsets.get(), scale);
}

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

// The exact coefficients recovered from their images modulo the first
// count small primes, whose product (modulus) exceeds twice the bound on
// every |coefficient|, so that each residue has one representative in the
// symmetric range and it is the exact value (Garner's mixed radix, with
// fixed multipliers instead of divisions).
std::vector<std::int32_t> productBySmallPrimes(std::span<const std::int32_t> a,
                                               std::span<const std::int32_t> b, std::size_t count,
                                               UInt128 modulus, std::int64_t scale)
{
    const std::size_t size = a.size() + b.size() - 1;
    thread_local std::vector<std::uint32_t> kept;
    ScratchSpace space(kept, count * size);
    const std::uint32_t* images[std::size(kSmallPrimes)] = {};
    for (std::size_t i = 0; i < count; ++i) {
        const std::span<std::uint32_t> image(space.data() + i * size, size);
        productModSmallPrimeInto(a, b, kSmallPrimes[i], image);
        images[i] = image.data();
    }
    std::vector<std::int32_t> coefficients(size);
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    if (scale > kLimit || scale < -kLimit) {
        // Only a zero product fits; the general path below says which.
        for (std::size_t k = 0; k < size; ++k) {
            throwIfInterruptedAtStep(k);
            coefficients[k] = scaledCoefficient(recoverValue(images, count, k, modulus), scale);
        }
        return coefficients;
    }
    // Below, |value| <= 2^31 makes value·scale exact in 64 bits; a value
    // beyond it overflows whatever the (nonzero) scale. The loops record an
    // overflow instead of throwing, which keeps them free of branches.
    bool overflow = false;
    const auto store = [&](std::size_t k, std::int64_t value) {
        const bool beyond = value > kLimit || value < -kLimit;
        const std::int64_t scaled = (beyond ? 0 : value) * scale;
        overflow |= beyond || scaled >= kLimit || scaled < -kLimit;
        coefficients[k] = static_cast<std::int32_t>(scaled);
    };
    if (count <= 2 && (scale == 1 || scale == -1)) {
        if (!recoverOnLanesFromTwoPrimes(images[0], count == 2 ? images[1] : nullptr,
                                         coefficients.data(), size, scale < 0)) {
            throw CoefficientOverflow{};
        }
        return coefficients;
    }
    const std::uint64_t p0 = kSmallPrimes[0];
    const std::uint64_t p1 = kSmallPrimes[1];
    if (count == 1) {
        for (std::size_t k = 0; k < size; ++k) {
            throwIfInterruptedAtStep(k);
            const std::int64_t r = images[0][k];
            store(k, r > static_cast<std::int64_t>(p0 / 2) ? r - static_cast<std::int64_t>(p0) : r);
        }
    } else if (count == 2) {
        const ResidueExtension& second = smallPrimeExtensions()[0];
        const std::uint64_t m = p0 * p1;
        for (std::size_t k = 0; k < size; ++k) {
            throwIfInterruptedAtStep(k);
            const auto c =
                static_cast<std::uint64_t>(extendResidue(second, images[0][k], images[1][k]));
            store(k, c > m / 2 ? static_cast<std::int64_t>(c - m) : static_cast<std::int64_t>(c));
        }
    } else {
        for (std::size_t k = 0; k < size; ++k) {
            throwIfInterruptedAtStep(k);
            // Scalar anyway: the first coefficient beyond 32 bits settles it.
            const Int128 value = recoverValue(images, count, k, modulus);
            store(k, value > kLimit || value < -kLimit ? kLimit + 1
                                                       : static_cast<std::int64_t>(value));
            if (overflow) {
                throw CoefficientOverflow{};
            }
        }
    }
    if (overflow) {
        throw CoefficientOverflow{};
    }
    return coefficients;
}

// A·B·scale by transforms, the way chosen by the bound on its coefficients:
// one small prime where it suffices, or where the norm bound allows it; else
// one image modulo the double prime, which costs about three small-prime
// transforms and less than the rewritings for one small prime (measured in
// bench/README.md); without it, those rewritings (middle, digits) or as many
// small primes as the bound asks for.
std::vector<std::int32_t> transformProduct(std::span<const std::int32_t> a,
                                           std::span<const std::int32_t> b, std::int64_t scale)
{
    const Magnitudes ofA = magnitudesOf(a);
    const Magnitudes ofB = magnitudesOf(b);
    const UInt128 bound = productBound(ofA, ofB);
    const auto [count, modulus] = smallPrimesFor(bound);
    const bool byDoublePrime =
        count >= 2 && bound <= kDoublePrimeBound && doublePrimeTransformsOnLanes();
    if (std::optional<std::vector<std::int32_t>> product =
            productByOnePrime(a, b, ofA, ofB, scale, !byDoublePrime)) {
        return std::move(*product);
    }
    if (byDoublePrime) {
        return productByDoublePrime(a, b, scale);
    }
    return productBySmallPrimes(a, b, count, modulus, scale);
}

// The schoolbook product costs about (nonzero terms of its first operand)·lb
// multiply-adds (vectorised), the transforms about 1.5·n·log2 n butterflies
// at n >= la + lb - 1, each some kButterflyCost multiply-adds. The constant
// comes from bench/README.md.
constexpr std::size_t kButterflyCost = 3;

// About what the transforms cost, in the multiply-adds of the schoolbook
// product (which skips the zero coefficients of its first operand).
std::size_t transformCost(std::size_t la, std::size_t lb)
{
    const std::size_t n = std::bit_ceil(la + lb - 1);
    const std::size_t levels = static_cast<std::size_t>(std::countr_zero(n));
    return kButterflyCost * 3 * n * levels / 2;
}

POLYCALC_VECTORISED std::size_t nonzeroCount(std::span<const std::int32_t> values)
{
    std::size_t count = 0;
    for (const std::int32_t value : values) {
        count += value != 0 ? 1 : 0;
    }
    return count;
}

// The number of nonzero values, or some number above limit once the count
// passes it: enough to tell a sparse operand without a pass over a dense one.
// Counted by blocks, on vector lanes.
std::size_t nonzeroCountUpTo(std::span<const std::int32_t> values, std::size_t limit)
{
    constexpr std::size_t kBlock = 512;
    std::size_t count = 0;
    for (std::size_t start = 0; start < values.size() && count <= limit; start += kBlock) {
        count += nonzeroCount(values.subspan(start, std::min(kBlock, values.size() - start)));
    }
    return count;
}

} // namespace

namespace {

void checkOperands(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                   std::int64_t scale)
{
    assert(!a.empty() && !b.empty() && scale != 0);
    (void)scale;
    const std::int64_t degree = static_cast<std::int64_t>(a.size() + b.size()) - 2;
    if (degree > kMaxDegree) {
        throw DegreeOverflow{};
    }
}

} // namespace

// The leading coefficient is a product of nonzero values, so nothing is dropped.
Polynomial multiplyBySchoolbook(const Polynomial& first, const Polynomial& second,
                                std::int64_t scale)
{
    const std::span<const std::int32_t> a = first.coefficients();
    const std::span<const std::int32_t> b = second.coefficients();
    checkOperands(a, b, scale);
    if (productFitsInt64(a, b)) {
        return Polynomial{scaledProduct<std::int64_t>(a, b, scale)};
    }
    return Polynomial{scaledProduct<Int128>(a, b, scale)};
}

Polynomial multiplyByTransforms(const Polynomial& first, const Polynomial& second,
                                std::int64_t scale)
{
    const std::span<const std::int32_t> a = first.coefficients();
    const std::span<const std::int32_t> b = second.coefficients();
    checkOperands(a, b, scale);
    return Polynomial{transformProduct(a, b, scale)};
}

namespace {

// A sparse operand (a sum of a few monomials, say) goes first in the
// schoolbook product, which then costs its nonzero terms times the other's
// length. Apart from the entry below, so that a short product pays none of
// this function's setup.
[[gnu::noinline]] Polynomial longProduct(const Polynomial& first, const Polynomial& second,
                                         std::int64_t scale)
{
    const std::span<const std::int32_t> a = first.coefficients();
    const std::span<const std::int32_t> b = second.coefficients();
    // An overflow that shows among the few lowest or highest coefficients is
    // answered before the long work; a degree beyond the limit is refused
    // first, by the methods below.
    if (const std::size_t count = edgeCountFor(a.size(), b.size());
        count != 0 && static_cast<std::int64_t>(a.size() + b.size()) - 2 <= kMaxDegree &&
        edgeCoefficientsOverflow(a, b, scale, count)) {
        throw CoefficientOverflow{};
    }
    // A count cut short beyond the limit still exceeds the cost, as it must.
    const std::size_t cost = transformCost(a.size(), b.size());
    const std::size_t byA = nonzeroCountUpTo(a, cost / b.size()) * b.size();
    const std::size_t byB = nonzeroCountUpTo(b, cost / a.size()) * a.size();
    if (std::min(byA, byB) <= cost) {
        return byA <= byB ? multiplyBySchoolbook(first, second, scale)
                          : multiplyBySchoolbook(second, first, scale);
    }
    return multiplyByTransforms(first, second, scale);
}

} // namespace

Polynomial multiplyChecked(const Polynomial& first, const Polynomial& second, std::int64_t scale)
{
    const std::span<const std::int32_t> a = first.coefficients();
    const std::span<const std::int32_t> b = second.coefficients();
    if (a.size() <= kShortProductLength && b.size() <= kShortProductLength) {
        return shortProduct(a, b, scale);
    }
    return longProduct(first, second, scale);
}
