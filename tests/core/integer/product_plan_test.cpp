#include "core/integer/product_plan.h"

#include "core/arithmetic_error.h"
#include "core/integer/schoolbook_product.h"
#include "core/integer/transform_product.h"
#include "core/transforms/double_prime_ntt.h"
#include "product_operands.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// Each way of the transform product, on a shape that takes it, against the
// schoolbook product. Where the double prime's transforms run on lanes it
// takes most products that need two primes, so the ways beneath it are
// planned with it set aside: that is how they run on other machines.

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

std::optional<Values> attempt(const std::function<Values()>& multiply)
{
    try {
        return multiply();
    } catch (const CoefficientOverflow&) {
        return std::nullopt;
    }
}

// The ways by name, in the order of TransformWay's alternatives.
enum class Way { SmallPrimes, DoublePrime, Digits, Centred };

Way wayOf(const TransformWay& way)
{
    return static_cast<Way>(way.index());
}

struct Case {
    const char* shape;
    Operand a;
    Operand b;
    Way way;
    std::size_t primes;     // what the bound asks for
    bool normBound;         // tried before `way`
    Way wayOnLanes;         // with the double prime where it runs on lanes
    std::int64_t scale = 1; // and -1 and 3 times it
};

TEST(TransformPlan, EachWayAgreesWithSchoolbook)
{
    using enum Way;
    const std::int64_t near30 = std::int64_t{1} << 30;
    const std::int64_t near24 = std::int64_t{1} << 24;
    const Case cases[] = {
        {"-100..100", uniform(2000, -100, 100), uniform(2000, -100, 100), SmallPrimes, 1, false,
         SmallPrimes},
        {"limits by -1..1", uniform(400, kMin, kMax), uniform(30, -1, 1), Digits, 2, false,
         DoublePrime},
        {"near 2^30 by 0/1 sums", uniform(4000, near30, near30 + 1000), zeroOneSums(4001), Centred,
         2, false, DoublePrime},
        {"near -2^31 by 0/1 sums", uniform(2000, kMin, kMin + 5000), zeroOneSums(2000), Centred, 2,
         false, DoublePrime},
        {"near 2^24 by alternating 64s", uniform(5000, near24, near24 + (1 << 16)),
         alternating(8000, 64), Centred, 2, false, DoublePrime},
        {"-1000..1000", uniform(3000, -1000, 1000), uniform(2500, -1000, 1000), Digits, 2, true,
         DoublePrime},
        {"constant by constant", uniform(1000, 1200, 1200), uniform(1000, -1200, -1200), Centred, 2,
         true, DoublePrime},
        {"limits by 2^20", uniform(500, kMin, kMax), uniform(500, -(1 << 20), 1 << 20), SmallPrimes,
         2, false, SmallPrimes},
        {"limits by limits", uniform(50, kMin, kMax), uniform(60, kMin, kMax), SmallPrimes, 3,
         false, SmallPrimes},
        {"-1000..1000, scale beyond 2^31", uniform(3000, -1000, 1000), uniform(2500, -1, 1),
         SmallPrimes, 1, false, SmallPrimes, std::int64_t{1} << 40},
    };
    RandomPolynomials random(1729);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const Values a = c.a(random);
        const Values b = c.b(random);
        const TransformPlan plan = transformPlanFor(a, b, c.scale, DoublePrimeUse::Never);
        EXPECT_EQ(wayOf(plan.way), c.way);
        EXPECT_EQ(smallPrimesFor(productBound(magnitudesOf(a), magnitudesOf(b))).count, c.primes);
        EXPECT_EQ(plan.normBound.has_value(), c.normBound);
        if (doublePrimeTransformsOnLanes()) {
            EXPECT_EQ(wayOf(transformPlanFor(a, b, c.scale).way), c.wayOnLanes);
        }
        for (const std::int64_t scale : {c.scale, -c.scale, 3 * c.scale}) {
            SCOPED_TRACE("scale " + std::to_string(scale));
            const std::optional<Values> expected =
                attempt([&] { return schoolbookProduct(a, b, scale); });
            for (const DoublePrimeUse use : {DoublePrimeUse::Never, DoublePrimeUse::WhereOnLanes}) {
                EXPECT_EQ(attempt([&] {
                              return transformProduct(a, b, transformPlanFor(a, b, scale, use),
                                                      scale);
                          }),
                          expected);
            }
        }
    }
}

} // namespace
