#pragma once

#include "core/transforms/butterflies.h"
#include "core/transforms/double_prime_field.h"

#include <cstdint>
#include <span>

// Products of polynomials modulo kDoublePrime, a prime just below 2^49, by
// number-theoretic transforms whose butterflies work in double precision
// with fused multiply-add, on four lanes with AVX2 and FMA (scalar
// elsewhere). One image modulo this prime determines every coefficient of
// magnitude at most kDoublePrimeBound (about 2^48), which takes two images
// modulo primes below 2^31: three transforms instead of six.

// Whether the lanes run here (built, and the processor has AVX2 and FMA):
// without them the butterflies are scalar and slower than the small primes'.
bool doublePrimeTransformsOnLanes();

// Every coefficient of A·B as its symmetric residue modulo kDoublePrime, in
// [-kDoublePrimeBound, kDoublePrimeBound], an exact integer: the coefficient
// itself wherever that lies within the bound. Requires both operands
// non-empty and result.size() == a.size() + b.size() - 1, at most 2^24.
// Throws Interrupted when asked to stop.
void productModDoublePrime(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                           std::span<double> result,
                           Butterflies butterflies = Butterflies::vectorWhenAvailable);

// The same residues times scale, as 32-bit coefficients: false (the
// coefficients then unspecified) when one of them leaves 32 bits. So A·B·scale
// exactly, or false when it does not fit, wherever every coefficient of A·B
// lies within kDoublePrimeBound. Same requirements, for coefficients.
bool scaledProductModDoublePrime(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                                 std::int64_t scale, std::span<std::int32_t> coefficients,
                                 Butterflies butterflies = Butterflies::vectorWhenAvailable);
