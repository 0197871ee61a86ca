#pragma once

#include "core/integer/wide_coefficients.h"

#include <cstdint>
#include <span>

// log2 of a bound on the size of every principal subresultant coefficient of
// A and B, the resultant included: by Hadamard's inequality on the rows of the
// Sylvester matrix, ‖A‖₂^deg B · ‖B‖₂^deg A. Rounded up. Requires A and B
// normalised and nonzero, with coefficients of at most 2^31 in size (as the
// primitive parts of 32-bit polynomials have). A product of primes that exceeds it cannot divide a
// nonzero one of them. The inputs are not changed.
double subresultantBoundBits(WideView a, WideView b);
