#pragma once

// Straightforward exact polynomial arithmetic on 128-bit integers, for the
// unit tests and the fuzzer to compare the core against. Callers keep values
// small enough for 128 bits, but where 256 are said.

#include "wide_integer.h"

#include "core/int128.h"
#include "core/integer/combination.h"
#include "core/integer/integer_division.h"
#include "core/polynomial.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

using WidePolynomial = std::vector<Int128>;

inline WidePolynomial widen(std::span<const std::int32_t> values)
{
    return {values.begin(), values.end()};
}
inline WidePolynomial widen(std::span<const std::int64_t> values)
{
    return {values.begin(), values.end()};
}

inline void trimWide(WidePolynomial& p)
{
    while (!p.empty() && p.back() == 0) {
        p.pop_back();
    }
}

inline WidePolynomial wideProduct(const WidePolynomial& a, const WidePolynomial& b)
{
    if (a.empty() || b.empty()) {
        return {};
    }
    WidePolynomial product(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            product[i + j] += a[i] * b[j];
        }
    }
    trimWide(product);
    return product;
}

inline WidePolynomial wideSum(const WidePolynomial& a, const WidePolynomial& b)
{
    WidePolynomial sum(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < sum.size(); ++i) {
        sum[i] = (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
    }
    trimWide(sum);
    return sum;
}

inline WidePolynomial wideScaled(const WidePolynomial& a, Int128 factor)
{
    WidePolynomial scaled(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        scaled[i] = a[i] * factor;
    }
    trimWide(scaled);
    return scaled;
}

// dividend / divisor when the quotient is an integer polynomial, else
// nothing; divisor is nonzero, with a nonzero highest value. A step that
// would leave 128 bits also gives nothing: were the division exact, every
// value met would stay far below that for the sizes tests use.
inline std::optional<WidePolynomial> exactQuotient(WidePolynomial dividend,
                                                   const WidePolynomial& divisor)
{
    trimWide(dividend);
    const std::size_t m = divisor.size() - 1;
    if (dividend.size() < divisor.size()) {
        return dividend.empty() ? std::optional<WidePolynomial>(WidePolynomial{}) : std::nullopt;
    }
    WidePolynomial quotient(dividend.size() - m);
    for (std::size_t top = dividend.size(); top-- > m;) {
        if (dividend[top] % divisor.back() != 0) {
            return std::nullopt;
        }
        const Int128 q = dividend[top] / divisor.back();
        for (std::size_t i = 0; i <= m; ++i) {
            Int128 product;
            if (__builtin_mul_overflow(q, divisor[i], &product) ||
                __builtin_sub_overflow(dividend[top - m + i], product, &dividend[top - m + i])) {
                return std::nullopt;
            }
        }
        quotient[top - m] = q;
    }
    trimWide(dividend);
    if (!dividend.empty()) {
        return std::nullopt;
    }
    trimWide(quotient);
    return quotient;
}

inline bool fitsCoefficients(const WidePolynomial& p)
{
    for (const Int128 value : p) {
        if (value < INT32_MIN || value > INT32_MAX) {
            return false;
        }
    }
    return true;
}

inline Polynomial narrow(const WidePolynomial& p)
{
    return Polynomial{std::vector<std::int32_t>(p.begin(), p.end())};
}

// A·B in 128 bits, when it fits 32 bits.
inline std::optional<Polynomial> productIfItFits(const Polynomial& a, const Polynomial& b)
{
    const WidePolynomial product = wideProduct(widen(a.coefficients()), widen(b.coefficients()));
    return fitsCoefficients(product) ? std::optional<Polynomial>(narrow(product)) : std::nullopt;
}

// The combination that op ('+', '-' or '*') names, as a formula writes it:
// the notation of the tables and of wideCombination.
inline Combination combinationOf(char op)
{
    return op == '+'   ? Combination::Sum
           : op == '-' ? Combination::Difference
                       : Combination::Product;
}

// factorA·A ± factorB·B or (factorA·A)·(factorB·B), untrimmed, for any
// other op nothing. The sums of products are formed in 128 bits (below
// 2^128 for up to 2^64 terms of 2^62) and scaled in 256.
inline std::vector<Wide> wideCombination(std::span<const std::int32_t> a,
                                         std::span<const std::int32_t> b, std::int32_t factorA,
                                         std::int32_t factorB, char op)
{
    const Wide wa = Wide::of(factorA);
    const Wide wb = Wide::of(factorB);
    std::vector<Wide> values;
    if (op == '+' || op == '-') {
        values.resize(std::max(a.size(), b.size()));
        for (std::size_t i = 0; i < values.size(); ++i) {
            const Wide left = wa * Wide::of(i < a.size() ? a[i] : 0);
            const Wide right = wb * Wide::of(i < b.size() ? b[i] : 0);
            values[i] = op == '+' ? left + right : left - right;
        }
    } else if (op == '*' && !a.empty() && !b.empty()) {
        std::vector<Int128> sums(a.size() + b.size() - 1);
        for (std::size_t i = 0; i < a.size(); ++i) {
            for (std::size_t j = 0; j < b.size(); ++j) {
                sums[i + j] += Int128{a[i]} * b[j];
            }
        }
        const Wide scale = wa * wb;
        values.resize(sums.size());
        for (std::size_t k = 0; k < sums.size(); ++k) {
            values[k] = Wide::of(sums[k]) * scale;
        }
    }
    return values;
}

// The combination's coefficients, trimmed, or nothing when one leaves 32 bits.
inline std::optional<std::vector<std::int32_t>>
referenceCombination(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                     std::int32_t factorA, std::int32_t factorB, char op)
{
    const std::vector<Wide> values = wideCombination(a, b, factorA, factorB, op);
    std::vector<std::int32_t> result(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::optional<std::int32_t> c = asCoefficient(values[i]);
        if (!c) {
            return std::nullopt;
        }
        result[i] = *c;
    }
    while (!result.empty() && result.back() == 0) {
        result.pop_back();
    }
    return result;
}

// The integer division's stepwise rule without shortcuts: while the
// remainder's leading term is a multiple of the divisor's, take it away.
// Nothing as soon as a value the steps decide by or show leaves 32 bits: a
// leading term (the one they stop at included), a quotient term, or a value
// of the remainder returned; the values between steps may leave 32 bits.
// The dividend may carry zero highest values; the divisor has none and is
// not zero.
inline std::optional<Division> referenceDivision(std::span<const std::int32_t> dividend,
                                                 std::span<const std::int32_t> divisor)
{
    WidePolynomial remainder = widen(dividend);
    trimWide(remainder);
    WidePolynomial quotient(remainder.size());
    const std::size_t m = divisor.size() - 1;
    const Int128 lead = divisor.back();
    while (remainder.size() > m) {
        if (!fitsCoefficients({remainder.back()})) {
            return std::nullopt;
        }
        if (remainder.back() % lead != 0) {
            break;
        }
        const Int128 q = remainder.back() / lead;
        if (!fitsCoefficients({q})) {
            return std::nullopt;
        }
        const std::size_t shift = remainder.size() - 1 - m;
        for (std::size_t i = 0; i <= m; ++i) {
            remainder[shift + i] -= q * divisor[i];
        }
        quotient[shift] = q;
        trimWide(remainder);
    }
    if (!fitsCoefficients(remainder)) {
        return std::nullopt;
    }
    trimWide(quotient);
    return Division{narrow(quotient), narrow(remainder)};
}
