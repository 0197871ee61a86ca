/*
 * Tests combinePolynomials, which scales a by factorA and b by factorB and then takes their sum,
 * difference or product. The cases cover a table, operands stored with zero high values, results
 * just inside and just outside 32 bits, the degree cap, and random operands. In every test, an
 * out-of-range coefficient must raise CoefficientOverflow and an excess degree DegreeOverflow.
 */
#include "core/integer/combination.h"

#include "core/arithmetic_error.h"
#include "polynomial_notation.h"
#include "random_polynomials.h"
#include "reference/exact_reference.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

Polynomial combine(const Polynomial& a, const Polynomial& b, std::int32_t factorA,
                   std::int32_t factorB, char op)
{
    // Maps the operator character to a Combination, so table rows can hold '+', '-' or '*'.
    return combinePolynomials(a, b, factorA, factorB, combinationOf(op));
}

struct CombinationCase {
    const char* a;
    const char* b;
    std::int32_t factorA;
    std::int32_t factorB;
    char op;
    const char* expected;
};

TEST(CombinePolynomials, MatchesTable)
{
    // Each row is factorA·a op factorB·b. For example, 2(X+1) + 3(X-1) = 5X-1, and with factors 1
    // and -1 the difference (X+1) - (-(X-1)) is 2X.
    const CombinationCase cases[] = {
        {"X+1", "X-1", 1, 1, '+', "2X"},     {"X+1", "X-1", 1, 1, '-', "2"},
        {"X+1", "X-1", 1, 1, '*', "X^2-1"},  {"X+1", "X-1", -1, -1, '*', "X^2-1"},
        {"X+1", "X-1", 1, -1, '-', "2X"},    {"X^2+X", "X^2+X", 1, 1, '-', "0"},
        {"X^2+X", "X^2", 1, 1, '-', "X"},    {"X+1", "X-1", 2, 3, '+', "5X-1"},
        {"X+1", "X-1", 2, 3, '*', "6X^2-6"}, {"X^3+2", "5", 1, 1, '+', "X^3+7"},
        {"0", "X+1", 1, 1, '*', "0"},        {"X+1", "0", 1, 1, '*', "0"},
        {"X+1", "X-1", 0, 1, '*', "0"},      {"0", "X+1", 1, 1, '-', "-X-1"},
        {"0", "0", 1, 1, '+', "0"},          {"X^2+2X+1", "X^2-2X+1", 1, 1, '*', "X^4-2X^2+1"},
    };
    for (const CombinationCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
        EXPECT_EQ(combine(P(c.a), P(c.b), c.factorA, c.factorB, c.op), P(c.expected));
    }
}

TEST(CombinePolynomials, OperandsBuiltFromArraysWithZeroHighestValues)
{
    // Coefficients are lowest degree first, so a is X+1 and b is X-1, each stored with zero values
    // above the leading one.
    const Polynomial a{{1, 1, 0, 0}};
    const Polynomial b{{-1, 1, 0}};
    const Polynomial zero{{0, 0}};
    EXPECT_EQ(combinePolynomials(a, b, 1, 1, Combination::Product), P("X^2-1"));
    EXPECT_EQ(combinePolynomials(a, b, 1, 1, Combination::Difference), P("2"));
    EXPECT_EQ(combinePolynomials(zero, b, 1, 1, Combination::Product), P("0"));
    // The zero stored as {0, 0} must act as zero: 0 + (X-1) = X-1.
    EXPECT_EQ(combinePolynomials(zero, b, 1, 1, Combination::Sum), P("X-1"));
}

TEST(CombinePolynomials, NeverChangesOrSharesItsOperands)
{
    const Polynomial a = P("3X^2-X+4");
    const Polynomial b = P("0");
    for (const char op : {'+', '-', '*'}) {
        const Polynomial result = combine(a, b, 1, 1, op);
        // With b = 0 the product is zero and its storage says nothing; the sum and difference
        // equal a yet must not share a's storage.
        if (!result.isZero()) {
            EXPECT_NE(result.coefficients().data(), a.coefficients().data());
        }
        EXPECT_EQ(a, P("3X^2-X+4"));
    }
}

struct BoundaryCase {
    const char* a;
    const char* b;
    std::int32_t factorA;
    std::int32_t factorB;
    char op;
    const char* expected; // nullptr: the result does not fit 32 bits
};

