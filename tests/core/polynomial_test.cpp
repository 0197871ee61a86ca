#include "core/polynomial.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TrimCase {
    std::vector<std::int32_t> values;
    std::int64_t fromDegree;
    std::vector<std::int32_t> expected;
    friend void PrintTo(const TrimCase& c, std::ostream* os)
    {
        *os << "fromDegree " << c.fromDegree;
    }
};

class TrimDegreeTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimDegreeTest, KeepsValuesUpToTheHighestNonzeroAtOrBelowFromDegree)
{
    const TrimCase& c = GetParam();
    const std::vector<std::int32_t> before = c.values;

    const Polynomial p = trimDegree(c.values, c.fromDegree);

    EXPECT_EQ(p.coefficients, c.expected);
    EXPECT_EQ(p.degree(), static_cast<int>(c.expected.size()) - 1);
    EXPECT_EQ(c.values, before) << "the input must not change";
}

INSTANTIATE_TEST_SUITE_P(Cases, TrimDegreeTest,
                         testing::Values(TrimCase{{0, 0, 0}, 2, {}},
                                         TrimCase{{5, 0, 3, 0}, 3, {5, 0, 3}},
                                         TrimCase{{0, 0, 7}, 2, {0, 0, 7}}, TrimCase{{}, -1, {}},
                                         TrimCase{{4, 9}, -1, {}}, TrimCase{{1, 2, 3}, 1, {1, 2}},
                                         TrimCase{{-2147483647 - 1}, 0, {-2147483647 - 1}}));

TEST(TrimDegreeTest, TakingTheArrayOverGivesTheSameResult)
{
    EXPECT_EQ(trimDegree(std::vector<std::int32_t>{5, 0, 3, 0}).coefficients,
              (std::vector<std::int32_t>{5, 0, 3}));
    EXPECT_TRUE(trimDegree(std::vector<std::int32_t>{0, 0}).isZero());
    EXPECT_TRUE(trimDegree(std::vector<std::int32_t>{}).isZero());
}

} // namespace
