#include "core/primes/word_primes.h"

#include "core/primes/modular_arithmetic.h"

#include <array>
#include <vector>

namespace {

// Miller-Rabin to one base: false proves n composite.
bool passesStrongTest(std::uint64_t n, std::uint64_t base, std::uint64_t odd, int twos)
{
    std::uint64_t x = powMod(base, odd, n);
    if (x == 1 || x == n - 1) {
        return true;
    }
    for (int i = 1; i < twos; ++i) {
        x = mulMod(x, x, n);
        if (x == n - 1) {
            return true;
        }
    }
    return false;
}

constexpr std::uint64_t kLowest = std::uint64_t{1} << kGcdPrimeBitsAtLeast;

// The primes k·2^21 + 1 between 2^30 and 2^31, largest first: 41 of them,
// found once per process.
const std::vector<std::uint64_t>& transformPrimes()
{
    static const std::vector<std::uint64_t> primes = [] {
        std::vector<std::uint64_t> found;
        for (std::uint64_t k = (std::uint64_t{1} << (31 - kTransformPrimeShift)) - 1;
             (k << kTransformPrimeShift) > kLowest; --k) {
            const std::uint64_t candidate = (k << kTransformPrimeShift) + 1;
            if (isPrime(candidate)) {
                found.push_back(candidate);
            }
        }
        return found;
    }();
    return primes;
}

// The largest prime below the given bound that is not a transform prime.
// About one in 21 numbers there is prime: no run nears 2^30.
std::uint64_t otherPrimeBelow(std::uint64_t bound)
{
    for (std::uint64_t candidate = bound - 1;; --candidate) {
        if (!allowsTransforms(candidate) && isPrime(candidate)) {
            return candidate;
        }
    }
}

} // namespace

bool isPrime(std::uint64_t n)
{
    // These bases decide every n below 3.3·10^24 (Sorenson and Webster).
    constexpr std::array<std::uint64_t, 12> kBases{2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    if (n < 2) {
        return false;
    }
    for (const std::uint64_t base : kBases) {
        if (n % base == 0) {
            return n == base;
        }
    }
    std::uint64_t odd = n - 1;
    int twos = 0;
    for (; odd % 2 == 0; odd /= 2) {
        ++twos;
    }
    for (const std::uint64_t base : kBases) {
        if (!passesStrongTest(n, base, odd, twos)) {
            return false;
        }
    }
    return true;
}

std::uint64_t nextGcdPrime(GcdPrimeSequence& sequence)
{
    const std::vector<std::uint64_t>& first = transformPrimes();
    if (sequence.taken < first.size()) {
        sequence.last = first[sequence.taken];
    } else {
        sequence.last = otherPrimeBelow(sequence.taken == first.size() ? std::uint64_t{1} << 31
                                                                       : sequence.last);
    }
    ++sequence.taken;
    return sequence.last;
}

bool allowsTransforms(std::uint64_t p)
{
    return p > 1 && (p - 1) % (std::uint64_t{1} << kTransformPrimeShift) == 0;
}
