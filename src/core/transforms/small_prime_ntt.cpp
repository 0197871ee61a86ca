#include "core/transforms/small_prime_ntt.h"

#include "core/interruption.h"
#include "core/transforms/scratch_space.h"
#include "core/transforms/small_prime_transforms.h"
#include "core/transforms/small_prime_twiddles.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <type_traits>

namespace {

// The setup a product shares with every transform in it: the tables grown to
// n points, and whether the lanes run.
SmallPrimePasses passesFor(std::uint32_t p, std::size_t n, Butterflies butterflies)
{
    SmallPrimeTwiddles& twiddles = smallPrimeTwiddles(p);
    twiddles.growTo(n);
    return twiddles.passes(butterflies == Butterflies::vectorWhenAvailable);
}

// The operand's residues in image[0, n), zero-padded as far as the forward
// transform of m outputs reads.
template <typename Value>
void loadResidues(const SmallPrimePasses& t, std::span<const Value> values, std::uint32_t* image,
                  std::size_t n, std::size_t m)
{
    if constexpr (std::is_same_v<Value, std::int32_t>) {
        reduceValues(t, values.data(), values.size(), image);
    } else {
        std::copy(values.begin(), values.end(), image);
    }
    std::fill(image + values.size(), image + truncatedInputEnd(t.lanes, n, m, values.size()), 0);
}

// R^2/n in Montgomery form's terms: a Montgomery product by it undoes the
// division by R of the pointwise product and the factor n of the inverse.
std::uint32_t unscaleFactor(const SmallMontgomery& f, std::size_t n)
{
    const std::uint32_t p = f.p;
    const std::uint32_t rSquared = mulMod32(f.toForm(1), f.toForm(1), p);
    return mulMod32(rSquared, static_cast<std::uint32_t>(inverseMod(n % p, p)), p);
}

template <typename Value>
void productOfImages(std::span<const Value> a, std::span<const Value> b, std::uint32_t p,
                     std::uint32_t* result, Butterflies butterflies)
{
    throwIfInterrupted();
    if (a.size() < b.size()) {
        std::swap(a, b);
    }
    assert(!a.empty() && !b.empty());
    const std::size_t resultSize = a.size() + b.size() - 1;
    assert(resultSize <= (std::size_t{1} << twoAdicity(p)));
    const std::size_t n = std::bit_ceil(resultSize);
    const SmallPrimePasses t = passesFor(p, n, butterflies);

    const std::size_t m = truncatedLength(n, resultSize);
    // The pointwise product divides by R and the inverse transform multiplies
    // by n: a Montgomery product by R^2/n undoes both, applied to the shorter
    // operand B before its transform, or to the result of a square.
    const std::uint32_t unscale = unscaleFactor(t.f, n);
    thread_local ScratchSpace<std::uint32_t> scratch;
    // The second forward transform leaves the pointwise product in place.
    std::uint32_t* product = scratch.reserve(2 * n);
    const bool square = a.data() == b.data() && a.size() == b.size();
    if (square) {
        loadResidues(t, a, product, n, m);
        forwardTruncated(t, product, n, m, a.size(), product);
    } else {
        std::uint32_t* left = product + n;
        loadResidues(t, a, left, n, m);
        forwardTruncated(t, left, n, m, a.size());
        throwIfInterrupted();
        loadResidues(t, b, product, n, m);
        multiplyByConstant(t, product, product, unscale, b.size());
        forwardTruncated(t, product, n, m, b.size(), left);
    }
    // A look between transforms: each of the longest takes milliseconds.
    throwIfInterrupted();
    std::fill(product + m, product + n, 0);
    inverseTruncated(t, product, n, m);
    if (square) {
        multiplyByConstant(t, result, product, unscale, resultSize);
    } else {
        std::copy(product, product + resultSize, result);
    }
}

// Each operand times the shared one, whose transform (scaled as in
// productOfImages) is made once and kept beside the buffers; each operand's
// transform runs in its own buffer and leaves the pointwise product there.
void productsInPlace(std::span<const std::span<std::uint32_t>> buffers, std::size_t length,
                     std::span<const std::int32_t> shared, std::uint32_t p, Butterflies butterflies)
{
    throwIfInterrupted();
    assert(!buffers.empty() && length != 0 && !shared.empty());
    const std::size_t resultSize = length + shared.size() - 1;
    assert(resultSize <= (std::size_t{1} << twoAdicity(p)));
    const std::size_t n = std::bit_ceil(resultSize);
    const SmallPrimePasses t = passesFor(p, n, butterflies);
    const std::size_t m = truncatedLength(n, resultSize);
    thread_local ScratchSpace<std::uint32_t> scratch;
    std::uint32_t* transformed = scratch.reserve(n);
    loadResidues(t, shared, transformed, n, m);
    multiplyByConstant(t, transformed, transformed, unscaleFactor(t.f, n), shared.size());
    forwardTruncated(t, transformed, n, m, shared.size());
    for (const std::span<std::uint32_t> buffer : buffers) {
        throwIfInterrupted();
        assert(buffer.size() >= n);
        std::uint32_t* x = buffer.data();
        std::fill(x + length, x + truncatedInputEnd(t.lanes, n, m, length), 0);
        forwardTruncated(t, x, n, m, length, transformed);
        throwIfInterrupted();
        std::fill(x + m, x + n, 0);
        inverseTruncated(t, x, n, m);
    }
}

} // namespace

