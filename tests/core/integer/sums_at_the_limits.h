#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

// A sum made to appear at one coefficient of a product, the factor the
// product is scaled by, and whether the scaled sum fits 32 bits: the cases
// one step inside and one step beyond the limits, with either sign and
// scale, that every way of checking a product's coefficients must tell
// apart exactly.
struct SumAtTheLimits {
    std::int64_t target;
    std::int64_t scale;
    bool fits;
};

// The cases every such test takes, followed by its own.
inline std::vector<SumAtTheLimits> sumsAtTheLimits(std::initializer_list<SumAtTheLimits> more = {})
{
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::vector<SumAtTheLimits> cases = {
        {kMax, 1, true},      {kMax + 1, 1, false}, {kMin, 1, true},
        {kMin - 1, 1, false}, {kMin / 2, 2, true},  {-kMin / 2, 2, false},
        {kMax, -1, true},     {kMin, -1, false},    {kMax + 1, -1, true},
    };
    cases.insert(cases.end(), more);
    return cases;
}
