#pragma once

#include <cstdint>
#include <span>
#include <vector>

// An integer polynomial in full 64-bit words, lowest power first, normalised
// (no zero highest coefficient; empty for zero). The gcd's primitive parts and
// candidates take this form: a primitive part of a 32-bit polynomial may reach
// 2^31 (that of -2147483648X + 1 is 2147483648X - 1), a candidate 2^63, so a
// Polynomial, whose coefficients are 32-bit, cannot hold them.
using WideCoefficients = std::vector<std::int64_t>;

// A read-only view of the same.
using WideView = std::span<const std::int64_t>;
