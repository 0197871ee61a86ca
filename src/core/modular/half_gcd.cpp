#include "core/modular/half_gcd.h"

#include "core/interruption.h"
#include "core/modular/polynomial_mod_prime.h"
#include "core/modular/residues.h"
#include "core/primes/modular_arithmetic.h"
#include "core/transforms/small_prime_ntt.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <span>
#include <utility>

namespace {

int degreeOf(const Residues& a)
{
    return static_cast<int>(a.size()) - 1;
}

Residues product(const Residues& a, const Residues& b, std::uint64_t p)
{
    return multiplyModPrime(a, b, p);
}

// a + b or a - b, as Combine (addMod or subMod) says.
template <std::uint64_t (*Combine)(std::uint64_t, std::uint64_t, std::uint64_t)>
Residues combined(const Residues& a, const Residues& b, std::uint64_t p)
{
    Residues result(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < result.size(); ++i) {
        result[i] = Combine(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0, p);
    }
    dropLeadingZeros(result);
    return result;
}

Residues sum(const Residues& a, const Residues& b, std::uint64_t p)
{
    return combined<addMod>(a, b, p);
}

Residues difference(const Residues& a, const Residues& b, std::uint64_t p)
{
    return combined<subMod>(a, b, p);
}

// a divided by X^k, rounded down.
Residues shiftedDown(const Residues& a, std::size_t k)
{
    return k >= a.size() ? Residues{}
                         : Residues(a.begin() + static_cast<std::ptrdiff_t>(k), a.end());
}

// A 2x2 matrix of polynomials acting on pairs (a, b) as column vectors.
struct Matrix {
    std::array<Residues, 4> entries; // row-major: [0] [1] / [2] [3]
};

Matrix identity()
{
    return Matrix{{Residues{1}, Residues{}, Residues{}, Residues{1}}};
}

// Below this transform length the products go one by one (multiplyModPrime
// picks the schoolbook product for the short ones).
constexpr std::size_t kSharedTransformsMinLength = 256;

// Whether the products of a matrix step share transforms modulo p itself (a
// prime below 2^31): a wide prime's products go one by one.
bool sharesTransforms(std::uint64_t p, std::size_t n)
{
    return n >= kSharedTransformsMinLength && isNarrowPrime(p);
}

// The images of the polynomials at transform length n: each operand of a
// matrix product is transformed once, not once per product it enters. A zero
// polynomial gets no image.
std::vector<std::vector<std::uint32_t>> imagesOf(std::span<const Residues* const> polys,
                                                 std::size_t n, std::uint64_t p)
{
    std::vector<std::vector<std::uint32_t>> images(polys.size());
    std::vector<std::uint32_t> narrow;
    for (std::size_t i = 0; i < polys.size(); ++i) {
        if (polys[i]->empty()) {
            continue;
        }
        narrow.assign(polys[i]->begin(), polys[i]->end());
        images[i].resize(n);
        forwardImageModSmallPrime(narrow, static_cast<std::uint32_t>(p), images[i]);
    }
    return images;
}

// x·y + z·w from their images (an empty image stands for zero), all of one
// transform length n: its first `size` coefficients, which must be all of
// them when size < n.
Residues sumOfProducts(const std::vector<std::uint32_t>& x, const std::vector<std::uint32_t>& y,
                       const std::vector<std::uint32_t>& z, const std::vector<std::uint32_t>& w,
                       std::size_t size, std::uint64_t p)
{
    const auto prime = static_cast<std::uint32_t>(p);
    const std::size_t n = std::max({x.size(), y.size(), z.size(), w.size()});
    std::vector<std::uint32_t> sum(n, 0);
    bool zero = true;
    if (!x.empty() && !y.empty()) {
        addImageProductModSmallPrime(sum, x, y, prime);
        zero = false;
    }
    if (!z.empty() && !w.empty()) {
        addImageProductModSmallPrime(sum, z, w, prime);
        zero = false;
    }
    if (zero) {
        return {};
    }
    std::vector<std::uint32_t> coefficients(std::min(size, n));
    inverseImageModSmallPrime(sum, prime, coefficients);
    Residues result(coefficients.begin(), coefficients.end());
    dropLeadingZeros(result);
    return result;
}

std::size_t sizeOfProduct(const Residues& a, const Residues& b)
{
    return a.empty() || b.empty() ? 0 : a.size() + b.size() - 1;
}

Matrix product(const Matrix& x, const Matrix& y, std::uint64_t p)
{
    const auto& e = x.entries;
    const auto& f = y.entries;
    std::size_t size = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t j = 0; j < 2; ++j) {
            size = std::max(
                {size, sizeOfProduct(e[2 * i], f[j]), sizeOfProduct(e[2 * i + 1], f[2 + j])});
        }
    }
    const std::size_t n = std::bit_ceil(std::max<std::size_t>(size, 1));
    if (!sharesTransforms(p, n)) {
        return Matrix{{sum(product(e[0], f[0], p), product(e[1], f[2], p), p),
                       sum(product(e[0], f[1], p), product(e[1], f[3], p), p),
                       sum(product(e[2], f[0], p), product(e[3], f[2], p), p),
                       sum(product(e[2], f[1], p), product(e[3], f[3], p), p)}};
    }
    const std::array<const Residues*, 8> operands{&e[0], &e[1], &e[2], &e[3],
                                                  &f[0], &f[1], &f[2], &f[3]};
    const std::vector<std::vector<std::uint32_t>> images = imagesOf(operands, n, p);
    const auto& l = images;
    const auto* r = images.data() + 4;
    return Matrix{{sumOfProducts(l[0], r[0], l[1], r[2], size, p),
                   sumOfProducts(l[0], r[1], l[1], r[3], size, p),
                   sumOfProducts(l[2], r[0], l[3], r[2], size, p),
                   sumOfProducts(l[2], r[1], l[3], r[3], size, p)}};
}

