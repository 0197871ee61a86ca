// The passes one value at a time: what runs on any processor, and the
// lanes' values past their last whole vector.
#include "core/transforms/double_prime_passes.h"

// Bounds, in multiples of p, of the values each butterfly leaves (the
// arithmetic's own in double_prime_field.h): a product by a twiddle is at
// most 0.75, a reduced value at most 0.5. A forward butterfly reduces the
// value it does not multiply, so u + w·v stays within 1.25, and the second of
// two levels within 1.25 + 0.75 = 2. An inverse butterfly multiplies the
// difference and reduces the sum where sums of sums (up to 8) would grow.
// The lanes (double_prime_lanes.cpp) keep the same bounds.

namespace {

// One level over blocks of 2h values each: block b takes twiddle k0 + b. With s = 8, node k and h
// = 2, there are 2 blocks, so k0 = 2k and the blocks take twiddles 2k and 2k + 1, the node's two
// children in the tree of double_prime_twiddles.h.
void forwardLevelScalar(const DoublePrimeTwiddles& t, double* x, std::size_t blocks, std::size_t h,
                        std::size_t k0)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        const DoublePrimeFactor w = t.forward.at(k0 + b);
        double* lo = x + 2 * h * b;
        double* hi = lo + h;
        for (std::size_t j = 0; j < h; ++j) {
            const double u = reduceDoublePrime(lo[j]);
            const double v = multiplyDoublePrime(hi[j], w);
            // Writing lo + X^h·hi modulo X^h - w puts w in place of X^h, giving u + w·v for the
            // first child. Modulo X^h + w it gives u - w·v for the second child.
            lo[j] = u + v;
            hi[j] = u - v;
        }
    }
}

// Undoes forwardLevelScalar with the inverse twiddle 1/w. The sum is twice the old lower half and
// the twisted difference twice the old upper half, so each level leaves the values doubled, and
// this pass does not halve them.
void inverseLevelScalar(const DoublePrimeTwiddles& t, double* x, std::size_t blocks, std::size_t h,
                        std::size_t k0)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        const DoublePrimeFactor w = t.inverse.at(k0 + b);
        double* lo = x + 2 * h * b;
        double* hi = lo + h;
        for (std::size_t j = 0; j < h; ++j) {
            const double u = lo[j];
            const double v = hi[j];
            // Only the sum needs its own reduction here: the difference goes through the multiply,
            // which already bounds it.
            lo[j] = reduceDoublePrime(u + v);
            hi[j] = multiplyDoublePrime(u - v, w);
        }
    }
}

// values[count + i] for i in [from, count).
void multiplyTwiddlesScalar(double* values, double* quotients, std::size_t count, std::size_t from,
                            DoublePrimeFactor factor)
{
    for (std::size_t i = from; i < count; ++i) {
        // Entry count + i is entry i times factor, so one call turns a run of count entries into a
        // run of 2·count. fillLevel calls it with runs of 1, 2, 4 and so on.
        values[count + i] = reduceDoublePrime(multiplyDoublePrime(values[i], factor));
        // The quotient is taken from the reduced value just stored, so each pair read by
        // TwiddleTable::at matches.
        quotients[count + i] = values[count + i] / kDoublePrimeValue;
    }
}

bool reduceToCoefficientsScalar(const double* x, std::size_t count, double scale, std::int32_t* to)
{
    // 2^31, the first magnitude that leaves int32 on the positive side. The range kept is [-2^31,
    // 2^31).
    constexpr double kLimit = 2147483648.0;
    bool fits = true;
    for (std::size_t i = 0; i < count; ++i) {
        const double value = reduceDoublePrime(x[i]) * scale;
        const bool within = value < kLimit && value >= -kLimit;
        // The loop goes on after a failure, so every slot of to is written even when the result is
        // false.
        fits = fits && within;
        // A value out of range stores 0 and is never cast, since converting a double outside
        // int32's range is undefined behaviour.
        to[i] = static_cast<std::int32_t>(within ? value : 0.0);
    }
    return fits;
}

