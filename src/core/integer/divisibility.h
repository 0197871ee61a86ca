#pragma once

#include <cstdint>
#include <span>

// Whether divisor divides dividend over the integers: dividend = q·divisor for
// some integer polynomial q. Requires both normalised and the divisor nonzero.
// Proven for every input. Short divisions run the steps in 64-bit words. The
// others find the cofactor q modulo primes (Newton's iteration on
// transforms, each image checked by a product): an image that does not
// exist proves the answer no; the lifted cofactor proves yes as soon as
// |dividend| + |divisor|·|q|·len stays below the primes' product. First the
// three small transform primes (to 2^92), then four other transform primes
// above 2^30 drawn at random (to 2^120), so that an input made to pass the
// images of fixed primes wrongly is still rejected quickly unless it was made
// against every one of the few dozen primes drawn from. The primes only
// decide how fast: yes is proven by the bound, no by a missing image. Time
// O(n log n) and memory linear in the dividend's length (a few transform
// buffers of twice it) up to there. Beyond it (a true divisor whose cofactor
// has terms of about 2^120 / |divisor|), the steps in BigInteger, which stop
// with no at a cofactor term above Mignotte's bound 2^deg q·‖dividend‖₂:
// memory at most len(dividend)·(deg q + 200) bits. The inputs are not changed.
// Throws Interrupted when asked to (core/interruption.h).
bool dividesOverIntegers(std::span<const std::int64_t> dividend,
                         std::span<const std::int64_t> divisor);
