#pragma once

#include <cmath>
#include <cstdint>

// Arithmetic modulo one prime just below 2^49 on integers held in doubles,
// exact through fused multiply-add: a product a·b is high + low with
// high = fl(a·b) and low = fma(a, b, -high), and the quotient by p comes from
// a rounding that one more fused multiply-add makes exact. One such prime
// holds what takes two primes below 2^31.
//
// Values are kept lazily, as integers of magnitude at most 8p (below 2^52,
// so every sum of two stays exact); the functions below state what they take
// and how far their results may reach.

// 33554427·2^24 + 1: transforms of up to 2^24 points.
inline constexpr std::uint64_t kDoublePrime = 562949869535233;
inline constexpr double kDoublePrimeValue = 562949869535233.0;
inline constexpr int kDoublePrimeTwoAdicity = 24;
static_assert(kDoublePrime < (std::uint64_t{1} << 49));
static_assert((kDoublePrime - 1) % (std::uint64_t{1} << kDoublePrimeTwoAdicity) == 0);

// The largest |value| the symmetric residues tell apart: (p - 1) / 2.
inline constexpr std::uint64_t kDoublePrimeBound = (kDoublePrime - 1) / 2;

// 1.5·2^52: adding it to a value below 2^51 in magnitude leaves that value
// rounded to the nearest integer in the low bits; subtracting it again
// gives the rounded value exactly.
inline constexpr double kRounder = 6755399441055744.0;

// 1/p rounded, and (p + 1)/2 (the inverse of 2) as a symmetric residue.
inline constexpr double kDoublePrimeInverse = 1.0 / kDoublePrimeValue;
inline constexpr double kHalfModDoublePrime = -static_cast<double>(kDoublePrimeBound);

// A factor y in [-(p-1)/2, (p-1)/2] with y/p rounded beside it (a twiddle, say).
struct DoublePrimeFactor {
    double value;
    double quotient;
};

inline DoublePrimeFactor doublePrimeFactor(double y)
{
    return {y, y / kDoublePrimeValue};
}

// The residue of x in [-(p-1)/2, (p-1)/2], exactly, for |x| <= 8p: x/p is
// rounded with an error below the distance from x/p to any half-integer.
inline double reduceDoublePrime(double x)
{
    const double q = std::fma(x, kDoublePrimeInverse, kRounder) - kRounder;
    return std::fma(-q, kDoublePrimeValue, x);
}

// x·y modulo p, of magnitude at most 0.75p, for |x| <= 8p: the quotient
// x·(y/p) is within 1/4 of x·y/p (|x·y/p| <= 4p < 2^51), and high - q·p and
// low are integers below 2^53, so both sums are exact.
inline double multiplyDoublePrime(double x, DoublePrimeFactor y)
{
    const double high = x * y.value;
    const double low = std::fma(x, y.value, -high);
    const double q = std::fma(x, y.quotient, kRounder) - kRounder;
    return std::fma(-q, kDoublePrimeValue, high) + low;
}

// x·y modulo p for any two values of magnitude at most 2p, of magnitude at
// most p: the quotient of high by p is within 1/2 of x·y/p.
inline double multiplyDoublePrime(double x, double y)
{
    const double high = x * y;
    const double low = std::fma(x, y, -high);
    const double q = std::fma(high, kDoublePrimeInverse, kRounder) - kRounder;
    return std::fma(-q, kDoublePrimeValue, high) + low;
}
