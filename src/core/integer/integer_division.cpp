#include "core/integer/integer_division.h"

#include "core/arithmetic_error.h"
#include "core/int128.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/wide_difference.h"
#include "core/interruption.h"
#include "core/modular/series_quotient.h"
#include "core/primes/chinese_remainder.h"
#include "core/primes/modular_arithmetic.h"
#include "core/primes/small_primes.h"
#include "core/vectorised.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

// The step-by-step division is the definition; the transforms reproduce it.
// Over the rationals the steps compute the true quotient of A by B term by
// term from the top, so they stop at the highest term that is not an
// integer, and each step's r is b times its term. The transforms therefore
// lift the quotient from its images modulo small primes, locate the first
// wrong or non-integral term from the exact remainder A - Q·B (its highest
// value at or above deg B sits exactly there), and check the values the
// steps decide by and show: each term q, each b·q, and the remainder.
//
// The kernels below take the coefficients of Polynomials as spans and rely on
// their normalised form: the divisor's last value is nonzero, and so is the
// dividend's unless it is zero.

namespace {

// ---- The steps, on a working remainder of wide values

// remainder[i] -= q·divisor[i] for every i, exactly: each product fits 64
// bits, and the caller keeps every result within 64 bits.
POLYCALC_VECTORISED void subtractMultipleIn64(std::int64_t* remainder,
                                              std::span<const std::int32_t> divisor, std::int32_t q)
{
    for (std::size_t i = 0; i < divisor.size(); ++i) {
        remainder[i] -= std::int64_t{q} * divisor[i];
    }
}

void subtractMultipleIn128(Int128* remainder, std::span<const std::int32_t> divisor, std::int32_t q)
{
    for (std::size_t i = 0; i < divisor.size(); ++i) {
        remainder[i] -= static_cast<Int128>(std::int64_t{q} * divisor[i]);
    }
}

// The division by the steps in progress: the working remainder (degree n)
// in values of type Value, with a bound on every |value| in it, and the
// quotient terms made so far (no room before the first: a division that
// stops at once, as most short ones do, allocates none).
template <typename Value> struct Working {
    std::vector<Value> remainder;
    std::vector<std::int32_t> quotient;
    std::int64_t n;
    UInt128 bound;
};

Working<std::int64_t> startOfSteps(std::span<const std::int32_t> dividend)
{
    return {{dividend.begin(), dividend.end()},
            {},
            static_cast<std::int64_t>(dividend.size()) - 1,
            largestMagnitude(dividend)};
}

template <typename Value>
std::int64_t highestNonzeroBelow(const std::vector<Value>& values, std::int64_t index)
{
    do {
        --index;
    } while (index >= 0 && values[static_cast<std::size_t>(index)] == 0);
    return index;
}

enum class StepsEnd {
    over,       // stopped at an r that is no multiple of b, or deg R < deg B
    stepLimit,  // made as many steps as asked
    needsWider, // the next step could take a 64-bit value past 2^63
};

constexpr std::int64_t kNoStepLimit = -1;

// Makes steps until the division is over, `limit` steps are made, or (in
// 64-bit values) the bound says the next step might not fit. Throws
// CoefficientOverflow at an r or a term beyond 32 bits.
template <typename Value>
StepsEnd makeSteps(Working<Value>& work, std::span<const std::int32_t> divisor, std::int64_t limit)
{
    const std::int64_t m = static_cast<std::int64_t>(divisor.size()) - 1;
    const std::int64_t b = divisor.back();
    const std::uint64_t largestB = largestMagnitude(divisor);
    for (std::int64_t steps = 0; work.n >= m; ++steps) {
        if (steps == limit) {
            return StepsEnd::stepLimit;
        }
        throwIfInterrupted();
        const std::int64_t r = toCoefficient(work.remainder[static_cast<std::size_t>(work.n)]);
        if (r % b != 0) {
            return StepsEnd::over;
        }
        const std::int32_t q = toCoefficient(r / b);
        const UInt128 bound = work.bound + UInt128{magnitude(q)} * largestB;
        if constexpr (std::is_same_v<Value, std::int64_t>) {
            if (bound > static_cast<UInt128>(std::numeric_limits<std::int64_t>::max())) {
                return StepsEnd::needsWider;
            }
        }
        work.bound = bound;
        const auto shift = static_cast<std::size_t>(work.n - m);
        if (work.quotient.empty()) {
            work.quotient.resize(shift + 1);
        }
        if constexpr (std::is_same_v<Value, std::int64_t>) {
            subtractMultipleIn64(work.remainder.data() + shift, divisor, q);
        } else {
            subtractMultipleIn128(work.remainder.data() + shift, divisor, q);
        }
        work.quotient[shift] = q;
        work.n = highestNonzeroBelow(work.remainder, work.n);
    }
    return StepsEnd::over;
}

// The steps' answer once they are over; CoefficientOverflow when a value of
// the remainder does not fit 32 bits.
template <typename Value> Division resultOf(Working<Value>&& work)
{
    std::vector<std::int32_t> remainder(static_cast<std::size_t>(work.n + 1));
    for (std::size_t j = 0; j < remainder.size(); ++j) {
        if (!fitsCoefficient(work.remainder[j])) {
            throw CoefficientOverflow{};
        }
        remainder[j] = static_cast<std::int32_t>(work.remainder[j]);
    }
    return Division{Polynomial{std::move(work.quotient)}, Polynomial{std::move(remainder)}};
}

// Whether the steps make none at all (deg A < deg B, or A's leading
// coefficient is no multiple of b): the dividend is then the remainder, and
// nothing need be copied.
bool makesNoStep(const Polynomial& dividend, const Polynomial& divisor)
{
    return dividend.degree() < divisor.degree() ||
           std::int64_t{dividend.leading()} % divisor.leading() != 0;
}

// The rest of the division by the steps, in 64-bit values while the bound
// allows and in 128-bit values from there.
Division finishBySteps(Working<std::int64_t>&& work, std::span<const std::int32_t> divisor)
{
    if (makeSteps(work, divisor, kNoStepLimit) == StepsEnd::over) {
        return resultOf(std::move(work));
    }
    Working<Int128> wide{{work.remainder.begin(), work.remainder.end()},
                         std::move(work.quotient),
                         work.n,
                         work.bound};
    work.remainder = {};
    [[maybe_unused]] const StepsEnd end = makeSteps(wide, divisor, kNoStepLimit);
    assert(end == StepsEnd::over); // 128 bits hold every value the steps form
    return resultOf(std::move(wide));
}

// The cost model that picks the way, in vectorised multiply-adds: a step
// costs deg B + 1 of them, and the transforms (a Newton inverse, a product
// for the quotient and one for the remainder, each a few transforms of the
// padded length L) about kTransformCost·L·log2 L.
constexpr std::int64_t kTransformCost = 16;

std::int64_t divisionTransformCost(std::int64_t dividendSize)
{
    const std::uint64_t length = std::bit_ceil(static_cast<std::uint64_t>(dividendSize));
    return kTransformCost * static_cast<std::int64_t>(length) * std::countr_zero(length);
}

bool transformsArePaying(std::int64_t n, std::int64_t m)
{
    const std::int64_t steps = n - m + 1;
    return std::min(steps, m + 1) >= 32 && steps * (m + 1) > divisionTransformCost(n + 1);
}

// ---- The transforms: lift, locate the stop, check

UInt128 sumOfMagnitudes(std::span<const std::int32_t> values)
{
    UInt128 sum = 0;
    for (const std::int32_t value : values) {
        sum += magnitude(value);
    }
    return sum;
}

// a - q·b in full width, with the bound taken from the operands.
std::vector<Int128> wideRemainder(std::span<const std::int32_t> a, std::span<const std::int32_t> q,
                                  std::span<const std::int32_t> b)
{
    const UInt128 bound = largestMagnitude(a) + UInt128{largestMagnitude(q)} * sumOfMagnitudes(b);
    return wideDifference(a, q, b, bound);
}

// The smallest primes of kSmallPrimes that do not divide b: at most one
// does, since any two multiply past 2^61.
std::vector<std::uint32_t> primesNotDividing(std::int64_t b)
{
    std::vector<std::uint32_t> primes;
    for (const std::uint32_t p : kSmallPrimes) {
        if (b % p != 0) {
            primes.push_back(p);
        }
    }
    return primes;
}

std::vector<std::uint32_t> residuesOf(std::span<const std::int32_t> values, std::uint32_t p)
{
    std::vector<std::uint32_t> image(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        image[i] = reduceMod32(values[i], p);
    }
    return image;
}

// The quotient of a by b over the rationals modulo the first `count`
// primes, lifted to the symmetric range of their product: each term that is
// an integer smaller than half that product comes out exact.
std::vector<std::int64_t> liftedQuotient(std::span<const std::int32_t> a,
                                         std::span<const std::int32_t> b,
                                         std::span<const std::uint32_t> primes, std::size_t count)
{
    const std::size_t k = a.size() - b.size() + 1;
    // Only the top k coefficients of each operand take part.
    const std::span<const std::int32_t> topB = b.last(std::min(k, b.size()));
    const std::span<const std::int32_t> topA = a.last(k + topB.size() - 1);
    std::vector<UInt128> residues(k);
    UInt128 modulus = 1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = primes[i];
        const std::vector<std::uint32_t> image =
            quotientModSmallPrime(residuesOf(topA, p), residuesOf(topB, p), p);
        if (i == 0) {
            std::copy(image.begin(), image.end(), residues.begin());
        } else {
            const ResidueExtension extension = residueExtension(modulus, p);
            for (std::size_t t = 0; t < k; ++t) {
                throwIfInterruptedAtStep(t);
                residues[t] = extendResidue(extension, residues[t], image[t]);
            }
        }
        modulus *= p;
    }
    std::vector<std::int64_t> lifted(k);
    for (std::size_t t = 0; t < k; ++t) {
        throwIfInterruptedAtStep(t);
        lifted[t] = static_cast<std::int64_t>(symmetricResidue(residues[t], modulus));
    }
    return lifted;
}

