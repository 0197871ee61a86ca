#include "core/modular/wide_prime_product.h"

#include "core/int128.h"
#include "core/interruption.h"
#include "core/primes/modular_arithmetic.h"
#include "core/primes/small_primes.h"
#include "core/primes/word_primes.h"
#include "core/transforms/small_prime_ntt.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <span>
#include <vector>

namespace {

constexpr std::size_t kPrimes = kWideProductPrimes;

// The primes q_j: the three small transform primes and the two largest other
// gcd transform primes, whose tables the proofs of divisibility build anyway;
// for the way back, (Q / q_j)^-1 mod q_j with Q their product, and a factor
// that reduces a word modulo q_j.
struct ProductPrimes {
    std::array<std::uint32_t, kPrimes> primes{};
    std::array<FixedMultiplier, kPrimes> cofactorInverse{};
    std::array<FixedMultiplier, kPrimes> reduce{};
};

const ProductPrimes& productPrimes()
{
    static const ProductPrimes table = [] {
        ProductPrimes t;
        std::copy(std::begin(kSmallPrimes), std::end(kSmallPrimes), t.primes.begin());
        GcdPrimeSequence sequence;
        for (std::size_t j = std::size(kSmallPrimes); j < kPrimes;) {
            const auto q = static_cast<std::uint32_t>(nextGcdPrime(sequence));
            if (std::find(std::begin(kSmallPrimes), std::end(kSmallPrimes), q) ==
                std::end(kSmallPrimes)) {
                t.primes[j++] = q;
            }
        }
        for (std::size_t j = 0; j < kPrimes; ++j) {
            const std::uint64_t q = t.primes[j];
            std::uint64_t cofactor = 1;
            for (std::size_t k = 0; k < kPrimes; ++k) {
                if (k != j) {
                    cofactor = mulMod(cofactor, t.primes[k] % q, q);
                }
            }
            t.cofactorInverse[j] = fixedMultiplier(inverseMod(cofactor, q), q);
            t.reduce[j] = fixedMultiplier(1, q);
        }
        return t;
    }();
    return table;
}

} // namespace

bool wideProductsReach(std::uint64_t p, std::size_t n)
{
    return p > (std::uint64_t{1} << 31) && p < (std::uint64_t{1} << 62) &&
           n <= (std::size_t{1} << kTransformPrimeShift);
}

namespace {

// x mod p for the exact values x whose residues modulo the five primes are
// residues[j][i], into out[i] for i < out.size(), by the explicit Chinese
// remainder theorem: with Q the primes' product, Q_j = Q / q_j and y_j =
// x·Q_j^-1 mod q_j, x = sum_j y_j·Q_j - t·Q for the integer t = floor(sum_j
// y_j / q_j) (x < 2^145 < Q / 2^9, so that sum lies within 2^-9 above t, far
// beyond the error of its sum in doubles). Then x mod p = sum_j y_j·(Q_j mod
// p) + t·(p - Q mod p), below 2^97, reduced once.
void recombine(const std::array<const std::uint32_t*, kPrimes>& residues, std::uint64_t p,
               std::span<std::uint64_t> out)
{
    const ProductPrimes& t = productPrimes();
    std::array<std::uint64_t, kPrimes> cofactorModP{};
    std::array<double, kPrimes> reciprocal{};
    std::uint64_t productModP = 1;
    for (std::size_t j = 0; j < kPrimes; ++j) {
        cofactorModP[j] = 1;
        for (std::size_t k = 0; k < kPrimes; ++k) {
            if (k != j) {
                cofactorModP[j] = mulMod(cofactorModP[j], t.primes[k], p);
            }
        }
        productModP = mulMod(productModP, t.primes[j], p);
        reciprocal[j] = 1.0 / static_cast<double>(t.primes[j]);
    }
    const std::uint64_t negatedProduct = p - productModP;
    const FixedMultiplier reduce = fixedMultiplier(1, p);
    const FixedMultiplier word = fixedMultiplier((UInt128{1} << 64) % p, p);
    for (std::size_t i = 0; i < out.size(); ++i) {
        throwIfInterruptedAtStep(i);
        UInt128 sum = 0;
        double quotient = 0;
        for (std::size_t j = 0; j < kPrimes; ++j) {
            const std::uint64_t y = multiplyBy(t.cofactorInverse[j], residues[j][i], t.primes[j]);
            sum += UInt128{y} * cofactorModP[j];
            quotient += static_cast<double>(y) * reciprocal[j];
        }
        sum += UInt128{static_cast<std::uint64_t>(quotient + 0x1p-10)} * negatedProduct;
        out[i] = addMod(multiplyBy(reduce, static_cast<std::uint64_t>(sum), p),
                        multiplyBy(word, static_cast<std::uint64_t>(sum >> 64), p), p);
    }
}

// values (below 2^64) modulo the j-th prime, into to.
void reduceToPrime(ResidueView values, std::size_t j, std::uint32_t* to)
{
    const ProductPrimes& t = productPrimes();
    const std::uint32_t q = t.primes[j];
    // multiplyBy with the factor 1 reduces any word modulo q.
    for (std::size_t i = 0; i < values.size(); ++i) {
        to[i] = static_cast<std::uint32_t>(multiplyBy(t.reduce[j], values[i], q));
    }
}

} // namespace

Residues productModWidePrime(ResidueView a, ResidueView b, std::uint64_t p)
{
    const ProductPrimes& t = productPrimes();
    const std::size_t size = a.size() + b.size() - 1;
    std::array<std::vector<std::uint32_t>, kPrimes> products;
    std::vector<std::uint32_t> narrowA(a.size());
    std::vector<std::uint32_t> narrowB(b.size());
    for (std::size_t j = 0; j < kPrimes; ++j) {
        throwIfInterrupted();
        reduceToPrime(a, j, narrowA.data());
        reduceToPrime(b, j, narrowB.data());
        products[j] = productModSmallPrime(std::span<const std::uint32_t>(narrowA),
                                           std::span<const std::uint32_t>(narrowB), t.primes[j]);
    }
    Residues result(size);
    std::array<const std::uint32_t*, kPrimes> residues{};
    for (std::size_t j = 0; j < kPrimes; ++j) {
        residues[j] = products[j].data();
    }
    recombine(residues, p, result);
    return result;
}

WidePrimeKeptProduct::WidePrimeKeptProduct(ResidueView y, std::uint64_t p, std::size_t resultSize)
    : p_(p), ySize_(y.size())
{
    assert(wideProductsReach(p, resultSize) && !y.empty() && y.size() <= resultSize);
    const ProductPrimes& t = productPrimes();
    std::vector<std::uint32_t> narrowY(y.size());
    kept_.reserve(kPrimes);
    for (std::size_t j = 0; j < kPrimes; ++j) {
        reduceToPrime(y, j, narrowY.data());
        kept_.emplace_back(std::span<const std::uint32_t>(narrowY), t.primes[j], resultSize);
    }
    for (std::vector<std::uint32_t>& buffer : buffers_) {
        buffer.resize(kept_.front().transformLength());
    }
}

void WidePrimeKeptProduct::multiply(ResidueView x, std::span<std::uint64_t> out)
{
    assert(!x.empty() && out.size() <= x.size() + ySize_ - 1);
    std::array<const std::uint32_t*, kPrimes> residues{};
    for (std::size_t j = 0; j < kPrimes; ++j) {
        reduceToPrime(x, j, buffers_[j].data());
        kept_[j].multiplyInPlace(buffers_[j], x.size());
        residues[j] = buffers_[j].data();
    }
    recombine(residues, p_, out);
}
