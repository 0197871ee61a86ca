/*
 * Signed integers of any size, kept as a sign and a magnitude of 32-bit limbs, lowest first. The
 * magnitude helpers each end by dropping zero top limbs, which keeps the form compareMagnitudes
 * relies on. withSign then attaches a sign, never to zero. add picks between adding and
 * subtracting magnitudes by the signs, and subtractProduct and divideExactly are built from these
 * helpers.
 */
#include "core/integer/big_integer.h"

#include "core/integer/coefficient_range.h"

#include <algorithm>
#include <cassert>

namespace {

using Limbs = std::vector<std::uint32_t>;

void dropLeadingZeros(Limbs& limbs)
{
    // Zero ends as the empty vector, so with no zero top limb a longer magnitude is the larger
    // one.
    while (!limbs.empty() && limbs.back() == 0) {
        limbs.pop_back();
    }
}

int compareMagnitudes(const Limbs& a, const Limbs& b)
{
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

Limbs addMagnitudes(const Limbs& a, const Limbs& b)
{
    // One extra limb takes the final carry, and the carry stays below 2^33 at every step.
    Limbs sum(std::max(a.size(), b.size()) + 1);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        carry += std::uint64_t{i < a.size() ? a[i] : 0u} + (i < b.size() ? b[i] : 0u);
        sum[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    dropLeadingZeros(sum);
    return sum;
}

// larger - smaller; requires |larger| >= |smaller|.
Limbs subtractMagnitudes(const Limbs& larger, const Limbs& smaller)
{
    Limbs difference(larger.size());
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < larger.size(); ++i) {
        std::int64_t limb =
            std::int64_t{larger[i]} - (i < smaller.size() ? smaller[i] : 0u) - borrow;
        // A negative limb borrows, and adding 2^32 wraps it back into range. For example, 0 − 1
        // becomes 2^32 − 1 with a borrow of 1 into the next limb.
        borrow = limb < 0 ? 1 : 0;
        difference[i] = static_cast<std::uint32_t>(limb + (borrow << 32));
    }
    dropLeadingZeros(difference);
    return difference;
}

Limbs multiplyMagnitude(const Limbs& a, std::uint64_t factor)
{
    // Two extra limbs hold the up to 64 bits a 64-bit factor adds. Each step is below 2^96 plus a
    // carry below 2^64, which fits in 128 bits.
    Limbs product(a.size() + 2);
    UInt128 carry = 0;
    for (std::size_t i = 0; i < product.size(); ++i) {
        carry += UInt128{i < a.size() ? a[i] : 0u} * factor;
        product[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    dropLeadingZeros(product);
    return product;
}

// a <- a / divisor; returns the remainder.
std::uint64_t divideMagnitude(Limbs& a, std::uint64_t divisor)
{
    UInt128 remainder = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        // The remainder is below the divisor, which is under 2^64, so shifting in one more limb
        // stays below 2^96.
        const UInt128 current = (remainder << 32) | a[i];
        a[i] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    dropLeadingZeros(a);
    return static_cast<std::uint64_t>(remainder);
}

BigInteger withSign(bool negative, Limbs magnitude)
{
    return BigInteger{negative && !magnitude.empty(), std::move(magnitude)};
}

BigInteger add(const BigInteger& a, const BigInteger& b)
{
    if (a.negative == b.negative) {
        return withSign(a.negative, addMagnitudes(a.magnitude, b.magnitude));
    }
    // With opposite signs, the smaller magnitude is subtracted from the larger and the larger's
    // sign is kept. Example: 5 + (−7) gives 7 − 5 = 2 with b's sign, so the result is −2.
    if (compareMagnitudes(a.magnitude, b.magnitude) >= 0) {
        return withSign(a.negative, subtractMagnitudes(a.magnitude, b.magnitude));
    }
    return withSign(b.negative, subtractMagnitudes(b.magnitude, a.magnitude));
}

} // namespace

BigInteger toBigInteger(Int128 value)
{
    // Negating in unsigned arithmetic also gives the magnitude of the most negative Int128, which
    // signed negation cannot represent.
    UInt128 magnitude =
        value < 0 ? UInt128{0} - static_cast<UInt128>(value) : static_cast<UInt128>(value);
    Limbs limbs;
    for (; magnitude != 0; magnitude >>= 32) {
        limbs.push_back(static_cast<std::uint32_t>(magnitude));
    }
    return withSign(value < 0, std::move(limbs));
}

void subtractProduct(BigInteger& value, const BigInteger& multiple, std::int64_t factor)
{
    // The product's sign is the exclusive-or of the two signs. The product is added with the
    // opposite sign, so one add performs the subtraction.
    const bool productNegative = multiple.negative != (factor < 0);
    const BigInteger negatedProduct =
        withSign(!productNegative, multiplyMagnitude(multiple.magnitude, magnitude(factor)));
    value = add(value, negatedProduct);
}

std::optional<BigInteger> divideExactly(const BigInteger& value, std::int64_t divisor)
{
    assert(divisor != 0);
    Limbs quotient = value.magnitude;
    // Any nonzero remainder means the division is not exact. Example: −12 by 4 gives magnitude 3
    // with a negative sign, so −3, while −13 by 4 leaves 1 and yields nothing.
    if (divideMagnitude(quotient, magnitude(divisor)) != 0) {
        return std::nullopt;
    }
    return withSign(value.negative != (divisor < 0), std::move(quotient));
}
