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

// The digits of either operand that leave each digit's product within one
// prime, if any: the fewest bits for the low digit first.
std::optional<ByDigits> digitsFor(const Magnitudes& ofX, std::size_t lengthX, const Magnitudes& ofY,
                                  std::size_t lengthY)
{
    for (unsigned shift = 1; shift < 32; ++shift) {
        if (digitsFitOnePrime(ofX, lengthX, ofY, shift)) {
            return ByDigits{shift, true};
        }
        if (digitsFitOnePrime(ofY, lengthY, ofX, shift)) {
            return ByDigits{shift, false};
        }
    }
    return std::nullopt;
}

std::size_t transformsOf(const OnePrimeWay& way)
{
    return std::holds_alternative<ByOneImage>(way) ? 3 : 5;
}

// The centring of either operand that leaves one prime with fewer
// transforms than `fewest`, if any: middle·Σ|y| plus the rest must stay
// well inside 64 bits.
std::optional<ByCentring> bestCentring(const Magnitudes& ofA, std::size_t lengthA,
                                       const Magnitudes& ofB, std::size_t lengthB,
                                       std::size_t fewest)
{
    std::optional<ByCentring> best;
    for (const bool first : {true, false}) {
        const Centre c = first ? centreOf(ofA, lengthA) : centreOf(ofB, lengthB);
        const Magnitudes& other = first ? ofB : ofA;
        if (c.middle == 0 || c.rest.largest >= (std::uint64_t{1} << 30) ||
            UInt128{magnitude(c.middle)} * other.sum >= (UInt128{1} << 61)) {
            continue;
        }
        // In the order of the product made: what is left first.
        const std::optional<OnePrimeWay> rest =
            onePrimeWayFor(c.rest, first ? lengthA : lengthB, other, first ? lengthB : lengthA);
        if (rest && transformsOf(*rest) < fewest) {
            fewest = transformsOf(*rest);
            best = ByCentring{first, c.middle, *rest, other};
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
    // Σx² >= (Σ|x|)²/len x: when that alone passes the prime (with room for
    // the doubles' rounding), the sums of squares need not be formed.
    const auto squaresAtLeast = [](const Magnitudes& of, std::size_t length) {
        return static_cast<double>(of.sum) * static_cast<double>(of.sum) /
               static_cast<double>(length);
    };
    if (squaresAtLeast(ofA, a.size()) * squaresAtLeast(ofB, b.size()) >=
        2.0 * static_cast<double>(p0) * static_cast<double>(p0)) {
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

std::optional<OnePrimeWay> onePrimeWayFor(const Magnitudes& ofX, std::size_t lengthX,
                                          const Magnitudes& ofY, std::size_t lengthY)
{
    if (productBound(ofX, ofY) <= kOnePrimeBound) {
        return ByOneImage{};
    }
    if (const std::optional<ByDigits> digits = digitsFor(ofX, lengthX, ofY, lengthY)) {
        return *digits;
    }
    return std::nullopt;
}

TransformPlan transformPlanFor(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                               std::int64_t scale, DoublePrimeUse use)
{
    const Magnitudes ofA = magnitudesOf(a);
    const Magnitudes ofB = magnitudesOf(b);
    const UInt128 bound = productBound(ofA, ofB);
    const SmallPrimeModulus primes = smallPrimesFor(bound);
    const bool byDoublePrime = primes.count >= 2 && bound <= kDoublePrimeBound &&
                               use == DoublePrimeUse::WhereOnLanes &&
                               doublePrimeTransformsOnLanes();
    TransformPlan plan{BySmallPrimes{primes}, std::nullopt};
    if (byDoublePrime) {
        plan.way = ByDoublePrime{};
    }
    // One prime already, or a scale that only a zero product survives: the
    // rewritings have nothing to save.
    if (primes.count == 1 || exceedsLargestFactor(scale)) {
        return plan;
    }
    plan.normBound = normBound(a, b, ofA, ofB);
    if (byDoublePrime) {
        return plan;
    }
    const std::optional<ByDigits> digits = digitsFor(ofA, a.size(), ofB, b.size());
    if (const std::optional<ByCentring> centring =
            bestCentring(ofA, a.size(), ofB, b.size(), digits ? 5 : 3 * primes.count)) {
        plan.way = *centring;
    } else if (digits) {
        plan.way = *digits;
    }
    return plan;
}
