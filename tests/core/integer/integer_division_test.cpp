#include "core/integer/integer_division.h"

#include "core/arithmetic_error.h"
#include "polynomial_notation.h"
#include "random_polynomials.h"
#include "reference/exact_reference.h"
#include "walks_to_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

struct DivisionCase {
    const char* dividend;
    const char* divisor;
    const char* quotient;
    const char* remainder;
};

TEST(IntegerDivide, MatchesTable)
{
    const DivisionCase cases[] = {
        {"6X^2+5X+1", "2X+1", "3X+1", "0"},
        {"X^2+1", "X+1", "X-1", "2"},
        {"X^2+1", "2X+1", "0", "X^2+1"},
        {"2X^2+3X+1", "2X+2", "X", "X+1"},
        {"-7X+3", "2X+1", "0", "-7X+3"},
        {"X+1", "X^2+1", "0", "X+1"},
        {"6X+3", "2", "3X", "3"},
        {"6X+4", "2", "3X+2", "0"},
        {"X+1", "-1", "-X-1", "0"},
        {"0", "X+1", "0", "0"},
        {"0", "7", "0", "0"},
        {"3X^3-2X+5", "3X^3-2X+5", "1", "0"},
        {"X^4-1", "X-1", "X^3+X^2+X+1", "0"},
        {"X^5+X", "X^2", "X^3", "X"},
        {"4X^3+2X+1", "2X^2", "2X", "2X+1"},
        {"-2147483648X", "-1", nullptr, nullptr},
        {"-2147483648X+3", "-X", nullptr, nullptr},
        {"-2147483648X", "X", "-2147483648", "0"},
        {"2X^2-2147483647", "2X^2+1", "1", "-2147483648"},
        {"2X^2-2147483648", "2X^2+1", nullptr, nullptr},
        {"X^2+2147483647X", "X-1", nullptr, nullptr},
    };
    for (const DivisionCase& c : cases) {
        SCOPED_TRACE(std::string(c.dividend) + " / " + c.divisor);
        if (c.quotient == nullptr) {
            EXPECT_THROW(integerDivide(P(c.dividend), P(c.divisor)), CoefficientOverflow);
            continue;
        }
        const Division result = integerDivide(P(c.dividend), P(c.divisor));
        EXPECT_EQ(result.quotient, P(c.quotient));
        EXPECT_EQ(result.remainder, P(c.remainder));
    }
}

TEST(IntegerDivide, TakesADividendBuiltWithZeroHighestValues)
{
    const Polynomial dividend{{1, 5, 6, 0, 0}};
    const Division result = integerDivide(dividend, P("2X+1"));
    EXPECT_EQ(result.quotient, P("3X+1"));
    EXPECT_EQ(result.remainder, P("0"));
}

// The three ways: the chooser the commands use, and each way forced.
struct Way {
    const char* name;
    Division (*divide)(const Polynomial&, const Polynomial&);
};
constexpr Way kWays[] = {
    {"steps", divideBySteps}, {"transforms", divideByTransforms}, {"chosen", integerDivide}};

// Every way gives the expected division, or CoefficientOverflow for none.
void expectEveryWay(const Polynomial& dividend, const Polynomial& divisor,
                    const std::optional<Division>& expected)
{
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        if (!expected) {
            EXPECT_THROW(way.divide(dividend, divisor), CoefficientOverflow);
            continue;
        }
        const Division result = way.divide(dividend, divisor);
        EXPECT_EQ(result.quotient, expected->quotient);
        EXPECT_EQ(result.remainder, expected->remainder);
    }
}

