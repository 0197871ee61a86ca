#include "core/integer/divisibility.h"

#include "core/arithmetic_error.h"
#include "core/int128.h"
#include "core/integer/big_integer.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/product.h"
#include "core/integer/tiny_gcd.h"
#include "core/interruption.h"
#include "core/modular/polynomial_mod_prime.h"
#include "core/modular/residues.h"
#include "core/modular/series_quotient.h"
#include "core/primes/chinese_remainder.h"
#include "core/primes/modular_arithmetic.h"
#include "core/primes/small_primes.h"
#include "core/primes/word_primes.h"
#include "core/transforms/small_prime_ntt.h"
#include "core/vectorised.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

enum class Verdict { divides, doesNotDivide, leavesRange };

// The fast width: values in [-2^62, 2^62), divisor and quotient terms of 32
// bits, so a product is at most 2^62 in size and a difference fits int64.
struct WordSteps {
    using Value = std::int64_t;
    using Term = std::int32_t;

    static bool inRange(Value value) { return value >= -kLimit && value < kLimit; }

    // row[i] -= q·divisor[i]; whether every result stayed in range. A result
    // may lie anywhere in [-2^63, 2^63), so the shift into [0, 2^63) that
    // tests the range is made in unsigned arithmetic, where it wraps.
    POLYCALC_VECTORISED static bool subtractMultiple(Value* row, std::span<const Term> divisor,
                                                     Term q)
    {
        std::uint64_t outside = 0;
        for (std::size_t i = 0; i < divisor.size(); ++i) {
            row[i] -= std::int64_t{q} * divisor[i];
            outside |= (static_cast<std::uint64_t>(row[i]) + kUnsignedLimit) >> 63;
        }
        return outside == 0;
    }

    static constexpr Value kLimit = std::int64_t{1} << 62;
    static constexpr std::uint64_t kUnsignedLimit = std::uint64_t{1} << 62;
};

template <typename Term> bool fitsTerm(Int128 value)
{
    return value >= std::numeric_limits<Term>::min() && value <= std::numeric_limits<Term>::max();
}

// Schoolbook division that cancels each leading term in turn: the dividend is
// a multiple exactly when every quotient term is an integer and nothing is
// left below the divisor's degree.
template <typename Steps> Verdict divideWithin(WideView dividend, WideView divisor)
{
    using Value = typename Steps::Value;
    using Term = typename Steps::Term;
    if (!std::all_of(divisor.begin(), divisor.end(), fitsTerm<Term>) ||
        !std::all_of(dividend.begin(), dividend.end(),
                     [](std::int64_t v) { return Steps::inRange(v); })) {
        return Verdict::leavesRange;
    }
    const std::vector<Term> terms(divisor.begin(), divisor.end());
    std::vector<Value> remainder(dividend.begin(), dividend.end());
    const std::size_t m = terms.size() - 1;
    const Value lead = terms.back();
    for (std::size_t top = remainder.size(); top-- > m;) {
        throwIfInterrupted();
        if (remainder[top] == 0) {
            continue;
        }
        if (remainder[top] % lead != 0) {
            return Verdict::doesNotDivide;
        }
        const Value q = remainder[top] / lead;
        if (!fitsTerm<Term>(q) ||
            !Steps::subtractMultiple(remainder.data() + (top - m), terms, static_cast<Term>(q))) {
            return Verdict::leavesRange;
        }
    }
    const auto low = remainder.begin() + static_cast<std::ptrdiff_t>(std::min(m, remainder.size()));
    return std::all_of(remainder.begin(), low, [](Value value) { return value == 0; })
               ? Verdict::divides
               : Verdict::doesNotDivide;
}

