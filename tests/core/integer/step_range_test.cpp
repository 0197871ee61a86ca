#include "core/integer/step_range.h"

#include "random_polynomials.h"
#include "walks_to_limits.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Whether every walk stays within 32 bits from the given starts.
bool walksStayInRange(const std::vector<Excursion>& walks, const std::vector<Int128>& starts)
{
    for (std::size_t j = 0; j < walks.size(); ++j) {
        if (starts[j] + walks[j].rise > kHighest || starts[j] + walks[j].fall < kLowest) {
            return false;
        }
    }
    return true;
}

// Every position started at a limit its walk touches (any quotient does: the
// check is about walks, not about how the quotient was found), and in half
// the cases one of them one beyond; the check against the walks themselves.
// Where the bounds are exact (divisors constant or alternating in sign) or
// the walks short (a sparse divisor, few quotient terms) it must decide.
TEST(StepsStayInRange, AgreesWithTheWalksAtTheLimits)
{
    struct ShapeCase {
        Shape shape;
        bool decides;
    };
    const ShapeCase shapes[] = {
        {Shape::sparseDivisor, true},
        {Shape::constantDivisor, true},
        {Shape::alternatingDivisor, true},
        {Shape::nearlyConstantDivisor, false},
        {Shape::slopedDivisor, false},
        {Shape::unevenDivisor, true},
        {Shape::small, false},
    };
    RandomPolynomials random(61);
    for (int round = 0; round < 200; ++round) {
        for (const ShapeCase& c : shapes) {
            const int m = static_cast<int>(random.between(0, 50));
            const int k = static_cast<int>(random.between(1, 50));
            const Operands made = craftedOperands(random, c.shape, m, k);
            const std::vector<Excursion> walks = excursions(made);
            std::vector<Int128> starts(walks.size());
            for (std::size_t j = 0; j < walks.size(); ++j) {
                starts[j] = startAtALimit(random, walks[j]);
            }
            const std::optional<std::size_t> beyond = lateOverflowPosition(walks, walks.size());
            if (beyond && random.oneIn(2)) {
                starts[*beyond] = startOneBeyond(walks[*beyond]);
            }
            if (!std::all_of(starts.begin(), starts.end(),
                             [](Int128 start) { return start >= kLowest && start <= kHighest; })) {
                continue;
            }
            const std::vector<std::int32_t> a(starts.begin(), starts.end());
            std::vector<Int128> remainder(starts.size());
            for (std::size_t j = 0; j < walks.size(); ++j) {
                remainder[j] = starts[j] + walks[j].end;
            }
            SCOPED_TRACE(testing::Message()
                         << "round " << round << ", shape " << static_cast<int>(c.shape) << ", m "
                         << m << ", k " << k);
            const std::optional<bool> inRange =
                stepsStayInRange(a, made.quotient, made.divisor, remainder);
            if (c.decides) {
                ASSERT_TRUE(inRange.has_value());
            }
            if (inRange) {
                EXPECT_EQ(*inRange, walksStayInRange(walks, starts));
            }
        }
    }
}

} // namespace
