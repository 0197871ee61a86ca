#include "core/divisibility.h"

#include "core/big_integer.h"
#include "core/int128.h"
#include "core/interruption.h"
#include "core/vectorised.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <optional>
#include <vector>

namespace {

enum class Verdict { divides, doesNotDivide, leavesRange };

// The fast width: values in [-2^62, 2^62), divisor and quotient terms of 32
// bits, so a product is at most 2^62 in size and a difference fits int64.
struct WordSteps {
    using Value = std::int64_t;
    using Term = std::int32_t;

    static bool inRange(Value value) { return value >= -kLimit && value < kLimit; }

    // row[i] -= q·divisor[i]; whether every result stayed in range.
    POLYCALC_VECTORISED static bool subtractMultiple(Value* row, std::span<const Term> divisor, Term q)
    {
        std::uint64_t outside = 0;
        for (std::size_t i = 0; i < divisor.size(); ++i) {
            row[i] -= std::int64_t{q} * divisor[i];
            outside |= static_cast<std::uint64_t>(row[i] + kLimit) >> 63;
        }
        return outside == 0;
    }

    static constexpr Value kLimit = std::int64_t{1} << 62;
};

// The wide width: values within ±2^126 and terms of 64 bits, so a product is
// below 2^126 in size and a difference fits 128 bits.
struct WideSteps {
    using Value = Int128;
    using Term = std::int64_t;

    static bool inRange(Value value) { return value >= -kLimit && value <= kLimit; }

    static bool subtractMultiple(Value* row, std::span<const Term> divisor, Term q)
    {
        bool inside = true;
        for (std::size_t i = 0; i < divisor.size(); ++i) {
            row[i] -= Int128{q} * divisor[i];
            inside &= inRange(row[i]);
        }
        return inside;
    }

    static constexpr Value kLimit = Int128{1} << 126;
};

template <typename Term>
bool fitsTerm(Int128 value)
{
    return value >= std::numeric_limits<Term>::min() && value <= std::numeric_limits<Term>::max();
}

// Schoolbook division that cancels each leading term in turn: the dividend is
// a multiple exactly when every quotient term is an integer and nothing is
// left below the divisor's degree.
template <typename Steps>
Verdict divideWithin(std::span<const std::int64_t> dividend, std::span<const std::int64_t> divisor)
{
    using Value = typename Steps::Value;
    using Term = typename Steps::Term;
    if (!std::all_of(divisor.begin(), divisor.end(), fitsTerm<Term>) ||
        !std::all_of(dividend.begin(), dividend.end(), [](std::int64_t v) { return Steps::inRange(v); })) {
        return Verdict::leavesRange;
    }
    const std::vector<Term> terms(divisor.begin(), divisor.end());
    std::vector<Value> remainder(dividend.begin(), dividend.end());
    const std::size_t m = terms.size() - 1;
    const Value lead = terms.back();
    for (std::size_t top = remainder.size(); top-- > m;) {
        throwIfInterrupted();
        if (remainder[top] == 0) {
            continue;
        }
        if (remainder[top] % lead != 0) {
            return Verdict::doesNotDivide;
        }
        const Value q = remainder[top] / lead;
        if (!fitsTerm<Term>(q) || !Steps::subtractMultiple(remainder.data() + (top - m), terms, static_cast<Term>(q))) {
            return Verdict::leavesRange;
        }
    }
    const auto low = remainder.begin() + static_cast<std::ptrdiff_t>(std::min(m, remainder.size()));
    return std::all_of(remainder.begin(), low, [](Value value) { return value == 0; }) ? Verdict::divides
                                                                                        : Verdict::doesNotDivide;
}

// The same division on integers of any size, for the rare values that leave
// 128 bits.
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
    const auto low = remainder.begin() + static_cast<std::ptrdiff_t>(std::min(m, remainder.size()));
    return std::all_of(remainder.begin(), low, [](const BigInteger& value) { return isZero(value); });
}

} // namespace

bool dividesExactly(std::span<const std::int64_t> dividend, std::span<const std::int64_t> divisor)
{
    assert(!divisor.empty() && divisor.back() != 0);
    Verdict verdict = divideWithin<WordSteps>(dividend, divisor);
    if (verdict == Verdict::leavesRange) {
        verdict = divideWithin<WideSteps>(dividend, divisor);
    }
    if (verdict == Verdict::leavesRange) {
        return divideInBigIntegers(dividend, divisor);
    }
    return verdict == Verdict::divides;
}
