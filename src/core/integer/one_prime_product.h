#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The ways of the transform product that take images modulo the first small
// prime alone share this file's last pass; the one whose operands' product
// fits that prime as it stands is here too. The others: the digits of one
// operand (digits_product.h), one operand less its middle
// (centred_product.h), one image read within the norm bound
// (norm_bound_product.h). Each requires the coefficients of nonzero
// normalised operands within the degree limit and |scale| <= 2^31 nonzero,
// returns the coefficients of their product times scale in new storage, and
// throws CoefficientOverflow when one leaves 32 bits.

// coefficients[k] = scale·(low[k] + 2^shift·high[k] + offsets[k]), low and
// high images modulo the first small prime read in its symmetric range (high
// and offsets may be null). Returns false when a value leaves 32 bits.
// Requires |scale| <= 2^31.
bool combineOnePrimeImages(const std::uint32_t* low, const std::uint32_t* high, unsigned shift,
                           const std::int64_t* offsets, std::int64_t scale,
                           std::span<std::int32_t> coefficients);

// (x·y + offsets)·scale by one image modulo the first small prime. Requires
// every |coefficient| of x·y within kOnePrimeBound (product_plan.h);
// offsets null, or one per coefficient of x·y.
std::vector<std::int32_t> productByOneImage(std::span<const std::int32_t> x,
                                            std::span<const std::int32_t> y,
                                            const std::int64_t* offsets, std::int64_t scale);
