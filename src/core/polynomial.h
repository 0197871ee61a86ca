#pragma once

#include <cstdint>
#include <utility>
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
    // Inline, the usual array (tight, its last coefficient nonzero) passing
    // at a look: called, the array's pointers were written in two halves and
    // read back whole, which the processor cannot forward, a stall at every
    // result of a small command.
    explicit Polynomial(std::vector<std::int32_t>&& coefficients)
        : coefficients_(std::move(coefficients))
    {
        if (coefficients_.empty() || coefficients_.back() == 0 ||
            coefficients_.capacity() > 2 * coefficients_.size() + 16) {
            normalise();
        }
    }

    const std::vector<std::int32_t>& coefficients() const { return coefficients_; }
    int degree() const { return static_cast<int>(coefficients_.size()) - 1; }
    bool isZero() const { return coefficients_.empty(); }
    // Requires a nonzero polynomial.
    std::int32_t leading() const { return coefficients_.back(); }

    friend bool operator==(const Polynomial&, const Polynomial&) = default;

  private:
    // Drops zero highest coefficients and gives back storage far larger than
    // what is kept.
    void normalise();

    std::vector<std::int32_t> coefficients_;
};
