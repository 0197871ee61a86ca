#pragma once

#include "core/integer/product_plan.h"

#include <cstdint>
#include <span>
#include <vector>

// A·B·scale with one operand x less the middle of its range, as `centring`
// says: (x - m)·y by one image or its digits, plus m·(1 + X + ... +
// X^(len x - 1))·y by window sums of y. Requires the bounds that chose
// `centring` (product_plan.h) and the rest of the contract in
// one_prime_product.h.
std::vector<std::int32_t> centredProduct(std::span<const std::int32_t> a,
                                         std::span<const std::int32_t> b,
                                         const ByCentring& centring, std::int64_t scale);
