#include "core/primes/modular_arithmetic.h"
#include "core/primes/small_primes.h"
#include "core/transforms/double_prime_twiddles.h"
#include "core/transforms/small_prime_kernels.h"
#include "core/transforms/small_prime_twiddles.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The j-th power of level h's root as the passes read it: from the whole
// table, or from the level's rows and columns.
std::uint32_t power(const SmallPrimeTwiddles& twiddles, bool forward, std::size_t h, std::size_t j,
                    bool split)
{
    if (!split) {
        return (forward ? twiddles.forward() : twiddles.inverse())[h + j];
    }
    const std::vector<std::uint32_t>& level =
        (forward ? twiddles.forwardRows
                 : twiddles.inverseRows)[std::countr_zero(h) -
                                         std::countr_zero(kSmallPrimeWholeLevels)];
    const std::size_t rows = h / kSmallPrimeColumns;
    return twiddles.field.multiply(level[rows + j % kSmallPrimeColumns],
                                   level[j / kSmallPrimeColumns]);
}

// Every power of the small primes' tables against the power it stands for,
// computed one at a time: the tables double runs of powers, take lower
// levels as every other entry of higher ones, and split the long levels,
// where an off-by-one in a run, a level or a row shows as a wrong power.
// Grown in steps, so that each fills levels above ones it keeps, and three
// times to the longest, which splits its two long levels first and then
// makes them whole one at a time.
TEST(SmallPrimeTwiddles, HoldThePowersOfEachLevelsRoot)
{
    for (const std::uint32_t p : kSmallPrimes) {
        SCOPED_TRACE("modulo " + std::to_string(p));
        SmallPrimeTwiddles& twiddles = smallPrimeTwiddles(p);
        for (const std::size_t length :
             {std::size_t{16}, std::size_t{4096}, 4 * kSmallPrimeWholeLevels,
              4 * kSmallPrimeWholeLevels, 4 * kSmallPrimeWholeLevels}) {
            twiddles.growTo(length);
            for (std::size_t h = 1; h < length; h *= 2) {
                // A root of order 2h.
                const std::uint32_t w =
                    powMod32(twiddles.root, (std::uint64_t{1} << (twoAdicity(p) - 1)) / h, p);
                ASSERT_EQ(powMod32(w, h, p), p - 1) << "level " << h;
                const std::uint32_t inverseW = static_cast<std::uint32_t>(inverseMod(w, p));
                std::uint32_t wj = 1;
                std::uint32_t inverseWj = 1;
                const bool whole = h < twiddles.whole();
                const bool split = h >= kSmallPrimeWholeLevels;
                ASSERT_TRUE(whole || split) << "level " << h;
                for (std::size_t j = 0; j < h; ++j) {
                    for (const bool fromRows : {false, true}) {
                        if (fromRows ? !split : !whole) {
                            continue;
                        }
                        ASSERT_EQ(power(twiddles, true, h, j, fromRows), twiddles.field.toForm(wj))
                            << "level " << h << ", power " << j;
                        ASSERT_EQ(power(twiddles, false, h, j, fromRows),
                                  twiddles.field.toForm(inverseWj))
                            << "level " << h << ", power " << j;
                    }
                    wj = mulMod32(wj, w, p);
                    inverseWj = mulMod32(inverseWj, inverseW, p);
                }
            }
        }
    }
}

// The double prime's entries w_k, and their inverses, by their definition:
// w_k = ω^(1 + 2·reverse_j(k - 2^j)) for ω of order 2^(j+2), as symmetric
// residues with their quotients by p.
TEST(DoublePrimeTwiddles, HoldTheRootsOfTheTreesNodes)
{
    constexpr std::size_t kPoints = 1024;
    const DoublePrimeTwiddles& twiddles = doublePrimeTwiddles(kPoints);
    std::uint64_t root = 0;
    for (std::uint64_t g = 2; root == 0; ++g) {
        if (powMod(g, (kDoublePrime - 1) / 2, kDoublePrime) == kDoublePrime - 1) {
            root = powMod(g, (kDoublePrime - 1) >> kDoublePrimeTwoAdicity, kDoublePrime);
        }
    }
    const auto symmetric = [](std::uint64_t r) {
        return static_cast<double>(r) - (r > kDoublePrimeBound ? kDoublePrimeValue : 0.0);
    };
    for (std::size_t k = 1; k < kPoints / 2; ++k) {
        const unsigned j = static_cast<unsigned>(std::bit_width(k) - 1);
        std::size_t reversed = 0;
        for (unsigned b = 0; b < j; ++b) {
            reversed |= ((k >> b) & 1) << (j - 1 - b);
        }
        const std::uint64_t omega =
            powMod(root, std::uint64_t{1} << (kDoublePrimeTwoAdicity - j - 2), kDoublePrime);
        const std::uint64_t w = powMod(omega, 1 + 2 * reversed, kDoublePrime);
        const double expected[] = {symmetric(w), symmetric(inverseMod(w, kDoublePrime))};
        const TwiddleTable* tables[] = {&twiddles.forward, &twiddles.inverse};
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(tables[i]->values[k], expected[i]) << "entry " << k << ", table " << i;
            ASSERT_EQ(tables[i]->quotients[k], expected[i] / kDoublePrimeValue)
                << "entry " << k << ", table " << i;
        }
    }
}

} // namespace
