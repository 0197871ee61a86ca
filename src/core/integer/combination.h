#pragma once

#include "core/polynomial.h"

#include <cstdint>
#include <span>

// op '+' gives factorA·A + factorB·B, '-' gives factorA·A − factorB·B and '*'
// gives (factorA·A)·(factorB·B); any other op gives the zero polynomial and
// allocates nothing. Operands may carry zero highest coefficients; an empty
// span is the zero polynomial.
// Guarantees a normalised result in new storage, every coefficient computed
// exactly: throws CoefficientOverflow when one does not fit 32 bits, and, for
// '*', DegreeOverflow before allocating when the degree would pass kMaxDegree.
// The inputs are never changed.
Polynomial combinePolynomials(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                              std::int32_t factorA, std::int32_t factorB, char op);
