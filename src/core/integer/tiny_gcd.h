#pragma once

#include "core/polynomial.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Operands up to this many coefficients (degree 20) may take the gcd below,
// on the stack; the many small commands of an interactive or piped session
// are of this size.
inline constexpr std::size_t kTinyLength = 21;

// polynomialGcd(A, B) for the coefficients of nonzero normalised A and B of
// 2 to kTinyLength values each, when an image modulo 2^61 - 1, or else one
// modulo a prime drawn at run time (so that an input made against the first
// costs one more image), gives it: the constant 1 when the image gcd is
// constant (proven coprime), else the gcd lifted from the image and proven
// by exact division of A and B. Nothing when neither lift is proven (the
// general way then decides). Throws CoefficientOverflow when the gcd does not
// fit 32 bits. No allocation but the result's (and the process's one draw).
std::optional<Polynomial> tinyGcd(std::span<const std::int32_t> a, std::span<const std::int32_t> b);

// Whether g divides n over the integers, for g of at least 2 values and n of
// at least as many, at most kTinyLength: the division's steps in 128 bits on
// the stack, a way of divides (divisibility.h) for the tiny gcd's proof and
// the cheap proof. False also when a quotient term reaches 2^62 (a true
// cofactor of these sizes stays far below), so false only means "not shown".
bool dividesTiny(std::span<const std::int32_t> n, std::span<const std::int32_t> g);
