#include "core/integer/tiny_gcd.h"

#include "core/arithmetic_error.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/content.h"
#include "core/integer/divisibility.h"
#include "core/integer/gcd.h"
#include "core/integer/multimodular_gcd.h"
#include "polynomial_notation.h"
#include "random_polynomials.h"
#include "reference/exact_reference.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Planted common factors and random cofactors, total degrees up to 20: when
// the image's lift answers it is the modular gcd's answer, and with small
// coefficients it always answers.
TEST(TinyGcd, AnswersAsTheModularGcdDoes)
{
    RandomPolynomials random(1912);
    int checked = 0;
    while (checked < 3000) {
        const bool small = random.oneIn(2);
        const auto draw = [&](int most) {
            const int degree = static_cast<int>(random.between(0, most));
            return small ? random.smallPolynomial(degree, 9) : random.polynomial(degree);
        };
        const Polynomial common = draw(10);
        const int room = 20 - common.degree();
        const std::optional<Polynomial> first = productIfItFits(common, draw(room));
        const std::optional<Polynomial> second = productIfItFits(common, draw(room));
        if (!first || !second || first->degree() < 1 || second->degree() < 1) {
            continue;
        }
        ++checked;
        SCOPED_TRACE("gcd(" + notation(*first) + ", " + notation(*second) + ")");
        std::optional<Polynomial> tiny;
        std::optional<Polynomial> expected;
        try {
            tiny = tinyGcd(first->coefficients(), second->coefficients());
        } catch (const CoefficientOverflow&) {
            tiny = Polynomial{};
        }
        try {
            expected =
                toPolynomial(primitiveGcd(widePrimitivePart(*first), widePrimitivePart(*second)));
        } catch (const CoefficientOverflow&) {
            expected = Polynomial{};
        }
        if (tiny) {
            EXPECT_EQ(*tiny, *expected);
        }
        EXPECT_TRUE(tiny || !small) << "small coefficients lift from one image";
    }
}

// G = 2^30·X^2 + 2^31 - 1 shared by G·X and G·(X - 1): the leads' gcd 2^30
// times G's image lies beyond half the prime, so its symmetric reading is
// not G's multiple. The lift must then say nothing, and the gcd still be G.
TEST(TinyGcd, SaysNothingWhenTheLiftIsBeyondHalfThePrime)
{
    const Polynomial g = P("1073741824X^2+2147483647");
    const Polynomial first = *productIfItFits(g, P("X"));
    const Polynomial second = *productIfItFits(g, P("X-1"));
    const std::optional<Polynomial> tiny = tinyGcd(first.coefficients(), second.coefficients());
    EXPECT_TRUE(!tiny || *tiny == g);
    EXPECT_EQ(polynomialGcd(first, second), g);
    EXPECT_EQ(polynomialGcd(second, first), g);
}

// Inputs made against 2^61 - 1: 2^31 squared is 2 there, so X^2 - 2 and
// 2^30·X - 1 share a root and the first image has a degree too many. The
// tiny gcd still answers, from its image modulo a drawn prime, and its
// answer is the gcd's.
TEST(TinyGcd, AnswersWhenItsFirstPrimeIsUnlucky)
{
    const struct {
        const char* first;
        const char* second;
        const char* gcd;
    } cases[] = {
        {"X^2-2", "1073741824X-1", "1"},
        {"1073741824X-1", "X^2-2", "1"},
        {"X^3+X^2-2X-2", "1073741824X^2+1073741823X-1", "X+1"},    // both times X + 1
        {"X^4-X^2-2", "1073741824X^3-X^2+1073741824X-1", "X^2+1"}, // times X^2 + 1
    };
    for (const auto& c : cases) {
        const Polynomial first = P(c.first);
        const Polynomial second = P(c.second);
        const std::optional<Polynomial> tiny = tinyGcd(first.coefficients(), second.coefficients());
        ASSERT_TRUE(tiny.has_value()) << c.first << ", " << c.second;
        EXPECT_EQ(*tiny, P(c.gcd)) << c.first << ", " << c.second;
        EXPECT_EQ(polynomialGcd(first, second), P(c.gcd)) << c.first << ", " << c.second;
    }
}

TEST(DividesTiny, MatchesTable)
{
    const struct {
        const char* n;
        const char* g;
        bool divides;
    } cases[] = {
        {"X^2-1", "X-1", true},
        {"X^2-1", "X+2", false},
        {"6X^3+11X^2+6X+1", "2X+1", true},
        {"6X^3+11X^2+6X+2", "2X+1", false},
        {"X^2+2X", "2X+4", false}, // divides over the rationals only
        {"X^20-1", "X^5-1", true},
        {"X^20-1", "X^5+1", true},
        {"X^20-1", "X^3+1", false},
        {"2147483647X^2-2147483647", "X-1", true},
        {"-2147483648X^20+1", "X-1", false},
        {"-2147483648X^3-2147483648X^2-2147483648X-2147483648", "X+1", true},
        {"X^3", "X-2147483647", false}, // quotient terms up to (2^31 - 1)^2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.g) + " | " + c.n);
        EXPECT_EQ(dividesTiny(P(c.n).coefficients(), P(c.g).coefficients()), c.divides);
    }
}

} // namespace
