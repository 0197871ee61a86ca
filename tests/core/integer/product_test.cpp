#include "core/integer/product.h"

#include "core/arithmetic_error.h"
#include "core/transforms/double_prime_field.h"
#include "product_operands.h"
#include "spread_operands.h"
#include "sums_at_the_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <tuple>

// multiplyChecked picks the schoolbook product, the pairs of nonzero terms
// or the transforms by cost; each must give the same exact answer, or
// refuse it, on every input.

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

std::optional<Polynomial> attempt(Polynomial (*multiply)(const Polynomial&, const Polynomial&,
                                                         std::int64_t),
                                  const Polynomial& a, const Polynomial& b, std::int64_t scale)
{
    try {
        return multiply(a, b, scale);
    } catch (const CoefficientOverflow&) {
        return std::nullopt;
    }
}

void expectMethodsAgree(const Polynomial& a, const Polynomial& b, std::int64_t scale)
{
    SCOPED_TRACE("degrees " + std::to_string(a.degree()) + " and " + std::to_string(b.degree()) +
                 ", scale " + std::to_string(scale));
    const std::optional<Polynomial> expected = attempt(multiplyBySchoolbook, a, b, scale);
    EXPECT_EQ(attempt(multiplyByTransforms, a, b, scale), expected);
    EXPECT_EQ(attempt(multiplyBySparseTerms, a, b, scale), expected);
    EXPECT_EQ(attempt(multiplyChecked, a, b, scale), expected);
}

TEST(MultiplyChecked, TransformsAgreeWithSchoolbookOnRandomOperands)
{
    RandomPolynomials random(314);
    const std::int64_t scales[] = {1, -1, 3, -65536, kMax, kMin * kMin};
    for (int i = 0; i < 300; ++i) {
        const int degreeA = static_cast<int>(random.between(0, random.oneIn(10) ? 1500 : 80));
        const int degreeB = static_cast<int>(random.between(0, 80));
        const std::int64_t scale = scales[random.between(0, 5)];
        switch (random.between(0, 2)) {
        case 0: // Products that fit: one prime recovers them.
            expectMethodsAgree(random.smallPolynomial(degreeA, 100),
                               random.smallPolynomial(degreeB, 100), scale);
            break;
        case 1: // Values near the limits: three primes, and mostly overflow.
            expectMethodsAgree(random.polynomial(degreeA), random.polynomial(degreeB), scale);
            break;
        default: // Small times large: two primes, results near the limits.
            expectMethodsAgree(random.smallPolynomial(degreeA, 1), random.polynomial(degreeB),
                               scale);
        }
    }
}

// A few monomials times a long dense operand, either way round: multiplyChecked
// then takes the schoolbook product over the sparse operand's terms; and two
// operands of a few terms spread far apart, which it multiplies pair by pair
// (with values at the limits, the products mostly overflow).
TEST(MultiplyChecked, SparseOperandsAgreeWithTransformsEitherWayRound)
{
    RandomPolynomials random(2718);
    std::vector<std::int32_t> sparse(4001, 0);
    sparse[0] = 1;
    sparse[1234] = 1 << 20;
    sparse[4000] = -1;
    const Polynomial few{std::move(sparse)};
    const Polynomial dense = random.smallPolynomial(6000, 1);
    for (const std::int64_t scale : {std::int64_t{1}, std::int64_t{-1}}) {
        expectMethodsAgree(few, dense, scale);
        expectMethodsAgree(dense, few, scale);
    }
    for (const bool limits : {false, true}) {
        const auto draw = [&] {
            return limits ? random.coefficient() : random.smallCoefficient(1 << 12);
        };
        const Polynomial a{spreadTerms(random, 150000, 100, draw)};
        const Polynomial b{spreadTerms(random, 120000, 60, draw)};
        expectMethodsAgree(a, b, 1);
        expectMethodsAgree(b, a, -3);
    }
}

// A·B where A is all ones (length n) and B is w everywhere but its constant
// term, chosen so that the middle coefficient of the product is exactly
// target: the sums cross the 32-bit limits by one in either direction.
TEST(MultiplyChecked, TransformsRefuseExactlyTheSumsBeyond32Bits)
{
    const std::size_t n = 1500;
    for (const SumAtTheLimits& c :
         sumsAtTheLimits({{kMax + 2, -1, false}, {kMin - 1, -1, false}})) {
        SCOPED_TRACE("target " + std::to_string(c.target) + ", scale " + std::to_string(c.scale));
        const std::int64_t w = c.target / static_cast<std::int64_t>(n);
        std::vector<std::int32_t> b(n, static_cast<std::int32_t>(w));
        b[0] = static_cast<std::int32_t>(c.target - w * static_cast<std::int64_t>(n - 1));
        const Polynomial ones{std::vector<std::int32_t>(n, 1)};
        const Polynomial other{std::move(b)};
        if (c.fits) {
            const Polynomial product = multiplyByTransforms(ones, other, c.scale);
            EXPECT_EQ(product.coefficients()[n - 1], c.target * c.scale);
        } else {
            EXPECT_THROW(multiplyByTransforms(ones, other, c.scale), CoefficientOverflow);
        }
        expectMethodsAgree(ones, other, c.scale);
    }
}