// ---- Lanes ----

// The levels of a node from half-size h down, as passes over its blocks.
std::size_t blocksAt(std::size_t s, std::size_t h)
{
    // For example s = 16, h = 2 gives 4 blocks of 4 values.
    return s / (2 * h);
}

} // namespace

void DoublePrimeScalarPasses::forwardNode(const DoublePrimePasses& t, double* x, std::size_t s,
                                          std::size_t k, std::size_t /*lazyPairs*/)
{
    // Every level, from half-size s/2 down to 1: the loop ends when h halves from 1 to 0. With s =
    // 8 and node k, the levels read twiddle k, then 2k and 2k+1, then 4k to 4k+3. lazyPairs is
    // unused, since every butterfly here already reduces its lower value.
    for (std::size_t h = s / 2; h >= 1; h /= 2) {
        forwardLevelScalar(t.twiddles, x, blocksAt(s, h), h, k * blocksAt(s, h));
    }
}

void DoublePrimeScalarPasses::inverseNode(const DoublePrimePasses& t, double* x, std::size_t s,
                                          std::size_t k)
{
    // The levels in the reverse order of forwardNode, from h = 1 up to s/2. Each level doubles the
    // values, so a whole node leaves them multiplied by s.
    for (std::size_t h = 1; h < s; h *= 2) {
        inverseLevelScalar(t.twiddles, x, blocksAt(s, h), h, k * blocksAt(s, h));
    }
}

void DoublePrimeScalarPasses::forwardSplit(const DoublePrimePasses& t, double* x, std::size_t s,
                                           std::size_t k)
{
    // Only the node's top level: a single block, which takes twiddle k.
    forwardLevelScalar(t.twiddles, x, 1, s / 2, k);
}

void DoublePrimeScalarPasses::forwardSplitTwice(const DoublePrimePasses& t, double* x,
                                                std::size_t s, std::size_t k, bool /*lazy*/,
                                                std::size_t /*filled*/)
{
    // The node's top two levels: the second level's two blocks take twiddles 2k and 2k + 1. lazy
    // and filled change nothing on this path.
    forwardLevelScalar(t.twiddles, x, 1, s / 2, k);
    forwardLevelScalar(t.twiddles, x, 2, s / 4, 2 * k);
}

void DoublePrimeScalarPasses::inverseSplit(const DoublePrimePasses& t, double* x, std::size_t s,
                                           std::size_t k)
{
    inverseLevelScalar(t.twiddles, x, 1, s / 2, k);
}

void DoublePrimeScalarPasses::inverseSplitTwice(const DoublePrimePasses& t, double* x,
                                                std::size_t s, std::size_t k)
{
    // The lower level goes first, so the top level sees what the forward pass's top level
    // produced.
    inverseLevelScalar(t.twiddles, x, 2, s / 4, 2 * k);
    inverseLevelScalar(t.twiddles, x, 1, s / 2, k);
}

void DoublePrimeScalarPasses::foldIntoFirstChild(const DoublePrimePasses& t, double* x,
                                                 std::size_t s, std::size_t k, std::size_t end)
{
    // Writes only the first child (the remainder modulo X^half - w) for j < end, and leaves the
    // upper half as it was.
    const DoublePrimeFactor w = t.twiddles.forward.at(k);
    const std::size_t half = s / 2;
    for (std::size_t j = 0; j < end; ++j) {
        x[j] = reduceDoublePrime(x[j]) + multiplyDoublePrime(x[j + half], w);
    }
}

void DoublePrimeScalarPasses::twistSecondChild(const DoublePrimePasses& t, double* x, std::size_t s,
                                               std::size_t k, std::size_t begin, std::size_t end)
{
    const DoublePrimeFactor w = t.twiddles.forward.at(k);
    const std::size_t half = s / 2;
    // Reads x[j] as it stands, so for the same j this must run before foldIntoFirstChild or
    // halveFirstChild rewrite x[j].
    for (std::size_t j = begin; j < end; ++j) {
        x[j + half] = reduceDoublePrime(x[j]) - multiplyDoublePrime(x[j + half], w);
    }
}

