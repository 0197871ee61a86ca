#include "core/integer/heuristic_gcd.h"

#include "core/arithmetic_error.h"
#include "core/int128.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/divisibility.h"
#include "core/integer/gmp_integer.h"
#include "core/integer/product.h"
#include "core/integer/wide_coefficients.h"
#include "core/interruption.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace {

// limbs += value·2^bit, value < 2^63.
void addAt(std::vector<std::uint64_t>& limbs, std::uint64_t value, std::size_t bit)
{
    const UInt128 shifted = UInt128{value} << (bit % 64);
    std::size_t w = bit / 64;
    const std::uint64_t low = static_cast<std::uint64_t>(shifted);
    limbs[w] += low;
    std::uint64_t carry = (limbs[w] < low ? 1 : 0) + static_cast<std::uint64_t>(shifted >> 64);
    while (carry != 0) {
        ++w;
        limbs[w] += carry;
        carry = limbs[w] < carry ? 1 : 0;
    }
}

// The passes below over every coefficient take milliseconds each at the
// longest operands and come several in a row: each begins with a look at the
// interruption request, so that no stretch between looks grows long.

// A(2^k): the positive and the negative coefficients packed apart, then subtracted.
GmpInteger valueAt(WideView a, unsigned k)
{
    throwIfInterrupted();
    const std::size_t limbCount = (a.size() * k + 63) / 64 + 2;
    std::vector<std::uint64_t> positive(limbCount, 0);
    std::vector<std::uint64_t> negative(limbCount, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] > 0) {
            addAt(positive, static_cast<std::uint64_t>(a[i]), i * k);
        } else if (a[i] < 0) {
            addAt(negative, static_cast<std::uint64_t>(-a[i]), i * k);
        }
    }
    return {positive, negative};
}

// The digits g_i in (-2^k/2, 2^k/2] with sum g_i·2^(i·k) = |x|.
WideCoefficients balancedDigits(const GmpInteger& x, unsigned k)
{
    throwIfInterrupted();
    const std::size_t bits = x.bitLength();
    std::vector<std::uint64_t> limbs((bits + 63) / 64 + 2, 0);
    x.magnitudeTo(limbs);
    const std::uint64_t base = std::uint64_t{1} << k;
    WideCoefficients digits;
    std::uint64_t carry = 0;
    for (std::size_t bit = 0; bit < bits || carry != 0; bit += k) {
        const std::size_t w = bit / 64;
        const UInt128 window = (UInt128{limbs[w + 1]} << 64 | limbs[w]) >> (bit % 64);
        const std::uint64_t field = static_cast<std::uint64_t>(window) & (base - 1);
        const std::uint64_t digit = field + carry;
        if (digit > base / 2) {
            digits.push_back(static_cast<std::int64_t>(digit) - static_cast<std::int64_t>(base));
            carry = 1;
        } else {
            digits.push_back(static_cast<std::int64_t>(digit));
            carry = 0;
        }
    }
    while (!digits.empty() && digits.back() == 0) {
        digits.pop_back();
    }
    return digits;
}

bool fit32(WideView values)
{
    return std::all_of(values.begin(), values.end(),
                       [](std::int64_t v) { return fitsCoefficient(v); });
}

std::vector<std::int32_t> narrow(WideView values)
{
    return {values.begin(), values.end()};
}

} // namespace

namespace {

// What the quotient of the values shows: g | a (proven), g ∤ a (proven: g(2^k)
// does not divide a(2^k)), or nothing (the cofactor may be too wide for the
// digits or for 32 bits).
enum class ValuesShow { divides, doesNotDivide, nothing };

ValuesShow quotientOfValuesShows(WideView a, const GmpInteger& valueA, WideView g, unsigned k)
{
    const std::optional<GmpInteger> quotient = exactQuotient(valueA, valueAt(g, k));
    if (!quotient) {
        return ValuesShow::doesNotDivide;
    }
    if (quotient->sign() == 0) {
        return ValuesShow::nothing;
    }
    WideCoefficients cofactor = balancedDigits(*quotient, k);
    if (quotient->sign() < 0) {
        for (std::int64_t& digit : cofactor) {
            digit = -digit;
        }
    }
    if (cofactor.size() + g.size() - 1 != a.size() || !fit32(cofactor)) {
        return ValuesShow::nothing;
    }
    throwIfInterrupted();
    try {
        const Polynomial product =
            multiplyChecked(Polynomial{narrow(g)}, Polynomial{narrow(cofactor)}, 1);
        return std::equal(a.begin(), a.end(), product.coefficients().begin(),
                          product.coefficients().end())
                   ? ValuesShow::divides
                   : ValuesShow::nothing;
    } catch (const CoefficientOverflow&) {
        return ValuesShow::nothing; // a fits 32 bits, so the product is not a
    }
}

} // namespace