TEST(CombinePolynomials, ThrowsExactlyWhenACoefficientLeaves32Bits)
{
    // Only the final coefficients must fit. The factor step gives (-1)·(-2^31) = 2^31, out of
    // range, yet times (-1)·1 the product is -2^31 and fits. 46340² = 2147395600 fits, while
    // 46341² = 2147488281 passes 2^31-1. With factors 65536 and -32768, (X+1)(X-1) gets the
    // constant 65536·32768 = 2^31 and throws.
    const BoundaryCase cases[] = {
        {"65536", "65536", 1, 1, '*', nullptr},
        {"46341", "46341", 1, 1, '*', nullptr},
        {"46340", "46340", 1, 1, '*', "2147395600"},
        {"2147483647", "1", 1, 1, '+', nullptr},
        {"2147483647", "1", 1, -1, '-', nullptr},
        {"2147483646", "1", 1, 1, '+', "2147483647"},
        {"-2147483647", "1", 1, 1, '-', "-2147483648"},
        {"-2147483647", "2", 1, 1, '-', nullptr},
        {"-2147483648", "1", -1, -1, '*', "-2147483648"},
        {"-2147483648", "1", -1, 1, '*', nullptr},
        {"-2147483648", "1", -1, 1, '-', "2147483647"},
        {"-2147483648", "0", -1, 1, '+', nullptr},
        {"1", "1", kMin, kMin, '*', nullptr},
        {"1", "1", kMin, kMin, '-', "0"},
        {"1", "1", kMax, kMin, '+', "-1"},
        {"X+1", "X-1", 65536, -32768, '*', nullptr},
        {"X+1", "X-1", 65536, 32767, '*', "2147418112X^2-2147418112"},
        {"2147483647X+2147483647", "X-1", 1, 1, '*', "2147483647X^2-2147483647"},
        {"X^2+X+1", "X-1", 65536, 32768, '*', nullptr},
    };
    for (const BoundaryCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b + " with factors " +
                     std::to_string(c.factorA) + ", " + std::to_string(c.factorB));
        // A null expected value marks a case that must throw instead of returning.
        if (c.expected == nullptr) {
            EXPECT_THROW(combine(P(c.a), P(c.b), c.factorA, c.factorB, c.op), CoefficientOverflow);
        } else {
            EXPECT_EQ(combine(P(c.a), P(c.b), c.factorA, c.factorB, c.op), P(c.expected));
        }
    }
}

// X^degree, built from an array with `extra` zero values above it.
Polynomial monomial(std::size_t degree, std::size_t extra = 0)
{
    // The vector is sized for the extra zeros first, so they sit above the leading 1 at
    // values[degree].
    std::vector<std::int32_t> values(degree + 1 + extra);
    values[degree] = 1;
    return Polynomial{std::move(values)};
}

TEST(CombinePolynomials, ProductDegreeIsCappedAtTheMaximum)
{
    const std::size_t half = kMaxDegree / 2;
    // The seven zero values above the leading 1 must not count toward the degree; factor -1 makes
    // the leading coefficient -1.
    const Polynomial atMaximum =
        combinePolynomials(monomial(half), monomial(half, 7), 1, -1, Combination::Product);
    ASSERT_EQ(atMaximum.degree(), kMaxDegree);
    EXPECT_EQ(atMaximum.leading(), -1);
    // One degree past the cap throws DegreeOverflow, and still does with kMax factors, where the
    // coefficient would not fit 32 bits either.
    EXPECT_THROW(combinePolynomials(monomial(half), monomial(half + 1), 1, 1, Combination::Product),
                 DegreeOverflow);
    EXPECT_THROW(
        combinePolynomials(monomial(half), monomial(half + 1), kMax, kMax, Combination::Product),
        DegreeOverflow);
    // A zero factor makes the product zero, which has no degree to cap, so nothing is thrown.
    EXPECT_TRUE(combinePolynomials(monomial(half), monomial(half + 1), 0, 1, Combination::Product)
                    .isZero());
}

void expectMatchesReference(const Polynomial& a, const Polynomial& b, std::int32_t factorA,
                            std::int32_t factorB, char op)
{
    SCOPED_TRACE("(" + notation(a) + ") " + op + " (" + notation(b) + ") with factors " +
                 std::to_string(factorA) + ", " + std::to_string(factorB));
    // No reference value means some coefficient leaves 32 bits, and the combination must then
    // throw CoefficientOverflow.
    const std::optional<std::vector<std::int32_t>> expected =
        referenceCombination(a.coefficients(), b.coefficients(), factorA, factorB, op);
    if (expected) {
        EXPECT_EQ(combine(a, b, factorA, factorB, op),
                  Polynomial{std::vector<std::int32_t>(*expected)});
    } else {
        EXPECT_THROW(combine(a, b, factorA, factorB, op), CoefficientOverflow);
    }
}

char randomOperator(RandomPolynomials& random)
{
    constexpr char kOperators[] = {'+', '-', '*'};
    return kOperators[random.between(0, 2)];
}

TEST(CombinePolynomials, AgreesWithExactReferenceOnBiasedValues)
{
    // A fixed seed, so every run draws the same 6000 cases of degree up to 6.
    RandomPolynomials random(20240611);
    for (int i = 0; i < 6000; ++i) {
        const Polynomial a = random.polynomial(static_cast<int>(random.between(-1, 6)));
        const Polynomial b = random.polynomial(static_cast<int>(random.between(-1, 6)));
        expectMatchesReference(a, b, random.coefficient(), random.coefficient(),
                               randomOperator(random));
    }
}

// Longer operands of small values take the fast 64-bit accumulation; with
// factors ±1 and ±2 the reference stays far inside 128 bits.
TEST(CombinePolynomials, AgreesWithExactReferenceOnLongerOperands)
{
    RandomPolynomials random(7);
    for (int i = 0; i < 600; ++i) {
        // One draw in three takes full-range coefficients; the rest take values bounded by 2^20,
        // with degrees up to 60.
        const bool large = random.oneIn(3);
        const auto draw = [&](int degree) {
            return large ? random.polynomial(degree) : random.smallPolynomial(degree, 1 << 20);
        };
        const Polynomial a = draw(static_cast<int>(random.between(0, 60)));
        const Polynomial b = draw(static_cast<int>(random.between(0, 60)));
        // Factors are -2 to 2 half the time, and 1 otherwise.
        const auto factor = [&] {
            return static_cast<std::int32_t>(random.oneIn(2) ? random.between(-2, 2) : 1);
        };
        expectMatchesReference(a, b, factor(), factor(), randomOperator(random));
    }
}

} // namespace
