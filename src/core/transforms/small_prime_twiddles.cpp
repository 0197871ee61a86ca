#include "core/transforms/small_prime_twiddles.h"

#include "core/interruption.h"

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
    : field(p), root(rootOfMaxOrder(p)),
      inverseRoot(static_cast<std::uint32_t>(inverseMod(root, p))), forward(1), inverse(1)
{
}

void SmallPrimeTwiddles::growTo(std::size_t length)
{
    for (std::size_t h = forward.size(); h < length; h *= 2) {
        forward.resize(2 * h);
        inverse.resize(2 * h);
        try {
            fillLevel(forward, h, root);
            fillLevel(inverse, h, inverseRoot);
        } catch (const Interrupted&) {
            forward.resize(h);
            inverse.resize(h);
            throw;
        }
    }
}

void SmallPrimeTwiddles::fillLevel(std::vector<std::uint32_t>& table, std::size_t h,
                                   std::uint32_t maxRoot) const
{
    const std::uint32_t p = field.p;
    const std::uint32_t step = powMod32(maxRoot, (std::size_t{1} << (twoAdicity(p) - 1)) / h, p);
    std::uint32_t power = 1;
    for (std::size_t j = 0; j < h; ++j) {
        throwIfInterruptedAtStep(j);
        table[h + j] = field.toForm(power);
        power = mulMod32(power, step, p);
    }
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