// Products whose bound asks for two primes but which one prime finds: by
// cutting one operand into two digits whose products with the other share its
// transform, or by taking the middle of a narrow range out of one operand
// (values near 2^30 times a sparse -1..1 operand whose partial sums stay 0 or
// 1, say). Random shapes that take each way, against the schoolbook product,
// at sizes across the transforms' cache blocks.
TEST(MultiplyChecked, OnePrimeWaysAgreeWithSchoolbook)
{
    struct Case {
        const char* shape;
        Operand a;
        Operand b;
    };
    const std::int64_t near30 = std::int64_t{1} << 30;
    const std::int64_t near24 = std::int64_t{1} << 24;
    const Case cases[] = {
        {"digits: -1000..1000", uniform(3000, -1000, 1000), uniform(2500, -1000, 1000)},
        {"digits: -1000..1000", uniform(9000, -1000, 1000), uniform(7000, -1000, 1000)},
        {"digits: limits by -1..1", anyValues(400), uniform(30, -1, 1)},
        {"digits: limits by -1..1", anyValues(5000), uniform(12, -1, 1)},
        {"middle: near 2^30 by 0/1 sums", uniform(4000, near30, near30 + 1000), zeroOneSums(4001)},
        {"middle: near 2^30 by 0/1 sums", uniform(9000, near30, near30 + 1000), zeroOneSums(300)},
        {"middle: near -2^31 by 0/1 sums", uniform(2000, kMin, kMin + 5000), zeroOneSums(2000)},
        {"middle: near 2^30 by -1..1", uniform(3000, near30, near30 + 1000), uniform(3000, -1, 1)},
        // Too wide for the digits of either operand as it stands; less its
        // middle, a's digits fit. An even length of a makes the middle's
        // window sums of b vanish inside, so most products fit.
        {"middle, then digits: near 2^24 by alternating 64s",
         uniform(5000, near24, near24 + (1 << 16)), alternating(8000, 64)},
    };
    RandomPolynomials random(1618);
    for (const Case& c : cases) {
        const Polynomial a{c.a(random)};
        const Polynomial b{c.b(random)};
        SCOPED_TRACE(std::string(c.shape) + ", lengths " + std::to_string(a.degree() + 1) + " x " +
                     std::to_string(b.degree() + 1));
        for (const std::int64_t scale : {std::int64_t{1}, std::int64_t{-1}, std::int64_t{2}}) {
            expectMethodsAgree(a, b, scale);
            expectMethodsAgree(b, a, scale);
        }
    }
    // The 0/1 sums keep these products within 32 bits: they must come out.
    EXPECT_NO_THROW(multiplyByTransforms(Polynomial{uniform(3000, near30, near30 + 1000)(random)},
                                         Polynomial{zeroOneSums(3000)(random)}, 1));
}