bool dividesByQuotientOfValues(WideView a, const GmpInteger& valueA, WideView g, unsigned k)
{
    if (!fit32(a) || !fit32(g)) {
        return divides(a, g);
    }
    return quotientOfValuesShows(a, valueA, g, k) == ValuesShow::divides;
}

namespace {

// One evaluation point 2^k: the proven gcd, or nothing when the integer gcd
// carries a spurious factor (a prime dividing both values by chance) or the
// digits cannot hold the gcd. The candidate is proven to divide each operand
// by the quotient of the values, or, where that shows nothing (a cofactor too
// wide for the digits, say), by divides: a candidate that divides both is
// the gcd, so a wide cofactor costs its proof and no more. A candidate that
// divides fails there is added to `refused` and not proven again.
std::optional<WideCoefficients> gcdAtPowerOfTwo(WideView a, WideView b, std::uint64_t h, unsigned k,
                                                std::vector<WideCoefficients>& refused)
{
    const GmpInteger valueA = valueAt(a, k);
    const GmpInteger valueB = valueAt(b, k);
    WideCoefficients candidate = balancedDigits(gcd(valueA, valueB), k);
    // Neither value is 0 (2^k exceeds every root's size), so neither is the gcd.
    assert(!candidate.empty());
    std::int64_t content = 0;
    for (const std::int64_t digit : candidate) {
        content = std::gcd(content, digit);
    }
    if ((std::uint64_t{1} << k) < h + static_cast<std::uint64_t>(content) + 2) {
        return std::nullopt;
    }
    const std::int64_t divisor = candidate.back() < 0 ? -content : content;
    for (std::int64_t& digit : candidate) {
        digit /= divisor;
    }
    if (candidate.size() == 1) {
        return WideCoefficients{1};
    }
    if (candidate.size() > std::min(a.size(), b.size()) ||
        std::find(refused.begin(), refused.end(), candidate) != refused.end()) {
        return std::nullopt;
    }
    for (const auto& [operand, value] : {std::pair<WideView, const GmpInteger*>{b, &valueB},
                                         std::pair<WideView, const GmpInteger*>{a, &valueA}}) {
        const ValuesShow shown = fit32(operand) && fit32(candidate)
                                     ? quotientOfValuesShows(operand, *value, candidate, k)
                                     : ValuesShow::nothing;
        if (shown == ValuesShow::doesNotDivide) {
            return std::nullopt;
        }
        if (shown == ValuesShow::nothing && !divides(operand, candidate)) {
            refused.push_back(std::move(candidate));
            return std::nullopt;
        }
    }
    return candidate;
}

} // namespace

std::optional<WideCoefficients> heuristicGcd(WideView a, WideView b,
                                             std::vector<WideCoefficients>& refused)
{
    assert(a.size() >= 2 && b.size() >= 2 && a.back() > 0 && b.back() > 0);
    const std::uint64_t h = std::min(largestMagnitude(a), largestMagnitude(b));
    // 2^k >= 4(h + 1): room for the digits of a small multiple of the gcd.
    // A chance common factor of the two values is rarer at a larger point,
    // so a failure is tried once more there.
    const unsigned firstK = static_cast<unsigned>(std::bit_width(h + 1)) + 2;
    for (const unsigned k : {firstK, firstK + 16}) {
        if (std::min(a.size(), b.size()) * k > kHeuristicGcdMaxBits ||
            std::max(a.size(), b.size()) * k > kHeuristicGcdMaxLongerBits) {
            break;
        }
        if (std::optional<WideCoefficients> gcd = gcdAtPowerOfTwo(a, b, h, k, refused)) {
            return gcd;
        }
    }
    return std::nullopt;
}

std::optional<WideCoefficients> heuristicGcd(WideView a, WideView b)
{
    std::vector<WideCoefficients> refused;
    return heuristicGcd(a, b, refused);
}
