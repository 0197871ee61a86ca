#include "core/integer/centred_product.h"

#include "core/arithmetic_error.h"
#include "core/integer/digits_product.h"
#include "core/integer/one_prime_product.h"
#include "core/vectorised.h"

#include <memory>

namespace {

// part[k] = prefix[min(k + 1, lengthY)] - prefix[max(k + 1 - lengthX, 0)]
// for k < size = lengthX + lengthY - 1: the window's top, then its bottom
// where it has left the start, in plain loops for the lanes.
POLYCALC_VECTORISED void windowSums(const std::int64_t* prefix, std::size_t lengthY,
                                    std::size_t lengthX, std::int64_t* part)
{
    const std::size_t size = lengthX + lengthY - 1;
    for (std::size_t k = 0; k + 1 < lengthY; ++k) {
        part[k] = prefix[k + 1];
    }
    for (std::size_t k = lengthY - 1; k < size; ++k) {
        part[k] = prefix[lengthY];
    }
    for (std::size_t k = lengthX; k < size; ++k) {
        part[k] -= prefix[k + 1 - lengthX];
    }
}

// (1 + X + ... + X^(lengthX - 1))·y·middle: window sums of y·middle, by
// prefix sums (each within middle·Σ|y|), in new storage of
// lengthX + y.size() - 1 values.
std::unique_ptr<std::int64_t[]> centredPart(std::size_t lengthX, std::span<const std::int32_t> y,
                                            std::int32_t middle)
{
    const auto prefix = std::make_unique_for_overwrite<std::int64_t[]>(y.size() + 1);
    prefix[0] = 0;
    for (std::size_t j = 0; j < y.size(); ++j) {
        prefix[j + 1] = prefix[j] + std::int64_t{middle} * y[j];
    }
    auto part = std::make_unique_for_overwrite<std::int64_t[]>(lengthX + y.size() - 1);
    windowSums(prefix.get(), y.size(), lengthX, part.get());
    return part;
}

} // namespace

std::vector<std::int32_t> centredProduct(std::span<const std::int32_t> a,
                                         std::span<const std::int32_t> b,
                                         const ByCentring& centring, std::int64_t scale)
{
    const std::span<const std::int32_t> x = centring.ofFirst ? a : b;
    const std::span<const std::int32_t> y = centring.ofFirst ? b : a;
    const auto rest = std::make_unique_for_overwrite<std::int32_t[]>(x.size());
    std::int32_t anyLeft = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        rest[i] = x[i] - centring.middle;
        anyLeft |= rest[i];
    }
    const std::unique_ptr<std::int64_t[]> offsets = centredPart(x.size(), y, centring.middle);
    const std::span<const std::int32_t> left(rest.get(), x.size());
    if (anyLeft == 0) {
        const std::size_t size = x.size() + y.size() - 1;
        std::vector<std::int32_t> coefficients(size);
        const std::vector<std::uint32_t> zeros(size);
        if (!combineOnePrimeImages(zeros.data(), nullptr, 0, offsets.get(), scale, coefficients)) {
            throw CoefficientOverflow{};
        }
        return coefficients;
    }
    OnePrimeWay way = centring.rest;
    if (std::holds_alternative<ByDigits>(way)) {
        // The exact magnitudes of what is left may allow one image.
        if (const std::optional<OnePrimeWay> exact =
                onePrimeWayFor(magnitudesOf(left), x.size(), centring.ofY, y.size())) {
            way = *exact;
        }
    }
    if (const ByDigits* digits = std::get_if<ByDigits>(&way)) {
        return productByDigits(left, y, *digits, offsets.get(), scale);
    }
    return productByOneImage(left, y, offsets.get(), scale);
}