std::size_t smallPrimeTransformLength(std::size_t productSize)
{
    return std::bit_ceil(productSize);
}

void productsModSmallPrimeInPlace(std::span<const std::span<std::uint32_t>> buffers,
                                  std::size_t length, std::span<const std::int32_t> shared,
                                  std::uint32_t p, Butterflies butterflies)
{
    productsInPlace(buffers, length, shared, p, butterflies);
}

std::vector<std::uint32_t> productModSmallPrime(std::span<const std::int32_t> a,
                                                std::span<const std::int32_t> b, std::uint32_t p,
                                                Butterflies butterflies)
{
    std::vector<std::uint32_t> result(a.size() + b.size() - 1);
    productOfImages(a, b, p, result.data(), butterflies);
    return result;
}

void productModSmallPrimeInto(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                              std::uint32_t p, std::span<std::uint32_t> result,
                              Butterflies butterflies)
{
    assert(result.size() == a.size() + b.size() - 1);
    productOfImages(a, b, p, result.data(), butterflies);
}

std::vector<std::uint32_t> productModSmallPrime(std::span<const std::uint32_t> a,
                                                std::span<const std::uint32_t> b, std::uint32_t p,
                                                Butterflies butterflies)
{
    std::vector<std::uint32_t> result(a.size() + b.size() - 1);
    productOfImages(a, b, p, result.data(), butterflies);
    return result;
}

// ---- One operand kept transformed ----

// As productsInPlace, with the shared operand's transform kept in the object.
SmallPrimeKeptProduct::SmallPrimeKeptProduct(std::span<const std::uint32_t> y, std::uint32_t p,
                                             std::size_t resultSize, Butterflies butterflies)
    : p_(p), truncated_(0), lanes_(butterflies == Butterflies::vectorWhenAvailable),
      transformed_(std::bit_ceil(resultSize))
{
    assert(!y.empty() && y.size() <= resultSize && resultSize <= (std::size_t{1} << twoAdicity(p)));
    throwIfInterrupted();
    const std::size_t n = transformed_.size();
    const SmallPrimePasses t = passesFor(p, n, butterflies);
    truncated_ = truncatedLength(n, resultSize);
    std::uint32_t* x = transformed_.data();
    loadResidues(t, y, x, n, truncated_);
    multiplyByConstant(t, x, x, unscaleFactor(t.f, n), y.size());
    forwardTruncated(t, x, n, truncated_, y.size());
}

void SmallPrimeKeptProduct::multiplyInPlace(std::span<std::uint32_t> buffer,
                                            std::size_t length) const
{
    throwIfInterrupted();
    const std::size_t n = transformed_.size();
    assert(buffer.size() >= n && length != 0 && length <= n);
    const SmallPrimePasses t =
        passesFor(p_, n, lanes_ ? Butterflies::vectorWhenAvailable : Butterflies::scalar);
    std::uint32_t* x = buffer.data();
    std::fill(x + length, x + truncatedInputEnd(t.lanes, n, truncated_, length), 0);
    forwardTruncated(t, x, n, truncated_, length, transformed_.data());
    std::fill(x + truncated_, x + n, 0);
    inverseTruncated(t, x, n, truncated_);
}

// ---- Transforms kept across products ----
// Images are plain transforms (no Montgomery factor); a point product divides
// by R, and the inverse multiplies by n, so the way back scales by R^2/n.

void forwardImageModSmallPrime(std::span<const std::uint32_t> values, std::uint32_t p,
                               std::span<std::uint32_t> image, Butterflies butterflies)
{
    throwIfInterrupted();
    const std::size_t n = image.size();
    assert(std::has_single_bit(n) && values.size() <= n && n <= (std::size_t{1} << twoAdicity(p)));
    const SmallPrimePasses t = passesFor(p, n, butterflies);
    std::copy(values.begin(), values.end(), image.begin());
    std::fill(image.begin() + static_cast<std::ptrdiff_t>(values.size()), image.end(), 0);
    forwardTransform(t, image.data(), n);
}

void addImageProductModSmallPrime(std::span<std::uint32_t> sum, std::span<const std::uint32_t> x,
                                  std::span<const std::uint32_t> y, std::uint32_t p,
                                  Butterflies butterflies)
{
    assert(x.size() == sum.size() && y.size() == sum.size());
    // Point products only: no twiddles beyond those every table has.
    const SmallPrimePasses t = passesFor(p, 1, butterflies);
    thread_local ScratchSpace<std::uint32_t> scratch;
    std::uint32_t* product = scratch.reserve(sum.size());
    std::copy(x.begin(), x.end(), product);
    multiplyPoints(t, product, y.data(), sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i) {
        sum[i] = t.f.add(sum[i], product[i]);
    }
}

void inverseImageModSmallPrime(std::span<std::uint32_t> image, std::uint32_t p,
                               std::span<std::uint32_t> result, Butterflies butterflies)
{
    throwIfInterrupted();
    const std::size_t n = image.size();
    assert(result.size() <= n);
    const SmallPrimePasses t = passesFor(p, n, butterflies);
    inverseTransform(t, image.data(), n);
    multiplyByConstant(t, result.data(), image.data(), unscaleFactor(t.f, n), result.size());
}
