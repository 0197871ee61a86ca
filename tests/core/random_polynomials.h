#pragma once

// Random coefficients for property tests, from a fixed seed. A quarter of
// them are the values where faults hide (0, ±1, the 32-bit limits); the rest
// are small or near the limits.

#include "core/polynomial.h"

#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

class RandomPolynomials {
  public:
    explicit RandomPolynomials(std::uint64_t seed) : engine_(seed) {}

    std::int64_t between(std::int64_t low, std::int64_t high)
    {
        return std::uniform_int_distribution<std::int64_t>(low, high)(engine_);
    }

    bool oneIn(int n) { return between(1, n) == 1; }

    std::int32_t coefficient()
    {
        constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
        constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
        constexpr std::array<std::int32_t, 6> kEdges{0, 1, -1, kMin, kMax, kMin + 1};
        switch (between(0, 7)) {
        case 0:
        case 1: return kEdges[static_cast<std::size_t>(between(0, kEdges.size() - 1))];
        case 2: return static_cast<std::int32_t>(between(kMax - 1000, kMax) * (oneIn(2) ? 1 : -1));
        case 3: return static_cast<std::int32_t>(between(kMin, kMax));
        default: return static_cast<std::int32_t>(between(-20, 20));
        }
    }

    std::int32_t smallCoefficient(std::int32_t limit)
    {
        return static_cast<std::int32_t>(between(-limit, limit));
    }

    // A normalised polynomial of exactly the given degree (-1 for zero).
    Polynomial polynomial(int degree)
    {
        return build(degree, [this] { return coefficient(); });
    }

    Polynomial smallPolynomial(int degree, std::int32_t limit)
    {
        return build(degree, [this, limit] { return smallCoefficient(limit); });
    }

  private:
    template <typename Draw> Polynomial build(int degree, Draw draw)
    {
        std::vector<std::int32_t> values(static_cast<std::size_t>(degree + 1));
        for (std::int32_t& value : values) {
            value = draw();
        }
        if (degree >= 0) {
            while (values.back() == 0) {
                values.back() = draw();
            }
        }
        return Polynomial{std::move(values)};
    }

    std::mt19937_64 engine_;
};

// A drawn polynomial (nonzero) with its leading coefficient replaced by lead
// (nonzero): a fixed leading coefficient on random lower terms.
inline Polynomial withLeading(const Polynomial& p, std::int32_t lead)
{
    std::vector<std::int32_t> values = p.coefficients();
    values.back() = lead;
    return Polynomial{std::move(values)};
}
