#include "core/product.h"

#include "core/arithmetic_error.h"
#include "core/chinese_remainder.h"
#include "core/coefficient_range.h"
#include "core/int128.h"
#include "core/interruption.h"
#include "core/modular_arithmetic.h"
#include "core/small_prime_ntt.h"
#include "core/vectorised.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <iterator>
#include <limits>
#include <vector>

namespace {

std::uint64_t largestMagnitude(std::span<const std::int32_t> values)
{
    std::uint64_t largest = 0;
    for (const std::int32_t value : values) {
        largest = std::max(largest, static_cast<std::uint64_t>(value < 0 ? -std::int64_t{value} : value));
    }
    return largest;
}

// Whether every sum of products a[i]·b[j] is certain to stay inside int64,
// which lets the common case accumulate in a type the compiler vectorises.
bool productFitsInt64(std::span<const std::int32_t> a, std::span<const std::int32_t> b)
{
    const UInt128 bound = UInt128{largestMagnitude(a)} * largestMagnitude(b) * std::min(a.size(), b.size());
    return bound <= static_cast<UInt128>(std::numeric_limits<std::int64_t>::max());
}

// sums[j] += factor·b[j] for every j.
POLYCALC_VECTORISED void addMultiple(std::int64_t* sums, std::span<const std::int32_t> b, std::int32_t factor)
{
    for (std::size_t j = 0; j < b.size(); ++j) {
        sums[j] += std::int64_t{factor} * b[j];
    }
}

void addMultiple(Int128* sums, std::span<const std::int32_t> b, std::int32_t factor)
{
    for (std::size_t j = 0; j < b.size(); ++j) {
        sums[j] += std::int64_t{factor} * b[j];
    }
}

template <typename Accumulator>
std::vector<Accumulator> schoolbookProduct(std::span<const std::int32_t> a, std::span<const std::int32_t> b)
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

template <typename Accumulator>
std::vector<std::int32_t> scaledProduct(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                                        std::int64_t scale)
{
    const std::vector<Accumulator> sums = schoolbookProduct<Accumulator>(a, b);
    std::vector<std::int32_t> coefficients(sums.size());
    for (std::size_t k = 0; k < sums.size(); ++k) {
        coefficients[k] = scaledCoefficient(sums[k], scale);
    }
    return coefficients;
}

// The exact coefficients recovered from their images modulo the first few
// small primes: as many as it takes for their product to exceed twice the
// bound on every |coefficient|, so that each residue has one representative
// in the symmetric range and it is the exact value (Garner's mixed radix).
std::vector<std::int32_t> transformProduct(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                                           std::int64_t scale)
{
    const UInt128 bound = UInt128{largestMagnitude(a)} * largestMagnitude(b) * std::min(a.size(), b.size());
    std::size_t count = 0;
    UInt128 modulus = 1;
    while (modulus <= 2 * bound) {
        assert(count < std::size(kSmallPrimes));
        modulus *= kSmallPrimes[count++];
    }
    std::vector<std::uint32_t> images[std::size(kSmallPrimes)];
    for (std::size_t i = 0; i < count; ++i) {
        images[i] = productModSmallPrime(a, b, kSmallPrimes[i]);
    }
    const std::size_t size = images[0].size();
    std::vector<std::int32_t> coefficients(size);
    const std::uint64_t p0 = kSmallPrimes[0];
    const std::uint64_t p1 = kSmallPrimes[1];
    const std::uint64_t p2 = kSmallPrimes[2];
    const std::uint64_t p0Inverse = inverseMod(p0 % p1, p1);          // mod p1
    const std::uint64_t p0p1Inverse = inverseMod(p0 * p1 % p2, p2);   // mod p2
    for (std::size_t k = 0; k < size; ++k) {
        UInt128 value = images[0][k];
        if (count >= 2) {
            // images[0][k] < p0 < 2·p1, so one subtraction reduces it mod p1.
            const std::uint64_t r0 = images[0][k] >= p1 ? images[0][k] - p1 : images[0][k];
            const std::uint64_t t1 = (images[1][k] + p1 - r0) * p0Inverse % p1;
            const std::uint64_t x = images[0][k] + p0 * t1;
            value = x;
            if (count == 3) {
                const std::uint64_t t2 = (images[2][k] + p2 - x % p2) * p0p1Inverse % p2;
                value = x + UInt128{p0 * p1} * t2;
            }
        }
        coefficients[k] = scaledCoefficient(symmetricResidue(value, modulus), scale);
    }
    return coefficients;
}

// Whether the schoolbook product is expected to be faster than transforms:
// it costs about la·lb multiply-adds (vectorised), the transforms about
// 1.5·n·log2 n butterflies at n >= la + lb - 1, each some
// kButterflyCost multiply-adds. The constant comes from bench/README.md.
constexpr std::size_t kButterflyCost = 3;

bool schoolbookIsFaster(std::size_t la, std::size_t lb)
{
    const std::size_t n = std::bit_ceil(la + lb - 1);
    const std::size_t levels = static_cast<std::size_t>(std::countr_zero(n));
    return la * lb <= kButterflyCost * 3 * n * levels / 2;
}

} // namespace

namespace {

void checkOperands(std::span<const std::int32_t> a, std::span<const std::int32_t> b, std::int64_t scale)
{
    assert(!a.empty() && a.back() != 0 && !b.empty() && b.back() != 0 && scale != 0);
    (void)scale;
    const std::int64_t degree = static_cast<std::int64_t>(a.size() + b.size()) - 2;
    if (degree > kMaxDegree) {
        throw DegreeOverflow{};
    }
}

} // namespace

// The leading coefficient is a product of nonzero values, so no trimming is needed.
Polynomial multiplyBySchoolbook(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                                std::int64_t scale)
{
    checkOperands(a, b, scale);
    if (productFitsInt64(a, b)) {
        return Polynomial{scaledProduct<std::int64_t>(a, b, scale)};
    }
    return Polynomial{scaledProduct<Int128>(a, b, scale)};
}

Polynomial multiplyByTransforms(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                                std::int64_t scale)
{
    checkOperands(a, b, scale);
    return Polynomial{transformProduct(a, b, scale)};
}

Polynomial multiplyExact(std::span<const std::int32_t> a, std::span<const std::int32_t> b, std::int64_t scale)
{
    if (schoolbookIsFaster(a.size(), b.size())) {
        return multiplyBySchoolbook(a, b, scale);
    }
    return multiplyByTransforms(a, b, scale);
}