// A quotient that may be wrong from some term down, with its exact
// remainder a - quotient·b (as many values as a).
struct Candidate {
    std::vector<std::int32_t> quotient;
    std::vector<Int128> remainder;
};

// Lift: the quotient lifted from `count` primes. A lifted term beyond 32 bits
// is a wrong one or an integer term that overflows; it is taken as 0, and
// the remainder tells which.
Candidate liftedCandidate(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                          std::span<const std::uint32_t> primes, std::size_t count)
{
    const std::vector<std::int64_t> lifted = liftedQuotient(a, b, primes, count);
    std::vector<std::int32_t> quotient(lifted.size());
    for (std::size_t t = 0; t < lifted.size(); ++t) {
        quotient[t] = fitsCoefficient(lifted[t]) ? static_cast<std::int32_t>(lifted[t]) : 0;
    }
    std::vector<Int128> remainder = wideRemainder(a, quotient, b);
    return {std::move(quotient), std::move(remainder)};
}

// Where the steps end, as a candidate shows it: they make every term (the
// candidate is the quotient), or stop at a term after making those above
// it, or meet a term that is an integer the lift missed (its value given).
struct Whole {};
struct StopsAt {
    std::size_t term;
};
struct MissedTerm {
    Int128 value;
};
using Ending = std::variant<Whole, StopsAt, MissedTerm>;

