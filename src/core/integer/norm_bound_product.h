#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A·B·scale by one image modulo the first small prime, read within `bound`
// on every |coefficient| of A·B (below that prime; product_plan.h finds it
// by Cauchy-Schwarz), the coefficients whose sign it leaves open summed
// directly: nothing when those would cost more than about one more
// transform. Requires the rest of the contract in one_prime_product.h.
std::optional<std::vector<std::int32_t>> productWithinNormBound(std::span<const std::int32_t> a,
                                                                std::span<const std::int32_t> b,
                                                                std::uint32_t bound,
                                                                std::int64_t scale);
