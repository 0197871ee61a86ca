#include "core/integer/multimodular_gcd.h"

#include "core/arithmetic_error.h"
#include "core/int128.h"
#include "core/integer/divisibility.h"
#include "core/integer/subresultant_bound.h"
#include "core/integer/wide_coefficients.h"
#include "core/interruption.h"
#include "core/modular/gcd_mod_prime.h"
#include "core/modular/polynomial_mod_prime.h"
#include "core/modular/residues.h"
#include "core/primes/chinese_remainder.h"
#include "core/primes/drawn_primes.h"
#include "core/primes/modular_arithmetic.h"
#include "core/primes/word_primes.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <numeric>
#include <optional>

// Let G be the gcd and γ = gcd(lc A, lc B). Modulo a prime p that divides
// neither leading coefficient, the monic gcd has degree >= deg G, with
// equality unless p divides a subresultant coefficient of A and B that is
// nonzero over the integers; when equal, γ times it is the image of
// S = (γ / lc G)·G. Primes that divide a leading coefficient are passed
// over, so the lowest degree seen is always >= deg G.

namespace {

// Images whose primes' product reaches 2^120 (four fixed primes, or two drawn
// ones) lift every coefficient of S when G fits 64 bits (S is at most 2^31
// times G). A wider G is never returned, so more images would not help.
constexpr int kCompleteModulusBits = 120;

bool complete(UInt128 modulus)
{
    return (modulus >> kCompleteModulusBits) != 0;
}

// Residues this far below the modulus are taken for the lifted values
// themselves and tried at once; a wrong lift looks so small only by chance.
constexpr int kSmallLiftMarginBits = 24;

// γ times the monic gcd modulo the primes that gave the lowest degree so far,
// combined by Chinese remaindering.
struct GcdImages {
    int degree = -1;
    int primeCount = 0;
    UInt128 modulus = 1;
    std::vector<UInt128> residues;
};

std::vector<UInt128> scaledImage(const Residues& monicGcd, std::int64_t gamma, std::uint64_t p)
{
    const FixedMultiplier scale = fixedMultiplier(reduceMod(gamma, p), p);
    std::vector<UInt128> image(monicGcd.size());
    for (std::size_t i = 0; i < monicGcd.size(); ++i) {
        throwIfInterruptedAtStep(i);
        image[i] = multiplyBy(scale, monicGcd[i], p);
    }
    return image;
}

// Whether every coefficient, in symmetric range, lies far below the modulus:
// then fewer primes than complete() asks have probably lifted S already.
bool looksLifted(const GcdImages& images)
{
    const UInt128 bound = images.modulus >> kSmallLiftMarginBits;
    for (const UInt128 residue : images.residues) {
        const Int128 lifted = symmetricResidue(residue, images.modulus);
        if (static_cast<UInt128>(lifted < 0 ? -lifted : lifted) > bound) {
            return false;
        }
    }
    return true;
}

// Takes in the monic gcd modulo p: a lower degree than seen so far restarts
// the images, a higher one is discarded. Returns whether the residues changed.
bool absorbImage(GcdImages& images, const Residues& monicGcd, std::int64_t gamma, std::uint64_t p)
{
    const int degree = static_cast<int>(monicGcd.size()) - 1;
    if (images.primeCount == 0 || degree < images.degree) {
        images = GcdImages{degree, 1, p, scaledImage(monicGcd, gamma, p)};
        return true;
    }
    if (degree > images.degree || complete(images.modulus)) {
        return false;
    }
    const ResidueExtension extension = residueExtension(images.modulus, p);
    const std::vector<UInt128> image = scaledImage(monicGcd, gamma, p);
    for (std::size_t i = 0; i < image.size(); ++i) {
        throwIfInterruptedAtStep(i);
        images.residues[i] =
            extendResidue(extension, images.residues[i], static_cast<std::uint64_t>(image[i]));
    }
    images.modulus *= p;
    ++images.primeCount;
    return true;
}

// The candidate for G: the residues in symmetric range (S itself once the
// modulus is large enough) divided by their common factor with γ, which is
// lc S / lc G. Nothing when a coefficient would not fit 64 bits.
std::optional<WideCoefficients> liftCandidate(const GcdImages& images, std::int64_t gamma)
{
    std::vector<Int128> lifted(images.residues.size());
    std::int64_t common = gamma;
    for (std::size_t i = 0; i < lifted.size(); ++i) {
        throwIfInterruptedAtStep(i);
        lifted[i] = symmetricResidue(images.residues[i], images.modulus);
        // std::gcd takes the remainder's sign off.
        common = std::gcd(common, static_cast<std::int64_t>(lifted[i] % gamma));
    }
    WideCoefficients candidate(lifted.size());
    for (std::size_t i = 0; i < lifted.size(); ++i) {
        throwIfInterruptedAtStep(i);
        const Int128 value = lifted[i] / common;
        if (value > std::numeric_limits<std::int64_t>::max() ||
            value < std::numeric_limits<std::int64_t>::min()) {
            return std::nullopt;
        }
        candidate[i] = static_cast<std::int64_t>(value);
    }
    return candidate;
}

// A candidate that divides both has degree >= deg G, so it is G itself: it
// is primitive because it divides the primitive A. A candidate refused once
// is kept in `refused` and never proven again.
std::optional<WideCoefficients> provenGcd(const GcdImages& images, std::int64_t gamma, WideView a,
                                          WideView b, std::vector<WideCoefficients>& refused)
{
    std::optional<WideCoefficients> candidate = liftCandidate(images, gamma);
    if (!candidate || std::find(refused.begin(), refused.end(), *candidate) != refused.end()) {
        return std::nullopt;
    }
    if (divides(b, *candidate) && divides(a, *candidate)) {
        return candidate;
    }
    refused.push_back(std::move(*candidate));
    return std::nullopt;
}

// The primes of the images: the gcd's fixed sequence (word_primes.h), whose
// transforms are the fastest, until complete images of theirs give a
// candidate that is refused. Then every prime of that sequence may be
// unlucky, as an input can be made against all of them at once (a value
// that they all divide), so the rest are drawn at run time
// (drawn_primes.h), which no input can be made against.
class ImagePrimes {
  public:
    std::uint64_t next() { return drawing_ ? drawWidePrime() : nextGcdPrime(sequence_); }
    bool drawing() const { return drawing_; }
    void startDrawing() { drawing_ = true; }

