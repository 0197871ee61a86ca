#include "core/integer/wide_difference.h"

#include "random_polynomials.h"
#include "reference/exact_reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();

// a - q·b in full width, untrimmed, as long as the product.
WidePolynomial schoolbookDifference(const std::vector<std::int32_t>& a,
                                    const std::vector<std::int32_t>& q,
                                    const std::vector<std::int32_t>& b)
{
    WidePolynomial difference(q.size() + b.size() - 1);
    for (std::size_t j = 0; j < a.size(); ++j) {
        difference[j] = a[j];
    }
    for (std::size_t t = 0; t < q.size(); ++t) {
        for (std::size_t i = 0; i < b.size(); ++i) {
            difference[t + i] -= Int128{q[t]} * b[i];
        }
    }
    return difference;
}

UInt128 largestMagnitude(const WidePolynomial& values)
{
    UInt128 largest = 0;
    for (const Int128 value : values) {
        largest = std::max(largest, static_cast<UInt128>(value < 0 ? -value : value));
    }
    return largest;
}

std::vector<std::int32_t> filled(std::size_t size, std::int32_t value)
{
    return std::vector<std::int32_t>(size, value);
}

// With the bound exactly the largest |value|, so that one, two and three
// primes are each taken at the edge of their range: small values, values at
// the limits (sums of 2^62), a that is empty, shorter than the product or
// as long, and a zero result.
TEST(WideDifference, MatchesTheSchoolbookAtItsBound)
{
    RandomPolynomials random(12);
    const auto draw = [&](std::size_t size, std::int32_t limit) {
        std::vector<std::int32_t> values(size);
        for (std::int32_t& value : values) {
            value = limit == 0 ? random.coefficient() : random.smallCoefficient(limit);
        }
        return values;
    };
    struct Case {
        const char* what;
        std::vector<std::int32_t> a;
        std::vector<std::int32_t> q;
        std::vector<std::int32_t> b;
    };
    const Case cases[] = {
        {"small, a as long as the product", draw(300, 100), draw(100, 100), draw(201, 100)},
        {"small, a empty", {}, draw(50, 9), draw(70, 9)},
        {"one term each", {7}, {-3}, {5}},
        {"random values, a short", draw(10, 0), draw(400, 0), draw(300, 0)},
        {"every product 2^62, a at the lower limit", filled(64, kLowest), filled(64, kLowest),
         filled(64, kLowest)},
        {"products 2^62 of both signs", draw(5, 0), filled(3000, kLowest),
         std::vector<std::int32_t>{kLowest, std::numeric_limits<std::int32_t>::max()}},
        {"a zero result", {0, 0, 6, 10}, {2, 2}, {0, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WidePolynomial expected = schoolbookDifference(c.a, c.q, c.b);
        EXPECT_EQ(wideDifference(c.a, c.q, c.b, largestMagnitude(expected)), expected);
    }
}

} // namespace
