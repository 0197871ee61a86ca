#include "core/polynomial.h"

#include <cassert>

namespace {

std::int64_t highestNonzero(std::span<const std::int32_t> values, std::int64_t fromDegree)
{
    std::int64_t degree = fromDegree;
    while (degree >= 0 && values[static_cast<std::size_t>(degree)] == 0) {
        --degree;
    }
    return degree;
}

} // namespace

Polynomial trimDegree(std::span<const std::int32_t> values, std::int64_t fromDegree)
{
    assert(fromDegree < static_cast<std::int64_t>(values.size()));
    const std::int64_t degree = highestNonzero(values, fromDegree);
    return Polynomial{{values.begin(), values.begin() + (degree + 1)}};
}

Polynomial trimDegree(std::vector<std::int32_t>&& values)
{
    const std::int64_t degree =
        highestNonzero(values, static_cast<std::int64_t>(values.size()) - 1);
    values.resize(static_cast<std::size_t>(degree + 1));
    if (values.capacity() > 2 * values.size() + 16) {
        values.shrink_to_fit();
    }
    return Polynomial{std::move(values)};
}
