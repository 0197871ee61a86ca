/*
 * Tests how Polynomial takes a coefficient vector. Trailing zeros are dropped, and degree, isZero
 * and leading follow from what is kept. A moved-in vector's storage is taken over, storage much
 * larger than the kept terms is given back, and equality compares the trimmed coefficients.
 */
#include "core/polynomial.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct NormaliseCase {
    std::vector<std::int32_t> values;
    std::vector<std::int32_t> expected;
    friend void PrintTo(const NormaliseCase& c, std::ostream* os)
    {
        *os << c.values.size() << " values";
    }
};

class NormalisingTest : public testing::TestWithParam<NormaliseCase> {};

TEST_P(NormalisingTest, KeepsValuesUpToTheHighestNonzero)
{
    const NormaliseCase& c = GetParam();

    const Polynomial p{std::vector<std::int32_t>(c.values)};

    EXPECT_EQ(p.coefficients(), c.expected);
    // Degree is the kept count minus one, so the zero polynomial has degree -1.
    EXPECT_EQ(p.degree(), static_cast<int>(c.expected.size()) - 1);
    EXPECT_EQ(p.isZero(), c.expected.empty());
    if (!c.expected.empty()) {
        EXPECT_EQ(p.leading(), c.expected.back());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalisingTest,
                         testing::Values(NormaliseCase{{0, 0, 0}, {}}, NormaliseCase{{}, {}},
                                         NormaliseCase{{5, 0, 3, 0}, {5, 0, 3}},
                                         NormaliseCase{{0, 0, 7}, {0, 0, 7}},
                                         NormaliseCase{{-2147483647 - 1}, {-2147483647 - 1}}));

TEST(NormalisingTest, TakesTheArrayOverWithoutCopying)
{
    std::vector<std::int32_t> values{5, 0, 3, 0};
    const std::int32_t* storage = values.data();

    const Polynomial p{std::move(values)};

    // The same data pointer shows that the moved vector's buffer was kept, not copied.
    EXPECT_EQ(p.coefficients().data(), storage);
}

TEST(NormalisingTest, GivesBackStorageFarLargerThanWhatItKeeps)
{
    std::vector<std::int32_t> values(1000, 0);
    values[2] = 1;

    const Polynomial p{std::move(values)};

    EXPECT_EQ(p.coefficients(), (std::vector<std::int32_t>{0, 0, 1}));
    // Three coefficients are kept from 1000, so capacity may be at most 2 × 3 + 16 = 22.
    EXPECT_LE(p.coefficients().capacity(), 2 * p.coefficients().size() + 16);
}

TEST(NormalisingTest, EqualityComparesTheNormalisedCoefficients)
{
    EXPECT_EQ((Polynomial{{1, 2, 0}}), (Polynomial{{1, 2}}));
    EXPECT_NE((Polynomial{{1, 2}}), (Polynomial{{2, 1}}));
    EXPECT_EQ((Polynomial{{0}}), Polynomial{});
}

} // namespace
