// Each pass of small_prime_kernels.h handed to the kind of butterflies the
// transform runs on (small_prime_passes.h).
#include "core/transforms/small_prime_kernels.h"

#include "core/transforms/small_prime_passes.h"

namespace {

// call(kind) for the kind the passes name: the lanes or scalar. A build
// without lanes has the scalar kind alone.
template <typename Call> void onKind([[maybe_unused]] const SmallPrimePasses& t, Call call)
{
#ifdef POLYCALC_SMALL_LANES
    // t.lanes picks the kind at run time. The generic lambda is instantiated for both kinds, so
    // each wrapper below calls the chosen kind's static member of the same name with its arguments
    // unchanged.
    if (t.lanes) {
        call(SmallPrimeLanePasses{});
        return;
    }
#endif
    // Taken when t.lanes is false, and in every build without POLYCALC_SMALL_LANES, where the lane
    // kind does not exist.
    call(SmallPrimeScalarPasses{});
}

} // namespace

bool smallPrimeLanesAvailable()
{
#ifdef POLYCALC_SMALL_LANES
    // Only the build and the processor are checked here. The passes themselves read t.lanes, not
    // this result.
    return smallPrimeLanesRun();
#else
    return false;
#endif
}

void forwardByLevels(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n)
{
    // The lane kind splits this into level pairs, then a three-level tail on blocks of 64. Below
    // 64 points it runs the levels that cannot fill vectors as scalar passes instead.
    onKind(t, [&](auto kind) { kind.forwardByLevels(t, x, n); });
}

void inverseByLevels(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n)
{
    onKind(t, [&](auto kind) { kind.inverseByLevels(t, x, n); });
}

void forwardLevel(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t h)
{
    // On the lanes, a level h below eight falls back to the scalar pass, so any h may be given.
    onKind(t, [&](auto kind) { kind.forwardLevel(t, x, n, h); });
}

void inverseLevel(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t h)
{
    onKind(t, [&](auto kind) { kind.inverseLevel(t, x, n, h); });
}

void forwardLevelPair(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t h)
{
    // The lane kind has no scalar fallback here, so keeping h/2 at least 8 is left to the caller.
    onKind(t, [&](auto kind) { kind.forwardLevelPair(t, x, n, h); });
}

void inverseLevelPair(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t h)
{
    onKind(t, [&](auto kind) { kind.inverseLevelPair(t, x, n, h); });
}

void forwardLevelPairFromLowerHalf(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n)
{
    onKind(t, [&](auto kind) { kind.forwardLevelPairFromLowerHalf(t, x, n); });
}

void multiplyPoints(const SmallPrimePasses& t, std::uint32_t* x, const std::uint32_t* y,
                    std::size_t n)
{
    onKind(t, [&](auto kind) { kind.multiplyPoints(t, x, y, n); });
}

void multiplyByConstant(const SmallPrimePasses& t, std::uint32_t* to, const std::uint32_t* x,
                        std::uint32_t c, std::size_t n)
{
    onKind(t, [&](auto kind) { kind.multiplyByConstant(t, to, x, c, n); });
}

void foldIntoFirstChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,
                        std::size_t count)
{
    // The lane kind runs the whole vectors of count and hands the rest to the scalar kind. So
    // count need not be a multiple of 8, unlike begin and end of the two passes after it.
    onKind(t, [&](auto kind) { kind.foldIntoFirstChild(t, x, n, count); });
}

void twistSecondChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t begin,
                      std::size_t end)
{
    onKind(t, [&](auto kind) { kind.twistSecondChild(t, x, n, begin, end); });
}

void halveFirstChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t begin,
                     std::size_t end)
{
    onKind(t, [&](auto kind) { kind.halveFirstChild(t, x, n, begin, end); });
}

void doubleLessFirstChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n)
{
    onKind(t, [&](auto kind) { kind.doubleLessFirstChild(t, x, n); });
}

void reduceValues(const SmallPrimePasses& t, const std::int32_t* values, std::size_t count,
                  std::uint32_t* image)
{
    // On the lanes only primes above 2^30 take the vector loop; smaller ones are reduced by scalar
    // code throughout.
    onKind(t, [&](auto kind) { kind.reduceValues(t, values, count, image); });
}
