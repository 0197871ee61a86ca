#include "core/integer/heuristic_gcd.h"

#include "core/arithmetic_error.h"
#include "core/int128.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/content.h"
#include "core/integer/divisibility.h"
#include "core/integer/gmp_integer.h"
#include "core/integer/product.h"
#include "core/integer/wide_coefficients.h"
#include "core/interruption.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The passes below over every coefficient take milliseconds each at the
// longest operands and come several in a row: each begins with a look at the
// interruption request, so that no stretch between looks grows long.

// Values below 2^52 in magnitude: primitive parts of 32-bit polynomials and
// digits at points up to 2^52.
[[maybe_unused]] constexpr std::int64_t kLargestPackedValue = std::int64_t{1} << 52;

// A(2^k) in one pass: each value added at its bit position into a signed
// 128-bit window, whose low word goes out once no later value reaches it;
// the words are the sum in two's complement, negated when it is below 0.
GmpInteger valueAt(WideView a, unsigned k)
{
    throwIfInterrupted();
    assert(k <= 64);
    std::vector<std::uint64_t> words;
    words.reserve((a.size() * k + 63) / 64 + 2);
    Int128 window = 0;   // the sum from bit 64·words.size() on
    unsigned offset = 0; // where the next value goes in the window
    for (const std::int64_t value : a) {
        assert(value < kLargestPackedValue && value > -kLargestPackedValue);
        window += Int128{value} << offset;
        offset += k;
        if (offset >= 64) {
            words.push_back(static_cast<std::uint64_t>(window));
            window >>= 64;
            offset -= 64;
        }
    }
    words.push_back(static_cast<std::uint64_t>(window));
    words.push_back(static_cast<std::uint64_t>(window >> 64));
    if (window >= 0) {
        return {words, {}};
    }
    std::uint64_t carry = 1;
    for (std::uint64_t& word : words) {
        word = ~word + carry;
        carry = carry != 0 && word == 0 ? 1 : 0;
    }
    return {{}, words};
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

UInt128 square(std::int64_t value)
{
    return UInt128{magnitude(value)} * magnitude(value);
}

// Whether g·q = a follows from g(2^k)·q(2^k) = a(2^k) alone: it does when
// every coefficient of both lies within (-2^(k-1), 2^(k-1)), as both are then
// the balanced digits of one integer, which are unique. By Cauchy-Schwarz a
// coefficient of g·q is at most the norm of the shorter factor times that of
// the longer one's values within a window of the shorter one's length.
// Requires values below 2^52, as valueAt does.
bool digitsProveProduct(WideView a, WideView g, WideView q, unsigned k)
{
    throwIfInterrupted();
    const std::uint64_t half = std::uint64_t{1} << (k - 1);
    if (largestMagnitude(a) >= half) {
        return false;
    }
    const bool gShorter = g.size() <= q.size();
    const WideView shorter = gShorter ? g : q;
    const WideView longer = gShorter ? q : g;
    const UInt128 limit = UInt128{half} * half - 1; // (g·q)_n^2 at most this
    UInt128 norm = 0;
    for (const std::int64_t value : shorter) {
        norm += square(value);
    }
    if (norm > limit) {
        return false;
    }
    // Points from 2^32 on, with windows allowed 2^62 or more, are left to the
    // product; below, a value of 2^31 or more fails alone, and the windows'
    // sums of squares of smaller ones fit 64 bits.
    const UInt128 windowLimit = limit / norm;
    if (windowLimit >= UInt128{1} << 62) {
        return false;
    }
    const auto most = static_cast<std::uint64_t>(windowLimit);
    const std::size_t width = shorter.size();
    std::uint64_t window = 0;
    for (std::size_t i = 0; i < longer.size(); ++i) {
        if (magnitude(longer[i]) >= std::uint64_t{1} << 31) {
            return false;
        }
        window += static_cast<std::uint64_t>(longer[i] * longer[i]);
        if (i >= width) {
            window -= static_cast<std::uint64_t>(longer[i - width] * longer[i - width]);
        }
        if (window > most) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace {

// What the quotient of the values shows: g | a (proven), g ∤ a (proven: g(2^k)
// does not divide a(2^k)), or nothing (the cofactor may be too wide for the
// digits or for 32 bits).
enum class ValuesShow { divides, doesNotDivide, nothing };

ValuesShow quotientOfValuesShows(WideView a, const GmpInteger& valueA, WideView g,
                                 const GmpInteger& valueG, unsigned k)
{
    const std::optional<GmpInteger> quotient = exactQuotient(valueA, valueG);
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
    if (cofactor.size() + g.size() - 1 != a.size()) {
        return ValuesShow::nothing;
    }
    if (digitsProveProduct(a, g, cofactor, k)) {
        return ValuesShow::divides;
    }
    if (!fit32(cofactor)) {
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

bool dividesByQuotientOfValues(WideView a, const GmpInteger& valueA, WideView g,
                               const GmpInteger& valueG, unsigned k)
{
    if (!fit32(a) || !fit32(g)) {
        return divides(a, g);
    }
    return quotientOfValuesShows(a, valueA, g, valueG, k) == ValuesShow::divides;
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
    const std::uint64_t content = wideContent(candidate);
    if ((std::uint64_t{1} << k) < h + content + 2) {
        return std::nullopt;
    }
    const auto divisor = static_cast<std::int64_t>(content);
    if (candidate.back() < 0 || divisor != 1) {
        divideExactly(candidate, candidate.back() < 0 ? -divisor : divisor);
    }
    if (candidate.size() == 1) {
        return WideCoefficients{1};
    }
    if (candidate.size() > std::min(a.size(), b.size()) ||
        std::find(refused.begin(), refused.end(), candidate) != refused.end()) {
        return std::nullopt;
    }
    const bool candidateFits = fit32(candidate);
    const GmpInteger valueG = valueAt(candidate, k);
    for (const auto& [operand, value] : {std::pair<WideView, const GmpInteger*>{b, &valueB},
                                         std::pair<WideView, const GmpInteger*>{a, &valueA}}) {
        const ValuesShow shown = candidateFits && fit32(operand)
                                     ? quotientOfValuesShows(operand, *value, candidate, valueG, k)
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
