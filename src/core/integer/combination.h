#pragma once

#include "core/polynomial.h"

#include <cstdint>

// How combinePolynomials joins its operands.
enum class Combination {
    Sum,        // factorA·A + factorB·B
    Difference, // factorA·A − factorB·B
    Product,    // (factorA·A)·(factorB·B)
};

// The combination of A and B named by op; a zero operand is the zero
// polynomial. Guarantees a result in new storage, every coefficient computed
// exactly: throws CoefficientOverflow when one does not fit 32 bits, and, for
// a product, DegreeOverflow before allocating when the degree would pass
// kMaxDegree. The inputs are never changed.
Polynomial combinePolynomials(const Polynomial& a, const Polynomial& b, std::int32_t factorA,
                              std::int32_t factorB, Combination op);
