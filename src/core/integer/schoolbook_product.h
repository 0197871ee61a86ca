#pragma once

#include <cstdint>
#include <span>
#include <vector>

// scale·A·B by the schoolbook product, each sum in 64 bits where the bounds
// allow it and in 128 otherwise, skipping the zero values of A: the
// coefficients in new storage. Requires the coefficients of nonzero
// normalised operands within the degree limit and a nonzero scale. Throws
// CoefficientOverflow when a coefficient does not fit 32 bits, and
// Interrupted when asked to (core/interruption.h).
std::vector<std::int32_t> schoolbookProduct(std::span<const std::int32_t> a,
                                            std::span<const std::int32_t> b, std::int64_t scale);
