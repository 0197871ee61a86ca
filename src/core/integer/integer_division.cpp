#include "core/integer/integer_division.h"

#include "core/arithmetic_error.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/step_range.h"
#include "core/integer/wide_difference.h"
#include "core/interruption.h"
#include "core/modular/series_quotient.h"
#include "core/primes/chinese_remainder.h"
#include "core/primes/modular_arithmetic.h"
#include "core/primes/small_primes.h"
#include "core/transforms/small_prime_ntt.h"
#include "core/vectorised.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

// The step-by-step division is the definition; the fast path reproduces it
// exactly. Over the rationals the steps compute the true quotient Q of A by B
// term by term from the top, so the division stops at the highest term of Q
// that is not an integer, and until a value leaves 32 bits every quotient
// term fits 32 bits. The fast path therefore finds Q modulo small primes,
// lifts it, finds the first wrong or non-integral term from the exact
// remainder A - Q·B (its highest term at or above deg B sits exactly there),
// and checks afterwards that no step would have formed a value beyond 32
// bits: bounds prove it for most positions at once, and the few positions
// they cannot clear are replayed exactly.
//
// The kernels below take the coefficients of Polynomials as spans and rely on
// their normalised form: the divisor's last value is nonzero, and so is the
// dividend's unless it is zero.

