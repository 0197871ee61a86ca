// Each pass of double_prime_kernels.h handed to the kind of butterflies the
// transform runs on (double_prime_passes.h).
#include "core/transforms/double_prime_kernels.h"

#include "core/transforms/double_prime_passes.h"

namespace {

// call(kind) for the kind the passes name: the lanes or scalar. A build
// without lanes has the scalar kind alone.
template <typename Call>
decltype(auto) onKind([[maybe_unused]] const DoublePrimePasses& t, Call call)
{
#ifdef POLYCALC_DOUBLE_LANES
    // The lane kind runs only when `t.lanes` is set, and doublePrimePasses sets it only after
    // asking the processor. So this branch needs no check of its own.
    if (t.lanes) {
        // Each kind is an empty tag object made fresh for the call. The lambda is compiled for
        // both kinds, so every pass named below must exist in both.
        return call(DoublePrimeLanePasses{});
    }
#endif
    // Under decltype(auto), this return and the lane return must deduce the same type. It is void
    // for the passes and bool for the reductions.
    return call(DoublePrimeScalarPasses{});
}

} // namespace

bool doublePrimeLanesAvailable()
{
#ifdef POLYCALC_DOUBLE_LANES
    // The build has the lane kernels; whether this processor can run them is decided at run time.
    return doublePrimeLanesRun();
#else
    // Without lane kernels, every passes object gets `lanes` false, so onKind always takes the
    // scalar branch.
    return false;
#endif
}

DoublePrimePasses doublePrimePasses(const DoublePrimeTwiddles& twiddles, bool lanes)
{
    // Asking for lanes where they are unavailable quietly gives the scalar passes rather than
    // failing.
    const bool onLanes = lanes && doublePrimeLanesAvailable();
    // The tables point into the twiddles' vectors, and `twiddles` is held by reference. The
    // twiddles must therefore outlive the passes, and their vectors must not reallocate while the
    // passes are used.
    return {twiddles,
            onLanes,
            {twiddles.forward.values.data(), twiddles.forward.quotients.data()},
            {twiddles.inverse.values.data(), twiddles.inverse.quotients.data()}};
}

void forwardNode(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k,
                 std::size_t lazyPairs)
{
    // `lazyPairs` goes through unchanged; kLazyPairs in the header bounds how many lazy pairs the
    // values may still take.
    onKind(t, [&](auto kind) { kind.forwardNode(t, x, s, k, lazyPairs); });
}

void inverseNode(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k)
{
    onKind(t, [&](auto kind) { kind.inverseNode(t, x, s, k); });
}

void forwardSplit(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k)
{
    onKind(t, [&](auto kind) { kind.forwardSplit(t, x, s, k); });
}

void forwardSplitTwice(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k,
                       bool lazy, std::size_t filled)
{
    onKind(t, [&](auto kind) { kind.forwardSplitTwice(t, x, s, k, lazy, filled); });
}

void inverseSplit(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k)
{
    onKind(t, [&](auto kind) { kind.inverseSplit(t, x, s, k); });
}

void inverseSplitTwice(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k)
{
    onKind(t, [&](auto kind) { kind.inverseSplitTwice(t, x, s, k); });
}

void foldIntoFirstChild(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k,
                        std::size_t end)
{
    onKind(t, [&](auto kind) { kind.foldIntoFirstChild(t, x, s, k, end); });
}

void twistSecondChild(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k,
                      std::size_t begin, std::size_t end)
{
    onKind(t, [&](auto kind) { kind.twistSecondChild(t, x, s, k, begin, end); });
}

void halveFirstChild(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k,
                     std::size_t begin, std::size_t end)
{
    onKind(t, [&](auto kind) { kind.halveFirstChild(t, x, s, k, begin, end); });
}

void doubleLessFirstChild(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k)
{
    onKind(t, [&](auto kind) { kind.doubleLessFirstChild(t, x, s, k); });
}

void multiplyTwiddles(const DoublePrimePasses& t, double* values, double* quotients,
                      std::size_t count, DoublePrimeFactor factor)
{
    // The kind's kernel gets no passes object, only the arrays and the factor, so the twiddle
    // tables may be filled through it.
    onKind(t, [&](auto kind) { kind.multiplyTwiddles(values, quotients, count, factor); });
}

void loadValues(const DoublePrimePasses& t, const std::int32_t* values, std::size_t count,
                double* x)
{
    // Each entry is a 32-bit value of magnitude below 2^31 < 2p, within the 2p every pass takes.
    onKind(t, [&](auto kind) { kind.loadValues(values, count, x); });
}

void loadScaledValues(const DoublePrimePasses& t, const std::int32_t* values, std::size_t count,
                      DoublePrimeFactor factor, double* x)
{
    onKind(t, [&](auto kind) { kind.loadScaledValues(values, count, factor, x); });
}

void multiplyPoints(const DoublePrimePasses& t, double* x, const double* y, std::size_t count)
{
    onKind(t, [&](auto kind) { kind.multiplyPoints(x, y, count); });
}

void reduceSymmetric(const DoublePrimePasses& t, const double* x, std::size_t count, double* to)
{
    onKind(t, [&](auto kind) { kind.reduceSymmetric(x, count, to); });
}

bool reduceToCoefficients(const DoublePrimePasses& t, const double* x, std::size_t count,
                          double scale, std::int32_t* to)
{
    // The kernel's false, a coefficient past 32 bits, comes back unchanged through onKind.
    return onKind(t, [&](auto kind) { return kind.reduceToCoefficients(x, count, scale, to); });
}

bool inverseSplitToCoefficients(const DoublePrimePasses& t, double* x, std::size_t s,
                                std::size_t size, double scale, std::int32_t* to)
{
    // Here `s` is the root's size. On false, `to` may hold partial results, and `x` is undefined
    // either way.
    return onKind(
        t, [&](auto kind) { return kind.inverseSplitToCoefficients(x, s, size, scale, to); });
}