// Only the values the steps decide by (each leading coefficient r, the one
// they stop at included, and each quotient term r / b) and the remainder
// they return must fit 32 bits; the values between steps may leave them.
TEST(IntegerDivide, RefusesOnlyTheValuesItDecidesByOrShows)
{
    const DivisionCase cases[] = {
        // After the first step the coefficient of X is 2^31 + 9: the second
        // brings it back.
        {"X^3+21X^2+2147483647X", "X^2+X-10", "X+20", "2147483637X+200"},
        {"-X^3-21X^2-2147483648X", "X^2+X-10", "-X-20", "-2147483638X-200"},
        // A constant divisor: each step changes only the value it decides by.
        {"-2147483648X^2+2147483647", "2", "-1073741824X^2", "2147483647"},
        {"-2147483648X^2+2147483646", "-2", "1073741824X^2-1073741823", "0"},
        // Overflow at a step's r: 2^31 after one step, by a divisor of
        // degree 1 and of degree 2.
        {"X^2+2147483647X", "X-1", nullptr, nullptr},
        {"X^3+2147483647X^2", "X^2-X", nullptr, nullptr},
        // ... at the r it stops at: 2^31 + 1 is no multiple of 2.
        {"2X^3+2147483647X^2", "2X^2-2X", nullptr, nullptr},
        // ... at a quotient term: -2^31 / -1 (constant divisor, degree 1).
        {"-2147483648X", "-1", nullptr, nullptr},
        {"-2147483648X+3", "-X", nullptr, nullptr},
        // ... at the remainder returned only.
        {"X^3+21X^2+2147483647X+2147483647", "X^2+X-10", nullptr, nullptr},
        {"X^2+2147483647", "X-1", nullptr, nullptr},
        {"2X^2-2147483648", "2X^2+1", nullptr, nullptr},
    };
    for (const DivisionCase& c : cases) {
        SCOPED_TRACE(std::string(c.dividend) + " / " + c.divisor);
        std::optional<Division> expected;
        if (c.quotient != nullptr) {
            expected = Division{P(c.quotient), P(c.remainder)};
        }
        expectEveryWay(P(c.dividend), P(c.divisor), expected);
    }
}

// dividend = quotient·divisor + remainder, built in full width; the
// division expected is (quotient, remainder), or none.
struct LongCase {
    const char* what;
    WidePolynomial quotient;
    WidePolynomial divisor;
    WidePolynomial remainder;
    bool overflows;
};

WidePolynomial ones(std::size_t count)
{
    return WidePolynomial(count, 1);
}

// X^m + c·X^(m-1) - c·X^(m-2), c = 2^30: against quotient terms 1, position
// m - 1 moves up by c, then back, on the last two steps (down and back
// against terms -1).
WidePolynomial upAndBack(std::size_t m)
{
    WidePolynomial divisor(m + 1);
    divisor[m] = 1;
    divisor[m - 1] = Int128{1} << 30;
    divisor[m - 2] = -(Int128{1} << 30);
    return divisor;
}

WidePolynomial monomial(std::size_t power, Int128 value)
{
    WidePolynomial p(power + 1);
    p[power] = value;
    return p;
}

// Long divisions (transforms when the chooser picks) of each outcome, built
// to the limits.
TEST(IntegerDivide, RefusesOnlyTheValuesItDecidesByOrShowsOnLongDivisions)
{
    const std::size_t m = 1000;
    const std::size_t k = 1000;
    const Int128 limit = Int128{1} << 31;
    // Quotient terms 1 but -1 at s and 2^30 below it: with the lead 2, that
    // term's r is 2^31 (the -1 above brings the dividend's 2^31 - 1 there).
    WidePolynomial stepQuotient = ones(k);
    stepQuotient[500] = -1;
    stepQuotient[499] = Int128{1} << 30;
    WidePolynomial leadTwo(m + 1);
    leadTwo[m] = 2;
    leadTwo[m - 1] = 1;
    leadTwo[0] = 1;
    // A term 2^31 over the lead -1: its r, -2^31, fits.
    WidePolynomial termQuotient = ones(k);
    termQuotient[300] = limit;
    WidePolynomial leadMinusOne(m + 1);
    leadMinusOne[m] = -1;
    leadMinusOne[0] = -1;
    const LongCase cases[] = {
        {"values in passing beyond 2^31, all shown fits", ones(k), upAndBack(m),
         monomial(m - 1, limit - 100), false},
        {"values in passing below -2^31, all shown fits", wideScaled(ones(k), -1), upAndBack(m),
         monomial(m - 1, -limit + 2), false},
        {"overflow at a step's r", stepQuotient, leadTwo, {}, true},
        {"overflow at a quotient term", termQuotient, leadMinusOne, {}, true},
        {"overflow at the remainder only", ones(k), upAndBack(m), monomial(m - 2, limit + 5), true},
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.what);
        const WidePolynomial dividend = wideSum(wideProduct(c.quotient, c.divisor), c.remainder);
        ASSERT_TRUE(fitsCoefficients(dividend));
        std::optional<Division> expected;
        if (!c.overflows) {
            expected = Division{narrow(c.quotient), narrow(c.remainder)};
        }
        expectEveryWay(narrow(dividend), narrow(c.divisor), expected);
    }
}

