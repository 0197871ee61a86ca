#include "core/integer/multimodular_gcd.h"

#include "polynomial_notation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Agreement with the other gcds on random and structured operands is held in
// gcd_test.cpp (PolynomialGcd, HeuristicGcd); here what only this gcd returns.
TEST(PrimitiveGcd, ReturnsAGcdWiderThan32Bits)
{
    const std::vector<std::int64_t> g = wideCoefficients("2147483648X-1");
    const std::vector<std::int64_t> a =
        wideCoefficients("2147483648X^2+2147483647X-1"); // g·(X + 1)
    EXPECT_EQ(primitiveGcd(g, g), g);
    EXPECT_EQ(primitiveGcd(a, g), g);
}

} // namespace
