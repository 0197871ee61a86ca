#pragma once

#include <cstdint>
#include <span>
#include <vector>

// scale·A·B by the schoolbook product over the nonzero terms of A: each
// adds its multiple of B into the sums of the coefficients it reaches, block
// by block of the result, in 64 bits modulo 2^64 where that decides every
// coefficient (product_terms.h) and in 128 otherwise; each block checked and
// written once, in order, so that an overflow stops the product at the block
// where it shows. Costs about (nonzero terms of A)·(length of B). Returns the
// coefficients in new storage. Requires the coefficients of nonzero
// normalised operands within the degree limit and a nonzero scale. Throws
// CoefficientOverflow when a coefficient does not fit 32 bits, and
// Interrupted when asked to (core/interruption.h).
std::vector<std::int32_t> schoolbookProduct(std::span<const std::int32_t> a,
                                            std::span<const std::int32_t> b, std::int64_t scale);
