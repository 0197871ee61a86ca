/*
 * Checks integerDivide on a table, on planted answers and against a 128-bit reference. The
 * division subtracts multiples of the divisor while the remainder's leading coefficient is a
 * multiple of the divisor's, and throws CoefficientOverflow once a quotient or remainder value
 * leaves 32 bits. expectValidDivision checks the identity dividend = quotient·divisor + remainder
 * in 128 bits, together with the stopping rule. expectMatchesReference compares the result with
 * referenceDivision, which repeats the stepwise rule without shortcuts and returns nothing where
 * the division must throw.
 */
#include "core/integer_division.h"

#include "core/arithmetic_error.h"
#include "exact_reference.h"
#include "polynomial_notation.h"
#include "random_polynomials.h"

#include <gtest/gtest.h>

namespace {

Division divide(const Polynomial& dividend, const Polynomial& divisor)
{
    return integerDivide(dividend.coefficients, divisor.coefficients);
}

// A null quotient and remainder mark a case whose division must throw CoefficientOverflow.
struct DivisionCase {
    const char* dividend;
    const char* divisor;
    const char* quotient;
    const char* remainder;
};

TEST(IntegerDivide, MatchesTable)
{
    // X^2+1 by 2X+1 stops at once because 1 is no multiple of 2, leaving quotient 0 and the whole
    // dividend as remainder. -2147483648X by -1 would need the quotient 2147483648, one past the
    // 32-bit maximum. 2X^2-2147483647 by 2X^2+1 leaves -2147483648, which still fits, while
    // 2X^2-2147483648 would leave -2147483649, which does not.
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
            EXPECT_THROW(divide(P(c.dividend), P(c.divisor)), CoefficientOverflow);
            continue;
        }
        const Division result = divide(P(c.dividend), P(c.divisor));
        EXPECT_EQ(result.quotient, P(c.quotient));
        EXPECT_EQ(result.remainder, P(c.remainder));
    }
}

TEST(IntegerDivide, AcceptsADividendWithZeroHighestCoefficients)
{
    // This is 6X^2+5X+1 with two zero terms on top, which must divide exactly as the trimmed form
    // does.
    const std::vector<std::int32_t> dividend{1, 5, 6, 0, 0};
    const Division result = integerDivide(dividend, P("2X+1").coefficients);
    EXPECT_EQ(result.quotient, P("3X+1"));
    EXPECT_EQ(result.remainder, P("0"));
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
        result = divide(dividend, divisor);
    } catch (const CoefficientOverflow&) {
        return; // Whether overflow is right is checked against the reference below.
    }
    // The product and sum are formed in 128 bits, so the check itself cannot overflow, even where
    // the quotient and divisor values are near the 32-bit limits.
    const WidePolynomial recombined =
        wideSum(wideProduct(widen(result.quotient.coefficients), widen(divisor.coefficients)),
                widen(result.remainder.coefficients));
    EXPECT_EQ(recombined, widen(dividend.coefficients));
    expectStoppedByRule(result.remainder, divisor);
    // A zero quotient has no degree. Otherwise the first step puts the top quotient term at the
    // dividend's degree minus the divisor's.
    if (!result.quotient.isZero()) {
        EXPECT_EQ(result.quotient.degree(), dividend.degree() - divisor.degree());
    }
}

// The stepwise rule in 128 bits, without shortcuts: nothing on overflow.
std::optional<Division> referenceDivision(const Polynomial& dividend, const Polynomial& divisor)
{
    WidePolynomial remainder = widen(dividend.coefficients);
    // Sized like the dividend so that every shift indexes into it; trimWide at the end drops the
    // unused top.
    WidePolynomial quotient(remainder.size());
    const std::size_t m = divisor.coefficients.size() - 1;
    const Int128 b = divisor.leading();
    // For example, 6X^2+5X+1 by 2X+1 (m = 1, b = 2) first takes q = 3 at shift 1, leaving {1, 2,
    // 0}, trimmed to {1, 2}. It then takes q = 1 at shift 0, leaving zeros that trim to empty, so
    // the quotient is {1, 3}, which is 3X+1.
    while (remainder.size() > m && remainder.back() % b == 0) {
        const Int128 q = remainder.back() / b;
        const std::size_t shift = remainder.size() - 1 - m;
        for (std::size_t i = 0; i <= m; ++i) {
            remainder[shift + i] -= q * divisor.coefficients[i];
        }
        quotient[shift] = q;
        // Checked after every step, so a remainder that leaves the range only for a while still
        // counts as overflow.
        if (!fitsCoefficients({q}) || !fitsCoefficients(remainder)) {
            return std::nullopt;
        }
        // The step cancels the top term to zero. Trimming makes back() the next leading
        // coefficient for the divisibility test.
        trimWide(remainder);
    }
    trimWide(quotient);
    return Division{narrow(quotient), narrow(remainder)};
}

void expectMatchesReference(const Polynomial& dividend, const Polynomial& divisor)
{
    SCOPED_TRACE("(" + notation(dividend) + ") / (" + notation(divisor) + ")");
    const std::optional<Division> expected = referenceDivision(dividend, divisor);
    if (!expected) {
        EXPECT_THROW(divide(dividend, divisor), CoefficientOverflow);
        return;
    }
    const Division result = divide(dividend, divisor);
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
        // The rule never stops early here: each step's leading coefficient is the top of the not
        // yet removed quotient part times the divisor, a multiple of b. With these small bounds,
        // both the dividend and each intermediate remainder fit 32 bits, so narrow is exact.
        const Polynomial divisor = random.smallPolynomial(static_cast<int>(random.between(0, 6)), 50);
        const Polynomial quotient = random.smallPolynomial(static_cast<int>(random.between(-1, 8)), 1000);
        const Polynomial remainder = random.smallPolynomial(static_cast<int>(random.between(-1, divisor.degree() - 1)), 1000);
        const WidePolynomial dividend = wideSum(
            wideProduct(widen(quotient.coefficients), widen(divisor.coefficients)), widen(remainder.coefficients));
        SCOPED_TRACE(notation(quotient) + " times " + notation(divisor) + " plus " + notation(remainder));
        const Division result = divide(narrow(dividend), divisor);
        EXPECT_EQ(result.quotient, quotient);
        EXPECT_EQ(result.remainder, remainder);
    }
}

} // namespace
