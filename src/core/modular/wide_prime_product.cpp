#include "core/modular/wide_prime_product.h"

#include "core/interruption.h"
#include "core/primes/modular_arithmetic.h"
#include "core/primes/small_primes.h"
#include "core/primes/word_primes.h"
#include "core/transforms/small_prime_ntt.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr std::size_t kPrimes = 5;

// The primes q_j: the three small transform primes and the two largest other
// gcd transform primes, whose tables the proofs of divisibility build anyway;
// for Garner's steps: the factors q_k mod q_j (k < j) and
// (q_0···q_{j-1})^-1 mod q_j.
struct ProductPrimes {
    std::array<std::uint32_t, kPrimes> primes{};
    std::array<std::array<FixedMultiplier, kPrimes>, kPrimes> factor{};
    std::array<FixedMultiplier, kPrimes> inverse{};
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
            std::uint64_t product = 1;
            for (std::size_t k = 0; k < j; ++k) {
                t.factor[j][k] = fixedMultiplier(t.primes[k] % q, q);
                product = mulMod(product, t.primes[k] % q, q);
            }
            t.inverse[j] = fixedMultiplier(j == 0 ? 1 : inverseMod(product, q), q);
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

Residues productModWidePrime(ResidueView a, ResidueView b, std::uint64_t p)
{
    const ProductPrimes& t = productPrimes();
    const std::size_t size = a.size() + b.size() - 1;
    std::array<std::vector<std::uint32_t>, kPrimes> products;
    std::vector<std::uint32_t> narrowA(a.size());
    std::vector<std::uint32_t> narrowB(b.size());
    for (std::size_t j = 0; j < kPrimes; ++j) {
        throwIfInterrupted();
        const std::uint32_t q = t.primes[j];
        // multiplyBy with the factor 1 reduces any word modulo q.
        for (std::size_t i = 0; i < a.size(); ++i) {
            narrowA[i] = static_cast<std::uint32_t>(multiplyBy(t.reduce[j], a[i], q));
        }
        for (std::size_t i = 0; i < b.size(); ++i) {
            narrowB[i] = static_cast<std::uint32_t>(multiplyBy(t.reduce[j], b[i], q));
        }
        products[j] = productModSmallPrime(std::span<const std::uint32_t>(narrowA),
                                           std::span<const std::uint32_t>(narrowB), q);
    }
    // Garner's mixed-radix digits d_j of each exact value x = d_0 + d_1·q_0 +
    // d_2·q_0·q_1 + ..., then x mod p by Horner's rule over them.
    std::array<FixedMultiplier, kPrimes> primeModP{};
    for (std::size_t k = 0; k < kPrimes; ++k) {
        primeModP[k] = fixedMultiplier(t.primes[k] % p, p);
    }
    Residues result(size);
    std::array<std::uint64_t, kPrimes> digits{};
    for (std::size_t i = 0; i < size; ++i) {
        throwIfInterruptedAtStep(i);
        for (std::size_t j = 0; j < kPrimes; ++j) {
            const std::uint64_t q = t.primes[j];
            std::uint64_t known = 0;
            for (std::size_t k = j; k-- > 0;) {
                // Every prime lies in (2^30, 2^31): a digit below q_k is below 2q.
                const std::uint64_t digit = digits[k] >= q ? digits[k] - q : digits[k];
                known = addMod(multiplyBy(t.factor[j][k], known, q), digit, q);
            }
            digits[j] = multiplyBy(t.inverse[j], subMod(products[j][i], known, q), q);
        }
        std::uint64_t value = 0;
        for (std::size_t k = kPrimes; k-- > 0;) {
            value = addMod(multiplyBy(primeModP[k], value, p), digits[k], p);
        }
        result[i] = value;
    }
    return result;
}
