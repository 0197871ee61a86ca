#include "core/transforms/small_prime_twiddles.h"

#include "core/interruption.h"

#include <algorithm>
#include <bit>
#include <memory>

namespace {

// A root of unity of order exactly 2^twoAdicity(p): a power of a quadratic
// non-residue.
std::uint32_t rootOfMaxOrder(std::uint32_t p)
{
    for (std::uint32_t g = 2;; ++g) {
        if (powMod32(g, (p - 1) / 2, p) == p - 1) {
            return powMod32(g, (p - 1) >> twoAdicity(p), p);
        }
    }
}

} // namespace

SmallPrimeTwiddles::SmallPrimeTwiddles(std::uint32_t p)
    : field(p), root(rootOfMaxOrder(p)), forward(1), inverse(1)
{
}

std::uint32_t SmallPrimeTwiddles::rootOfLevel(std::size_t h) const
{
    return powMod32(root, (std::size_t{1} << (twoAdicity(field.p) - 1)) / h, field.p);
}

// to[j] = base^j for j < count, in Montgomery form: from base^0, each run of
// powers doubled by its product with base^length, a pass on the lanes. So
// the first long product pays a pass over memory rather than a division per
// entry.
void SmallPrimeTwiddles::fillPowers(std::uint32_t* to, std::uint32_t base, std::size_t count) const
{
    const std::uint32_t p = field.p;
    const SmallPrimePasses onLanes{field,  smallPrimeLanesAvailable(), nullptr, nullptr, 0, nullptr,
                                   nullptr};
    to[0] = field.toForm(1);
    for (std::size_t length = 1; length < count; length *= 2) {
        throwIfInterrupted();
        const std::size_t run = std::min(length, count - length);
        multiplyByConstant(onLanes, to + length, to, field.toForm(base), run);
        base = mulMod32(base, base, p);
    }
}

// The top whole level by fillPowers; each level below it is every other
// entry of the one above (a root of order 2h is the square of one of order
// 4h); the inverses from the forward entries, as w^-j = w^(2h - j) =
// -w^(h - j) for w of order 2h.
void SmallPrimeTwiddles::growWholeLevels(std::size_t length)
{
    const std::size_t have = forward.size();
    if (length <= have) {
        return;
    }
    forward.resize(length);
    inverse.resize(length);
    try {
        fillPowers(forward.data() + length / 2, rootOfLevel(length / 2), length / 2);
        for (std::size_t h = length / 4; h >= have; h /= 2) {
            for (std::size_t j = 0; j < h; ++j) {
                forward[h + j] = forward[2 * h + 2 * j];
            }
        }
        const std::uint32_t p = field.p;
        for (std::size_t h = have; h < length; h *= 2) {
            inverse[h] = forward[h];
            for (std::size_t j = 1; j < h; ++j) {
                inverse[h + j] = p - forward[2 * h - j];
            }
        }
    } catch (const Interrupted&) {
        forward.resize(have);
        inverse.resize(have);
        throw;
    }
}

void SmallPrimeTwiddles::growTo(std::size_t length)
{
    // The split levels reaching length: a product of this length came before.
    const bool usedBefore = (kSmallPrimeWholeLevels << forwardRows.size()) >= length;
    growWholeLevels(usedBefore ? length : std::min(length, kSmallPrimeWholeLevels));
    const std::size_t p = field.p;
    for (std::size_t h = kSmallPrimeWholeLevels << forwardRows.size(); h < length; h *= 2) {
        const std::uint32_t w = rootOfLevel(h);
        const std::uint32_t inverseW = static_cast<std::uint32_t>(inverseMod(w, p));
        const std::size_t rows = h / kSmallPrimeColumns;
        std::vector<std::uint32_t> ofW(rows + kSmallPrimeColumns);
        std::vector<std::uint32_t> ofInverse(rows + kSmallPrimeColumns);
        fillPowers(ofW.data(), powMod32(w, kSmallPrimeColumns, field.p), rows);
        fillPowers(ofW.data() + rows, w, kSmallPrimeColumns);
        fillPowers(ofInverse.data(), powMod32(inverseW, kSmallPrimeColumns, field.p), rows);
        fillPowers(ofInverse.data() + rows, inverseW, kSmallPrimeColumns);
        const auto at = static_cast<std::size_t>(std::countr_zero(h));
        forwardSplit_[at] = {ofW.data(), ofW.data() + rows};
        inverseSplit_[at] = {ofInverse.data(), ofInverse.data() + rows};
        forwardRows.push_back(std::move(ofW));
        inverseRows.push_back(std::move(ofInverse));
    }
}

SmallPrimePasses SmallPrimeTwiddles::passes(bool lanes) const
{
    return {field,
            lanes && smallPrimeLanesAvailable(),
            forward.data(),
            inverse.data(),
            forward.size(),
            forwardSplit_.data(),
            inverseSplit_.data()};
}

SmallPrimeTwiddles& smallPrimeTwiddles(std::uint32_t p)
{
    static std::vector<std::unique_ptr<SmallPrimeTwiddles>> known;
    for (const std::unique_ptr<SmallPrimeTwiddles>& twiddles : known) {
        if (twiddles->field.p == p) {
            return *twiddles;
        }
    }
    known.push_back(std::make_unique<SmallPrimeTwiddles>(p));
    return *known.back();
}
