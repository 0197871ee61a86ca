#include "core/ntt.h"

#include "core/int128.h"
#include "core/interruption.h"
#include "core/modular_arithmetic.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <memory>

// Arithmetic is in Montgomery form with R = 2^64, which needs no division per
// product; values are kept lazily in [0, 2p) between butterflies (p < 2^62
// leaves room for 4p in a word). The forward transform runs decimation in
// frequency and leaves its output in bit-reversed order; the inverse runs
// decimation in time from that order, so no permutation is ever needed.

namespace {

struct Montgomery {
    std::uint64_t p;
    std::uint64_t inverse; // p^-1 mod 2^64
    std::uint64_t r2;      // R^2 mod p

    explicit Montgomery(std::uint64_t prime) : p(prime), inverse(prime), r2(0)
    {
        for (int i = 0; i < 6; ++i) {
            inverse *= 2 - prime * inverse; // Newton: doubles the correct low bits
        }
        const std::uint64_t r = (0 - prime) % prime;
        r2 = mulMod(r, r, prime);
    }

    // x·y / R mod p in [0, 2p), for x·y < p·2^64 (x < 4p and y < p suffice).
    std::uint64_t multiply(std::uint64_t x, std::uint64_t y) const
    {
        const UInt128 t = UInt128{x} * y;
        const std::uint64_t m = static_cast<std::uint64_t>(t) * inverse;
        const std::uint64_t high = static_cast<std::uint64_t>(t >> 64);
        const std::uint64_t correction = static_cast<std::uint64_t>((UInt128{m} * p) >> 64);
        return high - correction + p;
    }

    std::uint64_t toForm(std::uint64_t x) const { return reduce(multiply(x, r2)); }
    std::uint64_t reduce(std::uint64_t x) const { return x >= p ? x - p : x; }
};

std::uint64_t powMod(std::uint64_t base, std::uint64_t exponent, std::uint64_t p)
{
    std::uint64_t result = 1;
    for (; exponent != 0; exponent >>= 1) {
        if (exponent & 1) {
            result = mulMod(result, base, p);
        }
        base = mulMod(base, base, p);
    }
    return result;
}

// A root of unity of order exactly 2^24: a power of a quadratic non-residue.
std::uint64_t rootOfMaxOrder(std::uint64_t p)
{
    for (std::uint64_t g = 2;; ++g) {
        if (powMod(g, (p - 1) / 2, p) == p - 1) {
            return powMod(g, (p - 1) >> 24, p);
        }
    }
}

// Twiddle factors in Montgomery form: at [h + j] for j < h, the j-th power
// of a root of order 2h (forward) or of its inverse. Levels are computed once
// per prime and kept, since sizes repeat within and across calls.
struct Twiddles {
    Montgomery field;
    std::uint64_t root;
    std::uint64_t inverseRoot;
    std::vector<std::uint64_t> forward;
    std::vector<std::uint64_t> inverse;

    explicit Twiddles(std::uint64_t p)
        : field(p), root(rootOfMaxOrder(p)), inverseRoot(inverseMod(root, p)), forward(1), inverse(1)
    {
    }