// The same division on integers of any size, for a divisor whose cofactor is
// too large for the images below. A cofactor term beyond `limitBits` bits
// proves that the divisor does not divide.
bool divideInBigIntegers(WideView dividend, WideView divisor, std::size_t limitBits)
{
    // A value becomes a BigInteger only when the steps reach it, and goes
    // back to zero once cancelled: the steps hold about m + 1 of them at a
    // time, not one allocation per coefficient (which an interruption would
    // also have to free).
    std::vector<BigInteger> remainder(dividend.size());
    std::size_t reached = dividend.size();
    const auto reach = [&](std::size_t index) {
        for (; reached > index; --reached) {
            remainder[reached - 1] = toBigInteger(dividend[reached - 1]);
        }
    };
    const std::size_t m = divisor.size() - 1;
    for (std::size_t top = remainder.size(); top-- > m;) {
        throwIfInterrupted();
        reach(top - m);
        if (isZero(remainder[top])) {
            continue;
        }
        const std::optional<BigInteger> q = divideExactly(remainder[top], divisor.back());
        if (!q || q->magnitude.size() * 32 > limitBits + 32) {
            return false;
        }
        for (std::size_t i = 0; i <= m; ++i) {
            // Each costs the length of q, which grows up to Mignotte's bound.
            throwIfInterrupted();
            subtractProduct(remainder[top - m + i], *q, divisor[i]);
        }
        remainder[top] = BigInteger{};
    }
    reach(0);
    const auto low = remainder.begin() + static_cast<std::ptrdiff_t>(std::min(m, remainder.size()));
    return std::all_of(remainder.begin(), low,
                       [](const BigInteger& value) { return isZero(value); });
}

// Small divisions run the steps in words: their cost is bounded by this many
// multiply-adds, and the images below cost more up to about there.
constexpr std::size_t kStepsWork = 1 << 14;

UInt128 saturatingProduct(UInt128 a, UInt128 b)
{
    const UInt128 most = ~UInt128{0};
    return a != 0 && b > most / a ? most : a * b;
}

// The cofactor A / G modulo q, when G divides A modulo q: the quotient, and
// its product with G compared with A, term by term. Nothing otherwise, which
// proves that G does not divide A over the integers (lc G is a unit mod q).
std::optional<Residues> cofactorModSmallPrime(WideView a, WideView g, std::uint32_t q)
{
    const auto image = [q](WideView values) {
        std::vector<std::uint32_t> residues(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            throwIfInterruptedAtStep(i);
            residues[i] = static_cast<std::uint32_t>(reduceMod(values[i], q));
        }
        return residues;
    };
    const std::vector<std::uint32_t> imageA = image(a);
    const std::vector<std::uint32_t> imageG = image(g);
    const std::vector<std::uint32_t> quotient = quotientModSmallPrime(imageA, imageG, q);
    // Residues below q < 2^31 read the same as signed 32-bit values.
    const auto signedView = [](const std::vector<std::uint32_t>& values) {
        return std::span(reinterpret_cast<const std::int32_t*>(values.data()), values.size());
    };
    if (productModSmallPrime(signedView(quotient), signedView(imageG), q) != imageA) {
        return std::nullopt;
    }
    return Residues(quotient.begin(), quotient.end());
}

// The cofactor's residues modulo the product of the primes taken so far.
struct CofactorLift {
    UInt128 modulus = 1;
    std::vector<UInt128> residues;
};

void extendLift(CofactorLift& lift, const Residues& image, std::uint64_t q)
{
    if (lift.residues.empty()) {
        lift.residues.assign(image.begin(), image.end());
    } else {
        const ResidueExtension extension = residueExtension(lift.modulus, q);
        for (std::size_t i = 0; i < image.size(); ++i) {
            throwIfInterruptedAtStep(i);
            lift.residues[i] = extendResidue(extension, lift.residues[i], image[i]);
        }
    }
    lift.modulus *= q;
}

// With C the cofactor's representative in the symmetric range, G·C ≡ A
// modulo the primes' product M; when |A| + |G|·|C|·min(len G, len C) < M
// coefficient by coefficient, the two sides are equal over the integers.
bool liftProves(const CofactorLift& lift, WideView a, WideView g)
{
    UInt128 largestC = 0;
    for (std::size_t i = 0; i < lift.residues.size(); ++i) {
        throwIfInterruptedAtStep(i);
        const Int128 value = symmetricResidue(lift.residues[i], lift.modulus);
        // |value| <= M / 2 < 2^127: its negation fits.
        largestC = std::max(largestC, static_cast<UInt128>(value < 0 ? -value : value));
    }
    const UInt128 terms = std::min(g.size(), lift.residues.size());
    const UInt128 products =
        saturatingProduct(saturatingProduct(largestMagnitude(g), largestC), terms);
    const UInt128 largestA = largestMagnitude(a);
    return products < lift.modulus && largestA < lift.modulus - products;
}