// Quotient terms rising by 16 to 1.6·10^6 and falling back, against
// X^3 + 2^26·X^2 - 2^26·X: the values stay below 2^47, but the steps' bound on
// them (each step adds |q|·2^26) passes 2^63 near the end, where they go on
// in 128 bits.
TEST(DivideBySteps, GoesOnInWiderValuesWhereTheBoundAsks)
{
    const std::size_t half = 100000;
    WidePolynomial quotient(2 * half);
    for (std::size_t t = 0; t < half; ++t) {
        quotient[t] = quotient[2 * half - 1 - t] = 16 * Int128(t + 1);
    }
    const WidePolynomial divisor{0, -(Int128{1} << 26), Int128{1} << 26, 1};
    const WidePolynomial remainder{-2147483647 - 1, 2147483647, 5};
    const WidePolynomial dividend = wideSum(wideProduct(quotient, divisor), remainder);
    ASSERT_TRUE(fitsCoefficients(dividend));
    expectEveryWay(narrow(dividend), narrow(divisor),
                   Division{narrow(quotient), narrow(remainder)});
}

// Either the division ran to the end (deg R < deg B) or it stopped at a leading
// coefficient that is no multiple of b (and then deg R >= deg B).
void expectStoppedByRule(const Polynomial& remainder, const Polynomial& divisor)
{
    if (remainder.degree() >= divisor.degree()) {
        EXPECT_NE(remainder.leading() % divisor.leading(), 0);
    }
}

void expectValidDivision(const Polynomial& dividend, const Polynomial& divisor)
{
    SCOPED_TRACE("(" + notation(dividend) + ") / (" + notation(divisor) + ")");
    Division result;
    try {
        result = integerDivide(dividend, divisor);
    } catch (const CoefficientOverflow&) {
        return; // Whether overflow is right is checked against the reference below.
    }
    const WidePolynomial recombined =
        wideSum(wideProduct(widen(result.quotient.coefficients()), widen(divisor.coefficients())),
                widen(result.remainder.coefficients()));
    EXPECT_EQ(recombined, widen(dividend.coefficients()));
    expectStoppedByRule(result.remainder, divisor);
    if (!result.quotient.isZero()) {
        EXPECT_EQ(result.quotient.degree(), dividend.degree() - divisor.degree());
    }
}

void expectMatchesReference(const Polynomial& dividend, const Polynomial& divisor)
{
    SCOPED_TRACE("(" + notation(dividend) + ") / (" + notation(divisor) + ")");
    const std::optional<Division> expected =
        referenceDivision(dividend.coefficients(), divisor.coefficients());
    if (!expected) {
        EXPECT_THROW(integerDivide(dividend, divisor), CoefficientOverflow);
        return;
    }
    const Division result = integerDivide(dividend, divisor);
    EXPECT_EQ(result.quotient, expected->quotient);
    EXPECT_EQ(result.remainder, expected->remainder);
}

TEST(IntegerDivide, KeepsTheDivisionIdentityOnBiasedValues)
{
    RandomPolynomials random(99);
    for (int i = 0; i < 5000; ++i) {
        const Polynomial dividend = random.polynomial(static_cast<int>(random.between(-1, 8)));
        const Polynomial divisor = random.polynomial(static_cast<int>(random.between(0, 4)));
        expectValidDivision(dividend, divisor);
        expectMatchesReference(dividend, divisor);
    }
}

