#include "core/integer/gcd.h"

#include "core/arithmetic_error.h"
#include "core/integer/content.h"
#include "core/integer/divisibility.h"
#include "core/integer/integer_division.h"
#include "core/integer/multimodular_gcd.h"
#include "core/primes/word_primes.h"
#include "integer/crafted_families.h"
#include "polynomial_notation.h"
#include "random_polynomials.h"
#include "reference/exact_reference.h"
#include "reference/modular_reference.h"

#include <gtest/gtest.h>

namespace {

Polynomial gcdOf(const Polynomial& first, const Polynomial& second)
{
    return polynomialGcd(first, second);
}

TEST(PolynomialGcd, MatchesTable)
{
    const struct {
        const char* first;
        const char* second;
        const char* gcd;
    } cases[] = {
        {"X^2-1", "2X-2", "X-1"},
        {"X^2+1", "X+1", "1"},
        {"6X^2+5X+1", "-4X-2", "2X+1"},
        {"X-1", "X^2-1", "X-1"},
        {"2X^2+2X", "3X^2-3X", "X"},
        {"X+1", "2X+1", "1"},
        {"2X+2", "2X+2", "X+1"},
        {"X+1", "5", "1"},
        {"5", "X+1", "1"},
        {"0", "4X+2", "2X+1"},
        {"2X+1", "3X+1", "1"},
        {"2X^2+1", "3X+1", "1"},
        {"2X^2-2", "-2X+2", "X-1"},
        {"-2X+2", "2X^2-2", "X-1"},
        {"0", "-7", "1"},
        {"3", "-7", "1"},
        {"-X^3+X", "X^2+2X+1", "X+1"},
        {"6X^3+11X^2+6X+1", "6X^2+5X+1", "6X^2+5X+1"},
        {"6X^3+11X^2+6X+1", "6X^2+7X+2", "2X+1"},
        {"2147483647X^2+X", "2147483647X+1", "2147483647X+1"},
        {"-2147483648X+1", "X^2", "1"},
        {"-2147483648X+2", "1073741824X^2-X", "1073741824X-1"},
        {"X^4-1", "X^6-1", "X^2-1"},
        {"X^12-1", "X^8-1", "X^4-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("gcd(") + c.first + ", " + c.second + ")");
        EXPECT_EQ(gcdOf(P(c.first), P(c.second)), P(c.gcd));
    }
}

// Short operands are first tried from one image modulo a prime (tiny_gcd.h),
// where leading coefficients that are multiples of a small prime (2^31 - 1,
// say) must not mislead, and images sharing a root must not be trusted
// either way; operands of 21 and 22 coefficients sit on both sides of the
// short path's limit.
TEST(PolynomialGcd, ShortOperandsAreCalledCoprimeOnlyWhenTheyAre)
{
    const struct {
        const char* first;
        const char* second;
        const char* gcd;
    } cases[] = {
        {"2147483647X^2+X", "2147483647X^2-2147483646X-1", "2147483647X+1"},
        {"-2147483647X^2+X", "-2147483647X^2-2147483646X+1", "2147483647X-1"},
        {"2147483647X^2+X", "X-1", "1"},
        {"X+2147483647", "X", "1"},
        {"X-2147483647", "3X", "1"},
        {"X^8-1", "X^6-1", "X^2-1"},
        {"X^8+X^7+2", "X^8+X^7+3", "1"},
        {"X^8+X", "X^7+1", "X^7+1"},
        {"X^9-1", "X^8+X^7+X^6+X^5+X^4+X^3+X^2+X+1", "X^8+X^7+X^6+X^5+X^4+X^3+X^2+X+1"},
        {"X^9-1", "X^8-1", "X-1"},
        {"3X^2+2", "2X+3", "1"},
        {"6X^3-5X^2+11X-5", "2X-1", "2X-1"},
        {"X^20-1", "X^15-1", "X^5-1"},
        {"X^21-1", "X^14-1", "X^7-1"},
        {"3X^20-3", "-6X^15+6", "X^5-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("gcd(") + c.first + ", " + c.second + ")");
        EXPECT_EQ(gcdOf(P(c.first), P(c.second)), P(c.gcd));
        EXPECT_EQ(gcdOf(P(c.second), P(c.first)), P(c.gcd));
    }
}

// Each pair's resultant (after removing the planted factor) is a multiple of
// the first one to four primes the modular gcd uses, so its images there
// show a common factor of higher degree than the true gcd. Those images must
// be outvoted by later primes, never accepted unproven. The pairs were found by
// lattice reduction: short polynomials that vanish at one point modulo the
// product of those primes. Both the modular path and the whole gcd are held
// to them.
TEST(PolynomialGcd, IsNotMisledByPrimesWhereTheInputsShareARoot)
{
    GcdPrimeSequence primes;
    ASSERT_EQ(nextGcdPrime(primes), 2130706433u) << "the pairs below were built for these primes";
    ASSERT_EQ(nextGcdPrime(primes), 2113929217u);
    ASSERT_EQ(nextGcdPrime(primes), 2099249153u);
    ASSERT_EQ(nextGcdPrime(primes), 2095054849u);
    const struct {
        const char* first;
        const char* second;
        const char* gcd;
    } cases[] = {
        // Resultant a multiple of the first prime.
        {"13184X+18773", "71933X-59186", "1"},
        {"13184X^2+31957X+18773", "71933X^2+12747X-59186", "X+1"},
        // Of the first two primes.
        {"9785X^3+12429X^2-31947X-20159", "96X^3-26321X^2+6141X-38212", "1"},
        {"9785X^4+22214X^3-19518X^2-52106X-20159", "96X^4-26225X^3-20180X^2-32071X-38212", "X+1"},
        // Of the first three primes.
        {"33873X^4+13145X^3-114393X^2+11883X-242329", "65123X^4+267544X^3+93260X^2-63253X-129422",
         "1"},
        {"33873X^5+47018X^4-101248X^3-102510X^2-230446X-242329",
         "65123X^5+332667X^4+360804X^3+30007X^2-192675X-129422", "X+1"},
        // Of the first four primes: every image the first lift would use.
        {"217X^5-660335X^4-560901X^3-1108702X^2-645225X+241083",
         "774667X^5+308659X^4+292474X^3+185446X^2-105741X-1437808", "1"},
        {"217X^6-660118X^5-1221236X^4-1669603X^3-1753927X^2-404142X+241083",
         "774667X^6+1083326X^5+601133X^4+477920X^3+79705X^2-1543549X-1437808", "X+1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("gcd(") + c.first + ", " + c.second + ")");
        EXPECT_EQ(gcdOf(P(c.first), P(c.second)), P(c.gcd));
        const std::vector<std::int64_t> a = widePrimitivePart(P(c.first));
        const std::vector<std::int64_t> b = widePrimitivePart(P(c.second));
        EXPECT_EQ(primitiveGcd(a, b), wideCoefficients(c.gcd));
    }
}

TEST(PolynomialGcd, ThrowsOnlyWhenTheTrueGcdDoesNotFit32Bits)
{
    const struct {
        const char* first;
        const char* second;
    } cases[] = {
        {"-2147483648X+1", "-2147483648X+1"},
        {"0", "-2147483648X+1"},
        {"-2147483648X^2+X", "-2147483648X+1"},
        {"-2147483648X+1", "-2147483648X^2+X+0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("gcd(") + c.first + ", " + c.second + ")");
        EXPECT_THROW(gcdOf(P(c.first), P(c.second)), CoefficientOverflow);
    }
}

TEST(PolynomialGcd, TakesOperandsBuiltWithZeroHighestValues)
{
    const Polynomial first{{-1, 0, 1, 0}};
    const Polynomial second{{-2, 2, 0}};
    EXPECT_EQ(polynomialGcd(first, second), P("X-1"));
    EXPECT_EQ(polynomialGcd(Polynomial{{0, 0}}, second), P("X-1"));
}

// The reference loop: defines the gcd wherever it ends. Nothing when it runs
// past the step bound or overflows.
std::optional<Polynomial> referenceLoop(const Polynomial& first, const Polynomial& second,
                                        int maxSteps)
{
    try {
        Polynomial p = primitivePart(second);
        Polynomial r = integerDivide(first, p).remainder;
        for (int step = 0; r.degree() >= 1; ++step) {
            if (step == maxSteps) {
                return std::nullopt;
            }
            const Polynomial d = p;
            p = primitivePart(r);
            r = integerDivide(d, p).remainder;
        }
        return r.isZero() ? p : Polynomial{{1}};
    } catch (const CoefficientOverflow&) {
        return std::nullopt;
    }
}

// Above 2^31, so that no coefficient of 32 bits vanishes.
constexpr std::uint64_t kCheckPrime = 3037000493;

// Coprime modulo a prime that keeps both degrees implies coprime.
bool coprime(const WidePolynomial& a, const WidePolynomial& b)
{
    const Residues imageA = residuesModulo(a, kCheckPrime);
    const Residues imageB = residuesModulo(b, kCheckPrime);
    EXPECT_TRUE(imageA.size() == a.size() && imageB.size() == b.size()) << "unlucky check prime";
    return gcdDegreeModulo(imageA, imageB, kCheckPrime) == 0;
}

void expectTrueGcd(const Polynomial& first, const Polynomial& second)
{
    SCOPED_TRACE("gcd(" + notation(first) + ", " + notation(second) + ")");
    Polynomial gcd;
    try {
        gcd = gcdOf(first, second);
    } catch (const CoefficientOverflow&) {
        ADD_FAILURE() << "overflow";
        return;
    }
    ASSERT_FALSE(gcd.isZero());
    EXPECT_GT(gcd.leading(), 0);
    EXPECT_EQ(coefficientContent(gcd), 1);
    const WidePolynomial divisor = widen(gcd.coefficients());
    const std::optional<WidePolynomial> cofactorA =
        exactQuotient(widen(first.coefficients()), divisor);
    const std::optional<WidePolynomial> cofactorB =
        exactQuotient(widen(second.coefficients()), divisor);
    ASSERT_TRUE(cofactorA.has_value());
    ASSERT_TRUE(cofactorB.has_value());
    if (first.degree() >= 1) {
        EXPECT_TRUE(coprime(*cofactorA, *cofactorB));
    }
    if (const std::optional<Polynomial> expected = referenceLoop(first, second, 64)) {
        EXPECT_EQ(gcd, *expected);
    }
}

Polynomial randomFactor(RandomPolynomials& random, int maxDegree)
{
    const int degree = static_cast<int>(random.between(0, maxDegree));
    return random.oneIn(3) ? random.polynomial(degree) : random.smallPolynomial(degree, 9);
}

TEST(PolynomialGcd, IsTheTrueGcdOfPlantedFactors)
{
    RandomPolynomials random(2024);
    int checked = 0;
    while (checked < 4000) {
        const Polynomial common = randomFactor(random, 4);
        const std::optional<Polynomial> first = productIfItFits(common, randomFactor(random, 4));
        const std::optional<Polynomial> second = productIfItFits(common, randomFactor(random, 4));
        if (!first || !second || second->isZero()) {
            continue;
        }
        expectTrueGcd(random.oneIn(20) ? Polynomial{} : *first, *second);
        ++checked;
    }
}

TEST(PolynomialGcd, IsTheTrueGcdOfUnrelatedPolynomials)
{
    RandomPolynomials random(77);
    for (int i = 0; i < 2000; ++i) {
        expectTrueGcd(random.polynomial(static_cast<int>(random.between(0, 5))),
                      random.polynomial(static_cast<int>(random.between(0, 5))));
    }
}

// Degree in the hundreds, with leading coefficients that share a factor, so
// the scaled images and the trial division work on long inputs.
TEST(PolynomialGcd, FindsALongPlantedFactor)
{
    RandomPolynomials random(8);
    for (int i = 0; i < 6; ++i) {
        const Polynomial common =
            random.smallPolynomial(static_cast<int>(random.between(50, 150)), 100);
        const Polynomial u =
            withLeading(random.smallPolynomial(static_cast<int>(random.between(50, 150)), 100), 6);
        const Polynomial v =
            withLeading(random.smallPolynomial(static_cast<int>(random.between(50, 150)), 100), -4);
        const Polynomial first = *productIfItFits(common, u);
        const Polynomial second = *productIfItFits(common, v);
        // Random cofactors of this length are coprime.
        EXPECT_EQ(gcdOf(first, second), primitivePart(common));
    }
}

} // namespace

namespace {

// The fold's shortcut must give exactly polynomialGcd: when the running gcd
// divides the next polynomial (primitive or not, with a quotient too wide for
// one prime's symmetric range, with content), when it does not, and when it
// is 1.
TEST(FoldGcd, GivesWhatPolynomialGcdGives)
{
    const struct {
        const char* gcd;
        const char* next;
    } cases[] = {
        {"X+1", "X^2-1"},
        {"X+1", "2X^2-2"},
        {"2X+2", "X^2-1"}, // not primitive: the result is X+1
        {"-X-1", "X^2-1"}, // negative leading coefficient
        {"X+1", "X^2+1"},  // does not divide
        {"1", "X^2+1"},
        {"X+1", "7"},
        {"X^2-1", "X+1"},                       // longer than the next one
        {"X+1", "2000000000X^2+2000000001X+1"}, // quotient 2000000000X+1: too wide to lift
        {"X+1", "-2147483647X^2-2147483647X"},
        {"3X-2", "-6X^3+4X^2+3X-2"},
        {"X+2", "X^8-256"}, // 9 and 10 coefficients: both sides of the short path
        {"X+2", "X^9+512"},
        {"X+2", "X^8+256"},
        {"X+2147483647", "X^8"}, // quotient terms past 2^62 before the division fails
        {"X^2+X+1", "X^8+X^7+X^6-X^2-X-1"},
        // One degree: a constant multiple or not.
        {"X^2-1", "X^2-1"},
        {"X^2-1", "-3X^2+3"},
        {"X^2-1", "X^2+1"},
        {"2X^2-1", "3X^2-1"},
        {"X+1", "-2147483648X-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.gcd) + ", " + c.next);
        EXPECT_EQ(foldGcd(P(c.gcd), P(c.next)), gcdOf(P(c.gcd), P(c.next)));
    }
    RandomPolynomials random(99);
    for (int i = 0; i < 300; ++i) {
        const Polynomial common =
            random.smallPolynomial(static_cast<int>(random.between(1, 60)), 9);
        const Polynomial running = gcdOf(common, common);
        const Polynomial cofactor =
            random.oneIn(4) ? random.polynomial(static_cast<int>(random.between(0, 3)))
                            : random.smallPolynomial(static_cast<int>(random.between(0, 300)), 9);
        const std::optional<Polynomial> next =
            productIfItFits(random.oneIn(5) ? cofactor : common, cofactor);
        if (!next || next->isZero()) {
            continue;
        }
        EXPECT_EQ(foldGcd(running, *next), gcdOf(running, *next))
            << notation(running) << ", " << notation(*next);
    }
}

} // namespace

namespace {

Polynomial primitivePositive(const WidePolynomial& values)
{
    const Polynomial p = narrow(values);
    return p.coefficients().back() < 0 ? narrow(wideScaled(values, -1)) : p;
}

// A = G·(X - 2), B = G·v with v(2) a multiple of every gcd transform prime
// and of 2^7 - 2 and 2^23 - 2: every fixed image and both heuristic points
// see G·(X - 2). The gcd is still G, with the candidate G·(X - 2) refused
// once (one drawn image in its proof: the heuristic gcd's, which neither its
// second point nor the images modulo primes prove again) and the gcd
// finished on drawn primes.
TEST(PolynomialGcd, SurvivesInputsMadeAgainstItsPrimesAndPoints)
{
    const WidePolynomial g = crafted::randomMonic(50, 5);
    const WidePolynomial v = widen(crafted::digitsOfProduct(crafted::againstTheProgram()));
    const Polynomial a = narrow(wideProduct(g, {-2, 1}));
    const Polynomial b = narrow(wideProduct(g, v));
    const DivisibilityCounts before = divisibilityCounts();
    EXPECT_EQ(gcdOf(a, b), narrow(g));
    EXPECT_EQ(divisibilityCounts().drawnPrimeImages - before.drawnPrimeImages, 1U);
    EXPECT_EQ(gcdOf(b, a), narrow(g));
}

// The wide cofactor: the gcd is G, and G named with A again and again in a
// gcd of many is proven once: the folds after the first take no image.
TEST(FoldGcd, ProvesAWideCofactorOnceInAGcdOfMany)
{
    const crafted::WideCofactor family = crafted::wideCofactor();
    const Polynomial a = narrow(family.a);
    const Polynomial g = primitivePositive(family.g);
    EXPECT_EQ(gcdOf(a, narrow(family.b)), g);
    Polynomial running = foldGcd(g, a);
    EXPECT_EQ(running, g);
    const DivisibilityCounts before = divisibilityCounts();
    for (int i = 0; i < 998; ++i) {
        running = foldGcd(running, a);
    }
    EXPECT_EQ(running, g);
    EXPECT_EQ(divisibilityCounts().fixedPrimeImages, before.fixedPrimeImages);
    EXPECT_EQ(divisibilityCounts().drawnPrimeImages, before.drawnPrimeImages);
}

} // namespace
