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

} // namespace
