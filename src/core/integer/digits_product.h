#pragma once

#include "core/integer/product_plan.h"

#include <cstdint>
#include <span>
#include <vector>

// (x·y + offsets)·scale by the digits of one operand (`digits` says which
// and where it is cut): the images of x0·y and x1·y modulo the first small
// prime, sharing y's transform. Requires the bounds that chose `digits`
// (product_plan.h), offsets null or one per coefficient of x·y, and the rest
// of the contract in one_prime_product.h.
std::vector<std::int32_t> productByDigits(std::span<const std::int32_t> a,
                                          std::span<const std::int32_t> b, const ByDigits& digits,
                                          const std::int64_t* offsets, std::int64_t scale);
