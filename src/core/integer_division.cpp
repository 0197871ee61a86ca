/*
 * Divides integer polynomials only as far as the leading coefficients divide exactly. Each round
 * takes the remainder's top coefficient and stops unless the divisor's leading coefficient divides
 * it. Otherwise it subtracts that multiple of the shifted divisor and checks the range. The
 * remainder is a copy of the dividend without its zero top, so the inputs stay unchanged.
 */
#include "core/integer_division.h"

#include "core/arithmetic_error.h"
#include "core/coefficient_range.h"
#include "core/interruption.h"
#include "core/vectorised.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace {

// remainder[i] -= q·divisor[i] for every i; whether every result fits 32 bits.
// The check is folded into one flag so the loop stays branch-free.
POLYCALC_VECTORISED bool subtractMultiple(std::int32_t* remainder, std::span<const std::int32_t> divisor, std::int32_t q)
{
    std::uint64_t outOfRange = 0;
    for (std::size_t i = 0; i < divisor.size(); ++i) {
        const std::int64_t value = remainder[i] - std::int64_t{q} * divisor[i];
        // As unsigned, value - kMinCoefficient has bits above 31 set exactly when value lies
        // outside [kMinCoefficient, kMinCoefficient + 2^32). A negative difference wraps to a huge
        // number.
        outOfRange |= static_cast<std::uint64_t>(value - kMinCoefficient) >> 32;
        remainder[i] = static_cast<std::int32_t>(value);
    }
    return outOfRange == 0;
}

// Returns the index of the highest nonzero value below index, or -1 when none is: for {3, 0, 0, 5}
// and index 3 it gives 0.
std::int64_t highestNonzeroBelow(const std::vector<std::int32_t>& values, std::int64_t index)
{
    do {
        --index;
    } while (index >= 0 && values[static_cast<std::size_t>(index)] == 0);
    return index;
}

} // namespace

Division integerDivide(std::span<const std::int32_t> dividend, std::span<const std::int32_t> divisor)
{
    assert(!divisor.empty() && divisor.back() != 0);
    const std::span<const std::int32_t> start = withoutLeadingZeros(dividend);
    std::vector<std::int32_t> remainder(start.begin(), start.end());
    const std::int64_t m = static_cast<std::int64_t>(divisor.size()) - 1;
    const std::int64_t b = divisor.back();
    // An empty remainder gives n = -1, so the loop never runs and the quotient is empty.
    std::int64_t n = static_cast<std::int64_t>(remainder.size()) - 1;

    std::vector<std::int32_t> quotient(static_cast<std::size_t>(std::max<std::int64_t>(n - m + 1, 0)));
    while (n >= m) {
        throwIfInterrupted();
        const std::int64_t r = remainder[static_cast<std::size_t>(n)];
        if (r % b != 0) {
            break;
        }
        // Exact by the test above, but it may not fit: r = -2147483648 and b = -1 give 2147483648.
        const std::int32_t q = toCoefficient(r / b);
        const std::int64_t shift = n - m;
        if (!subtractMultiple(remainder.data() + shift, divisor, q)) {
            throw CoefficientOverflow{};
        }
        quotient[static_cast<std::size_t>(shift)] = q;
        // The top coefficient became r - q·b = 0, so the degree drops past it and past any zeros
        // beneath. Skipped degrees keep a zero quotient term.
        n = highestNonzeroBelow(remainder, n);
    }
    return Division{trimDegree(std::move(quotient)), trimDegree(std::move(remainder))};
}
