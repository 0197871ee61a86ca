#pragma once

#include <cstdint>
#include <span>
#include <vector>

// scale·A·B over the pairs of nonzero terms alone: each pair's product
// added into the sums of its block of the result, blocks checked and written
// in order, so that an overflow stops the product at the block where it
// shows. Costs about (nonzero terms of A)·(nonzero terms of B) scattered
// multiply-adds and one pass over the result, whatever the degrees. Returns
// the coefficients in new storage. Requires the coefficients of nonzero
// normalised operands within the degree limit and a nonzero scale. Throws
// CoefficientOverflow when a coefficient does not fit 32 bits, and
// Interrupted when asked to (core/interruption.h).
std::vector<std::int32_t> sparseProduct(std::span<const std::int32_t> a,
                                        std::span<const std::int32_t> b, std::int64_t scale);
