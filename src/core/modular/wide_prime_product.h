#pragma once

#include "core/modular/residues.h"
#include "core/transforms/small_prime_ntt.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Products of polynomials modulo a prime of 2^31 to 2^62 (the primes drawn at
// run time, drawn_primes.h), through the transforms of five word primes: the
// exact product of the residues, below len·p² < 2^145, is found modulo five
// gcd transform primes (word_primes.h: the three small ones and two more,
// their product above 2^150) by small_prime_ntt.h and brought back by Garner's steps, then
// reduced modulo p. About five products modulo one small prime, and
// quasi-linear like them, where a scalar transform modulo p itself would be
// slower still.

// How many word primes the products run through.
inline constexpr std::size_t kWideProductPrimes = 5;

// Whether a product of n coefficients modulo p may run so: p between 2^31
// and 2^62, n within the transforms' 2^21 points.
bool wideProductsReach(std::uint64_t p, std::size_t n);

// A·B modulo p, coefficients in [0, p), of size a.size() + b.size() - 1 (not
// trimmed). Requires wideProductsReach(p, that size), both operands non-empty
// with values in [0, p). The inputs are not changed. Throws Interrupted when
// asked to (core/interruption.h).
Residues productModWidePrime(ResidueView a, ResidueView b, std::uint64_t p);

// Products x·y modulo such a prime for many x and one y (the blocks of a
// division by a short divisor, series_quotient.h): y is reduced and
// transformed modulo the five primes once (SmallPrimeKeptProduct), each
// product takes two transforms per prime and the same steps back as
// productModWidePrime. Requires wideProductsReach(p, resultSize) and y
// non-empty, of at most resultSize values in [0, p).
class WidePrimeKeptProduct {
  public:
    WidePrimeKeptProduct(ResidueView y, std::uint64_t p, std::size_t resultSize);

    // The first out.size() coefficients of x·y modulo p, in [0, p): x
    // non-empty, values in [0, p), x.size() + y.size() - 1 <= resultSize, and
    // out.size() at most that.
    void multiply(ResidueView x, std::span<std::uint64_t> out);

  private:
    std::uint64_t p_;
    std::size_t ySize_;
    std::vector<SmallPrimeKeptProduct> kept_;
    std::array<std::vector<std::uint32_t>, kWideProductPrimes> buffers_;
};