  private:
    GcdPrimeSequence sequence_;
    bool drawing_ = false;
};

} // namespace

WideCoefficients primitiveGcd(WideView a, WideView b)
{
    std::vector<WideCoefficients> refused;
    return primitiveGcd(a, b, refused);
}

WideCoefficients primitiveGcd(WideView a, WideView b, std::vector<WideCoefficients>& refused)
{
    assert(a.size() >= 2 && b.size() >= 2 && a.back() > 0 && b.back() > 0);
    const std::int64_t gamma = std::gcd(a.back(), b.back());
    const double subresultantBits = subresultantBoundBits(a, b);
    ImagePrimes primes;
    GcdImages images;
    for (double primeBits = 0;;) {
        throwIfInterrupted();
        const std::uint64_t p = primes.next();
        if (a.back() % static_cast<std::int64_t>(p) == 0 ||
            b.back() % static_cast<std::int64_t>(p) == 0) {
            continue;
        }
        primeBits += primes.drawing() ? kWidePrimeBitsAtLeast : kGcdPrimeBitsAtLeast;
        const Residues monicGcd = gcdModPrime(reduceModPrime(a, p), reduceModPrime(b, p), p);
        if (monicGcd.size() == 1) {
            return {1}; // deg G <= 0: coprime.
        }
        if (absorbImage(images, monicGcd, gamma, p) &&
            (complete(images.modulus) || looksLifted(images))) {
            if (std::optional<WideCoefficients> gcd = provenGcd(images, gamma, a, b, refused)) {
                return *gcd;
            }
            if (complete(images.modulus) && !primes.drawing()) {
                // The drawn primes restart the images and the count of
                // primes that bounds the subresultants below.
                primes.startDrawing();
                images = GcdImages{};
                primeBits = 0;
                continue;
            }
        }
        // Every prime so far gave a degree >= images.degree, so each divides
        // the subresultant coefficients below it. Once their product passes
        // the bound, those are zero: images.degree = deg G, both images are of
        // S, and S was lifted exactly if G fitted 64 bits. It was not.
        if (complete(images.modulus) && primeBits > subresultantBits) {
            throw CoefficientOverflow{};
        }
    }
}
