#include "core/transforms/small_prime_kernels.h"

#include "core/primes/small_primes.h"
#include "core/transforms/small_prime_twiddles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// n residues below p, a quarter of them at the edges 0, 1, p - 1.
std::vector<std::uint32_t> randomResidues(std::mt19937& engine, std::size_t n, std::uint32_t p)
{
    std::uniform_int_distribution<std::uint32_t> residue(0, p - 1);
    std::uniform_int_distribution<int> pick(0, 11);
    std::vector<std::uint32_t> values(n);
    for (std::uint32_t& value : values) {
        const int which = pick(engine);
        value = which == 0 ? 0 : which == 1 ? 1 : which == 2 ? p - 1 : residue(engine);
    }
    return values;
}

// The passes with the levels from kSmallPrimeWholeLevels on split, as on
// their first use, whatever the tables keep whole by then.
SmallPrimePasses passes(const SmallPrimeTwiddles& twiddles, bool lanes)
{
    SmallPrimePasses t = twiddles.passes(lanes);
    t.whole = std::min(t.whole, kSmallPrimeWholeLevels);
    return t;
}

// Each pass on the lanes against its scalar twin, on the same values: the
// lanes reduce by unsigned minima and blend even and odd products, where a
// wrong mask or twiddle index changes a few values only. The pairs of levels
// hold the fused kernels against two single levels; the long levels take
// their twiddles from rows and columns.
TEST(SmallPrimeKernels, LanesMatchTheScalarPasses)
{
    if (!smallPrimeLanesAvailable()) {
        GTEST_SKIP() << "no lanes in this build or on this processor";
    }
    using Pass = std::function<void(const SmallPrimePasses&, std::uint32_t*)>;
    // The shortest level kept as rows and columns.
    constexpr std::size_t kSplit = kSmallPrimeWholeLevels;
    struct Case {
        const char* name;
        std::size_t n;
        Pass pass;
    };
    // 32-bit values at the limits, whose residues take p twice on the lanes.
    std::vector<std::int32_t> values;
    for (int i = 0; i < 37; ++i) {
        const std::int32_t edges[] = {std::numeric_limits<std::int32_t>::min(), -1,        0, 1,
                                      std::numeric_limits<std::int32_t>::max(), -123456789};
        values.push_back(edges[i % 6]);
    }
    const Case cases[] = {
        {"forward level 8", 64, [](auto& t, auto* x) { forwardLevel(t, x, 64, 8); }},
        {"forward level 16", 64, [](auto& t, auto* x) { forwardLevel(t, x, 64, 16); }},
        {"inverse level 8", 64, [](auto& t, auto* x) { inverseLevel(t, x, 64, 8); }},
        {"forward pair 32", 128, [](auto& t, auto* x) { forwardLevelPair(t, x, 128, 32); }},
        {"inverse pair 32", 128, [](auto& t, auto* x) { inverseLevelPair(t, x, 128, 32); }},
        {"forward pair from the lower half, 32", 32,
         [](auto& t, auto* x) { forwardLevelPairFromLowerHalf(t, x, 32); }},
        {"forward level 512", 1024, [](auto& t, auto* x) { forwardLevel(t, x, 1024, 512); }},
        {"inverse level 32", 256, [](auto& t, auto* x) { inverseLevel(t, x, 256, 32); }},
        {"forward pair 16", 64, [](auto& t, auto* x) { forwardLevelPair(t, x, 64, 16); }},
        {"forward pair 512", 1024, [](auto& t, auto* x) { forwardLevelPair(t, x, 1024, 512); }},
        {"inverse pair 16", 64, [](auto& t, auto* x) { inverseLevelPair(t, x, 64, 16); }},
        {"inverse pair 256", 1024, [](auto& t, auto* x) { inverseLevelPair(t, x, 1024, 256); }},
        {"forward pair from the lower half", 256,
         [](auto& t, auto* x) { forwardLevelPairFromLowerHalf(t, x, 256); }},
        // Levels split into rows and columns (small_prime_kernels.h).
        {"forward level, split", 2 * kSplit,
         [](auto& t, auto* x) { forwardLevel(t, x, 2 * kSplit, kSplit); }},
        {"inverse level, split", 2 * kSplit,
         [](auto& t, auto* x) { inverseLevel(t, x, 2 * kSplit, kSplit); }},
        {"forward pair, split", 4 * kSplit,
         [](auto& t, auto* x) { forwardLevelPair(t, x, 4 * kSplit, 2 * kSplit); }},
        {"forward pair, split above whole", 2 * kSplit,
         [](auto& t, auto* x) { forwardLevelPair(t, x, 2 * kSplit, kSplit); }},
        {"inverse pair, split", 4 * kSplit,
         [](auto& t, auto* x) { inverseLevelPair(t, x, 4 * kSplit, 2 * kSplit); }},
        {"forward pair from the lower half, split", 4 * kSplit,
         [](auto& t, auto* x) { forwardLevelPairFromLowerHalf(t, x, 4 * kSplit); }},
        {"twist, split", 2 * kSplit,
         [](auto& t, auto* x) { twistSecondChild(t, x, 2 * kSplit, 64, kSplit - 64); }},
        {"points", 100, [](auto& t, auto* x) { multiplyPoints(t, x, x + 50, 47); }},
        {"constant", 100, [](auto& t, auto* x) { multiplyByConstant(t, x, x, 12345, 99); }},
        {"fold", 128, [](auto& t, auto* x) { foldIntoFirstChild(t, x, 128, 37); }},
        {"twist", 128, [](auto& t, auto* x) { twistSecondChild(t, x, 128, 16, 48); }},
        {"halve", 128, [](auto& t, auto* x) { halveFirstChild(t, x, 128, 8, 64); }},
        {"double less", 128, [](auto& t, auto* x) { doubleLessFirstChild(t, x, 128); }},
        {"values", 100,
         [&values](auto& t, auto* x) { reduceValues(t, values.data(), values.size(), x); }},
    };
    std::mt19937 engine(31);
    for (const std::uint32_t p : kSmallPrimes) {
        SmallPrimeTwiddles& twiddles = smallPrimeTwiddles(p);
        twiddles.growTo(4 * kSplit);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " modulo " + std::to_string(p));
            std::vector<std::uint32_t> onLanes = randomResidues(engine, c.n, p);
            std::vector<std::uint32_t> scalar = onLanes;
            c.pass(passes(twiddles, true), onLanes.data());
            c.pass(passes(twiddles, false), scalar.data());
            EXPECT_EQ(onLanes, scalar);
        }
    }
}

// The whole transforms order their outputs differently on the lanes and
// off them, so each path is held to its own inverse: n times the values
// back, around the 64-value blocks the lanes transpose.
TEST(SmallPrimeKernels, InverseByLevelsUndoesForwardByLevels)
{
    std::mt19937 engine(32);
    const std::uint32_t p = kSmallPrimes[1];
    SmallPrimeTwiddles& twiddles = smallPrimeTwiddles(p);
    twiddles.growTo(4096);
    for (const bool lanes : {true, false}) {
        if (lanes && !smallPrimeLanesAvailable()) {
            continue;
        }
        for (const std::size_t n : {1, 2, 8, 32, 64, 128, 256, 512, 4096}) {
            SCOPED_TRACE("n " + std::to_string(n) + (lanes ? "" : ", scalar"));
            const SmallPrimePasses t = passes(twiddles, lanes);
            const std::vector<std::uint32_t> values = randomResidues(engine, n, p);
            std::vector<std::uint32_t> x = values;
            forwardByLevels(t, x.data(), n);
            inverseByLevels(t, x.data(), n);
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_EQ(x[i], std::uint64_t{values[i]} * n % p) << "at " << i;
            }
        }
    }
}

} // namespace