// The gcd's transform primes (all those above 2^30) other than kSmallPrimes,
// from which the proof draws its random primes.
const std::vector<std::uint32_t>& randomPrimePool()
{
    static const std::vector<std::uint32_t> pool = [] {
        std::vector<std::uint32_t> primes;
        GcdPrimeSequence sequence;
        for (std::uint64_t p = nextGcdPrime(sequence); allowsTransforms(p);
             p = nextGcdPrime(sequence)) {
            if (std::find(std::begin(kSmallPrimes), std::end(kSmallPrimes), p) ==
                std::end(kSmallPrimes)) {
                primes.push_back(static_cast<std::uint32_t>(p));
            }
        }
        return primes;
    }();
    return pool;
}

// kRandomPrimes distinct primes of the pool, drawn with a seed from the clock.
constexpr std::size_t kRandomPrimes = 4;

std::vector<std::uint32_t> drawRandomPrimes()
{
    std::vector<std::uint32_t> pool = randomPrimePool();
    std::uint64_t state =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (std::size_t i = 0; i < kRandomPrimes; ++i) {
        // splitmix64, then a partial Fisher-Yates shuffle.
        state += 0x9e3779b97f4a7c15;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        z ^= z >> 31;
        std::swap(pool[i], pool[i + z % (pool.size() - i)]);
    }
    pool.resize(kRandomPrimes);
    return pool;
}

// Whether the lower bound on bits for a cofactor term holds: a factor of A
// of degree d has every coefficient below 2^d·‖A‖₂ (Mignotte).
std::size_t cofactorBitsLimit(WideView a, std::size_t cofactorDegree)
{
    long double squares = 0;
    for (const std::int64_t value : a) {
        squares += static_cast<long double>(value) * static_cast<long double>(value);
    }
    return cofactorDegree + static_cast<std::size_t>(std::log2(std::sqrt(squares) + 1)) + 2;
}

// What the cofactor's images modulo some primes showed: that no cofactor
// exists (a prime without an image), that the lift proves it, or neither.
enum class Lifted { noCofactor, proven, unproven };
// Whether to try the proof after every prime (cheap primes, early exit) or
// only once all are in.
enum class Proof { afterEachPrime, afterLastPrime };

// Extends lift by the cofactor's image modulo each of primes that does not
// divide the divisor's leading coefficient.
template <typename Primes>
Lifted liftCofactor(CofactorLift& lift, const Primes& primes, WideView dividend, WideView divisor,
                    Proof proof)
{
    for (const std::uint32_t q : primes) {
        if (divisor.back() % q == 0) {
            continue;
        }
        const std::optional<Residues> image = cofactorModSmallPrime(dividend, divisor, q);
        if (!image) {
            return Lifted::noCofactor;
        }
        extendLift(lift, *image, q);
        if (proof == Proof::afterEachPrime && liftProves(lift, dividend, divisor)) {
            return Lifted::proven;
        }
    }
    return proof == Proof::afterLastPrime && liftProves(lift, dividend, divisor) ? Lifted::proven
                                                                                 : Lifted::unproven;
}

