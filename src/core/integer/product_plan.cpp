#include "core/integer/product_plan.h"

#include "core/integer/coefficient_range.h"
#include "core/transforms/double_prime_ntt.h"
#include "core/vectorised.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The maximum in 32 bits (|-2^31| still fits unsigned), where it runs on lanes.
POLYCALC_VECTORISED Magnitudes magnitudesOnLanes(std::span<const std::int32_t> values)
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

} // namespace

// The clone stays inside this file (core/vectorised.h).
Magnitudes magnitudesOf(std::span<const std::int32_t> values)
{
    return magnitudesOnLanes(values);
}

UInt128 productBound(const Magnitudes& ofA, const Magnitudes& ofB)
{
    return std::min(UInt128{ofA.largest} * ofB.sum, UInt128{ofA.sum} * ofB.largest);
}

bool productFitsInt64(std::span<const std::int32_t> a, std::span<const std::int32_t> b)
{
    return productBound(magnitudesOf(a), magnitudesOf(b)) <=
           static_cast<UInt128>(std::numeric_limits<std::int64_t>::max());
}

namespace {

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

// The magnitudes of x - m for every value x, m the middle of their range, as
// far as the range tells.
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

// The centring of either operand that leaves one prime with fewer
// transforms than `plain`, if any: middle·Σ|y| plus the rest must stay well
// inside 64 bits.
std::optional<Centring> bestCentring(const Magnitudes& ofA, std::size_t lengthA,
                                     const Magnitudes& ofB, std::size_t lengthB,
                                     const ImageWay& plain)
{
    std::size_t fewest = plain.transforms;
    std::optional<Centring> best;
    for (const bool first : {true, false}) {
        const Centre c = first ? centreOf(ofA, lengthA) : centreOf(ofB, lengthB);
        const Magnitudes& other = first ? ofB : ofA;
        if (c.middle == 0 || c.rest.largest >= (std::uint64_t{1} << 30) ||
            UInt128{magnitude(c.middle)} * other.sum >= (UInt128{1} << 61)) {
            continue;
        }
        // In the order of the product made: what is left first.
        const ImageWay way =
            imageWayFor(c.rest, first ? lengthA : lengthB, other, first ? lengthB : lengthA);
        if (way.takesOnePrime() && way.transforms < fewest) {
            fewest = way.transforms;
            best = Centring{first, c.middle, way, other};
        }
    }
    return best;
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

// By Cauchy-Schwarz every coefficient of A·B is at most sqrt(Σa²·Σb²) in
// magnitude, often far below max|a|·Σ|b| for dense operands of similar
// values: the bound, when it is below the first prime.
std::optional<std::uint32_t> normBound(std::span<const std::int32_t> a,
                                       std::span<const std::int32_t> b, const Magnitudes& ofA,
                                       const Magnitudes& ofB)
{
    constexpr std::uint64_t kSmall = std::uint64_t{1} << 21;
    constexpr std::uint64_t p0 = kSmallPrimes[0];
    if (ofA.largest >= kSmall || ofB.largest >= kSmall) {
        return std::nullopt;
    }
    const UInt128 squares = UInt128{sumOfSquares(a)} * sumOfSquares(b);
    if (squares >= UInt128{p0 - 1} * (p0 - 1)) {
        return std::nullopt;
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

} // namespace

ImageWay imageWayFor(const Magnitudes& ofA, std::size_t lengthA, const Magnitudes& ofB,
                     std::size_t lengthB)
{
    const std::size_t primes = smallPrimesFor(productBound(ofA, ofB)).count;
    if (primes >= 2) {
        for (unsigned shift = 1; shift < 32; ++shift) {
            if (digitsFitOnePrime(ofA, lengthA, ofB, shift)) {
                return {ImageKind::Digits, 5, 0, shift, true};
            }
            if (digitsFitOnePrime(ofB, lengthB, ofA, shift)) {
                return {ImageKind::Digits, 5, 0, shift, false};
            }
        }
    }
    return {ImageKind::Primes, 3 * primes, primes, 0, false};
}

TransformPlan transformPlanFor(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                               std::int64_t scale, DoublePrimeUse use)
{
    const Magnitudes ofA = magnitudesOf(a);
    const Magnitudes ofB = magnitudesOf(b);
    const UInt128 bound = productBound(ofA, ofB);
    TransformPlan plan{};
    plan.primes = smallPrimesFor(bound);
    const bool byDoublePrime = plan.primes.count >= 2 && bound <= kDoublePrimeBound &&
                               use == DoublePrimeUse::WhereOnLanes &&
                               doublePrimeTransformsOnLanes();
    plan.way = byDoublePrime ? TransformWay::DoublePrime : TransformWay::SmallPrimes;
    if (exceedsLargestFactor(scale)) {
        return plan;
    }
    const ImageWay plain = imageWayFor(ofA, a.size(), ofB, b.size());
    if (plain.kind == ImageKind::Primes && plain.primes == 1) {
        return plan; // the small primes already take one
    }
    plan.normBound = normBound(a, b, ofA, ofB);
    if (byDoublePrime) {
        return plan;
    }
    if (const std::optional<Centring> centring =
            bestCentring(ofA, a.size(), ofB, b.size(), plain)) {
        plan.way = TransformWay::Centred;
        plan.centring = *centring;
    } else if (plain.kind == ImageKind::Digits) {
        plan.way = TransformWay::Digits;
        plan.images = plain;
    }
    return plan;
}
