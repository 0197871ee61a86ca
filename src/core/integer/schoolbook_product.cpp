#include "core/integer/schoolbook_product.h"

#include "core/arithmetic_error.h"
#include "core/int128.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/product_plan.h"
#include "core/interruption.h"
#include "core/vectorised.h"

namespace {

// sums[j] += factor·b[j] for every j.
POLYCALC_VECTORISED void addMultiple(std::int64_t* sums, std::span<const std::int32_t> b,
                                     std::int32_t factor)
{
    for (std::size_t j = 0; j < b.size(); ++j) {
        sums[j] += std::int64_t{factor} * b[j];
    }
}

void addMultiple(Int128* sums, std::span<const std::int32_t> b, std::int32_t factor)
{
    for (std::size_t j = 0; j < b.size(); ++j) {
        sums[j] += static_cast<Int128>(std::int64_t{factor} * b[j]);
    }
}

template <typename Accumulator>
std::vector<Accumulator> sumsOfProducts(std::span<const std::int32_t> a,
                                        std::span<const std::int32_t> b)
{
    std::vector<Accumulator> sums(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        throwIfInterrupted();
        if (a[i] != 0) {
            addMultiple(sums.data() + i, b, a[i]);
        }
    }
    return sums;
}

// value·scale as a coefficient, for any nonzero scale: a nonzero value
// beyond kLargestFactor, or times a scale beyond it, overflows; otherwise
// the product is exact in 128 bits. Small enough to inline into the
// schoolbook product's last pass, where a call per coefficient would show.
std::int32_t toScaledCoefficient(Int128 value, std::int64_t scale)
{
    if (value == 0) {
        return 0;
    }
    if (exceedsLargestFactor(value) || exceedsLargestFactor(scale)) {
        throw CoefficientOverflow{};
    }
    return toCoefficient(value * scale);
}

template <typename Accumulator>
std::vector<std::int32_t> scaledSums(std::span<const std::int32_t> a,
                                     std::span<const std::int32_t> b, std::int64_t scale)
{
    const std::vector<Accumulator> sums = sumsOfProducts<Accumulator>(a, b);
    std::vector<std::int32_t> coefficients(sums.size());
    for (std::size_t k = 0; k < sums.size(); ++k) {
        throwIfInterruptedAtStep(k);
        coefficients[k] = toScaledCoefficient(sums[k], scale);
    }
    return coefficients;
}

} // namespace

std::vector<std::int32_t> schoolbookProduct(std::span<const std::int32_t> a,
                                            std::span<const std::int32_t> b, std::int64_t scale)
{
    if (productFitsInt64(a, b)) {
        return scaledSums<std::int64_t>(a, b, scale);
    }
    return scaledSums<Int128>(a, b, scale);
}
