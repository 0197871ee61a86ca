/*
 * Polynomial arithmetic modulo a prime p below 2^62 on residue vectors, lowest power first and
 * normalised by dropLeadingZeros. multiplyModPrime picks the schoolbook pass, narrow-prime
 * transforms or wide-prime products by comparing a.size()·b.size() with n·log n. divideModPrime
 * uses Newton's division or blocks for long quotients and divisors and the schoolbook pass
 * otherwise, leaving the remainder in place of the dividend. gcdByEuclid repeats the schoolbook
 * division.
 */
#include "core/modular/polynomial_mod_prime.h"

#include "core/interruption.h"
#include "core/modular/residues.h"
#include "core/modular/series_quotient.h"
#include "core/modular/wide_prime_product.h"
#include "core/primes/modular_arithmetic.h"
#include "core/primes/word_primes.h"
#include "core/transforms/small_prime_ntt.h"
#include "core/vectorised.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// row[i] <- row[i] - w·values[i] modulo p < 2^31 on 32-bit arithmetic, four
// lanes at a time with AVX2: Shoup's estimate with ws = floor(w·2^32 / p)
// leaves the product in [0, 2p), and 2p < 2^32. Values in [0, p).
POLYCALC_VECTORISED void subtractMultipleModNarrowPrime(std::uint64_t* row,
                                                        const std::uint64_t* values, std::size_t n,
                                                        std::uint32_t w, std::uint32_t ws,
                                                        std::uint32_t p)
{
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<std::uint32_t>(values[i]);
        // The estimate is floor(x·w/p) or one less. The true x·w - estimate·p lies in [0, 2p), so
        // its value mod 2^32 is exact. For p = 7, w = 3, ws = 1840700269 and x = 5: estimate 2,
        // product 15 - 14 = 1, and row 0 becomes 6.
        const auto estimate = static_cast<std::uint32_t>((std::uint64_t{x} * ws) >> 32);
        std::uint32_t product = x * w - estimate * p;
        product = product >= p ? product - p : product;
        const auto r = static_cast<std::uint32_t>(row[i]);
        row[i] = r - product + (r < product ? p : 0);
    }
}

// row[i] <- row[i] - w·values[i] modulo p, for any p below 2^62.
void subtractMultipleModPrime(std::uint64_t* row, const std::uint64_t* values, std::size_t n,
                              std::uint64_t w, std::uint64_t p)
{
    if (isNarrowPrime(p)) {
        // w < p < 2^31, so w·2^32 fits 64 bits.
        const auto ws = static_cast<std::uint32_t>((w << 32) / p);
        subtractMultipleModNarrowPrime(row, values, n, static_cast<std::uint32_t>(w), ws,
                                       static_cast<std::uint32_t>(p));
        return;
    }
    const FixedMultiplier factor = fixedMultiplier(w, p);
    for (std::size_t i = 0; i < n; ++i) {
        row[i] = subMod(row[i], multiplyBy(factor, values[i], p), p);
    }
}

// A product modulo a wide prime costs about five transform products and a
// recovery: the schoolbook pass, by fixed multipliers, wins below this many
// times the transforms' n·log n.
constexpr std::size_t kWideProductCostFactor = 8;

// Below this many quotient or divisor coefficients the schoolbook pass beats
// the transforms of Newton's division.
constexpr std::size_t kNewtonDivisionMinLength = 192;

// a·b mod X^n, normalised.
Residues productBelow(ResidueView a, ResidueView b, std::size_t n, std::uint64_t p)
{
    // Coefficients at X^n and above only reach powers at or above X^n, so both operands are cut to
    // n first.
    const Residues low(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(n, a.size())));
    const Residues high(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(n, b.size())));
    Residues result = multiplyModPrime(low, high, p);
    if (result.size() > n) {
        result.resize(n);
    }
    dropLeadingZeros(result);
    return result;
}

// A quotient of two blocks or more (series_quotient.h): block by block.
Residues divideByBlocks(Residues& a, const Residues& b, std::uint64_t p)
{
    Residues quotient;
    Residues remainder;
    divideByBlocksModPrime(a, b, p, quotient, remainder);
    a = std::move(remainder);
    dropLeadingZeros(quotient);
    dropLeadingZeros(a);
    return quotient;
}

// Division through the reversed polynomials (series_quotient.h), then
// R = A - B·Q below X^deg B; a quotient of two blocks or more by blocks.
Residues divideByNewton(Residues& a, const Residues& b, std::uint64_t p)
{
    const std::size_t m = b.size() - 1;
    // k is the number of quotient coefficients, deg a - deg b + 1. Callers keep a.size() >=
    // b.size().
    const std::size_t k = a.size() - m;
    if (k >= 2 * quotientBlockLength(b.size())) {
        return divideByBlocks(a, b, p);
    }
    // Only the top k coefficients of each operand take part.
    const std::size_t topBSize = std::min(k, b.size());
    // The quotient depends only on a's top k + topBSize - 1 and b's top topBSize coefficients. For
    // a.size() = 10 and b.size() = 8: k = 3 and topBSize = 3, so a's top 5 coefficients are used.
    const auto topA = a.end() - static_cast<std::ptrdiff_t>(k + topBSize - 1);
    const auto topB = b.end() - static_cast<std::ptrdiff_t>(topBSize);
    Residues quotient = quotientModPrime(ResidueView(topA, a.end()), ResidueView(topB, b.end()), p);
    dropLeadingZeros(quotient);
    // The remainder has degree below m, so only B·Q below X^m is needed.
    const Residues lowProduct = productBelow(b, quotient, m, p);
    a.resize(m);
    for (std::size_t i = 0; i < lowProduct.size(); ++i) {
        a[i] = subMod(a[i], lowProduct[i], p);
    }
    dropLeadingZeros(a);
    return quotient;
}

} // namespace

