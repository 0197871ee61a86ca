#pragma once

#include "random_polynomials.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Generators of product operands for the tables of the product's tests: each
// row carries the generators of its two operands, drawn from the test's
// random source.

using Values = std::vector<std::int32_t>;
using Operand = std::function<Values(RandomPolynomials&)>;

// length values uniform in low..high, the last one nonzero.
inline Operand uniform(std::size_t length, std::int64_t low, std::int64_t high)
{
    return [=](RandomPolynomials& random) {
        Values values(length);
        for (std::int32_t& value : values) {
            value = static_cast<std::int32_t>(random.between(low, high));
        }
        values.back() = values.back() == 0 ? 1 : values.back();
        return values;
    };
}

// -1..1 with every partial sum 0 or 1: a near-constant operand times it
// stays within 32 bits.
inline Operand zeroOneSums(std::size_t length)
{
    return [=](RandomPolynomials& random) {
        Values values;
        std::int32_t sign = 1;
        for (std::size_t i = 0; i + 1 < length; ++i) {
            const bool zero = random.oneIn(2);
            values.push_back(zero ? 0 : sign);
            sign = zero ? sign : -sign;
        }
        values.push_back(sign);
        return values;
    };
}

// value, -value, value, ...
inline Operand alternating(std::size_t length, std::int32_t value)
{
    return [=](RandomPolynomials&) {
        Values values(length);
        for (std::size_t i = 0; i < length; ++i) {
            values[i] = i % 2 == 0 ? value : -value;
        }
        return values;
    };
}

// Random values of any size, biased to the limits (RandomPolynomials).
inline Operand anyValues(std::size_t length)
{
    return [=](RandomPolynomials& random) {
        return random.polynomial(static_cast<int>(length) - 1).coefficients();
    };
}