// Locate the stop. The candidate is right above its first wrong term t, and
// there the remainder's highest value at or above deg b is b·(true term -
// candidate term): none means the candidate is whole, one that is no
// multiple of b a term that is no integer, where the steps stop.
Ending locateStop(const Candidate& candidate, std::span<const std::int32_t> b)
{
    const std::size_t m = b.size() - 1;
    const std::vector<Int128>& remainder = candidate.remainder;
    std::size_t top = remainder.size();
    while (top > m && remainder[top - 1] == 0) {
        --top;
    }
    if (top == m) {
        return Whole{};
    }
    const Int128 highest = remainder[top - 1];
    const std::size_t term = top - 1 - m;
    if (highest % b.back() != 0) {
        return StopsAt{term};
    }
    return MissedTerm{candidate.quotient[term] + highest / b.back()};
}

// Drops the terms from `term` down and gives their multiples of b back to
// the remainder: directly when that costs less than a transform's length
// times its logarithm (a stop in the last steps), else by computing it
// again.
void dropTermsFrom(Candidate& candidate, std::size_t term, std::span<const std::int32_t> a,
                   std::span<const std::int32_t> b)
{
    const std::size_t end = term + 1;
    std::vector<std::int32_t>& quotient = candidate.quotient;
    const auto size = static_cast<std::int64_t>(candidate.remainder.size());
    if (static_cast<std::int64_t>(end * b.size()) <= divisionTransformCost(size) / kTransformCost) {
        for (std::size_t t = 0; t < end; ++t) {
            for (std::size_t i = 0; i < b.size(); ++i) {
                candidate.remainder[t + i] += Int128{quotient[t]} * b[i];
            }
        }
        std::fill_n(quotient.begin(), end, 0);
        return;
    }
    std::fill_n(quotient.begin(), end, 0);
    candidate.remainder = wideRemainder(a, quotient, b);
}

