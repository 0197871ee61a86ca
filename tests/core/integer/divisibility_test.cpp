#include "core/integer/divisibility.h"

#include "core/integer/coefficient_range.h"
#include "core/primes/small_primes.h"

#include "integer/crafted_families.h"
#include "polynomial_notation.h"
#include "random_polynomials.h"
#include "reference/exact_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

bool dividesText(const char* divisor, const char* dividend)
{
    return divides(wideCoefficients(dividend), wideCoefficients(divisor));
}

TEST(Divides, MatchesTable)
{
    const struct {
        const char* divisor;
        const char* dividend;
        bool divides;
    } cases[] = {
        {"X-1", "X^2-1", true},
        {"2X+1", "6X^2+5X+1", true},
        {"2X+1", "X^2+1", false},
        {"2X+2", "2X^2+3X+1", false}, // divides over the rationals only
        {"X+1", "0", true},
        {"X^2+1", "X+1", false},
        {"5", "10X+15", true},
        {"5", "10X+14", false},
        {"2147483648X-1", "4611686018427387904X^2-1", true},
        {"2147483648X-1", "4611686018427387904X^2+1", false},
        {"X-2", "X^100+1", false}, // quotient terms grow past 128 bits
        {"X-2", "X^62-4611686018427387904", true},
        // A step carries a value from inside the words' range [-2^62, 2^62)
        // to 2^62 or beyond: noticed (then proven another way) without a
        // sum that leaves 64 bits, which the sanitizer build reports.
        {"X^2-2147483648X-1", "X^3-4294967296X^2+4611686018427387903X+2147483648", true},
        {"X+2147483647", "-2147483648X+4611686018427387903", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dividesText(c.divisor, c.dividend), c.divides)
            << c.dividend << " by " << c.divisor;
    }
}

// (X + 1)·Q with Q's terms alternating in sign and rising to 6·2^62 before
// falling: every coefficient of the product is ±2^62, but the quotient leaves
// 64 bits, so the proof lifts the cofactor over more primes than 128 bits hold.
std::vector<std::int64_t> quotientBeyond64Bits()
{
    constexpr std::int64_t kStep = std::int64_t{1} << 62;
    std::vector<std::int64_t> product;
    const int n = 10;
    const auto quotientTerm = [&](int i) -> Int128 {
        if (i < 0 || i > n) {
            return 0;
        }
        const Int128 size = Int128{kStep} * std::min(i + 1, n + 1 - i);
        return i % 2 == 0 ? size : -size;
    };
    for (int i = 0; i <= n + 1; ++i) {
        product.push_back(static_cast<std::int64_t>(quotientTerm(i - 1) + quotientTerm(i)));
    }
    return product;
}

TEST(Divides, StaysRightWhenTheQuotientLeaves64Bits)
{
    std::vector<std::int64_t> dividend = quotientBeyond64Bits();
    const std::vector<std::int64_t> divisor{1, 1};
    EXPECT_TRUE(divides(dividend, divisor));
    dividend[0] += 1;
    EXPECT_FALSE(divides(dividend, divisor));
    dividend[0] -= 1;
    dividend[6] -= 2;
    EXPECT_FALSE(divides(dividend, divisor));
}

TEST(Divides, AgreesWithExactQuotients)
{
    RandomPolynomials random(41);
    for (int i = 0; i < 3000; ++i) {
        const Polynomial divisor = random.polynomial(static_cast<int>(random.between(0, 4)));
        const Polynomial factor =
            random.smallPolynomial(static_cast<int>(random.between(-1, 5)), 100);
        WidePolynomial dividend =
            wideProduct(widen(divisor.coefficients()), widen(factor.coefficients()));
        if (random.oneIn(2) && !dividend.empty()) {
            dividend[static_cast<std::size_t>(random.between(
                0, static_cast<std::int64_t>(dividend.size()) - 1))] += random.between(-3, 3);
            trimWide(dividend);
        }
        const std::vector<std::int64_t> narrowDividend(dividend.begin(), dividend.end());
        const std::vector<std::int64_t> wideDivisor(divisor.coefficients().begin(),
                                                    divisor.coefficients().end());
        SCOPED_TRACE(notation(narrowDividend) + " by " + notation(wideDivisor));
        EXPECT_EQ(divides(narrowDividend, wideDivisor),
                  exactQuotient(dividend, widen(divisor.coefficients())).has_value());
    }
}

WidePolynomial randomWide(RandomPolynomials& random, int degree, std::int32_t limit)
{
    return widen(random.smallPolynomial(degree, limit).coefficients());
}

std::vector<std::int64_t> narrow64(const WidePolynomial& values)
{
    return {values.begin(), values.end()};
}

