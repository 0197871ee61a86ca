#pragma once

#include "core/integer/product_plan.h"

#include <cstdint>
#include <span>
#include <vector>

// A·B·scale by the way `plan` (transformPlanFor(a, b, scale)) names: the
// coefficients in new storage, every one checked. Requires the coefficients
// of nonzero normalised operands within the degree limit, scale nonzero.
// Throws CoefficientOverflow when a coefficient does not fit 32 bits, and
// Interrupted when asked to (core/interruption.h).
std::vector<std::int32_t> transformProduct(std::span<const std::int32_t> a,
                                           std::span<const std::int32_t> b,
                                           const TransformPlan& plan, std::int64_t scale);
