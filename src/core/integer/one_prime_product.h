#pragma once

#include "core/integer/product_plan.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The ways of the transform product that take images modulo the first small
// prime alone (product_plan.h chooses among them). Each requires the
// coefficients of nonzero normalised operands within the degree limit and
// a nonzero scale with |scale| <= 2^31, returns the coefficients of
// A·B·scale in new storage, and throws CoefficientOverflow when one leaves
// 32 bits.

// By one image, or by the digits of one operand, as `way` says; requires
// the bounds that chose it.
std::vector<std::int32_t> onePrimeProduct(std::span<const std::int32_t> a,
                                          std::span<const std::int32_t> b, const ImageWay& way,
                                          std::int64_t scale);

// One operand less the middle of its range, as `centring` says.
std::vector<std::int32_t> centredProduct(std::span<const std::int32_t> a,
                                         std::span<const std::int32_t> b, const Centring& centring,
                                         std::int64_t scale);

// By one image read within `bound` on every |coefficient| of A·B (below
// the first small prime), the coefficients it leaves open summed directly:
// nothing when those would cost more than about one more transform.
std::optional<std::vector<std::int32_t>> productWithinNormBound(std::span<const std::int32_t> a,
                                                                std::span<const std::int32_t> b,
                                                                std::uint32_t bound,
                                                                std::int64_t scale);