    void growTo(std::size_t length)
    {
        for (std::size_t h = forward.size(); h < length; h *= 2) {
            forward.resize(2 * h);
            inverse.resize(2 * h);
            fillLevel(forward, h, root);
            fillLevel(inverse, h, inverseRoot);
        }
    }

private:
    void fillLevel(std::vector<std::uint64_t>& table, std::size_t h, std::uint64_t maxRoot) const
    {
        const std::uint64_t step = field.toForm(powMod(maxRoot, (std::size_t{1} << 23) / h, field.p));
        table[h] = field.toForm(1);
        for (std::size_t j = 1; j < h; ++j) {
            table[h + j] = field.reduce(field.multiply(table[h + j - 1], step));
        }
    }
};

Twiddles& twiddlesFor(std::uint64_t p)
{
    static std::vector<std::unique_ptr<Twiddles>> known;
    for (const std::unique_ptr<Twiddles>& twiddles : known) {
        if (twiddles->field.p == p) {
            return *twiddles;
        }
    }
    known.push_back(std::make_unique<Twiddles>(p));
    return *known.back();
}

// Below this many points a transform runs level by level; above it, halves are
// finished depth first so that the lower levels run inside the cache.
constexpr std::size_t kCacheBlock = std::size_t{1} << 12;

void forwardLevel(const Montgomery& f, std::uint64_t* x, std::size_t n, std::size_t h, const std::uint64_t* w)
{
    const std::uint64_t twoP = 2 * f.p;
    for (std::size_t start = 0; start < n; start += 2 * h) {
        std::uint64_t* lo = x + start;
        std::uint64_t* hi = lo + h;
        for (std::size_t j = 0; j < h; ++j) {
            const std::uint64_t u = lo[j];
            const std::uint64_t v = hi[j];
            const std::uint64_t sum = u + v;
            lo[j] = sum >= twoP ? sum - twoP : sum;
            hi[j] = f.multiply(u - v + twoP, w[h + j]);
        }
    }
}

void inverseLevel(const Montgomery& f, std::uint64_t* x, std::size_t n, std::size_t h, const std::uint64_t* w)
{
    const std::uint64_t twoP = 2 * f.p;
    for (std::size_t start = 0; start < n; start += 2 * h) {
        std::uint64_t* lo = x + start;
        std::uint64_t* hi = lo + h;
        for (std::size_t j = 0; j < h; ++j) {
            const std::uint64_t u = lo[j];
            const std::uint64_t v = f.multiply(hi[j], w[h + j]);
            const std::uint64_t sum = u + v;
            const std::uint64_t difference = u - v + twoP;
            lo[j] = sum >= twoP ? sum - twoP : sum;
            hi[j] = difference >= twoP ? difference - twoP : difference;
        }
    }
}

void forwardTransform(const Montgomery& f, std::uint64_t* x, std::size_t n, const std::uint64_t* w)
{
    if (n <= kCacheBlock) {
        for (std::size_t h = n / 2; h >= 1; h /= 2) {
            forwardLevel(f, x, n, h, w);
        }
        return;
    }
    forwardLevel(f, x, n, n / 2, w);
    forwardTransform(f, x, n / 2, w);
    forwardTransform(f, x + n / 2, n / 2, w);
}

void inverseTransform(const Montgomery& f, std::uint64_t* x, std::size_t n, const std::uint64_t* w)
{
    if (n <= kCacheBlock) {
        for (std::size_t h = 1; h < n; h *= 2) {
            inverseLevel(f, x, n, h, w);
        }
        return;
    }
    inverseTransform(f, x, n / 2, w);
    inverseTransform(f, x + n / 2, n / 2, w);
    inverseLevel(f, x, n, n / 2, w);
}

// The cyclic product of two transformed-length arrays, written back into a
// and taken out of Montgomery form and divided by the length on the way.
std::vector<std::uint64_t> convolve(std::vector<std::uint64_t>& a, std::vector<std::uint64_t>& b,
                                    std::size_t resultSize, std::uint64_t p, bool square)
{
    throwIfInterrupted();
    const std::size_t n = a.size();
    Twiddles& twiddles = twiddlesFor(p);
    twiddles.growTo(n);
    const Montgomery& f = twiddles.field;
    forwardTransform(f, a.data(), n, twiddles.forward.data());
    if (!square) {
        forwardTransform(f, b.data(), n, twiddles.forward.data());
    }
    const std::vector<std::uint64_t>& other = square ? a : b;
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = f.multiply(a[i], other[i]);
    }
    inverseTransform(f, a.data(), n, twiddles.inverse.data());
    // Each value is now n·c/R; multiplying by R^2/n in Montgomery form gives c.
    const std::uint64_t unscale = mulMod(f.r2, inverseMod(n % p, p), p);
    a.resize(resultSize);
    for (std::uint64_t& value : a) {
        value = f.reduce(f.multiply(value, unscale));
    }
    return std::move(a);
}

std::size_t transformLength(std::size_t resultSize)
{
    assert(resultSize <= kMaxTransformLength);
    return std::bit_ceil(resultSize);
}

} // namespace

std::vector<std::uint64_t> productModPrime(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b,
                                           std::uint64_t p)
{
    assert(!a.empty() && !b.empty());
    const std::size_t resultSize = a.size() + b.size() - 1;
    const std::size_t n = transformLength(resultSize);
    const bool square = a.data() == b.data() && a.size() == b.size();
    std::vector<std::uint64_t> left(n);
    std::copy(a.begin(), a.end(), left.begin());
    std::vector<std::uint64_t> right;
    if (!square) {
        right.resize(n);
        std::copy(b.begin(), b.end(), right.begin());
    }
    return convolve(left, right, resultSize, p, square);
}

std::vector<std::uint64_t> productModPrime(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                                           std::uint64_t p)
{
    assert(!a.empty() && !b.empty());
    const std::size_t resultSize = a.size() + b.size() - 1;
    const std::size_t n = transformLength(resultSize);
    const bool square = a.data() == b.data() && a.size() == b.size();
    const auto residues = [&](std::span<const std::int32_t> values) {
        std::vector<std::uint64_t> image(n);
        for (std::size_t i = 0; i < values.size(); ++i) {
            image[i] = values[i] < 0 ? p - static_cast<std::uint64_t>(-std::int64_t{values[i]})
                                     : static_cast<std::uint64_t>(values[i]);
        }
        return image;
    };
    std::vector<std::uint64_t> left = residues(a);
    std::vector<std::uint64_t> right = square ? std::vector<std::uint64_t>{} : residues(b);
    return convolve(left, right, resultSize, p, square);
}