// Long enough for the images: true divisors with small and with 2^40-sized
// cofactor terms, and one coefficient changed by one, anywhere.
TEST(Divides, AgreesOnLongOperands)
{
    RandomPolynomials random(7);
    for (int i = 0; i < 40; ++i) {
        const int m = static_cast<int>(random.between(1, 400));
        WidePolynomial divisor = randomWide(random, m, 1000);
        divisor[0] = divisor[0] == 0 ? 1 : divisor[0];
        WidePolynomial cofactor =
            randomWide(random, static_cast<int>(random.between(100, 600)), 1000);
        if (i % 4 == 1) {
            for (Int128& value : cofactor) {
                value <<= 30;
            }
        }
        WidePolynomial dividend = wideProduct(divisor, cofactor);
        const bool changed = i % 2 == 0;
        if (changed) {
            dividend[static_cast<std::size_t>(
                random.between(0, static_cast<std::int64_t>(dividend.size()) - 2))] += 1;
        }
        SCOPED_TRACE(testing::Message()
                     << "case " << i << ", deg G " << m << ", changed " << changed);
        EXPECT_EQ(divides(narrow64(dividend), narrow64(divisor)), !changed);
    }
}

// The Thue-Morse product of 1 - X^(2^i), i < k, has coefficients ±1 and is a
// multiple of (X - 1)^k, whose cofactor's terms reach 2^55 at k = 12; scaled
// by 2^60, |G|·|cofactor|·len is about 2^128: the lift takes more primes
// than the few that 128 bits would hold.
TEST(Divides, ProvesADivisorWithAHugeCofactor)
{
    const int k = 12;
    WidePolynomial dividend{1};
    WidePolynomial divisor{1};
    for (int i = 0; i < k; ++i) {
        WidePolynomial factor((std::size_t{1} << i) + 1);
        factor.front() = 1;
        factor.back() = -1;
        dividend = wideProduct(dividend, factor);
        divisor = wideProduct(divisor, WidePolynomial{-1, 1});
    }
    for (Int128& value : dividend) {
        value *= Int128{1} << 60;
    }
    EXPECT_TRUE(divides(narrow64(dividend), narrow64(divisor)));
    divisor = wideProduct(divisor, WidePolynomial{-1, 1}); // (X - 1)^(k+1) does not divide
    EXPECT_FALSE(divides(narrow64(dividend), narrow64(divisor)));
}

// A leading coefficient divisible by two of the three fixed primes leaves the
// third alone, whose image cannot prove anything this large: the primes
// drawn at random must settle it, both ways. A = G + q3 passes modulo q3
// but is no multiple of G; G·(X + 1) is.
TEST(Divides, SettlesWhatTheFixedPrimesCannot)
{
    const std::int64_t lead = std::int64_t{kSmallPrimes[0]} * kSmallPrimes[1];
    const std::vector<std::int64_t> divisor{1, lead};
    const std::vector<std::int64_t> passesModuloTheThird{1 + std::int64_t{kSmallPrimes[2]}, lead};
    const std::vector<std::int64_t> multiple{1, lead + 1, lead};
    for (int round = 0; round < 8; ++round) {
        EXPECT_FALSE(divides(passesModuloTheThird, divisor));
        EXPECT_TRUE(divides(multiple, divisor));
    }
}

DivisibilityCounts countsSince(const DivisibilityCounts& before)
{
    const DivisibilityCounts now = divisibilityCounts();
    return {now.fixedPrimeImages - before.fixedPrimeImages,
            now.drawnPrimeImages - before.drawnPrimeImages};
}

// G·v over G·(X - 2), v(2) a multiple of every gcd transform prime: each of
// them has an image of the cofactor, so only the drawn prime refuses it. The
// counts show that the proof stops there, after eight fixed primes and one
// drawn prime, whatever the other fixed primes would say.
TEST(Divides, RefusesADivisorMadeAgainstEveryFixedPrimeAtTheDrawnOne)
{
    const WidePolynomial g = crafted::randomMonic(50, 3);
    const WidePolynomial v = widen(crafted::digitsOfProduct(crafted::againstTheProgram()));
    const WidePolynomial dividend = wideProduct(g, v);
    for (int round = 0; round < 4; ++round) {
        const DivisibilityCounts before = divisibilityCounts();
        EXPECT_FALSE(divides(narrow64(dividend), narrow64(wideProduct(g, {-2, 1}))));
        const DivisibilityCounts taken = countsSince(before);
        EXPECT_LE(taken.fixedPrimeImages, 8U);
        EXPECT_EQ(taken.drawnPrimeImages, 1U);
    }
    EXPECT_TRUE(divides(narrow64(dividend), narrow64(g)));
    EXPECT_TRUE(divides(narrow64(dividend), narrow64(v)));
}