// Whether every step's r = b·q fits 32 bits (a term 0 makes no step; the
// terms themselves are 32-bit values already).
POLYCALC_VECTORISED bool stepsDecideWithin32Bits(std::span<const std::int32_t> quotient,
                                                 std::int32_t b)
{
    std::uint64_t outOfRange = 0;
    for (const std::int32_t q : quotient) {
        const std::int64_t r = std::int64_t{q} * b;
        outOfRange |= static_cast<std::uint64_t>(r - kMinCoefficient) >> 32;
    }
    return outOfRange == 0;
}

// Check: the division the steps give from the located candidate, or
// CoefficientOverflow when a value they decide by or show leaves 32 bits.
// The r they stop at is the remainder's highest value.
Division checkedDivision(Candidate&& candidate, std::int32_t b)
{
    if (!stepsDecideWithin32Bits(candidate.quotient, b)) {
        throw CoefficientOverflow{};
    }
    std::vector<std::int32_t> remainder(candidate.remainder.size());
    for (std::size_t j = 0; j < remainder.size(); ++j) {
        remainder[j] = toCoefficient(candidate.remainder[j]);
    }
    return Division{Polynomial{std::move(candidate.quotient)}, Polynomial{std::move(remainder)}};
}

} // namespace

Division integerDivide(const Polynomial& dividend, const Polynomial& divisor)
{
    assert(!divisor.isZero());
    if (makesNoStep(dividend, divisor)) {
        return Division{Polynomial{}, dividend};
    }
    const std::span<const std::int32_t> b = divisor.coefficients();
    const std::int64_t n = dividend.degree();
    const std::int64_t m = divisor.degree();
    Working<std::int64_t> work = startOfSteps(dividend.coefficients());
    if (transformsArePaying(n, m)) {
        // A few steps first: a division that stops or overflows at once
        // costs no transforms.
        const std::int64_t firstSteps = divisionTransformCost(n + 1) / (64 * (m + 1)) + 1;
        if (makeSteps(work, b, firstSteps) != StepsEnd::over && transformsArePaying(work.n, m)) {
            return divideByTransforms(dividend, divisor);
        }
    }
    return finishBySteps(std::move(work), b);
}

Division divideBySteps(const Polynomial& dividend, const Polynomial& divisor)
{
    assert(!divisor.isZero());
    if (makesNoStep(dividend, divisor)) {
        return Division{Polynomial{}, dividend};
    }
    return finishBySteps(startOfSteps(dividend.coefficients()), divisor.coefficients());
}

Division divideByTransforms(const Polynomial& dividend, const Polynomial& divisor)
{
    assert(!divisor.isZero());
    if (makesNoStep(dividend, divisor)) {
        return Division{Polynomial{}, dividend};
    }
    const std::span<const std::int32_t> a = dividend.coefficients();
    const std::span<const std::int32_t> b = divisor.coefficients();
    const std::vector<std::uint32_t> primes = primesNotDividing(b.back());
    Candidate candidate = liftedCandidate(a, b, primes, 1);
    Ending ending = locateStop(candidate, b);
    if (const auto* missed = std::get_if<MissedTerm>(&ending);
        missed != nullptr && fitsCoefficient(missed->value)) {
        // A term of 32 bits beyond half the first prime: two primes lift
        // every such term.
        candidate = liftedCandidate(a, b, primes, 2);
        ending = locateStop(candidate, b);
    }
    if (std::holds_alternative<MissedTerm>(ending)) {
        // An integer term beyond 32 bits, which the steps reach since every
        // term above it is an integer.
        throw CoefficientOverflow{};
    }
    if (const auto* stop = std::get_if<StopsAt>(&ending)) {
        dropTermsFrom(candidate, stop->term, a, b);
    }
    return checkedDivision(std::move(candidate), b.back());
}
