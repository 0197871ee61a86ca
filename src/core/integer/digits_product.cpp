/*
 * Multiplies two coefficient vectors by cutting one operand x into a low and a high digit. Both
 * digit vectors are reduced modulo the first small prime into the two halves of one thread-local
 * buffer. They are multiplied by y in a single call and recombined, with offsets and scale, into
 * 32-bit coefficients.
 */
#include "core/integer/digits_product.h"

#include "core/arithmetic_error.h"
#include "core/integer/one_prime_product.h"
#include "core/primes/small_primes.h"
#include "core/transforms/scratch_space.h"
#include "core/transforms/small_prime_ntt.h"
#include "core/vectorised.h"

namespace {

// The residues modulo the first small prime of the digits x = x1·2^shift + x0,
// x0 in [-2^(shift-1), 2^(shift-1)).
POLYCALC_VECTORISED void splitIntoDigitResidues(std::span<const std::int32_t> x, unsigned shift,
                                                std::uint32_t* low, std::uint32_t* high)
{
    constexpr std::int64_t p0 = kSmallPrimes[0];
    const std::int64_t half = std::int64_t{1} << (shift - 1);
    const std::int64_t mask = 2 * half - 1;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Worked example: shift 4 gives half 8 and mask 15. For x = 13, the digit is (21 & 15) - 8
        // = -3. The rest is (13 + 3) >> 4 = 1, and 1·16 - 3 = 13.
        const std::int64_t digit = ((x[i] + half) & mask) - half;
        const std::int64_t rest = (x[i] - digit) >> shift;
        // A negative digit or rest gets p0 added, so both residues lie in [0, p0).
        low[i] = static_cast<std::uint32_t>(digit + (digit < 0 ? p0 : 0));
        high[i] = static_cast<std::uint32_t>(rest + (rest < 0 ? p0 : 0));
    }
}

} // namespace

std::vector<std::int32_t> productByDigits(std::span<const std::int32_t> a,
                                          std::span<const std::int32_t> b, const ByDigits& digits,
                                          const std::int64_t* offsets, std::int64_t scale)
{
    const std::span<const std::int32_t> x = digits.ofFirst ? a : b;
    const std::span<const std::int32_t> y = digits.ofFirst ? b : a;
    // A product of lengths m and n has m + n - 1 coefficients.
    const std::size_t size = a.size() + b.size() - 1;
    std::vector<std::int32_t> coefficients(size);
    const std::size_t length = smallPrimeTransformLength(size);
    thread_local ScratchSpace<std::uint32_t> scratch;
    // The buffer is reused by later calls on this thread. It is sized here for two images of the
    // transform length.
    std::uint32_t* const space = scratch.reserve(2 * length);
    const std::span<std::uint32_t> images[] = {std::span(space, length),
                                               std::span(space + length, length)};
    splitIntoDigitResidues(x, digits.shift, images[0].data(), images[1].data());
    productsModSmallPrimeInPlace(images, x.size(), y, kSmallPrimes[0]);
    // A false result means a combined coefficient left 32 bits.
    if (!combineOnePrimeImages(images[0].data(), images[1].data(), digits.shift, offsets, scale,
                               coefficients)) {
        throw CoefficientOverflow{};
    }
    return coefficients;
}
