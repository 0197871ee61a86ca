#include "core/modular/series_quotient.h"

#include "core/int128.h"
#include "core/interruption.h"
#include "core/modular/residues.h"
#include "core/modular/wide_prime_product.h"
#include "core/primes/modular_arithmetic.h"
#include "core/transforms/small_prime_ntt.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <optional>

namespace {

// Below this precision the inverse series is built term by term: the
// products of Newton's steps cost more than the quadratic loop there.
constexpr std::size_t kPlainInverseLength = 48;

template <typename Value> Value negateMod(Value a, std::uint64_t p)
{
    return a == 0 ? Value{0} : static_cast<Value>(p - a);
}

// The first `length` terms of 1/f, term by term. Requires f[0] a unit.
template <typename Value>
std::vector<Value> plainInverse(std::span<const Value> f, std::size_t length, std::uint64_t p)
{
    std::vector<Value> g(length);
    const std::uint64_t inverseLead = inverseMod(f[0], p);
    g[0] = static_cast<Value>(inverseLead);
    for (std::size_t i = 1; i < length; ++i) {
        std::uint64_t sum = 0;
        if constexpr (sizeof(Value) == 4) {
            // Below 2^31 the products of a row add up in 128 bits unreduced.
            UInt128 wide = 0;
            for (std::size_t j = 1; j <= std::min(i, f.size() - 1); ++j) {
                wide += UInt128{f[j]} * g[i - j];
            }
            sum = static_cast<std::uint64_t>(wide % p);
        } else {
            for (std::size_t j = 1; j <= std::min(i, f.size() - 1); ++j) {
                sum = addMod(sum, mulMod(f[j], g[i - j], p), p);
            }
        }
        g[i] = negateMod(static_cast<Value>(mulMod(sum, inverseLead, p)), p);
    }
    return g;
}

// The first `length` terms of 1/f: each Newton step g <- g - g·(f·g - 1)
// doubles the number of correct terms, and f·g - 1 vanishes below the old
// precision h, so only its terms h..2h-1 are formed into the correction.
template <typename Value, typename Multiply>
std::vector<Value> inverseSeries(std::span<const Value> f, std::size_t length, std::uint64_t p,
                                 Multiply multiply)
{
    std::size_t h = std::min(length, kPlainInverseLength);
    std::vector<Value> g = plainInverse(f, h, p);
    g.resize(length);
    while (h < length) {
        throwIfInterrupted();
        const std::size_t next = std::min(2 * h, length);
        const std::span<const Value> known(g.data(), h);
        const std::vector<Value> fg = multiply(f.first(std::min(next, f.size())), known);
        if (fg.size() <= h) {
            h = next; // f is a constant: g is already exact.
            continue;
        }
        const std::span<const Value> error(fg.data() + h, std::min(fg.size(), next) - h);
        const std::vector<Value> correction = multiply(known, error);
        for (std::size_t i = 0; i < next - h && i < correction.size(); ++i) {
            g[h + i] = negateMod(correction[i], p);
        }
        h = next;
    }
    return g;
}

// Reversed, A = Q·B + R reads rev A = rev Q · rev B + X^(k)·(...), with
// k = deg A - deg B + 1 quotient terms: rev Q = rev A / rev B modulo X^k.
template <typename Value, typename Multiply>
std::vector<Value> seriesQuotient(std::span<const Value> a, std::span<const Value> b,
                                  std::uint64_t p, Multiply multiply)
{
    assert(a.size() >= b.size() && !b.empty() && b.back() % p != 0);
    const std::size_t k = a.size() - b.size() + 1;
    std::vector<Value> reversedA(k);
    std::vector<Value> reversedB(std::min(k, b.size()));
    for (std::size_t i = 0; i < k; ++i) {
        reversedA[i] = a[a.size() - 1 - i];
    }
    for (std::size_t i = 0; i < reversedB.size(); ++i) {
        reversedB[i] = b[b.size() - 1 - i];
    }
    const std::vector<Value> inverse =
        inverseSeries(std::span<const Value>(reversedB), k, p, multiply);
    const std::vector<Value> reversedQ =
        multiply(std::span<const Value>(reversedA), std::span<const Value>(inverse));
    std::vector<Value> quotient(k);
    for (std::size_t i = 0; i < k; ++i) {
        quotient[i] = reversedQ[k - 1 - i];
    }
    return quotient;
}

// Products by one operand kept transformed modulo a word prime.
class NarrowKept {
  public:
    NarrowKept(NarrowResidueView y, std::uint64_t p, std::size_t resultSize)
        : kept_(y, static_cast<std::uint32_t>(p), resultSize), buffer_(kept_.transformLength())
    {
    }

    void multiply(NarrowResidueView x, std::span<std::uint32_t> out)
    {
        std::copy(x.begin(), x.end(), buffer_.begin());
        kept_.multiplyInPlace(buffer_, x.size());
        std::copy_n(buffer_.begin(), out.size(), out.begin());
    }

