#include "core/transforms/small_prime_twiddles.h"

#include "core/interruption.h"
#include "core/transforms/small_prime_kernels.h"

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

// The top level h = length/2 by doubling (fillLevel); each new level below it
// is every other entry of the one above (a root of order 2h is the square of
// one of order 4h); the inverse tables from the forward ones, since
// w^-j = w^(2h - j) = -w^(h - j) for w of order 2h. So the first long
// product pays a pass over memory per table rather than a division per entry.
void SmallPrimeTwiddles::growTo(std::size_t length)
{
    const std::size_t have = forward.size();
    if (length <= have) {
        return;
    }
    forward.resize(length);
    inverse.resize(length);
    try {
        fillLevel(length / 2);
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

// forward[h + j] = w^j for a root w of order 2h: from w^0, each run of
// powers doubled by the product of the run with w^len, a pass on the lanes.
void SmallPrimeTwiddles::fillLevel(std::size_t h)
{
    const std::uint32_t p = field.p;
    const bool lanes = smallPrimeLanesAvailable();
    const SmallPrimePasses passes{field, lanes, lanes && smallPrimeWideLanesAvailable(), nullptr,
                                  nullptr};
    std::uint32_t* level = forward.data() + h;
    std::uint32_t power = powMod32(root, (std::size_t{1} << (twoAdicity(p) - 1)) / h, p);
    level[0] = field.toForm(1);
    for (std::size_t length = 1; length < h; length *= 2) {
        throwIfInterrupted();
        multiplyByConstant(passes, level + length, level, field.toForm(power), length);
        power = mulMod32(power, power, p);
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