namespace {

// remainder[i] -= q·divisor[i] for every i; whether every result fits 32 bits.
// The check is folded into one flag so the loop stays branch-free.
POLYCALC_VECTORISED bool subtractMultiple(std::int32_t* remainder,
                                          std::span<const std::int32_t> divisor, std::int32_t q)
{
    std::uint64_t outOfRange = 0;
    for (std::size_t i = 0; i < divisor.size(); ++i) {
        const std::int64_t value = remainder[i] - std::int64_t{q} * divisor[i];
        outOfRange |= static_cast<std::uint64_t>(value - kMinCoefficient) >> 32;
        remainder[i] = static_cast<std::int32_t>(value);
    }
    return outOfRange == 0;
}

std::int64_t highestNonzeroBelow(const std::vector<std::int32_t>& values, std::int64_t index)
{
    do {
        --index;
    } while (index >= 0 && values[static_cast<std::size_t>(index)] == 0);
    return index;
}

// The division in progress: the working remainder (degree n) and the
// quotient terms found so far.
struct WorkingDivision {
    std::vector<std::int32_t> remainder;
    std::vector<std::int32_t> quotient;
    std::int64_t n;
};

// Makes at most `limit` steps; returns whether the division is over (it
// stopped, or deg R < deg B).
bool makeSteps(WorkingDivision& work, std::span<const std::int32_t> divisor, std::int64_t limit)
{
    const std::int64_t m = static_cast<std::int64_t>(divisor.size()) - 1;
    const std::int64_t b = divisor.back();
    for (std::int64_t steps = 0; work.n >= m; ++steps) {
        if (steps == limit) {
            return false;
        }
        throwIfInterrupted();
        const std::int64_t r = work.remainder[static_cast<std::size_t>(work.n)];
        if (r % b != 0) {
            return true;
        }
        const std::int32_t q = toCoefficient(r / b);
        const std::int64_t shift = work.n - m;
        if (work.quotient.empty()) { // the first term: no step was made before
            work.quotient.resize(static_cast<std::size_t>(shift + 1));
        }
        if (!subtractMultiple(work.remainder.data() + shift, divisor, q)) {
            throw CoefficientOverflow{};
        }
        work.quotient[static_cast<std::size_t>(shift)] = q;
        work.n = highestNonzeroBelow(work.remainder, work.n);
    }
    return true;
}

// The cost model that picks the method, in vectorised multiply-adds: a step
// costs deg B + 1 of them, and the transform path (a Newton inverse, a
// product for the quotient and one to verify it, each a few transforms of
// the padded length L) about kTransformCost·L·log2 L. Measured in
// bench/README.md.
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

// Drops the quotient terms below `end`.
void clearBelow(std::vector<std::int32_t>& quotient, std::size_t end)
{
    std::fill_n(quotient.begin(), end, 0);
}

// Drops the quotient terms below `end` and gives their multiples of the
// divisor back to the remainder a - quotient·divisor: directly when they are
// few (a stop in the last steps), else by computing it again.
void dropTermsBelow(std::vector<std::int32_t>& quotient, std::vector<Int128>& remainder,
                    std::span<const std::int32_t> a, std::span<const std::int32_t> divisor,
                    std::size_t end)
{
    if (end * divisor.size() > remainder.size()) {
        clearBelow(quotient, end);
        remainder = wideRemainder(a, quotient, divisor);
        return;
    }
    for (std::size_t t = 0; t < end; ++t) {
        for (std::size_t i = 0; i < divisor.size(); ++i) {
            remainder[t + i] += Int128{quotient[t]} * divisor[i];
        }
    }
    clearBelow(quotient, end);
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

// The quotient of a by b modulo the first `count` primes, lifted to the
// symmetric range of their product.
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
        std::vector<std::uint32_t> image =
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

// The rest of the division, from the working remainder's current state, by
// transforms; false when it declines (the caller then makes the steps).
// Throws CoefficientOverflow exactly when the steps would.
bool finishByTransforms(WorkingDivision& work, std::span<const std::int32_t> divisor)
{
    const std::int64_t m = static_cast<std::int64_t>(divisor.size()) - 1;
    const std::int64_t b = divisor.back();
    const std::span<const std::int32_t> a(work.remainder.data(),
                                          static_cast<std::size_t>(work.n + 1));
    const std::size_t k = a.size() - divisor.size() + 1;
    const std::vector<std::uint32_t> primes = primesNotDividing(b);

    std::vector<std::int32_t> quotient(k);
    std::vector<Int128> remainder;
    // One prime lifts every quotient term below p/2 in size; a term the
    // verification proves to be an integer of 32 bits beyond that asks for two.
    for (std::size_t count = 1;; ++count) {
        const std::vector<std::int64_t> lifted = liftedQuotient(a, divisor, primes, count);
        // Terms beyond 32 bits are wrong or mean an overflow; the
        // verification below finds which, at the highest of them.
        std::size_t wide = 0;
        for (std::size_t t = 0; t < k; ++t) {
            const bool fits = fitsCoefficient(lifted[t]);
            quotient[t] = fits ? static_cast<std::int32_t>(lifted[t]) : 0;
            wide = fits ? wide : t + 1;
        }
        clearBelow(quotient, wide);
        remainder = wideRemainder(a, quotient, divisor);
        std::size_t top = remainder.size();
        while (top-- > static_cast<std::size_t>(m) && remainder[top] == 0) {
        }
        if (top < static_cast<std::size_t>(m) || top == static_cast<std::size_t>(-1)) {
            break; // A - Q·B has degree below B's: Q is the whole quotient.
        }
        const std::size_t t = top - static_cast<std::size_t>(m);
        if (remainder[top] % b != 0) {
            // The steps stop at term t, after those above it.
            dropTermsBelow(quotient, remainder, a, divisor, t + 1);
            break;
        }
        // The true term at t is an integer, and the lift missed it.
        const Int128 term = Int128{quotient[t]} + remainder[top] / b;
        if (!fitsCoefficient(term) || count == 2) {
            throw CoefficientOverflow{};
        }
    }
    const std::optional<bool> inRange = stepsStayInRange(a, quotient, divisor, remainder);
    if (!inRange) {
        return false;
    }
    if (!*inRange) {
        throw CoefficientOverflow{};
    }
    std::copy(quotient.begin(), quotient.end(), work.quotient.begin());
    for (std::size_t j = 0; j < a.size(); ++j) {
        work.remainder[j] = static_cast<std::int32_t>(remainder[j]);
    }
    work.n = highestNonzeroBelow(work.remainder, static_cast<std::int64_t>(a.size()));
    return true;
}

} // namespace

namespace {

enum class Method { automatic, steps, transforms };

Division divide(const Polynomial& dividend, const Polynomial& divisorPolynomial, Method method)
{
    assert(!divisorPolynomial.isZero());
    const std::span<const std::int32_t> start = dividend.coefficients();
    const std::span<const std::int32_t> divisor = divisorPolynomial.coefficients();
    const std::int64_t n = static_cast<std::int64_t>(start.size()) - 1;
    const std::int64_t m = static_cast<std::int64_t>(divisor.size()) - 1;
    // The quotient's room is made by the first step that finds a term (or
    // here, before the transforms): a division that stops at once, as most
    // short ones do, allocates none.
    const auto quotientRoom = static_cast<std::size_t>(std::max<std::int64_t>(n - m + 1, 0));
    WorkingDivision work{{start.begin(), start.end()}, {}, n};
    if (method == Method::transforms && n >= m) {
        work.quotient.resize(quotientRoom);
        finishByTransforms(work, divisor);
    } else if (method == Method::automatic && transformsArePaying(n, m)) {
        // A few steps first: a division that stops or overflows at once
        // costs no transforms.
        const std::int64_t firstSteps = divisionTransformCost(n + 1) / (64 * (m + 1)) + 1;
        if (!makeSteps(work, divisor, firstSteps) && transformsArePaying(work.n, m)) {
            work.quotient.resize(quotientRoom);
            finishByTransforms(work, divisor);
        }
    }
    makeSteps(work, divisor, -1);
    return Division{Polynomial{std::move(work.quotient)}, Polynomial{std::move(work.remainder)}};
}

} // namespace

Division integerDivide(const Polynomial& dividend, const Polynomial& divisor)
{
    return divide(dividend, divisor, Method::automatic);
}

Division divideBySteps(const Polynomial& dividend, const Polynomial& divisor)
{
    return divide(dividend, divisor, Method::steps);
}

Division divideByTransforms(const Polynomial& dividend, const Polynomial& divisor)
{
    return divide(dividend, divisor, Method::transforms);
}