// dividend = q·divisor + r with deg r < deg divisor: the division must run to
// the end, giving back q and r.
TEST(IntegerDivide, RecoversPlantedQuotientAndRemainder)
{
    RandomPolynomials random(5);
    for (int i = 0; i < 3000; ++i) {
        const Polynomial divisor =
            random.smallPolynomial(static_cast<int>(random.between(0, 6)), 50);
        const Polynomial quotient =
            random.smallPolynomial(static_cast<int>(random.between(-1, 8)), 1000);
        const Polynomial remainder = random.smallPolynomial(
            static_cast<int>(random.between(-1, divisor.degree() - 1)), 1000);
        const WidePolynomial dividend =
            wideSum(wideProduct(widen(quotient.coefficients()), widen(divisor.coefficients())),
                    widen(remainder.coefficients()));
        SCOPED_TRACE(notation(quotient) + " times " + notation(divisor) + " plus " +
                     notation(remainder));
        const Division result = integerDivide(narrow(dividend), divisor);
        EXPECT_EQ(result.quotient, quotient);
        EXPECT_EQ(result.remainder, remainder);
    }
}

// The transform path against the steps: same quotient and remainder, or
// CoefficientOverflow from both.
void expectSameAsSteps(const Polynomial& dividend, const Polynomial& divisor,
                       Division (*method)(const Polynomial&, const Polynomial&))
{
    std::optional<Division> expected;
    try {
        expected = divideBySteps(dividend, divisor);
    } catch (const CoefficientOverflow&) {
    }
    if (!expected) {
        EXPECT_THROW(method(dividend, divisor), CoefficientOverflow);
        return;
    }
    const Division result = method(dividend, divisor);
    EXPECT_EQ(result.quotient, expected->quotient);
    EXPECT_EQ(result.remainder, expected->remainder);
}

// quotient·divisor + low, exactly; nothing when a coefficient leaves 32 bits.
std::optional<Polynomial> planted(const Polynomial& quotient, const Polynomial& divisor,
                                  const WidePolynomial& low)
{
    WidePolynomial dividend =
        wideSum(wideProduct(widen(quotient.coefficients()), widen(divisor.coefficients())), low);
    if (!fitsCoefficients(dividend)) {
        return std::nullopt;
    }
    return narrow(dividend);
}

// Quotient terms just above the half of the first small prime need the
// second one; a few of them anywhere in the quotient.
std::int32_t largeTerm(RandomPolynomials& random)
{
    const std::int64_t size = random.between(1065353217, 1073741823);
    return static_cast<std::int32_t>(random.oneIn(2) ? size : -size);
}

enum class Plant { exact, remainder, lateStop, lateOverflow, largeTerms, limits };

// Long divisions whose outcome is decided late: planted quotients with an
// exact end, a remainder, a stop or an overflow in the last few steps, or
// quotient terms the first prime cannot lift; and raw values at the limits.
TEST(DivideByTransforms, AgreesWithTheSteps)
{
    RandomPolynomials random(2024);
    const std::int32_t leads[] = {1, -1, 2, -3, 7, 65536, 2147483647, -2147483648};
    for (int i = 0; i < 240; ++i) {
        const Plant plant = static_cast<Plant>(i % 6);
        const int m = static_cast<int>(random.between(0, 300));
        const int k = static_cast<int>(random.between(1, 300));
        const std::int32_t lead = leads[random.between(0, std::size(leads) - 1)];
        Polynomial divisor =
            withLeading(random.smallPolynomial(m, 30), plant == Plant::largeTerms ? 1 : lead);
        SCOPED_TRACE(testing::Message()
                     << "case " << i << ", deg B " << m << ", lead " << divisor.leading());
        std::optional<Polynomial> dividend;
        if (plant == Plant::limits) {
            divisor = random.polynomial(m);
            dividend = random.polynomial(m + k - 1);
        } else {
            std::vector<std::int32_t> quotient = random.smallPolynomial(k - 1, 40).coefficients();
            WidePolynomial low(static_cast<std::size_t>(m + k));
            const std::size_t late =
                static_cast<std::size_t>(random.between(0, std::min(k - 1, 3)));
            switch (plant) {
            case Plant::remainder:
                for (int j = 0; j < m; ++j) {
                    low[static_cast<std::size_t>(j)] = random.between(-1000, 1000);
                }
                break;
            case Plant::lateStop:
                low[late + static_cast<std::size_t>(m)] = 1; // not a multiple of b unless b = ±1
                break;
            case Plant::lateOverflow:
                low[late] = (random.oneIn(2) ? 1 : -1) * (std::int64_t{1} << 31) - quotient[late];
                break;
            case Plant::largeTerms:
                divisor = withLeading(random.smallPolynomial(m, 1), 1);
                for (int j = 0; j < 4; ++j) {
                    quotient[static_cast<std::size_t>(random.between(0, k - 1))] =
                        largeTerm(random);
                }
                break;
            default: break;
            }
            quotient.back() = quotient.back() == 0 ? 1 : quotient.back();
            dividend = planted(Polynomial{std::move(quotient)}, divisor, low);
            if (!dividend) {
                continue;
            }
        }
        expectSameAsSteps(*dividend, divisor, divideByTransforms);
    }
}