  private:
    SmallPrimeKeptProduct kept_;
    std::vector<std::uint32_t> buffer_;
};

// The division block by block (divideByBlocksModSmallPrime). Reversed, rev
// A = rev Q·rev B + X^k·rev R with k quotient terms; what is left of rev A
// once the blocks before o are taken off is X^o·Q_o·rev B up to X^(o+b), so
// Q_o is its terms [o, o + b) times 1/rev B modulo X^b. Each block's product
// with rev B reaches past the block only: those terms are kept in `taken`
// (what the blocks so far take off rev A, at each place past them).
template <typename Kept, typename Value, typename Multiply>
void blockDivision(std::span<const Value> a, std::span<const Value> b, std::uint64_t p,
                   Multiply multiply, std::vector<Value>& quotient, std::vector<Value>& remainder)
{
    assert(a.size() >= b.size() && !b.empty() && b.back() % p != 0);
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    const std::size_t k = n - m + 1;
    const std::size_t block = std::min(quotientBlockLength(m), k);
    std::vector<Value> reversedB(m);
    for (std::size_t i = 0; i < m; ++i) {
        reversedB[i] = b[m - 1 - i];
    }
    const std::vector<Value> inverse = inverseSeries(
        std::span<const Value>(reversedB).first(std::min(m, block)), block, p, multiply);
    // A block's products: 2b - 1 values by the inverse, b + m - 1 by rev B.
    Kept byInverse(std::span<const Value>(inverse), p, 2 * block - 1);
    Kept byDivisor(std::span<const Value>(reversedB), p, block + m - 1);
    std::vector<Value> taken(n, 0);
    std::vector<Value> left(block);
    std::vector<Value> product(block + m - 1);
    quotient.assign(k, 0);
    for (std::size_t o = 0; o < k; o += block) {
        const std::size_t length = std::min(block, k - o);
        for (std::size_t i = 0; i < length; ++i) {
            left[i] = static_cast<Value>(subMod(a[n - 1 - (o + i)], taken[o + i], p));
        }
        const std::span<Value> q(quotient.data() + o, length);
        byInverse.multiply(std::span<const Value>(left.data(), length), q);
        const std::span<Value> out(product.data(), length + m - 1);
        byDivisor.multiply(std::span<const Value>(q), out);
        for (std::size_t i = length; i < out.size(); ++i) {
            taken[o + i] = static_cast<Value>(addMod(taken[o + i], out[i], p));
        }
    }
    std::reverse(quotient.begin(), quotient.end());
    // The low m - 1 terms of A, at the places k..n-1 of rev A, less what the
    // quotient takes off them.
    remainder.assign(m - 1, 0);
    for (std::size_t i = 0; i + 1 < m; ++i) {
        remainder[i] = static_cast<Value>(subMod(a[i], taken[n - 1 - i], p));
    }
}

// Residues below p < 2^31 read the same as signed 32-bit values.
NarrowResidues narrowProduct(NarrowResidueView x, NarrowResidueView y, std::uint32_t p)
{
    return productModSmallPrime(
        std::span(reinterpret_cast<const std::int32_t*>(x.data()), x.size()),
        std::span(reinterpret_cast<const std::int32_t*>(y.data()), y.size()), p);
}

} // namespace

NarrowResidues quotientModSmallPrime(NarrowResidueView a, NarrowResidueView b, std::uint32_t p)
{
    const auto multiply = [p](NarrowResidueView x, NarrowResidueView y) {
        return narrowProduct(x, y, p);
    };
    return seriesQuotient(a, b, p, multiply);
}

Residues quotientModWidePrime(ResidueView a, ResidueView b, std::uint64_t p)
{
    const auto multiply = [p](ResidueView x, ResidueView y) {
        return productModWidePrime(x, y, p);
    };
    return seriesQuotient(a, b, p, multiply);
}

std::size_t quotientBlockLength(std::size_t divisorSize)
{
    return std::bit_ceil(std::max(divisorSize - 1, kMinQuotientBlock));
}

void divideByBlocksModSmallPrime(NarrowResidueView a, NarrowResidueView b, std::uint32_t p,
                                 NarrowResidues& quotient, NarrowResidues& remainder)
{
    const auto multiply = [p](NarrowResidueView x, NarrowResidueView y) {
        return narrowProduct(x, y, p);
    };
    blockDivision<NarrowKept>(a, b, p, multiply, quotient, remainder);
}

void divideByBlocksModWidePrime(ResidueView a, ResidueView b, std::uint64_t p, Residues& quotient,
                                Residues& remainder)
{
    const auto multiply = [p](ResidueView x, ResidueView y) {
        return productModWidePrime(x, y, p);
    };
    blockDivision<WidePrimeKeptProduct>(a, b, p, multiply, quotient, remainder);
}

Residues quotientModPrime(ResidueView a, ResidueView b, std::uint64_t p)
{
    if (!isNarrowPrime(p)) {
        return quotientModWidePrime(a, b, p);
    }
    const NarrowResidues quotient =
        quotientModSmallPrime(NarrowResidues(a.begin(), a.end()),
                              NarrowResidues(b.begin(), b.end()), static_cast<std::uint32_t>(p));
    return {quotient.begin(), quotient.end()};
}

void divideByBlocksModPrime(ResidueView a, ResidueView b, std::uint64_t p, Residues& quotient,
                            Residues& remainder)
{
    if (!isNarrowPrime(p)) {
        divideByBlocksModWidePrime(a, b, p, quotient, remainder);
        return;
    }
    NarrowResidues narrowQuotient;
    NarrowResidues narrowRemainder;
    divideByBlocksModSmallPrime(NarrowResidues(a.begin(), a.end()),
                                NarrowResidues(b.begin(), b.end()), static_cast<std::uint32_t>(p),
                                narrowQuotient, narrowRemainder);
    quotient.assign(narrowQuotient.begin(), narrowQuotient.end());
    remainder.assign(narrowRemainder.begin(), narrowRemainder.end());
}

std::optional<Residues> exactQuotientModPrime(ResidueView a, ResidueView b, std::uint64_t p)
{
    Residues quotient;
    Residues remainder;
    divideByBlocksModPrime(a, b, p, quotient, remainder);
    if (std::any_of(remainder.begin(), remainder.end(), [](std::uint64_t r) { return r != 0; })) {
        return std::nullopt;
    }
    return quotient;
}
