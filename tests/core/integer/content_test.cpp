#include "core/integer/content.h"

#include "core/arithmetic_error.h"
#include "polynomial_notation.h"
#include "random_polynomials.h"
#include "reference/exact_reference.h"

#include <gtest/gtest.h>

namespace {

TEST(CoefficientContent, MatchesTable)
{
    const struct {
        const char* polynomial;
        std::int64_t content;
    } cases[] = {
        {"6X^2+4X+2", 2},
        {"12X+18", 6},
        {"36X^2+30X+12", 6},
        {"-4X^2+8", 4},
        {"X^3+2", 1},
        {"-7", 7},
        {"5", 5},
        {"-2147483648", 2147483648},
        {"-2147483648X+2", 2},
        {"2147483647X^2-2147483647", 2147483647},
        {"-2147483648X^3-1073741824", 1073741824},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.polynomial);
        EXPECT_EQ(coefficientContent(P(c.polynomial)), c.content);
    }
}

// Long polynomials whose first coefficients share more than the whole: the
// content comes down only at a later value, in the first block tested or far
// beyond it, once or many times over.
TEST(CoefficientContent, ComesDownAtLaterValues)
{
    const struct {
        const char* what;
        std::int32_t everywhere;                                 // every coefficient a multiple
        std::vector<std::pair<std::size_t, std::int32_t>> later; // position, value
        std::int64_t content;
    } cases[] = {
        {"2^20, one 2^19 early", 1 << 20, {{5, 3 << 19}}, 1 << 19},
        {"2^20, one 2^19 far on", 1 << 20, {{9000, -(1 << 19)}}, 1 << 19},
        // 1 and 354078572 come out of the test's product just past the
        // multiples of 2^20 and 3^19.
        {"2^20, a 1 last", 1 << 20, {{9999, 1}}, 1},
        {"3^19, then 354078572", 1162261467, {{5000, 354078572}}, 1},
        {"3^19, one 3^18 and one 3^7", 1162261467, {{700, 387420489}, {9998, -2187}}, 2187},
        {"45·2^20, 5·2^20 then 2^3", 45 << 20, {{300, 5 << 20}, {5000, -(1 << 3)}}, 8},
        {"2^30, halved at every block",
         1 << 30,
         {{256, 1 << 29}, {512, 1 << 28}, {768, 1 << 27}, {1024, 1 << 26}, {1280, 1 << 25}},
         1 << 25},
        {"2^31 all along", std::numeric_limits<std::int32_t>::min(), {}, std::int64_t{1} << 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::int32_t> values(10000);
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = i % 3 == 1 ? 0 : c.everywhere;
        }
        for (const auto& [position, value] : c.later) {
            values[position] = value;
        }
        EXPECT_EQ(coefficientContent(Polynomial{std::vector(values)}), c.content);
    }
}

// The first values all zero: the candidate comes from the first nonzero ones.
TEST(CoefficientContent, PassesOverLeadingZeros)
{
    std::vector<std::int32_t> values(600, 0);
    values[400] = 12;
    values[401] = -18;
    values[599] = 30;
    EXPECT_EQ(coefficientContent(Polynomial{std::vector(values)}), 6);
    values[598] = 4;
    EXPECT_EQ(coefficientContent(Polynomial{std::vector(values)}), 2);
}

TEST(PrimitivePart, MatchesTable)
{
    const struct {
        const char* polynomial;
        const char* primitive; // nullptr: does not fit 32 bits
    } cases[] = {
        {"-4X^2+8", "X^2-2"},
        {"2X-2", "X-1"},
        {"-4X-2", "2X+1"},
        {"6X^2+5X+1", "6X^2+5X+1"},
        {"7", "1"},
        {"-7", "1"},
        {"-2147483648", "1"},
        {"-2147483648X+2", "1073741824X-1"},
        {"-2147483648X+1", nullptr},
        {"-2147483648X^2-2147483648", "X^2+1"},
        {"-2147483647X+2147483647", "X-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.polynomial);
        if (c.primitive == nullptr) {
            EXPECT_THROW(primitivePart(P(c.polynomial)), CoefficientOverflow);
        } else {
            EXPECT_EQ(primitivePart(P(c.polynomial)), P(c.primitive));
        }
    }
}

TEST(WidePrimitivePart, HoldsTheValueThatDoesNotFit32Bits)
{
    EXPECT_EQ(widePrimitivePart(P("-2147483648X+1")), wideCoefficients("2147483648X-1"));
}

// Scaling a primitive polynomial by c must give content |c| and the same
// primitive part up to the sign of c.
TEST(PrimitivePart, UndoesAScaling)
{
    RandomPolynomials random(31);
    for (int i = 0; i < 3000; ++i) {
        const Polynomial drawn = random.smallPolynomial(static_cast<int>(random.between(0, 6)), 30);
        const std::int64_t ownContent = coefficientContent(drawn);
        const std::int64_t sign = drawn.leading() < 0 ? -1 : 1;
        std::vector<std::int32_t> values = drawn.coefficients();
        for (std::int32_t& value : values) {
            value = static_cast<std::int32_t>(value / ownContent * sign);
        }
        const Polynomial primitive{std::move(values)};
        const std::int64_t scale =
            random.oneIn(4) ? random.coefficient() : random.between(-1000, 1000);
        const WidePolynomial scaled = wideScaled(widen(primitive.coefficients()), scale);
        if (scaled.empty() || !fitsCoefficients(scaled)) {
            continue;
        }
        SCOPED_TRACE(notation(primitive) + " times " + std::to_string(scale));
        EXPECT_EQ(coefficientContent(narrow(scaled)), scale < 0 ? -scale : scale);
        EXPECT_EQ(primitivePart(narrow(scaled)), primitive);
    }
}

// Long scaled polynomials of both signs, odd, even and mixed scales: the
// primitive part divides every coefficient exactly.
TEST(WidePrimitivePart, UndoesLongScalings)
{
    RandomPolynomials random(47);
    for (const std::int64_t scale :
         {3, -3, 1 << 20, -(1 << 20), 45 << 16, -(99 << 12), 2147483647}) {
        const std::int64_t limit =
            std::min<std::int64_t>(1000, 2147483647 / (scale < 0 ? -scale : scale));
        const Polynomial primitive =
            primitivePart(random.smallPolynomial(2000, static_cast<std::int32_t>(limit)));
        const Polynomial input = narrow(wideScaled(widen(primitive.coefficients()), scale));
        SCOPED_TRACE(scale);
        EXPECT_EQ(coefficientContent(input), scale < 0 ? -scale : scale);
        EXPECT_EQ(widePrimitivePart(input), WideCoefficients(primitive.coefficients().begin(),
                                                             primitive.coefficients().end()));
    }
}

} // namespace