// A long division whose only overflow comes at its very last step, at the
// lowest coefficient, and the same with one unit to spare (the remainder
// then holds -2^31).
TEST(DivideByTransforms, FindsAnOverflowAtTheLastStep)
{
    const int m = 2000;
    const int k = 2000;
    std::vector<std::int32_t> divisorValues(m + 1, 0);
    divisorValues[0] = 1 << 20;
    divisorValues[m] = 1;
    const Polynomial divisor{std::move(divisorValues)};
    // (X^m + 2^20)·(1 + X + ... + X^(k-1)): the two halves do not meet.
    for (const std::int32_t spare : {0, 1}) {
        std::vector<std::int32_t> values(m + k, 0);
        for (int t = 0; t < k; ++t) {
            values[t + m] += 1;
            values[t] += 1 << 20;
        }
        // The last step subtracts 2^20 from the lowest coefficient.
        values[0] = -2147483647 - 1 + (1 << 20) - 1 + spare;
        const Polynomial dividend{std::move(values)};
        SCOPED_TRACE(spare);
        expectSameAsSteps(dividend, divisor, divideByTransforms);
        expectSameAsSteps(dividend, divisor, integerDivide);
    }
}

// ---- Divisions whose every position walks up to a 32-bit limit (or one
// beyond) on the way, on divisors and quotients of many shapes: the steps
// refuse only where a value they decide by or show leaves 32 bits, and the
// transforms must tell the same.

enum class Ending { inRange, stopAtLast, stopAtSecondLast, overflowLate };

// The dividend q·b with each position below deg b started at a limit its
// walk then touches, then the ending: a remainder term that stops the steps
// at the last or second-to-last term, or one start put one beyond late.
std::optional<Polynomial> craftedDividend(RandomPolynomials& random, const Operands& made,
                                          Ending ending)
{
    const std::size_t m = made.divisor.size() - 1;
    WidePolynomial dividend = wideProduct(widen(made.quotient), widen(made.divisor));
    dividend.resize(made.quotient.size() + m);
    const std::vector<Excursion> walks = excursions(made);
    for (std::size_t j = 0; j < m; ++j) {
        dividend[j] = startAtALimit(random, walks[j]);
    }
    if (ending == Ending::overflowLate) {
        const std::optional<std::size_t> j = lateOverflowPosition(walks, m);
        if (!j) {
            return std::nullopt;
        }
        dividend[*j] = startOneBeyond(walks[*j]);
    }
    if (ending == Ending::stopAtLast || ending == Ending::stopAtSecondLast) {
        const std::size_t j = m + (ending == Ending::stopAtLast ? 0 : 1);
        if (j >= dividend.size() || made.divisor.back() == 1 || made.divisor.back() == -1) {
            return std::nullopt;
        }
        dividend[j] += walks[j].rise + dividend[j] > kHighest - 1 ? -1 : 1;
    }
    if (!fitsCoefficients(dividend)) {
        return std::nullopt;
    }
    return narrow(dividend);
}

