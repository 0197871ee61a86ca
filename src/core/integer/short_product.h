#pragma once

#include "core/polynomial.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Operands up to this many coefficients are multiplied with their sums on
// the stack: the result's storage is the one allocation, which is most of
// what a product of a few terms costs, and sessions of small commands
// multiply little else.
inline constexpr std::size_t kShortProductLength = 32;

// scale·A·B for the coefficients of nonzero normalised A and B of at most
// kShortProductLength values each, scale nonzero. Throws CoefficientOverflow
// when a coefficient of the result does not fit 32 bits. The inputs are not
// changed.
Polynomial shortProduct(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                        std::int64_t scale);
