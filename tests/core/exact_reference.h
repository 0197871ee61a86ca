/*
 * Reference arithmetic on polynomials held as vectors of 128-bit coefficients, lowest degree
 * first. Each operation trims its result, so zero is the empty vector and back() is the leading
 * coefficient. widen brings 32- or 64-bit values in, fitsCoefficients checks the 32-bit range, and
 * narrow converts back to Polynomial.
 */
#pragma once

// Straightforward exact polynomial arithmetic on 128-bit integers, for tests
// to compare the core against. Callers keep values small enough for 128 bits.

#include "core/int128.h"
#include "core/polynomial.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

using WidePolynomial = std::vector<Int128>;

inline WidePolynomial widen(std::span<const std::int32_t> values) { return {values.begin(), values.end()}; }
inline WidePolynomial widen(std::span<const std::int64_t> values) { return {values.begin(), values.end()}; }

// Drops zero highest values, so results compare equal however the operands were padded.
inline void trimWide(WidePolynomial& p)
{
    while (!p.empty() && p.back() == 0) {
        p.pop_back();
    }
}

inline WidePolynomial wideProduct(const WidePolynomial& a, const WidePolynomial& b)
{
    // An empty operand is zero, and the size a.size() + b.size() - 1 would wrap around on it.
    if (a.empty() || b.empty()) {
        return {};
    }
    // Degrees add: degrees 1 and 2 (sizes 2 and 3) give 4 coefficients, up to X^3.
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
    // Missing coefficients count as zero; (X+1) + (-X) leaves a zero top value for trimWide to
    // remove.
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

// dividend / divisor when the quotient is an integer polynomial, else nothing.
inline std::optional<WidePolynomial> exactQuotient(WidePolynomial dividend, const WidePolynomial& divisor)
{
    trimWide(dividend);
    // The divisor must be nonzero and trimmed: m is its degree and back() its leading coefficient.
    const std::size_t m = divisor.size() - 1;
    if (dividend.size() < divisor.size()) {
        // A dividend of lower degree divides exactly only if it is zero, giving the zero quotient.
        return dividend.empty() ? std::optional<WidePolynomial>(WidePolynomial{}) : std::nullopt;
    }
    WidePolynomial quotient(dividend.size() - m);
    // Long division from the top down: each step cancels dividend[top] with q times the divisor
    // shifted up by top - m. For X^2-1 by X-1 (m = 1), top 2 gives q = 1 and leaves X, then top 1
    // gives q = 1 and leaves nothing, so the quotient is X+1.
    for (std::size_t top = dividend.size(); top-- > m;) {
        // A top value that is not a multiple of the divisor's leading coefficient gives a
        // non-integer quotient coefficient.
        if (dividend[top] % divisor.back() != 0) {
            return std::nullopt;
        }
        const Int128 q = dividend[top] / divisor.back();
        for (std::size_t i = 0; i <= m; ++i) {
            dividend[top - m + i] -= q * divisor[i];
        }
        quotient[top - m] = q;
    }
    // What remains below degree m is the remainder; if it is not zero, the division is not exact.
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
        // narrow does no range check of its own, so callers test with this first.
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
