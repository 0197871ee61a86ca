#include "core/integer/subresultant_bound.h"

#include "core/int128.h"
#include "core/integer/wide_coefficients.h"

#include <cassert>
#include <cmath>

namespace {

// log2 ‖values‖₂ from the exact sum of squares (below 2^83 for a million
// coefficients of 32 bits), slightly enlarged to cover rounding.
double log2Norm(WideView values)
{
    UInt128 sumOfSquares = 0;
    for (const std::int64_t value : values) {
        sumOfSquares += static_cast<UInt128>(Int128{value} * value);
    }
    return 0.5 * std::log2(static_cast<double>(sumOfSquares)) * (1 + 1e-12);
}

} // namespace

double subresultantBoundBits(WideView a, WideView b)
{
    assert(!a.empty() && !b.empty());
    const double degreeA = static_cast<double>(a.size() - 1);
    const double degreeB = static_cast<double>(b.size() - 1);
    // One bit of margin covers the rounding of the products and the sum.
    return degreeB * log2Norm(a) + degreeA * log2Norm(b) + 1;
}