void DoublePrimeScalarPasses::halveFirstChild(const DoublePrimePasses& t, double* x, std::size_t s,
                                              std::size_t k, std::size_t begin, std::size_t end)
{
    // The first child, as in foldIntoFirstChild, for j in [begin, end), then multiplied by the
    // factor made from kHalfModDoublePrime.
    const DoublePrimeFactor w = t.twiddles.forward.at(k);
    const std::size_t half = s / 2;
    const DoublePrimeFactor inverseOfTwo = doublePrimeFactor(kHalfModDoublePrime);
    for (std::size_t j = begin; j < end; ++j) {
        const double sum = reduceDoublePrime(x[j]) + multiplyDoublePrime(x[j + half], w);
        x[j] = multiplyDoublePrime(sum, inverseOfTwo);
    }
}

void DoublePrimeScalarPasses::doubleLessFirstChild(const DoublePrimePasses& t, double* x,
                                                   std::size_t s, std::size_t k)
{
    const DoublePrimeFactor w = t.twiddles.forward.at(k);
    const std::size_t half = s / 2;
    // For each j below half: twice the reduced lower value less w times the upper value. This
    // stays within 0.5 + 0.5 + 0.75 = 1.75 p.
    for (std::size_t j = 0; j < half; ++j) {
        const double value = reduceDoublePrime(x[j]);
        x[j] = value + value - multiplyDoublePrime(x[j + half], w);
    }
}

void DoublePrimeScalarPasses::multiplyTwiddles(double* values, double* quotients, std::size_t count,
                                               DoublePrimeFactor factor)
{
    // The whole run of count entries, from index 0.
    multiplyTwiddlesScalar(values, quotients, count, 0, factor);
}

void DoublePrimeScalarPasses::loadValues(const std::int32_t* values, std::size_t count, double* x)
{
    for (std::size_t i = 0; i < count; ++i) {
        // An int32 converts to double exactly and lies far inside p (2^31 against about 2^49), so
        // no reduction is needed here.
        x[i] = values[i];
    }
}

void DoublePrimeScalarPasses::loadScaledValues(const std::int32_t* values, std::size_t count,
                                               DoublePrimeFactor factor, double* x)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Each int32 is converted to double and multiplied modulo p by factor, which leaves it
        // within the bound on products.
        x[i] = multiplyDoublePrime(values[i], factor);
    }
}

void DoublePrimeScalarPasses::multiplyPoints(double* x, const double* y, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // The point-by-point product of two forward transforms of the same length: the transform
        // of the product.
        x[i] = multiplyDoublePrime(x[i], y[i]);
    }
}

void DoublePrimeScalarPasses::reduceSymmetric(const double* x, std::size_t count, double* to)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Brings each value into the symmetric range [-kDoublePrimeBound, kDoublePrimeBound],
        // whatever bounds the butterflies left.
        to[i] = reduceDoublePrime(x[i]);
    }
}

bool DoublePrimeScalarPasses::reduceToCoefficients(const double* x, std::size_t count, double scale,
                                                   std::int32_t* to)
{
    return reduceToCoefficientsScalar(x, count, scale, to);
}

bool DoublePrimeScalarPasses::inverseSplitToCoefficients(double* x, std::size_t s, std::size_t size,
                                                         double scale, std::int32_t* to)
{
    const std::size_t half = s / 2;
    // The top level of the root, node 0, whose twiddle w_0 is 1, so the difference needs no
    // multiply. The sums are not reduced here because reduceToCoefficientsScalar reduces each
    // value next.
    for (std::size_t j = 0; j < half; ++j) {
        const double u = x[j];
        const double v = x[j + half];
        x[j] = u + v;
        x[j + half] = u - v;
    }
    // Only the first size values are converted. With s = 8 and size = 5, the loop runs all 4
    // butterflies but writes 5 coefficients.
    return reduceToCoefficientsScalar(x, size, scale, to);
}
