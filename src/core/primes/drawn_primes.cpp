/*
 * Draws uniform values and wide primes from one process-wide splitmix64 stream. initialState seeds
 * it once, and nextRandom advances it atomically. drawBelow maps words to [0, bound) by rejection,
 * and drawWidePrime tests odd candidates above 2^61.
 */
#include "core/primes/drawn_primes.h"

#include "core/int128.h"
#include "core/primes/word_primes.h"

#include <atomic>
#include <chrono>
#include <random>

namespace {

std::uint64_t initialState()
{
    std::random_device device;
    // Each draw is an unsigned int, so two are combined to fill the word.
    const std::uint64_t fromDevice = (std::uint64_t{device()} << 32) ^ device();
    const auto fromClock =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return fromDevice ^ (fromClock * 0x9e3779b97f4a7c15);
}

// splitmix64 over an atomic counter: each call takes its own step.
std::uint64_t nextRandom()
{
    static std::atomic<std::uint64_t> state{initialState()};
    std::uint64_t z = state.fetch_add(0x9e3779b97f4a7c15, std::memory_order_relaxed);
    z += 0x9e3779b97f4a7c15;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

} // namespace

std::uint64_t drawBelow(std::uint64_t bound)
{
    // Lemire's multiply-shift with rejection: exactly uniform.
    const std::uint64_t threshold = (0 - bound) % bound;
    // Here threshold is 2^64 mod bound, and rejecting low words below it gives every result the
    // same number of accepted inputs. For bound 3 only the random word 0 is rejected.
    for (;;) {
        const UInt128 product = UInt128{nextRandom()} * bound;
        if (static_cast<std::uint64_t>(product) >= threshold) {
            return static_cast<std::uint64_t>(product >> 64);
        }
    }
}

std::uint64_t drawWidePrime()
{
    constexpr std::uint64_t kLow = std::uint64_t{1} << kWidePrimeBitsAtLeast;
    for (;;) {
        // Setting bits 61 and 0 gives an odd candidate in (2^61, 2^62).
        const std::uint64_t candidate = kLow | drawBelow(kLow) | 1;
        if (isPrime(candidate)) {
            return candidate;
        }
    }
}
