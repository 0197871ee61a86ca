#include "core/divisibility.h"

#include "core/big_integer.h"
#include "core/int128.h"
#include "core/interruption.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <optional>
#include <vector>

namespace {

enum class Verdict { divides, doesNotDivide, leavesRange };

// Values stay within ±2^126 and quotient terms within int64, so each product
// q·divisor[i] is below 2^126 in size and each difference fits 128 bits.
constexpr Int128 kValueLimit = Int128{1} << 126;
constexpr Int128 kQuotientLimit = std::numeric_limits<std::int64_t>::max();

// Once every term of degree >= m is cancelled, the dividend is a multiple
// exactly when nothing is left below.
std::size_t lowTermCount(std::size_t size, std::size_t m) { return std::min(size, m); }

Verdict divideIn128Bits(std::span<const std::int64_t> dividend, std::span<const std::int64_t> divisor)
{
    std::vector<Int128> remainder(dividend.begin(), dividend.end());
    const std::size_t m = divisor.size() - 1;
    const Int128 lead = divisor.back();
    for (std::size_t top = remainder.size(); top-- > m;) {
        throwIfInterrupted();
        if (remainder[top] == 0) {
            continue;
        }
        if (remainder[top] % lead != 0) {
            return Verdict::doesNotDivide;
        }
        const Int128 q = remainder[top] / lead;
        if (q > kQuotientLimit || q < -kQuotientLimit) {
            return Verdict::leavesRange;
        }
        const std::int64_t term = static_cast<std::int64_t>(q);
        Int128* row = remainder.data() + (top - m);
        bool inRange = true;
        for (std::size_t i = 0; i <= m; ++i) {
            row[i] -= Int128{term} * divisor[i];
            inRange &= row[i] <= kValueLimit && row[i] >= -kValueLimit;
        }
        if (!inRange) {
            return Verdict::leavesRange;
        }
    }
    const std::size_t low = lowTermCount(remainder.size(), m);
    return std::all_of(remainder.begin(), remainder.begin() + static_cast<std::ptrdiff_t>(low),
                       [](Int128 value) { return value == 0; })
               ? Verdict::divides
               : Verdict::doesNotDivide;
}

bool divideInBigIntegers(std::span<const std::int64_t> dividend, std::span<const std::int64_t> divisor)
{
    std::vector<BigInteger> remainder;
    remainder.reserve(dividend.size());
    for (const std::int64_t value : dividend) {
        remainder.push_back(toBigInteger(value));
    }
    const std::size_t m = divisor.size() - 1;
    for (std::size_t top = remainder.size(); top-- > m;) {
        throwIfInterrupted();
        if (isZero(remainder[top])) {
            continue;
        }
        const std::optional<BigInteger> q = divideExactly(remainder[top], divisor.back());
        if (!q) {
            return false;
        }
        for (std::size_t i = 0; i <= m; ++i) {
            subtractProduct(remainder[top - m + i], *q, divisor[i]);
        }
    }
    const std::size_t low = lowTermCount(remainder.size(), m);
    return std::all_of(remainder.begin(), remainder.begin() + static_cast<std::ptrdiff_t>(low),
                       [](const BigInteger& value) { return isZero(value); });
}

} // namespace

bool dividesExactly(std::span<const std::int64_t> dividend, std::span<const std::int64_t> divisor)
{
    assert(!divisor.empty() && divisor.back() != 0);
    switch (divideIn128Bits(dividend, divisor)) {
    case Verdict::divides:
        return true;
    case Verdict::doesNotDivide:
        return false;
    case Verdict::leavesRange:
        break;
    }
    return divideInBigIntegers(dividend, divisor);
}
