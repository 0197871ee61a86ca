#pragma once

#include "core/modular/residues.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The quotient of A by B modulo a prime p, by Newton's iteration for the
// inverse of B read backwards as a power series: a few transform products
// instead of (deg A - deg B + 1)·deg B steps. It takes residues in [0, p),
// lowest power first, with a.size() >= b.size() and b.back() a unit mod p;
// it returns the deg A - deg B + 1 quotient terms (not trimmed): the unique Q
// with deg(A - Q·B) < deg B modulo p. Only the top deg A - deg B + 1
// coefficients of each operand are read. The inputs are not changed.
// Throws Interrupted when asked to (core/interruption.h).

// p a prime below 2^31 with 2^21 dividing p - 1 (kSmallPrimes, and the gcd's
// transform primes of word_primes.h), and 2·(deg A - deg B + 1) at most the
// longest transform modulo p.
NarrowResidues quotientModSmallPrime(NarrowResidueView a, NarrowResidueView b, std::uint32_t p);

// The same modulo a prime p between 2^31 and 2^62, its products by
// productModWidePrime (wide_prime_product.h): p and 2·(deg A - deg B + 1)
// within wideProductsReach.
Residues quotientModWidePrime(ResidueView a, ResidueView b, std::uint64_t p);

// The quotient and the remainder block by block, for a divisor much shorter
// than the quotient (the proofs of divisibility, divisibility.h, and the
// first division of a gcd modulo p): the quotient comes from the top in
// blocks of quotientBlockLength(b.size()) terms (the last one shorter),
// each the next terms of what is left of A times the inverse series of rev
// B to that many terms, and its product with B is taken off what is left;
// both products of a block run by transforms kept across the blocks
// (SmallPrimeKeptProduct, WidePrimeKeptProduct), of twice the block's
// length. The low deg B terms then left are the remainder. About 8·log2(2b)
// butterflies a quotient term for blocks of b, where Newton's iteration over
// the whole quotient and the products after it take some 16·log2 of twice
// the quotient's length: for deg B = 1200 and deg A = 10^5, about a third
// (and in transforms a cache holds); the same as Newton's iteration when
// the quotient is no longer than a block. The same requirements as above,
// every coefficient of each operand read; the quotient has deg A - deg B + 1
// terms and the remainder deg B, neither trimmed.
void divideByBlocksModSmallPrime(NarrowResidueView a, NarrowResidueView b, std::uint32_t p,
                                 NarrowResidues& quotient, NarrowResidues& remainder);
void divideByBlocksModWidePrime(ResidueView a, ResidueView b, std::uint64_t p, Residues& quotient,
                                Residues& remainder);

// The blocks' length for a divisor of that many terms: a power of two, at
// least the divisor's degree (so that each block's product with the divisor
// reaches into the next block only) and at least kMinQuotientBlock.
std::size_t quotientBlockLength(std::size_t divisorSize);
inline constexpr std::size_t kMinQuotientBlock = 32;

// Either width, chosen by p (isNarrowPrime): the quotient as
// quotientModSmallPrime or quotientModWidePrime, the division by blocks as
// divideByBlocksModSmallPrime or divideByBlocksModWidePrime, their
// requirements the same.
Residues quotientModPrime(ResidueView a, ResidueView b, std::uint64_t p);
void divideByBlocksModPrime(ResidueView a, ResidueView b, std::uint64_t p, Residues& quotient,
                            Residues& remainder);

// The exact quotient by blocks: Q with A = Q·B modulo p when B divides A
// modulo p (the remainder above is zero), nothing otherwise.
std::optional<Residues> exactQuotientModPrime(ResidueView a, ResidueView b, std::uint64_t p);