// The wide cofactor at degree 2,030: A / G has terms up to 2^202, so the
// lift takes about (202 + 25 + 11) / 30 primes, and no drawn one; a divisor
// with the factor X - 2 more is refused by the first image.
TEST(Divides, ProvesAWideCofactorByAsManyPrimesAsItsWidthNeeds)
{
    const crafted::WideCofactor family = crafted::wideCofactor();
    DivisibilityCounts before = divisibilityCounts();
    EXPECT_TRUE(divides(narrow64(family.a), narrow64(family.g)));
    DivisibilityCounts taken = countsSince(before);
    EXPECT_LE(taken.fixedPrimeImages, 8U);
    EXPECT_EQ(taken.drawnPrimeImages, 0U);
    before = divisibilityCounts();
    EXPECT_FALSE(divides(narrow64(family.a), narrow64(wideProduct(family.g, {-2, 1}))));
    taken = countsSince(before);
    EXPECT_LE(taken.fixedPrimeImages + taken.drawnPrimeImages, 1U);
}

// A0 = prod_{i<=60} (1 - X^i) over (1 - X)^60: the cofactor prod_i (1 + X +
// ... + X^(i-1)) has terms of about 2^264 and the divisor 2^57, so the lift
// takes the drawn prime after the eight fixed ones and more fixed ones after
// it, the drawn prime's image by blocks too; (1 - X)^61 is refused by the
// first image.
TEST(Divides, ProvesACofactorWiderThanTheFixedPrimesBeforeTheDrawnOne)
{
    const WidePolynomial a0 = crafted::productOfOneMinusPowers();
    WidePolynomial divisor{1};
    for (int i = 0; i < 60; ++i) {
        divisor = wideProduct(divisor, WidePolynomial{1, -1});
    }
    DivisibilityCounts before = divisibilityCounts();
    EXPECT_TRUE(divides(narrow64(a0), narrow64(divisor)));
    DivisibilityCounts taken = countsSince(before);
    EXPECT_GT(taken.fixedPrimeImages, 8U);
    EXPECT_EQ(taken.drawnPrimeImages, 1U);
    divisor = wideProduct(divisor, WidePolynomial{1, -1});
    before = divisibilityCounts();
    EXPECT_FALSE(divides(narrow64(a0), narrow64(divisor)));
    taken = countsSince(before);
    EXPECT_EQ(taken.fixedPrimeImages + taken.drawnPrimeImages, 1U);
}

// Operands within 32 bits and a cofactor within 2^29 (a quarter of the first
// prime): proven by the first image and one checked product. A term of the
// cofactor past it: proven by the lift, over more images.
TEST(Divides, ProvesANarrowCofactorByItsFirstImage)
{
    RandomPolynomials random(47);
    const WidePolynomial g = widen(random.smallPolynomial(900, 1).coefficients());
    for (const std::int64_t top : {std::int64_t{1} << 28, (std::int64_t{1} << 29) + 3}) {
        SCOPED_TRACE(top);
        WidePolynomial cofactor(3000, 0);
        cofactor.front() = 1;
        cofactor[1500] = top;
        cofactor.back() = -1;
        const WidePolynomial dividend = wideProduct(g, cofactor);
        const DivisibilityCounts before = divisibilityCounts();
        EXPECT_TRUE(divides(narrow64(dividend), narrow64(g)));
        const DivisibilityCounts taken = countsSince(before);
        EXPECT_EQ(taken.drawnPrimeImages, 0U);
        if (top < std::int64_t{1} << 29) {
            EXPECT_EQ(taken.fixedPrimeImages, 1U);
        } else {
            EXPECT_GE(taken.fixedPrimeImages, 2U);
        }
    }
}

// The dividend of each way's case, lowest power first: (X + 1)·Q, with Q's
// terms alternating in sign and rising to 3·2^30 before falling, so that
// every value fits 32 bits but the quotient does not.
std::vector<std::int64_t> quotientBeyond32Bits()
{
    constexpr std::int64_t kStep = std::int64_t{1} << 30;
    return {kStep, -kStep, kStep, kStep, -kStep, kStep};
}

std::vector<std::int64_t> powerMinusOne(int n)
{
    std::vector<std::int64_t> values(static_cast<std::size_t>(n) + 1, 0);
    values.front() = -1;
    values.back() = 1;
    return values;
}

