#pragma once

#include "core/primes/small_primes.h"
#include "core/transforms/butterflies.h"

#include <cstdint>
#include <span>
#include <vector>

// Products of polynomials modulo primes below 2^31, by number-theoretic
// transforms whose butterflies work on eight 32-bit lanes at once with AVX2
// (scalar elsewhere). Several such primes with Chinese remaindering are
// cheaper than one prime near 2^62, whose butterflies would be scalar.

// The longest transform the primes allow: 2^24 points.
inline constexpr std::size_t kMaxSmallPrimeTransformLength = std::size_t{1} << 24;

// A·B reduced modulo p, coefficients in [0, p), of size a.size() + b.size() - 1
// (not trimmed). Requires p a prime below 2^31 with 2^21 dividing p - 1, both
// operands non-empty and the product size at most the largest power of two
// dividing p - 1 (kMaxSmallPrimeTransformLength for kSmallPrimes).
std::vector<std::uint32_t>
productModSmallPrime(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                     std::uint32_t p, Butterflies butterflies = Butterflies::vectorWhenAvailable);

// The same into result, which must have a.size() + b.size() - 1 values: for
// callers that keep their storage across products.
void productModSmallPrimeInto(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                              std::uint32_t p, std::span<std::uint32_t> result,
                              Butterflies butterflies = Butterflies::vectorWhenAvailable);

// Several products A_i·B modulo p with B transformed once (the digits of one
// operand times the other, say), each in its own buffer. Each buffer holds on
// entry the residues of one A_i, in [0, p), in its first `length` values, and
// on return A_i·B, in [0, p), in its first length + B.size() - 1; the
// transforms run in it, so each must hold
// smallPrimeTransformLength(length + B.size() - 1) values.
void productsModSmallPrimeInPlace(std::span<const std::span<std::uint32_t>> buffers,
                                  std::size_t length, std::span<const std::int32_t> shared,
                                  std::uint32_t p,
                                  Butterflies butterflies = Butterflies::vectorWhenAvailable);
// The length of the transforms of a product of productSize values.
std::size_t smallPrimeTransformLength(std::size_t productSize);

// The same for operands given as residues, each in [0, p).
std::vector<std::uint32_t>
productModSmallPrime(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                     std::uint32_t p, Butterflies butterflies = Butterflies::vectorWhenAvailable);

// ---- One operand kept transformed ----
// Products x·y modulo p of many operands x by one y, whose transform is made
// once: the blocks of a division by a short divisor (series_quotient.h), two
// transforms of the block's length per product. The transforms have n =
// smallPrimeTransformLength(resultSize) points; the tables they read are
// looked up at every product, so that other products of the same prime may
// run between them.
class SmallPrimeKeptProduct {
  public:
    // y: residues in [0, p), at least one and at most resultSize of them; p
    // as for productModSmallPrime, with resultSize within its transforms.
    SmallPrimeKeptProduct(std::span<const std::uint32_t> y, std::uint32_t p, std::size_t resultSize,
                          Butterflies butterflies = Butterflies::vectorWhenAvailable);

    // n, the length of the buffers that multiplyInPlace takes.
    std::size_t transformLength() const { return transformed_.size(); }

    // buffer (n values) holds on entry the residues of x, in [0, p), in its
    // first `length` values, length + y.size() - 1 <= resultSize; on return
    // its first length + y.size() - 1 values hold x·y, in [0, p). The rest of
    // the buffer is overwritten.
    void multiplyInPlace(std::span<std::uint32_t> buffer, std::size_t length) const;

  private:
    std::uint32_t p_;
    std::size_t truncated_;
    bool lanes_;
    std::vector<std::uint32_t> transformed_;
};

// ---- Transforms kept across products ----
// For callers that multiply each of several operands by several others (the
// 2x2 polynomial matrices of the half-gcd): every operand is transformed
// once, products of transforms are summed point by point, and only the sums
// are transformed back. p is a prime below 2^31 with n dividing p - 1 for the
// transform length n, a power of two; all the images combined share p and n.

// The image of values (residues in [0, p), at most image.size() of them,
// zero-padded) under the transform of length image.size(), in the engine's
// own order: meaningful only to the two functions below.
void forwardImageModSmallPrime(std::span<const std::uint32_t> values, std::uint32_t p,
                               std::span<std::uint32_t> image,
                               Butterflies butterflies = Butterflies::vectorWhenAvailable);

// sum[i] += x[i]·y[i] modulo p at every point: sum then holds the image of
// (its polynomial) + X·Y modulo X^n - 1. Start sum at zero.
void addImageProductModSmallPrime(std::span<std::uint32_t> sum, std::span<const std::uint32_t> x,
                                  std::span<const std::uint32_t> y, std::uint32_t p,
                                  Butterflies butterflies = Butterflies::vectorWhenAvailable);

// The first result.size() coefficients (at most n) of the polynomial, reduced
// modulo X^n - 1, whose image is a sum of addImageProductModSmallPrime; the
// image is overwritten. A sum of products that has at most n coefficients is
// found exactly, even when the products on their own are longer.
void inverseImageModSmallPrime(std::span<std::uint32_t> image, std::uint32_t p,
                               std::span<std::uint32_t> result,
                               Butterflies butterflies = Butterflies::vectorWhenAvailable);
