#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Whether scale·A·B has a coefficient beyond 32 bits among its `count`
// lowest and `count` highest ones, each found exactly as a short sum of at
// most `count` products. A look that costs next to nothing before a long
// product: true proves the overflow; false says nothing about the
// coefficients between. Requires the coefficients of nonzero normalised
// polynomials and a nonzero scale; reads only the first and last `count`
// values of each.
bool edgeCoefficientsOverflow(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                              std::int64_t scale, std::size_t count);

// How many coefficients at each end the look above should take before a
// product of operands of these lengths: as many as cost at most about a
// sixteenth of one pass over the product, so that a product that fits
// hardly pays for the look, and none for products too short to need it.
std::size_t edgeCountFor(std::size_t lengthA, std::size_t lengthB);
