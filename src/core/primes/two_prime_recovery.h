#pragma once

#include <cstddef>
#include <cstdint>

// Coefficients read back from their images modulo the first small prime, or
// the first two, where the values are known to lie in the symmetric range
// of that modulus: not the Chinese remaindering of chinese_remainder.h but
// kernels for these two primes alone, which run on vector lanes with neither
// products nor 128-bit values. Each writes `size` coefficients, negated when
// `negate` is set, and changes nothing else.

// From the images modulo kSmallPrimes[0]: every value lies within p0 / 2 <
// 2^30, so it fits either way round.
void recoverFromFirstSmallPrime(const std::uint32_t* images, std::int32_t* coefficients,
                                std::size_t size, bool negate);

// From the images modulo kSmallPrimes[0] and kSmallPrimes[1]. Returns false
// when a coefficient (after negation) does not fit 32 bits; the values
// written are then meaningless.
bool recoverFromFirstTwoSmallPrimes(const std::uint32_t* first, const std::uint32_t* second,
                                    std::int32_t* coefficients, std::size_t size, bool negate);
