#include "core/integer/divisibility.h"

#include "core/arithmetic_error.h"
#include "core/int128.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/product.h"
#include "core/integer/tiny_gcd.h"
#include "core/interruption.h"
#include "core/modular/polynomial_mod_prime.h"
#include "core/modular/residues.h"
#include "core/modular/series_quotient.h"
#include "core/primes/chinese_remainder.h"
#include "core/primes/drawn_primes.h"
#include "core/primes/modular_arithmetic.h"
#include "core/primes/small_primes.h"
#include "core/primes/word_primes.h"
#include "core/vectorised.h"

#include <algorithm>
#include <bit>
#include <cassert>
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

bool fitsWord(Int128 value)
{
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// Schoolbook division that cancels each leading term in turn, in the words of
// WordSteps: the dividend is a multiple exactly when every quotient term is
// an integer and nothing is left below the divisor's degree.
Verdict divideInWords(WideView dividend, WideView divisor)
{
    using Value = WordSteps::Value;
    using Term = WordSteps::Term;
    if (!std::all_of(divisor.begin(), divisor.end(), fitsWord) ||
        !std::all_of(dividend.begin(), dividend.end(), WordSteps::inRange)) {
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
        if (!fitsWord(q) || !WordSteps::subtractMultiple(remainder.data() + (top - m), terms,
                                                         static_cast<Term>(q))) {
            return Verdict::leavesRange;
        }
    }
    const auto low = remainder.begin() + static_cast<std::ptrdiff_t>(std::min(m, remainder.size()));
    return std::all_of(remainder.begin(), low, [](Value value) { return value == 0; })
               ? Verdict::divides
               : Verdict::doesNotDivide;
}

// Small divisions run the steps in words: their cost is bounded by this many
// multiply-adds, and the images below cost more up to about there.
constexpr std::size_t kStepsWork = 1 << 14;

thread_local DivisibilityCounts counts;

// The cofactor A / G modulo q, when G divides A modulo q, block by block
// with the remainder as its check (exactQuotientModPrime). Nothing
// otherwise, which proves that G does not divide A over the integers (lc G
// is a unit mod q). q is a gcd transform prime (word_primes.h) or a prime of
// (2^31, 2^62).
std::optional<Residues> cofactorModPrime(WideView a, WideView g, std::uint64_t q)
{
    const Residues imageA = reduceModPrimeKeepingLength(a, q);
    const Residues imageG = reduceModPrimeKeepingLength(g, q);
    ++(isNarrowPrime(q) ? counts.fixedPrimeImages : counts.drawnPrimeImages);
    return exactQuotientModPrime(imageA, imageG, q);
}

// The cofactor modulo the product M of the primes taken so far, as Garner's
// mixed-radix digits: the residue is d_0 + d_1·q_0 + d_2·q_0·q_1 + ... for
// the digits[k][i] of term i, any number of primes. Sizes are kept as base-2
// logarithms in long double, whose error (below 10^-15 a prime) the margin
// kLogMargin covers. `settled` tells whether the last digit of every term is
// 0 or q - 1, as it is once the lift stopped growing.
struct CofactorLift {
    std::vector<std::uint64_t> primes;
    std::vector<Residues> digits;
    std::vector<long double> log2Prefix{0}; // [k]: log2(q_0···q_{k-1})
    bool settled = false;
};

constexpr long double kLogMargin = 1e-6L;

// Garner's step for a further prime q: the residue modulo q of each term's
// value so far, sum_k d_k·(q_0···q_{k-1} mod q), gives the new digit. Every
// summand is made below 2^94 (a digit of a prime above 2^32 counts as its
// two 32-bit halves), so the sum is kept in 128 bits and reduced once: one
// multiply-add a digit, whatever the primes.
void extendLift(CofactorLift& lift, const Residues& image, std::uint64_t q)
{
    const std::size_t size = image.size();
    struct Column {
        const std::uint64_t* digits;
        std::uint64_t weight;     // q_0···q_{k-1} mod q
        std::uint64_t highWeight; // the same times 2^32, for a digit's high half
        bool wide;
    };
    std::vector<Column> columns;
    std::uint64_t weight = 1;
    for (std::size_t k = 0; k < lift.primes.size(); ++k) {
        const std::uint64_t prime = lift.primes[k];
        columns.push_back({lift.digits[k].data(), weight,
                           mulMod(weight, (std::uint64_t{1} << 32) % q, q), (prime >> 32) != 0});
        weight = mulMod(weight, prime % q, q);
    }
    const FixedMultiplier inverse = fixedMultiplier(inverseMod(weight, q), q);
    const FixedMultiplier reduce = fixedMultiplier(1, q);
    const FixedMultiplier word = fixedMultiplier((UInt128{1} << 64) % q, q);
    Residues digits(size);
    bool settled = true;
    for (std::size_t i = 0; i < size; ++i) {
        throwIfInterruptedAtStep(i);
        UInt128 sum = 0;
        for (const Column& column : columns) {
            const std::uint64_t d = column.digits[i];
            if (column.wide) {
                sum +=
                    UInt128{d & 0xffffffffU} * column.weight + UInt128{d >> 32} * column.highWeight;
            } else {
                sum += UInt128{d} * column.weight;
            }
        }
        const std::uint64_t known =
            addMod(multiplyBy(reduce, static_cast<std::uint64_t>(sum), q),
                   multiplyBy(word, static_cast<std::uint64_t>(sum >> 64), q), q);
        const std::uint64_t digit = multiplyBy(inverse, subMod(image[i], known, q), q);
        digits[i] = digit;
        settled = settled && (digit == 0 || digit == q - 1);
    }
    lift.primes.push_back(q);
    lift.digits.push_back(std::move(digits));
    lift.log2Prefix.push_back(lift.log2Prefix.back() + std::log2(static_cast<long double>(q)));
    lift.settled = settled;
}

// At least log2 of the largest term of the cofactor's representative in
// (-M/2, M/2]. M - 1 - x has the digits q_k - 1 - d_k, so the larger of x and
// M - 1 - x shows from the first digit, from the top, where they differ. A
// magnitude whose top nonzero digit is r_t at t lies below (r_t + 1)·q_0···
// q_{t-1} (a negative term is M - x = (M - 1 - x) + 1, within it too), and
// the largest such bound has the largest (t, r_t).
long double liftedLog2(const CofactorLift& lift)
{
    const std::size_t count = lift.primes.size();
    std::size_t topIndex = 0;
    std::uint64_t topDigit = 0; // 0: every term zero
    const std::size_t size = count == 0 ? 0 : lift.digits[0].size();
    for (std::size_t i = 0; i < size; ++i) {
        throwIfInterruptedAtStep(i);
        bool negative = false;
        for (std::size_t k = count; k-- > 0;) {
            const std::uint64_t d = lift.digits[k][i];
            const std::uint64_t complement = lift.primes[k] - 1 - d;
            if (d != complement) {
                negative = d > complement;
                break;
            }
        }
        for (std::size_t k = count; k-- > 0;) {
            const std::uint64_t d = lift.digits[k][i];
            const std::uint64_t digit = negative ? lift.primes[k] - 1 - d : d;
            if (digit != 0 || (negative && k == 0)) {
                if (k > topIndex || (k == topIndex && digit >= topDigit)) {
                    topIndex = k;
                    topDigit = digit;
                }
                break;
            }
        }
    }
    return std::log2(static_cast<long double>(topDigit) + 1) + lift.log2Prefix[topIndex] +
           kLogMargin;
}

std::size_t bitsOf(UInt128 value)
{
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? 64 + static_cast<std::size_t>(std::bit_width(high))
                     : static_cast<std::size_t>(std::bit_width(static_cast<std::uint64_t>(value)));
}

// The sizes that decide a proof by the lift: with C the representative, G·C ≡
// A modulo M; when |A| + |G|·|C|·min(len G, len C) < M coefficient by
// coefficient, the two sides are equal over the integers. Both terms below
// M / 2 suffice.
struct ProofSizes {
    std::size_t dividendBits;
    std::size_t divisorAndLengthBits; // bits of |G| and of min(len G, len C)
};

// Whether a cofactor of at most 2^cofactorLog2 in size would be proven by
// primes whose product is 2^modulusLog2.
bool covers(const ProofSizes& sizes, long double cofactorLog2, long double modulusLog2)
{
    const long double larger =
        std::max(static_cast<long double>(sizes.dividendBits),
                 static_cast<long double>(sizes.divisorAndLengthBits) + cofactorLog2);
    return larger + 1 < modulusLog2 - kLogMargin;
}

// A term whose last digit is neither 0 nor q - 1 is at least q_0···q_{k-1}
// in size, k the last prime's index: unless that would be proven, the lift's
// size need not be found.
bool liftProves(const CofactorLift& lift, const ProofSizes& sizes)
{
    const std::size_t count = lift.primes.size();
    if (!lift.settled && !covers(sizes, lift.log2Prefix[count - 1], lift.log2Prefix.back())) {
        return false;
    }
    return covers(sizes, liftedLog2(lift), lift.log2Prefix.back());
}

// An upper bound in bits on every cofactor term when the divisor divides: a
// factor of A of degree d has every coefficient below 2^d·‖A‖₂ (Mignotte).
std::size_t cofactorBitsLimit(WideView a, std::size_t cofactorDegree)
{
    long double squares = 0;
    for (const std::int64_t value : a) {
        squares += static_cast<long double>(value) * static_cast<long double>(value);
    }
    return cofactorDegree + static_cast<std::size_t>(std::log2(std::sqrt(squares) + 1)) + 2;
}

// The primes of the cofactor's images, in the order taken: the three small
// transform primes (the fastest transforms), other gcd transform primes up
// to kFixedImagesBeforeDrawn, which lift a cofactor of about 2^200 with no
// drawn prime, then one prime drawn at run time (drawn_primes.h), which
// refuses a divisor made against every fixed prime, then the other gcd
// transform primes and drawn primes once those run out.
constexpr std::size_t kFixedImagesBeforeDrawn = 8;

class CofactorPrimes {
  public:
    std::uint64_t next()
    {
        ++taken_;
        if (taken_ <= std::size(kSmallPrimes)) {
            return kSmallPrimes[taken_ - 1];
        }
        if (taken_ == kFixedImagesBeforeDrawn + 1) {
            return drawWidePrime();
        }
        for (;;) {
            const std::uint64_t p = nextGcdPrime(sequence_);
            if (!allowsTransforms(p)) {
                return drawWidePrime();
            }
            if (std::find(std::begin(kSmallPrimes), std::end(kSmallPrimes), p) ==
                std::end(kSmallPrimes)) {
                return p;
            }
        }
    }

  private:
    std::size_t taken_ = 0;
    GcdPrimeSequence sequence_;
};

// Whether a quotient image modulo q < 2^31 is the cofactor itself: its
// residues in the symmetric range multiplied back by a checked product give
// n. True is a proof; false shows nothing (the cofactor may be wider than
// the image). Requires n and g normalised, within 32 bits, n = quotient·g
// modulo q.
bool imageIsTheCofactor(WideView n, WideView g, const Residues& quotient, std::uint64_t q)
{
    std::vector<std::int32_t> lifted(quotient.size());
    for (std::size_t i = 0; i < quotient.size(); ++i) {
        // q < 2^31, so the symmetric residue fits 32 bits.
        lifted[i] = static_cast<std::int32_t>(symmetricResidue(quotient[i], q));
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

bool fit32(WideView values)
{
    return std::all_of(values.begin(), values.end(),
                       [](std::int64_t v) { return fitsCoefficient(v); });
}

// Whether every residue lies within a quarter of q of zero: the image of a
// cofactor within 2^29, while a wider one's image spreads over the range.
bool looksNarrow(const Residues& image, std::uint64_t q)
{
    return std::all_of(image.begin(), image.end(),
                       [q](std::uint64_t r) { return r <= q / 4 || q - r <= q / 4; });
}

// The cofactor found over the integers (divides): the steps in words when
// short, else its images modulo primes until one is missing (no), the first
// one is the cofactor itself (yes) or the lift is proven (yes); once the
// primes cover every cofactor that could exist, an unproven lift also means
// no.
bool dividesByCofactor(WideView dividend, WideView divisor)
{
    if (dividend.size() < divisor.size()) {
        return false;
    }
    const std::size_t cofactorSize = dividend.size() - divisor.size() + 1;
    if (cofactorSize * divisor.size() <= kStepsWork) {
        const Verdict verdict = divideInWords(dividend, divisor);
        if (verdict != Verdict::leavesRange) {
            return verdict == Verdict::divides;
        }
    }
    const ProofSizes sizes{bitsOf(largestMagnitude(dividend)),
                           bitsOf(largestMagnitude(divisor)) +
                               bitsOf(std::min(divisor.size(), cofactorSize))};
    // Once a cofactor of Mignotte's size, twice over, would be proven, the
    // lift is the true cofactor if there is one, and it is proven: the lift's
    // estimate stays within one bit of the true size.
    const auto mignotte = static_cast<long double>(cofactorBitsLimit(dividend, cofactorSize - 1));
    // A cofactor within 2^29 of operands within 32 bits is proven by its
    // first image and one checked product, instead of a second image.
    const bool narrowOperands = fit32(dividend) && fit32(divisor);
    CofactorLift lift;
    CofactorPrimes primes;
    for (;;) {
        const std::uint64_t q = primes.next();
        if (divisor.back() % static_cast<std::int64_t>(q) == 0) {
            continue;
        }
        const std::optional<Residues> image = cofactorModPrime(dividend, divisor, q);
        if (!image) {
            return false;
        }
        if (lift.primes.empty() && narrowOperands && looksNarrow(*image, q) &&
            imageIsTheCofactor(dividend, divisor, *image, q)) {
            return true;
        }
        extendLift(lift, *image, q);
        if (liftProves(lift, sizes)) {
            return true;
        }
        if (covers(sizes, mignotte + 2, lift.log2Prefix.back())) {
            return false; // a true cofactor would have been lifted and proven
        }
    }
}

// The cheap proof (dividesByCheapProof): the quotient modulo one gcd prime
// (divideModPrime: by blocks when it is long) taken for the cofactor. False
// does not prove the contrary: it also comes when the quotient or an operand
// is wider than 32 bits. Requires both nonzero.
bool dividesByQuotientImage(WideView n, WideView g)
{
    assert(!g.empty() && g.back() != 0 && !n.empty() && n.back() != 0);
    if (n.size() < g.size() || !fit32(n) || !fit32(g)) {
        return false;
    }
    GcdPrimeSequence primes;
    std::uint64_t p = nextGcdPrime(primes);
    while (g.back() % static_cast<std::int64_t>(p) == 0) {
        p = nextGcdPrime(primes);
    }
    Residues remainder = reduceModPrime(n, p);
    const Residues quotient = divideModPrime(remainder, reduceModPrime(g, p), p);
    return remainder.empty() && quotient.size() + g.size() - 1 == n.size() &&
           imageIsTheCofactor(n, g, quotient, p);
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
    return dividesByCofactor(dividend, divisor);
}

DivisibilityCounts divisibilityCounts()
{
    return counts;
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
