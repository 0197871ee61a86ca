#pragma once

#include "core/integer/wide_coefficients.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The gcd of two primitive polynomials read off the integer gcd of their
// values at X = 2^k (GMP's subquadratic integer gcd), for operands short
// enough that this beats the images modulo primes. The result is proven, not
// guessed: with 2^k > 1 + h + c, where h is the smaller height of the two and
// c the content of the polynomial whose 2^k-adic digits are that integer gcd,
// a primitive part that divides both is their gcd (any further factor K of
// the gcd would have |K(2^k)| > c, yet K(2^k) divides c). That it divides
// each is proven by the quotient of the values (its digits, or one checked
// product), or, where those show nothing (a cofactor wider than the digits
// or than 32 bits), by divides (divisibility.h), at the cost of the cofactor's size.
// Nothing when the operands are too long or the candidate fails; the caller
// then takes the modular path. A candidate that divides refused is added to
// `refused` (and one found there is not proven again), for the modular path
// to pass over. Same requirements and result as primitiveGcd
// (multimodular_gcd.h). Built with GMP only (POLYCALC_HAVE_GMP); without it
// every gcd is modular.
std::optional<WideCoefficients> heuristicGcd(WideView a, WideView b,
                                             std::vector<WideCoefficients>& refused);
std::optional<WideCoefficients> heuristicGcd(WideView a, WideView b);

class GmpInteger;

// Whether g divides a, given a(2^k) and g(2^k), the values that the
// heuristic gcd has already computed: a way of divides (divisibility.h) that
// reads the cofactor off the integer quotient a(2^k) / g(2^k), and proves it
// by the size of the digits where they allow (then g times it is a), else by
// one checked product compared with a: much cheaper than the cofactor's
// images. When a or g has a value wider than 32 bits, divides decides
// instead. Otherwise false also when the cofactor is too wide for the digits
// or for 32 bits, although g may divide a: true is proven, false means no or
// not shown. Requires a and g normalised and nonzero, valueA = a(2^k),
// valueG = g(2^k).
bool dividesByQuotientOfValues(WideView a, const GmpInteger& valueA, WideView g,
                               const GmpInteger& valueG, unsigned k);

// Operands whose values at 2^k would take more bits than these (the shorter,
// the longer) go the modular way. At the first bound the integer gcd takes
// about a third of a second (on a thread of its own: gmp_integer.h).
inline constexpr std::size_t kHeuristicGcdMaxBits = std::size_t{3} << 20;
inline constexpr std::size_t kHeuristicGcdMaxLongerBits = std::size_t{1} << 23;
