#include "core/modular/series_quotient.h"

#include "core/int128.h"
#include "core/interruption.h"
#include "core/modular/residues.h"
#include "core/primes/modular_arithmetic.h"
#include "core/transforms/small_prime_ntt.h"

#include <algorithm>
#include <cassert>

namespace {

// Below this precision the inverse series is built term by term: the
// products of Newton's steps cost more than the quadratic loop there.
constexpr std::size_t kPlainInverseLength = 48;

std::uint32_t negateMod(std::uint32_t a, std::uint64_t p)
{
    return a == 0 ? 0u : static_cast<std::uint32_t>(p - a);
}

// The first `length` terms of 1/f, term by term. Requires f[0] a unit.
NarrowResidues plainInverse(NarrowResidueView f, std::size_t length, std::uint64_t p)
{
    NarrowResidues g(length);
    const std::uint32_t inverseLead = static_cast<std::uint32_t>(inverseMod(f[0], p));
    g[0] = inverseLead;
    for (std::size_t i = 1; i < length; ++i) {
        UInt128 sum = 0;
        for (std::size_t j = 1; j <= std::min(i, f.size() - 1); ++j) {
            sum += UInt128{f[j]} * g[i - j];
        }
        g[i] = negateMod(
            static_cast<std::uint32_t>(mulMod(static_cast<std::uint64_t>(sum % p), inverseLead, p)),
            p);
    }
    return g;
}

// The first `length` terms of 1/f: each Newton step g <- g - g·(f·g - 1)
// doubles the number of correct terms, and f·g - 1 vanishes below the old
// precision h, so only its terms h..2h-1 are formed into the correction.
template <typename Multiply>
NarrowResidues inverseSeries(NarrowResidueView f, std::size_t length, std::uint64_t p,
                             Multiply multiply)
{
    std::size_t h = std::min(length, kPlainInverseLength);
    NarrowResidues g = plainInverse(f, h, p);
    g.resize(length);
    while (h < length) {
        throwIfInterrupted();
        const std::size_t next = std::min(2 * h, length);
        const NarrowResidueView known(g.data(), h);
        const NarrowResidues fg = multiply(f.first(std::min(next, f.size())), known);
        if (fg.size() <= h) {
            h = next; // f is a constant: g is already exact.
            continue;
        }
        const NarrowResidueView error(fg.data() + h, std::min(fg.size(), next) - h);
        const NarrowResidues correction = multiply(known, error);
        for (std::size_t i = 0; i < next - h && i < correction.size(); ++i) {
            g[h + i] = negateMod(correction[i], p);
        }
        h = next;
    }
    return g;
}

// Reversed, A = Q·B + R reads rev A = rev Q · rev B + X^(k)·(...), with
// k = deg A - deg B + 1 quotient terms: rev Q = rev A / rev B modulo X^k.
template <typename Multiply>
NarrowResidues seriesQuotient(NarrowResidueView a, NarrowResidueView b, std::uint64_t p,
                              Multiply multiply)
{
    assert(a.size() >= b.size() && !b.empty() && b.back() % p != 0);
    const std::size_t k = a.size() - b.size() + 1;
    NarrowResidues reversedA(k);
    NarrowResidues reversedB(std::min(k, b.size()));
    for (std::size_t i = 0; i < k; ++i) {
        reversedA[i] = a[a.size() - 1 - i];
    }
    for (std::size_t i = 0; i < reversedB.size(); ++i) {
        reversedB[i] = b[b.size() - 1 - i];
    }
    const NarrowResidues inverse = inverseSeries(reversedB, k, p, multiply);
    const NarrowResidues reversedQ = multiply(reversedA, inverse);
    NarrowResidues quotient(k);
    for (std::size_t i = 0; i < k; ++i) {
        quotient[i] = reversedQ[k - 1 - i];
    }
    return quotient;
}

} // namespace

NarrowResidues quotientModSmallPrime(NarrowResidueView a, NarrowResidueView b, std::uint32_t p)
{
    // Residues below p < 2^31 read the same as signed 32-bit values.
    const auto multiply = [p](NarrowResidueView x, NarrowResidueView y) {
        return productModSmallPrime(
            std::span(reinterpret_cast<const std::int32_t*>(x.data()), x.size()),
            std::span(reinterpret_cast<const std::int32_t*>(y.data()), y.size()), p);
    };
    return seriesQuotient(a, b, p, multiply);
}
