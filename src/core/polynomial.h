#pragma once

#include <cstdint>
#include <vector>

// The highest degree any polynomial may have, entered or computed. The fuzz
// build lowers it (POLYCALC_MAX_DEGREE) so that the fuzzer spends its time on
// the logic rather than on products and gcds of a million terms.
#ifdef POLYCALC_MAX_DEGREE
inline constexpr std::int64_t kMaxDegree = POLYCALC_MAX_DEGREE;
#else
inline constexpr std::int64_t kMaxDegree = 1000000;
#endif

// A polynomial in X with signed 32-bit coefficients, lowest power first,
// always normalised: the coefficients are empty (the zero polynomial, degree
// -1) or the last one is nonzero. The one way in is the constructor, which
// drops zero highest coefficients, so every function that takes a Polynomial
// may rely on that.
class Polynomial {
  public:
    // The zero polynomial; allocates nothing.
    Polynomial() = default;

    // Takes the working array over (no copy) and drops its zero highest
    // coefficients. Storage far larger than what is kept is given back.
    explicit Polynomial(std::vector<std::int32_t>&& coefficients);

    const std::vector<std::int32_t>& coefficients() const { return coefficients_; }
    int degree() const { return static_cast<int>(coefficients_.size()) - 1; }
    bool isZero() const { return coefficients_.empty(); }
    // Requires a nonzero polynomial.
    std::int32_t leading() const { return coefficients_.back(); }

    friend bool operator==(const Polynomial&, const Polynomial&) = default;

  private:
    std::vector<std::int32_t> coefficients_;
};