// Dense operands whose sums of squares multiply to less than the square of
// the first prime: one image, read within the norm bound, where the image
// can tell the sign; where it cannot, the coefficient is summed directly (or,
// past a few such, another way is taken). Signed values times their own
// reversal put the sum of squares, the bound itself, at the middle.
TEST(MultiplyChecked, NormBoundAgreesWithSchoolbook)
{
    // Odd values within ±m, or ±m itself.
    const auto odd = [](std::size_t length, std::int32_t m) -> Operand {
        return [=](RandomPolynomials& random) {
            Values values(length);
            for (std::int32_t& value : values) {
                value = static_cast<std::int32_t>(random.between(-m, m) | 1);
            }
            return values;
        };
    };
    const auto signs = [](std::size_t length, std::int32_t m) -> Operand {
        return [=](RandomPolynomials& random) {
            Values values(length);
            for (std::int32_t& value : values) {
                value = random.oneIn(2) ? m : -m;
            }
            return values;
        };
    };
    struct Case {
        const char* shape;
        Operand values;
    };
    const Case cases[] = {
        // middle about 10^9, below half the prime: none open
        {"random ±1000, length 3000", odd(3000, 1000)},
        // middle about 1.3·10^9, the only open coefficient
        {"random ±2000, length 1000", odd(1000, 2000)},
        // middle 1.44·10^9, the only open coefficient
        {"±1200, length 1000", signs(1000, 1200)},
        // middle 126·2^24, just below the prime: many open
        {"±4096, length 126", signs(126, 4096)},
        // open from the quarter to three quarters: too many
        {"1200, length 1000", uniform(1000, 1200, 1200)},
    };
    RandomPolynomials random(2718);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const Values values = c.values(random);
        const Polynomial a{Values(values)};
        std::vector<std::int32_t> reversed(values.rbegin(), values.rend());
        std::vector<std::int32_t> negated(reversed);
        for (std::int32_t& value : negated) {
            value = -value;
        }
        for (const Polynomial& b :
             {Polynomial{std::move(reversed)}, Polynomial{std::move(negated)}}) {
            for (const std::int64_t scale : {std::int64_t{1}, std::int64_t{-1}, std::int64_t{2}}) {
                expectMethodsAgree(a, b, scale);
            }
        }
    }
    // ±2^30, open to either sign, scaled onto -2^31 (fits) or 2^31 (does not).
    constexpr std::int32_t kRoot = 1 << 15;
    const struct {
        std::int32_t right;
        std::int64_t scale;
        bool fits;
    } limits[] = {{-kRoot, 2, true}, {kRoot, -2, true}, {kRoot, 2, false}, {-kRoot, -2, false}};
    for (const auto& limit : limits) {
        SCOPED_TRACE("2^15 times " + std::to_string(limit.right) + ", scale " +
                     std::to_string(limit.scale));
        const Polynomial a{std::vector<std::int32_t>{kRoot}};
        const Polynomial b{std::vector<std::int32_t>{limit.right}};
        if (limit.fits) {
            EXPECT_EQ(multiplyByTransforms(a, b, limit.scale).coefficients(),
                      std::vector<std::int32_t>{std::numeric_limits<std::int32_t>::min()});
        } else {
            EXPECT_THROW(multiplyByTransforms(a, b, limit.scale), CoefficientOverflow);
        }
    }
}

// Sums landing exactly on the 32-bit limits, and one beyond, through the two
// one-prime ways: a·(1 + X^2) where a holds large values of both signs (so
// no middle helps: digits), whose sums a[k] + a[k - 2] cancel, then two values
// adding up to the target, and
// a constant operand c (its middle, nothing left) times 1 - X + X^2, whose
// windows sum to 0 or 1,
// or to 2 for an even target beyond the limits.
TEST(MultiplyChecked, OnePrimeWaysRefuseExactlyTheSumsBeyond32Bits)
{
    // Large enough for two primes even where the target is 2^30, small
    // enough that the scale 2 keeps them within 32 bits.
    const std::int64_t large = std::int64_t{1} << 29;
    const Polynomial pair{{1, 1}};
    for (const SumAtTheLimits& c : sumsAtTheLimits()) {
        SCOPED_TRACE("target " + std::to_string(c.target) + ", scale " + std::to_string(c.scale));
        std::vector<std::int32_t> values(1503);
        for (std::size_t i = 0; i < 1000; ++i) {
            values[i] = static_cast<std::int32_t>(i % 4 < 2 ? large : -large);
        }
        values[1500] = static_cast<std::int32_t>(c.target / 2);
        values[1502] = static_cast<std::int32_t>(c.target - c.target / 2);
        const Polynomial mixed{std::move(values)};
        std::vector<std::tuple<Polynomial, Polynomial, std::size_t>> products{
            {mixed, Polynomial{{1, 0, 1}}, 1502}};
        if (c.target >= kMin && c.target <= kMax) {
            const Polynomial constant{
                std::vector<std::int32_t>(2000, static_cast<std::int32_t>(c.target))};
            products.emplace_back(constant, Polynomial{{1, -1, 1}}, 1000);
        } else if (c.target % 2 == 0) {
            const Polynomial constant{
                std::vector<std::int32_t>(2000, static_cast<std::int32_t>(c.target / 2))};
            products.emplace_back(constant, pair, 1000);
        }
        for (const auto& [left, right, at] : products) {
            if (c.fits) {
                const Polynomial product = multiplyByTransforms(left, right, c.scale);
                EXPECT_EQ(product.coefficients()[at], c.target * c.scale);
            } else {
                EXPECT_THROW(multiplyByTransforms(left, right, c.scale), CoefficientOverflow);
            }
            expectMethodsAgree(left, right, c.scale);
        }
    }
}

} // namespace