// The cofactor found over the integers (way 2 of divides): the steps in
// words, the images modulo primes, the steps in big integers.
bool dividesByCofactor(WideView dividend, WideView divisor)
{
    if (dividend.size() < divisor.size()) {
        return false;
    }
    const std::size_t cofactorSize = dividend.size() - divisor.size() + 1;
    if (cofactorSize * divisor.size() <= kStepsWork) {
        const Verdict verdict = divideWithin<WordSteps>(dividend, divisor);
        if (verdict != Verdict::leavesRange) {
            return verdict == Verdict::divides;
        }
    }
    // The small primes first: their transforms are the fast ones.
    CofactorLift fixedLift;
    const Lifted fixed =
        liftCofactor(fixedLift, kSmallPrimes, dividend, divisor, Proof::afterEachPrime);
    if (fixed != Lifted::unproven) {
        return fixed == Lifted::proven;
    }
    // A cofactor beyond 2^92 / (|G|·len), or a divisor made to divide A
    // modulo the fixed primes: four primes drawn at random from the pool
    // reach 2^120 for the first and reject the second unless it was made
    // against every prime of the pool. Either way the answer is proven:
    // yes only by the bound above, no only by a missing image.
    CofactorLift randomLift;
    const Lifted drawn =
        liftCofactor(randomLift, drawRandomPrimes(), dividend, divisor, Proof::afterLastPrime);
    if (drawn != Lifted::unproven) {
        return drawn == Lifted::proven;
    }
    return divideInBigIntegers(dividend, divisor, cofactorBitsLimit(dividend, cofactorSize - 1));
}

// Way 1 of divides: the quotient modulo one prime, lifted and multiplied
// back by a checked product, a cheap proof for the usual case. False does
// not prove the contrary: it also comes when the quotient or an operand is
// wider than 32 bits. Requires both nonzero.
bool dividesByQuotientImage(WideView n, WideView g)
{
    assert(!g.empty() && g.back() != 0 && !n.empty() && n.back() != 0);
    const auto fits = [](std::int64_t v) { return fitsCoefficient(v); };
    if (n.size() < g.size() || !std::all_of(n.begin(), n.end(), fits) ||
        !std::all_of(g.begin(), g.end(), fits)) {
        return false;
    }
    GcdPrimeSequence primes;
    std::uint64_t p = nextGcdPrime(primes);
    while (g.back() % static_cast<std::int64_t>(p) == 0) {
        p = nextGcdPrime(primes);
    }
    Residues remainder = reduceModPrime(n, p);
    const Residues quotient = divideModPrime(remainder, reduceModPrime(g, p), p);
    if (!remainder.empty() || quotient.size() + g.size() - 1 != n.size()) {
        return false;
    }
    std::vector<std::int32_t> lifted(quotient.size());
    for (std::size_t i = 0; i < quotient.size(); ++i) {
        // p < 2^31, so the symmetric residue fits 32 bits.
        lifted[i] = static_cast<std::int32_t>(symmetricResidue(quotient[i], p));
    }
    const Polynomial narrowG{std::vector<std::int32_t>(g.begin(), g.end())};
    try {
        const Polynomial product = multiplyChecked(narrowG, Polynomial{std::move(lifted)}, 1);
        return std::equal(n.begin(), n.end(), product.coefficients().begin(),
                          product.coefficients().end());
    } catch (const CoefficientOverflow&) {
        return false; // n fits 32 bits, so the product is not n
    }
}

// Whether n = c·g for an integer c: the quotient of two polynomials of one
// degree is a constant, so one pass decides it (the same one named again, say).
bool dividesAsConstantMultiple(std::span<const std::int32_t> n, std::span<const std::int32_t> g)
{
    if (n.back() % g.back() != 0) {
        return false;
    }
    const std::int64_t c = std::int64_t{n.back()} / g.back();
    for (std::size_t i = 0; i < n.size(); ++i) {
        if (n[i] != c * g[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool divides(WideView dividend, WideView divisor)
{
    assert(!divisor.empty() && divisor.back() != 0);
    if (dividend.empty()) {
        return true;
    }
    return dividesByQuotientImage(dividend, divisor) || dividesByCofactor(dividend, divisor);
}

bool dividesByCheapProof(std::span<const std::int32_t> dividend,
                         std::span<const std::int32_t> divisor)
{
    assert(divisor.size() >= 2 && divisor.back() != 0 && !dividend.empty() && dividend.back() != 0);
    if (dividend.size() < divisor.size()) {
        return false;
    }
    if (dividend.size() == divisor.size()) {
        return dividesAsConstantMultiple(dividend, divisor);
    }
    if (dividend.size() <= kTinyLength) {
        return dividesTiny(dividend, divisor);
    }
    return dividesByQuotientImage(WideCoefficients(dividend.begin(), dividend.end()),
                                  WideCoefficients(divisor.begin(), divisor.end()));
}