// One case or two for each way divides and dividesByCheapProof take, yes and
// no, against the exact quotient. `cheap` is what the cheap proof shows.
TEST(Divides, TakesEachWayRightly)
{
    const struct {
        const char* way;
        std::vector<std::int64_t> dividend;
        std::vector<std::int64_t> divisor;
        bool cheap;
    } cases[] = {
        {"one length, a constant multiple", wideCoefficients("2X+4"), wideCoefficients("X+2"),
         true},
        {"one length, not a multiple", wideCoefficients("2X+5"), wideCoefficients("X+2"), false},
        {"tiny, steps on the stack", wideCoefficients("X^20-1"), wideCoefficients("X^5+1"), true},
        {"tiny, no", wideCoefficients("X^20-1"), wideCoefficients("X^3+1"), false},
        {"tiny, a quotient beyond 32 bits", quotientBeyond32Bits(), wideCoefficients("X+1"), true},
        {"long, the quotient image", powerMinusOne(60), wideCoefficients("X^3-1"), true},
        {"long, no image", powerMinusOne(60), wideCoefficients("X^7-1"), false},
        {"long, the image of a quotient beyond 32 bits",
         [] {
             std::vector<std::int64_t> values = quotientBeyond32Bits();
             values.insert(values.begin(), 30, 0);
             return values;
         }(),
         wideCoefficients("X+1"), false},
        {"beyond 32 bits, the cofactor's images", wideCoefficients("4611686018427387904X^2-1"),
         wideCoefficients("2147483648X-1"), false},
        {"beyond 32 bits, no", wideCoefficients("4611686018427387904X^2+1"),
         wideCoefficients("2147483648X-1"), false},
        {"beyond 64 bits in the quotient, the lift over many primes", quotientBeyond64Bits(),
         wideCoefficients("X+1"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.way) + ": " + notation(c.dividend) + " by " +
                     notation(c.divisor));
        const bool exact = exactQuotient(widen(c.dividend), widen(c.divisor)).has_value();
        EXPECT_EQ(divides(c.dividend, c.divisor), exact);
        const auto fits = [](std::int64_t v) {
            return v >= std::numeric_limits<std::int32_t>::min() &&
                   v <= std::numeric_limits<std::int32_t>::max();
        };
        if (std::all_of(c.dividend.begin(), c.dividend.end(), fits) &&
            std::all_of(c.divisor.begin(), c.divisor.end(), fits)) {
            const std::vector<std::int32_t> dividend(c.dividend.begin(), c.dividend.end());
            const std::vector<std::int32_t> divisor(c.divisor.begin(), c.divisor.end());
            EXPECT_EQ(dividesByCheapProof(dividend, divisor), c.cheap);
            EXPECT_TRUE(exact || !c.cheap);
        }
    }
}

} // namespace

namespace {

// The cheap proof of divisibility must never claim a division that the exact
// quotient refutes, and must succeed on exact multiples whose quotient fits
// one prime's symmetric range, the divisor's leading coefficient included;
// divides, behind it, must agree with the exact quotient.
TEST(DividesByCheapProof, IsSoundAndAnswersTheUsualCase)
{
    RandomPolynomials random(606);
    for (int i = 0; i < 400; ++i) {
        const Polynomial g =
            random.oneIn(3) ? random.polynomial(static_cast<int>(random.between(0, 4)))
                            : random.smallPolynomial(static_cast<int>(random.between(0, 80)), 50);
        const Polynomial q =
            random.oneIn(3) ? random.polynomial(static_cast<int>(random.between(0, 4)))
                            : random.smallPolynomial(static_cast<int>(random.between(0, 300)), 50);
        const WidePolynomial product =
            wideProduct(widen(g.coefficients()), widen(q.coefficients()));
        if (product.empty() || !fitsCoefficients(product)) {
            continue;
        }
        std::vector<std::int64_t> n(product.begin(), product.end());
        const std::vector<std::int64_t> divisor(g.coefficients().begin(), g.coefficients().end());
        const bool small =
            std::all_of(q.coefficients().begin(), q.coefficients().end(),
                        [](std::int32_t v) { return v >= -1000000000 && v <= 1000000000; });
        SCOPED_TRACE(notation(n) + " by " + notation(g));
        const auto check = [&](bool multiple) {
            const bool exact = exactQuotient(widen(n), widen(divisor)).has_value();
            EXPECT_EQ(divides(n, divisor), exact);
            if (divisor.size() < 2 || !fitsCoefficient(n[0])) {
                return;
            }
            const std::vector<std::int32_t> narrowN(n.begin(), n.end());
            const bool fast = dividesByCheapProof(narrowN, g.coefficients());
            if (multiple && small) {
                EXPECT_TRUE(fast);
            }
            if (fast) {
                EXPECT_TRUE(exact);
            }
        };
        check(true);
        n[0] += 1; // no longer a multiple unless g is ±1
        check(false);
    }
}

} // namespace
