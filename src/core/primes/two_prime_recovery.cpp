#include "core/primes/two_prime_recovery.h"

#include "core/primes/small_primes.h"
#include "core/vectorised.h"

#include <limits>

namespace {

// Both loops are free of branches, for the lanes: a negation is an xor with
// all ones and a subtraction of all ones (or of nothing).

POLYCALC_VECTORISED void recoverOnLanes(const std::uint32_t* images, std::int32_t* coefficients,
                                        std::size_t size, bool negate)
{
    constexpr std::uint32_t prime = kSmallPrimes[0];
    const std::uint32_t flip = negate ? ~std::uint32_t{0} : 0;
    for (std::size_t k = 0; k < size; ++k) {
        const std::uint32_t r = images[k];
        const std::uint32_t value = r > prime / 2 ? r - prime : r;
        coefficients[k] = static_cast<std::int32_t>((value ^ flip) - flip);
    }
}

// A coefficient that fits 32 bits is r0 + k·p0 for k in {-2, -1, 0, 1}, and
// p0 = p1 + 2^24 makes (r1 - r0) mod p1 = k·2^24 mod p1 tell which k; when
// no k matches, the value lies beyond 32 bits.
POLYCALC_VECTORISED bool recoverOnLanes(const std::uint32_t* first, const std::uint32_t* second,
                                        std::int32_t* coefficients, std::size_t size, bool negate)
{
    constexpr std::int64_t p0 = kSmallPrimes[0];
    constexpr std::uint32_t p1 = kSmallPrimes[1];
    static_assert(p0 - p1 == std::int64_t{1} << 24);
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    std::uint32_t overflow = 0;
    const std::uint32_t flip = negate ? ~std::uint32_t{0} : 0;
    const std::uint32_t prime = static_cast<std::uint32_t>(p0);
    // In 32 bits: r0 + p0 fits while r0 stays below 2^31 - p0 (one more for
    // a negated value, which may reach -2^31), r0 - 2·p0 while r0 reaches
    // 2·p0 - 2^31 (one more when negated); the others always fit.
    constexpr std::uint32_t kOne = std::uint32_t{1} << 24;
    constexpr std::uint32_t kMinusOne = p1 - kOne;
    constexpr std::uint32_t kMinusTwo = p1 - 2 * kOne;
    const std::uint32_t highestAbove =
        static_cast<std::uint32_t>(-kLowest - p0 - 1 + (negate ? 1 : 0));
    const std::uint32_t lowestBelow =
        static_cast<std::uint32_t>(2 * p0 + kLowest + (negate ? 1 : 0));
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

} // namespace

// The clones stay inside this file (core/vectorised.h).
void recoverFromFirstSmallPrime(const std::uint32_t* images, std::int32_t* coefficients,
                                std::size_t size, bool negate)
{
    recoverOnLanes(images, coefficients, size, negate);
}

bool recoverFromFirstTwoSmallPrimes(const std::uint32_t* first, const std::uint32_t* second,
                                    std::int32_t* coefficients, std::size_t size, bool negate)
{
    return recoverOnLanes(first, second, coefficients, size, negate);
}
