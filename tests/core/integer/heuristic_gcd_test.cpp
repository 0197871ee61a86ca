#include "core/integer/heuristic_gcd.h"

#include "core/int128.h"
#include "core/integer/content.h"
#include "core/integer/gmp_integer.h"
#include "core/integer/multimodular_gcd.h"
#include "polynomial_notation.h"
#include "random_polynomials.h"
#include "reference/exact_reference.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#ifdef POLYCALC_HAVE_GMP
namespace {

// The gcd read off integer values must be the modular one whenever it
// answers, and it must answer for the common shapes: planted factors and
// coprime pairs with small coefficients, including the cases where the
// integer gcd carries an extra factor (the content of its digits), gcds with
// larger coefficients than their multiples, and coefficients near 2^31.
TEST(HeuristicGcd, AgreesWithTheModularGcd)
{
    const struct {
        int common; // degree of the planted factor, -1 for none
        int cofactor;
        std::int32_t limit; // coefficient bound; 0 for the full 32-bit mix
        bool mustAnswer;
    } cases[] = {
        {-1, 5, 9, true},    {-1, 200, 9, true}, {3, 3, 9, true},    {40, 60, 9, true},
        {300, 300, 9, true}, {1, 1, 1, false},   {10, 2, 2, false},  {2, 10, 1000, true},
        {5, 5, 0, false},    {-1, 8, 0, false},  {100, 1, 3, false}, {1, 100, 3, false},
        {2000, 20, 9, true}, {3000, 2, 1, true},
    };
    RandomPolynomials random(4242);
    for (const auto& c : cases) {
        SCOPED_TRACE("common " + std::to_string(c.common) + ", cofactors " +
                     std::to_string(c.cofactor) + ", limit " + std::to_string(c.limit));
        for (int i = 0; i < 40; ++i) {
            const auto draw = [&](int degree) {
                return c.limit == 0 ? random.polynomial(degree)
                                    : random.smallPolynomial(degree, c.limit);
            };
            const Polynomial common = c.common < 0 ? Polynomial{{1}} : draw(c.common);
            const std::optional<Polynomial> first = productIfItFits(common, draw(c.cofactor));
            const std::optional<Polynomial> second =
                productIfItFits(common, draw(c.cofactor + i % 3));
            if (!first || !second || first->degree() < 1 || second->degree() < 1) {
                continue;
            }
            const std::vector<std::int64_t> a = widePrimitivePart(*first);
            const std::vector<std::int64_t> b = widePrimitivePart(*second);
            const std::optional<std::vector<std::int64_t>> fast = heuristicGcd(a, b);
            if (c.mustAnswer) {
                ASSERT_TRUE(fast) << notation(*first) << ", " << notation(*second);
            }
            if (fast) {
                EXPECT_EQ(*fast, primitiveGcd(a, b))
                    << notation(*first) << ", " << notation(*second);
            }
        }
    }
}

// Structured pairs: gcds of X^n - 1 (cyclotomic factors, whose coefficients
// exceed those of their multiples) and high powers of X + 1.
TEST(HeuristicGcd, AgreesOnStructuredPairs)
{
    const struct {
        const char* a;
        const char* b;
    } cases[] = {
        {"X^12-1", "X^18-1"},
        {"X^105-1", "X^35+X^21+X^15+1"},
        {"X^30-1", "X^42-1"},
        {"X^11+11X^10+55X^9+165X^8+330X^7+462X^6+462X^5+330X^4+165X^3+55X^2+11X+1",
         "X^12+12X^11+66X^10+220X^9+495X^8+792X^7+924X^6+792X^5+495X^4+220X^3+66X^2+12X+1"},
        {"2147483647X^2-1", "2147483647X^3-X"},
        {"X^2-2147483648", "X^3-2147483648X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + ", " + c.b);
        const std::vector<std::int64_t> a = wideCoefficients(c.a);
        const std::vector<std::int64_t> b = wideCoefficients(c.b);
        if (const std::optional<std::vector<std::int64_t>> fast = heuristicGcd(a, b)) {
            EXPECT_EQ(*fast, primitiveGcd(a, b));
        }
    }
}

// p(2^k) for values small enough to sum in 128 bits.
GmpInteger valueAt(const std::vector<std::int64_t>& p, unsigned k)
{
    Int128 value = 0;
    for (std::size_t i = p.size(); i-- > 0;) {
        value = (value << k) + p[i];
    }
    const UInt128 size = value < 0 ? -static_cast<UInt128>(value) : static_cast<UInt128>(value);
    const std::vector<std::uint64_t> words{static_cast<std::uint64_t>(size),
                                           static_cast<std::uint64_t>(size >> 64)};
    return value < 0 ? GmpInteger({}, words) : GmpInteger(words, {});
}

// The cofactor read off a(2^k) / g(2^k) proves g·cofactor = a by its digits
// only when the coefficients of a and of that product stay below 2^(k-1):
// values that carry from one digit into the next have the same value at 2^k,
// and must be refused. At 2^4: X^2 + 3X + 19 (a coefficient of 19) has the
// value of (X + 1)(X + 3); X^2 + 7X - 7 that of (X + 3)^2 = X^2 + 6X + 9
// with its 9 carried, and X^5 + 7X^4 - 7X^3 + X + 3 that of (X^4 + 3X^3 +
// 1)(X + 3), whose 9 the largest values of g together with the cofactor's
// make; none is a multiple.
TEST(DividesByQuotientOfValues, ProvesOnlyWhatTheDigitsHold)
{
    const struct {
        const char* a;
        const char* g;
        unsigned k;
        bool divides;
    } cases[] = {
        {"X^2+4X+3", "X+1", 4, true},
        {"X^2+3X+19", "X+1", 4, false},
        {"X^2+7X-7", "X+3", 4, false},
        {"X^2+6X+9", "X+3", 5, true},
        {"X^5+7X^4-7X^3+X+3", "X^4+3X^3+1", 4, false},
        {"X^5+6X^4+9X^3+X+3", "X^4+3X^3+1", 5, true},
        {"X^12+2X^11+X^10+X^2+2X+1", "X^10+1", 4, true},
        {"9X^2+6X-3", "3X-1", 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " by " + c.g + " at 2^" + std::to_string(c.k));
        const std::vector<std::int64_t> a = wideCoefficients(c.a);
        const std::vector<std::int64_t> g = wideCoefficients(c.g);
        EXPECT_EQ(dividesByQuotientOfValues(a, valueAt(a, c.k), g, valueAt(g, c.k), c.k),
                  c.divides);
    }
}

} // namespace
#endif