bool transformsReach(std::uint64_t p, std::size_t n)
{
    return (isNarrowPrime(p) && allowsTransforms(p) &&
            n <= (std::size_t{1} << kTransformPrimeShift)) ||
           wideProductsReach(p, n);
}

void dropLeadingZeros(Residues& values)
{
    while (!values.empty() && values.back() == 0) {
        values.pop_back();
    }
}

void makeMonic(Residues& values, std::uint64_t p)
{
    // Requires a nonempty vector with a nonzero top. Afterwards the top is 1.
    const FixedMultiplier inverse = fixedMultiplier(inverseMod(values.back(), p), p);
    for (std::uint64_t& value : values) {
        value = multiplyBy(inverse, value, p);
    }
}

Residues multiplyModPrime(const Residues& a, const Residues& b, std::uint64_t p)
{
    if (a.empty() || b.empty()) {
        return {};
    }
    // For 100 by 100 coefficients: n = 256 and levels = 8, so n·levels = 2048 and 10000 exceeds
    // it. Narrow transforms win, while the wide path needs more than 16384 and falls to the
    // schoolbook pass.
    const std::size_t n = std::bit_ceil(a.size() + b.size() - 1);
    const std::size_t levels = static_cast<std::size_t>(std::countr_zero(n));
    Residues result;
    if (wideProductsReach(p, n) && a.size() * b.size() > kWideProductCostFactor * n * levels) {
        result = productModWidePrime(a, b, p);
    } else if (isNarrowPrime(p) && transformsReach(p, n) && a.size() * b.size() > n * levels) {
        const NarrowResidues narrowA(a.begin(), a.end());
        const NarrowResidues narrowB(b.begin(), b.end());
        const NarrowResidues product =
            productModSmallPrime(narrowA, narrowB, static_cast<std::uint32_t>(p));
        result.assign(product.begin(), product.end());
    } else {
        result.assign(a.size() + b.size() - 1, 0);
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == 0) {
                continue;
            }
            // Subtracting (p - a[i])·b adds a[i]·b at offset i. Zero coefficients are skipped.
            subtractMultipleModPrime(result.data() + i, b.data(), b.size(), p - a[i], p);
        }
    }
    dropLeadingZeros(result);
    return result;
}

Residues divideModPrimeBySchoolbook(Residues& a, const Residues& b, std::uint64_t p)
{
    dropLeadingZeros(a);
    if (a.size() < b.size()) {
        return {};
    }
    const std::size_t m = b.size() - 1;
    const std::uint64_t inverseLead = inverseMod(b.back(), p);
    Residues quotient(a.size() - m, 0);
    // Works from the top down. Each step cancels a[top] with q times the divisor shifted by top -
    // m.
    for (std::size_t top = a.size(); top-- > m;) {
        throwIfInterrupted();
        if (a[top] == 0) {
            continue;
        }
        const std::uint64_t q = mulMod(a[top], inverseLead, p);
        quotient[top - m] = q;
        subtractMultipleModPrime(a.data() + (top - m), b.data(), m, q, p);
        // a[top] - q·lead is 0 by the choice of q, so it is set directly instead of being
        // computed.
        a[top] = 0;
    }
    // The remainder is what is left below degree m.
    a.resize(m);
    dropLeadingZeros(a);
    dropLeadingZeros(quotient);
    return quotient;
}

Residues divideModPrime(Residues& a, const Residues& b, std::uint64_t p)
{
    dropLeadingZeros(a);
    // Newton's division needs quotient and divisor both longer than kNewtonDivisionMinLength, and
    // transforms of twice a's length.
    if (a.size() >= b.size() + kNewtonDivisionMinLength && b.size() > kNewtonDivisionMinLength &&
        transformsReach(p, 2 * a.size())) {
        return divideByNewton(a, b, p);
    }
    return divideModPrimeBySchoolbook(a, b, p);
}

Residues reduceModPrimeKeepingLength(std::span<const std::int64_t> coefficients, std::uint64_t p)
{
    Residues image(coefficients.size());
    const auto sp = static_cast<std::int64_t>(p);
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        const std::int64_t value = coefficients[i];
        // 2p < 2^63 because p < 2^62. For p = 7, -10 becomes -10 + 14 = 4 and 12 becomes 5.
        if (value >= -2 * sp && value < 2 * sp) {
            // Two conditional steps instead of a division: the value lies in [-2p, 2p).
            std::int64_t r = value < 0 ? value + 2 * sp : value;
            r = r >= sp ? r - sp : r;
            image[i] = static_cast<std::uint64_t>(r);
        } else {
            image[i] = reduceMod(value, p);
        }
    }
    // The length is kept, so zero high coefficients stay aligned with the input.
    return image;
}

Residues reduceModPrime(std::span<const std::int64_t> coefficients, std::uint64_t p)
{
    Residues image = reduceModPrimeKeepingLength(coefficients, p);
    dropLeadingZeros(image);
    return image;
}

Residues gcdByEuclid(Residues a, Residues b, std::uint64_t p)
{
    dropLeadingZeros(a);
    dropLeadingZeros(b);
    while (!b.empty()) {
        // The quotient is discarded. When a is shorter, it comes back unchanged and the swap puts
        // the longer operand first.
        divideModPrimeBySchoolbook(a, b, p);
        std::swap(a, b);
    }
    if (!a.empty()) {
        // Both operands zero leave a empty, which is returned as the gcd.
        makeMonic(a, p);
    }
    return a;
}