// (a, b) <- m·(a, b). m is made of Euclidean steps of (a, b), so the results
// are remainders, no longer than the longer operand: transforms of that
// length suffice, as the longer parts of the products cancel in each sum.
void apply(const Matrix& m, Residues& a, Residues& b, std::uint64_t p)
{
    const auto& e = m.entries;
    const std::size_t size = std::max(a.size(), b.size());
    const std::size_t n = std::bit_ceil(std::max<std::size_t>(size, 1));
    Residues first;
    Residues second;
    if (!sharesTransforms(p, n)) {
        first = sum(product(e[0], a, p), product(e[1], b, p), p);
        second = sum(product(e[2], a, p), product(e[3], b, p), p);
    } else {
        const std::array<const Residues*, 6> operands{&e[0], &e[1], &e[2], &e[3], &a, &b};
        const std::vector<std::vector<std::uint32_t>> images = imagesOf(operands, n, p);
        first = sumOfProducts(images[0], images[4], images[1], images[5], size, p);
        second = sumOfProducts(images[2], images[4], images[3], images[5], size, p);
    }
    a = std::move(first);
    b = std::move(second);
}

// One Euclidean step (a, b) -> (b, a - q·b) as the matrix [[0, 1], [1, -q]],
// applied to m from the left.
Matrix euclideanStep(const Matrix& m, const Residues& q, std::uint64_t p)
{
    const auto& e = m.entries;
    return Matrix{{e[2], e[3], difference(e[0], product(q, e[2], p), p),
                   difference(e[1], product(q, e[3], p), p)}};
}

// A matrix M of Euclidean steps with (c, d) = M·(a, b) where deg c >= m >
// deg d for m = ceil(deg a / 2); the identity when deg b < m already.
// Requires deg a > deg b. The recursive calls see only the top halves, whose
// leading quotients agree with those of the whole operands.
Matrix halfGcd(const Residues& a, const Residues& b, std::uint64_t p);

// The same matrix by plain Euclidean steps, for short operands, where the
// recursion and its transforms cost more than the quadratic steps.
Matrix halfGcdByEuclid(const Residues& a, const Residues& b, std::size_t m, std::uint64_t p)
{
    Matrix r = identity();
    Residues c = a;
    Residues d = b;
    while (degreeOf(d) >= static_cast<int>(m)) {
        const Residues q = divideModPrime(c, d, p);
        r = euclideanStep(r, q, p);
        std::swap(c, d);
    }
    return r;
}

Matrix halfGcd(const Residues& a, const Residues& b, std::uint64_t p)
{
    assert(degreeOf(a) > degreeOf(b));
    throwIfInterrupted();
    const std::size_t m = static_cast<std::size_t>(degreeOf(a) + 1) / 2;
    if (degreeOf(b) < static_cast<int>(m)) {
        return identity();
    }
    if (a.size() <= kHalfGcdBaseCaseMaxLength) {
        return halfGcdByEuclid(a, b, m, p);
    }
    Matrix r = halfGcd(shiftedDown(a, m), shiftedDown(b, m), p);
    Residues c = a;
    Residues d = b;
    apply(r, c, d, p);
    if (degreeOf(d) < static_cast<int>(m)) {
        return r;
    }
    const Residues q = divideModPrime(c, d, p);
    r = euclideanStep(r, q, p);
    std::swap(c, d); // (c, d) = (d, c mod d)
    if (degreeOf(d) < static_cast<int>(m)) {
        return r;
    }
    const std::size_t k = 2 * m - static_cast<std::size_t>(degreeOf(c));
    const Matrix s = halfGcd(shiftedDown(c, k), shiftedDown(d, k), p);
    return product(s, r, p);
}

} // namespace

Residues gcdByHalfGcd(Residues a, Residues b, std::uint64_t p)
{
    dropLeadingZeros(a);
    dropLeadingZeros(b);
    if (a.size() < b.size()) {
        std::swap(a, b);
    }
    // Each round takes one division, which makes deg a > deg b and ends at
    // once a gcd whose next remainder is zero (a large common factor, the
    // usual case), then halves the degree at least.
    while (!b.empty() && a.size() > kHalfGcdBaseCaseMaxLength) {
        divideModPrime(a, b, p);
        std::swap(a, b);
        if (b.empty() || a.size() <= kHalfGcdBaseCaseMaxLength) {
            break;
        }
        apply(halfGcd(a, b, p), a, b, p);
    }
    return gcdByEuclid(std::move(a), std::move(b), p);
}