namespace {

// Random medium coefficients, ±2^7 to ±2^12 against the same or one more
// bit: their bound asks for two primes below 2^31 (or their digits) but fits
// the double prime, whose one image then gives the product; lengths across
// the transforms' blocks and truncations, against the schoolbook product.
TEST(MultiplyChecked, MediumCoefficientsAgreeWithSchoolbook)
{
    struct Case {
        int bitsA;
        int bitsB;
        int lengthA;
        int lengthB;
    };
    const Case cases[] = {{7, 8, 9000, 7000},  {9, 9, 5000, 5000}, {10, 11, 3000, 2500},
                          {11, 12, 1200, 900}, {12, 13, 300, 400}, {12, 12, 6000, 100},
                          {9, 10, 70, 8000},   {11, 11, 20000, 40}};
    RandomPolynomials random(4950);
    for (const Case& c : cases) {
        SCOPED_TRACE("±2^" + std::to_string(c.bitsA) + " x ±2^" + std::to_string(c.bitsB) +
                     ", lengths " + std::to_string(c.lengthA) + " x " + std::to_string(c.lengthB));
        const Polynomial a = random.smallPolynomial(c.lengthA - 1, 1 << c.bitsA);
        const Polynomial b = random.smallPolynomial(c.lengthB - 1, 1 << c.bitsB);
        for (const std::int64_t scale : {std::int64_t{1}, std::int64_t{-1}, std::int64_t{3}}) {
            expectMethodsAgree(a, b, scale);
        }
    }
}

// Medium coefficients with one sum set to each value around the 32-bit
// limits by two values of each operand (2^15 and 1 in A, their partners in
// B): the double prime's image holds it exactly, and the check against 32
// bits refuses exactly the sums beyond, with either sign and scale.
TEST(MultiplyChecked, MediumCoefficientsRefuseExactlyTheSumsBeyond32Bits)
{
    RandomPolynomials random(4951);
    const int length = 5000;
    const std::size_t at = 5000; // the coefficient set
    const std::size_t big = 100;
    const std::size_t one = 200;
    constexpr std::int64_t kBig = std::int64_t{1} << 15;
    for (const SumAtTheLimits& c : sumsAtTheLimits()) {
        SCOPED_TRACE("target " + std::to_string(c.target) + ", scale " + std::to_string(c.scale));
        std::vector<std::int32_t> a = random.smallPolynomial(length - 1, 1 << 11).coefficients();
        std::vector<std::int32_t> b = random.smallPolynomial(length - 1, 1 << 11).coefficients();
        a[big] = static_cast<std::int32_t>(kBig);
        a[one] = 1;
        std::int64_t rest = 0;
        for (std::size_t i = at - b.size() + 1; i < a.size(); ++i) {
            rest += i == big || i == one ? 0 : std::int64_t{a[i]} * b[at - i];
        }
        // target - rest = kBig·q + r with 0 <= r < kBig.
        const std::int64_t missing = c.target - rest;
        const std::int64_t q = (missing - (missing % kBig + kBig) % kBig) / kBig;
        b[at - big] = static_cast<std::int32_t>(q);
        b[at - one] = static_cast<std::int32_t>(missing - q * kBig);
        const Polynomial left{std::move(a)};
        const Polynomial right{std::move(b)};
        if (c.fits) {
            EXPECT_EQ(multiplyByTransforms(left, right, c.scale).coefficients()[at],
                      c.target * c.scale);
        } else {
            EXPECT_THROW(multiplyByTransforms(left, right, c.scale), CoefficientOverflow);
        }
        expectMethodsAgree(left, right, c.scale);
    }
}

// A bound right at the double prime's limit and one past it: A = -1 + X +
// ... + X^(n-1) and B alternating in sign with magnitudes rising to 2^30 - 1
// and Σ|B| the bound (A neither centres nor splits into digits, its largest
// value being 1). The coefficients are the window sums of B less twice the
// values of B, found by prefix sums; alternating partial sums keep them
// within 32 bits.
TEST(MultiplyChecked, ProductsAtTheDoublePrimeBoundAgreeWithWindowSums)
{
    const std::size_t n = (std::size_t{1} << 18) + 10;
    const auto bound = static_cast<std::int64_t>(kDoublePrimeBound);
    std::vector<std::int32_t> ones(n, 1);
    ones.front() = -1;
    const Polynomial a{std::move(ones)};
    for (const std::int64_t total : {bound, bound + 1}) {
        SCOPED_TRACE("bound " + std::to_string(total));
        constexpr std::int64_t kLarge = (std::int64_t{1} << 30) - 1;
        std::int64_t excess = kLarge * static_cast<std::int64_t>(n) - total;
        ASSERT_GE(excess, 0);
        std::vector<std::int32_t> values(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::int64_t less = std::min(excess, kLarge - 1);
            excess -= less;
            values[i] = static_cast<std::int32_t>((kLarge - less) * (i % 2 == 0 ? 1 : -1));
        }
        std::vector<std::int64_t> expected(2 * n - 1);
        std::int64_t window = 0;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            window += k < n ? values[k] : 0;
            window -= k >= n ? values[k - n] : 0;
            expected[k] = window - (k < n ? 2 * std::int64_t{values[k]} : 0);
        }
        const Polynomial b{std::move(values)};
        const Polynomial product = multiplyChecked(a, b, 1);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), product.coefficients().begin(),
                               product.coefficients().end()));
    }
}

} // namespace