// Each shape with each ending, at random small sizes: the same as the steps.
TEST(DivideByTransforms, AgreesWithTheStepsOnWalksToTheLimits)
{
    RandomPolynomials random(31);
    const Shape shapes[] = {Shape::sparseDivisor,
                            Shape::constantDivisor,
                            Shape::alternatingDivisor,
                            Shape::nearlyConstantDivisor,
                            Shape::slopedDivisor,
                            Shape::unevenDivisor,
                            Shape::small};
    const Ending endings[] = {Ending::inRange, Ending::stopAtLast, Ending::stopAtSecondLast,
                              Ending::overflowLate};
    for (int round = 0; round < 30; ++round) {
        for (const Shape shape : shapes) {
            for (const Ending ending : endings) {
                const int m = static_cast<int>(random.between(1, 40));
                const int k = static_cast<int>(random.between(2, 40));
                const Operands made = craftedOperands(random, shape, m, k);
                const std::optional<Polynomial> dividend = craftedDividend(random, made, ending);
                if (!dividend) {
                    continue;
                }
                SCOPED_TRACE(testing::Message()
                             << "round " << round << ", shape " << static_cast<int>(shape)
                             << ", ending " << static_cast<int>(ending) << ", m " << m << ", k "
                             << k);
                const Polynomial divisor{std::vector<std::int32_t>(made.divisor)};
                expectSameAsSteps(*dividend, divisor, divideByTransforms);
            }
        }
    }
}

// The bench's crafted families at a size past the switch, through the entry
// the commands use: the divisor X^m + 1 with remainder terms 2^31 - 3, and
// values ±(2^31 - 1) of alternating signs, each ending in range, stopped at
// the last step, or overflowing at a low position.
TEST(IntegerDivide, AgreesWithTheStepsOnCraftedFamilies)
{
    RandomPolynomials random(8);
    for (const Shape shape : {Shape::sparseDivisor, Shape::alternatingDivisor}) {
        for (const Ending ending : {Ending::inRange, Ending::stopAtLast, Ending::overflowLate}) {
            const int m = 1500;
            const int k = 1200;
            Operands made = craftedOperands(random, shape, m, k);
            if (shape == Shape::alternatingDivisor) {
                for (std::size_t i = 0; i < made.divisor.size(); ++i) {
                    made.divisor[i] = i % 2 == 0 ? kMax : -kMax;
                }
            }
            if (shape == Shape::sparseDivisor) {
                made.quotient.assign(static_cast<std::size_t>(k), 1);
                made.divisor.assign(static_cast<std::size_t>(m) + 1, 0);
                made.divisor.front() = 1;
                made.divisor.back() = ending == Ending::stopAtLast ? 2 : 1;
            }
            SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(shape) << ", ending "
                                            << static_cast<int>(ending));
            const std::optional<Polynomial> dividend = craftedDividend(random, made, ending);
            ASSERT_TRUE(dividend);
            expectSameAsSteps(*dividend, Polynomial{std::vector<std::int32_t>(made.divisor)},
                              integerDivide);
        }
    }
}

// Sizes on both sides of the switch between the methods, through the entry
// the commands use.
TEST(IntegerDivide, AgreesWithTheStepsAcrossTheSwitch)
{
    RandomPolynomials random(77);
    for (const int m : {10, 600, 3000}) {
        for (const int k : {10, 600, 3000}) {
            // A remainder below deg B with b = 1; with b = 3, a stop at the
            // second-last quotient term.
            for (const std::int32_t lead : {1, 3}) {
                const Polynomial divisor = withLeading(random.smallPolynomial(m, 100), lead);
                const Polynomial quotient = random.smallPolynomial(k - 1, 100);
                WidePolynomial low(static_cast<std::size_t>(m + k));
                low[static_cast<std::size_t>(lead == 1 ? m / 2 : m + 1)] = 5;
                const std::optional<Polynomial> dividend = planted(quotient, divisor, low);
                ASSERT_TRUE(dividend);
                SCOPED_TRACE(testing::Message()
                             << "deg B " << m << ", " << k << " quotient terms, b " << lead);
                expectSameAsSteps(*dividend, divisor, integerDivide);
            }
        }
    }
}

} // namespace
