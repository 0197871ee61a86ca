#include "core/modular/polynomial_mod_prime.h"

#include "polynomial_notation.h"

#include <gtest/gtest.h>

namespace {

TEST(ReduceModPrime, MapsSignsAndDropsVanishingTerms)
{
    EXPECT_EQ(reduceModPrime(wideCoefficients("-X^2+3"), 7), (std::vector<std::uint64_t>{3, 0, 6}));
    EXPECT_EQ(reduceModPrime(wideCoefficients("7X^2+X"), 7), (std::vector<std::uint64_t>{0, 1}));
    EXPECT_TRUE(reduceModPrime(wideCoefficients("14X-7"), 7).empty());
}

} // namespace
