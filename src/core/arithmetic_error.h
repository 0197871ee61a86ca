#pragma once

#include "core/fixed_text_error.h"

// The core never prints: it reports what it cannot compute exactly through
// these, and the command that asked decides what the user sees. Nothing is
// stored when one is thrown, since results are only stored once complete.
struct ArithmeticError : FixedTextError {
    using FixedTextError::FixedTextError;
};

// A coefficient of the result (or of a value formed on the way) does not fit
// a signed 32-bit integer.
struct CoefficientOverflow : ArithmeticError {
    CoefficientOverflow() noexcept : ArithmeticError("a coefficient does not fit in 32 bits") {}
};

// The result would have a degree above kMaxDegree.
struct DegreeOverflow : ArithmeticError {
    DegreeOverflow() noexcept : ArithmeticError("the degree would exceed the maximum") {}
};
