#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The highest degree any polynomial may have, entered or computed. The fuzz
// build lowers it (POLYCALC_MAX_DEGREE) so that the fuzzer spends its time on
// the logic rather than on products and gcds of a million terms.
#ifdef POLYCALC_MAX_DEGREE
inline constexpr std::int64_t kMaxDegree = POLYCALC_MAX_DEGREE;
#else
inline constexpr std::int64_t kMaxDegree = 1000000;
#endif

// A polynomial in X with signed 32-bit coefficients, lowest power first.
// Invariant (normalised form): the coefficients are empty (the zero
// polynomial, degree -1) or the last one is nonzero. Build one with
// trimDegree; every function here returns normalised values.
struct Polynomial {
    std::vector<std::int32_t> coefficients;

    int degree() const { return static_cast<int>(coefficients.size()) - 1; }
    bool isZero() const { return coefficients.empty(); }
    std::int32_t leading() const { return coefficients.back(); }

    friend bool operator==(const Polynomial&, const Polynomial&) = default;
};

// The normalised polynomial made of values[0..fromDegree]: the degree is the
// highest index at or below fromDegree with a nonzero value, -1 if none (or if
// fromDegree < 0). Requires fromDegree < values.size(). The input is not changed.
Polynomial trimDegree(std::span<const std::int32_t> values, std::int64_t fromDegree);

// Same, taking the working array over: no copy is made.
Polynomial trimDegree(std::vector<std::int32_t>&& values);
