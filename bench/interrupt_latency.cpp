// How long each long computation of the core takes to give up once an
// interruption is requested (Ctrl-C at a terminal): for every algorithm, at
// the largest sizes it takes, interruption is requested from a second thread
// at random moments (as the signal handler does) and the time until
// Interrupted reaches the caller is measured, in the computing thread's
// processor time (what the checks' spacing decides) and in wall time (which
// a loaded machine stretches). Prints, per algorithm, the largest and the
// median delay in milliseconds over the tries.
//
// Usage: interrupt_latency [TRIES [NAME-PREFIX]]

#include "core/arithmetic_error.h"
#include "core/integer/divisibility.h"
#include "core/integer/gcd.h"
#include "core/integer/integer_division.h"
#include "core/integer/product.h"
#include "core/interruption.h"
#include "core/primes/word_primes.h"
#include "core/transforms/small_prime_ntt.h"

#include <gmp.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::mt19937_64 randomBits(2026);

std::int64_t between(std::int64_t low, std::int64_t high)
{
    return std::uniform_int_distribution<std::int64_t>(low, high)(randomBits);
}

// n coefficients in [low, high], the last one nonzero.
Polynomial dense(std::size_t n, std::int64_t low, std::int64_t high)
{
    std::vector<std::int32_t> values(n);
    for (std::int32_t& value : values) {
        value = static_cast<std::int32_t>(between(low, high));
    }
    values.back() = values.back() == 0 ? 1 : values.back();
    return Polynomial{std::move(values)};
}

Polynomial monic(const Polynomial& p)
{
    std::vector<std::int32_t> values = p.coefficients();
    values.back() = 1;
    return Polynomial{std::move(values)};
}

// terms nonzero coefficients in [low, high] spread over degree `degree`.
Polynomial sparse(std::size_t degree, std::size_t terms, std::int64_t low, std::int64_t high)
{
    std::vector<std::int32_t> values(degree + 1);
    for (std::size_t t = 0; t < terms; ++t) {
        std::int64_t value = between(low, high);
        values[t * degree / (terms - 1)] = static_cast<std::int32_t>(value == 0 ? 1 : value);
    }
    return Polynomial{std::move(values)};
}

// p with its lowest and highest 64 coefficients in -1..1 (the last one 1):
// where every result overflows 32 bits, the overflow is then not seen among
// the few coefficients looked at first, and the long work runs to its end.
Polynomial quietEdges(const Polynomial& p)
{
    std::vector<std::int32_t> values = p.coefficients();
    constexpr std::size_t kEdge = 64;
    for (std::size_t i = 0; i < kEdge && i < values.size(); ++i) {
        values[i] = static_cast<std::int32_t>(between(-1, 1));
        values[values.size() - 1 - i] = static_cast<std::int32_t>(between(-1, 1));
    }
    values.back() = 1;
    return Polynomial{std::move(values)};
}

std::vector<std::int64_t> wide(const Polynomial& p)
{
    return {p.coefficients().begin(), p.coefficients().end()};
}

Polynomial times(const Polynomial& a, const Polynomial& b)
{
    return multiplyChecked(a, b, 1);
}

// A dividend that X - r (r = 2^40) divides modulo every transform prime of
// the gcd, but not over the integers: A = D·(1 + X^d + X^2d + ...), D of
// degree d - 1 with the base-r digits of the product of those primes. Every
// image of the cofactor exists and none proves it, so the test lifts the
// cofactor over the fixed primes and ends at a prime drawn at run time, which
// no input can be made against.
struct UnluckyPrimesCase {
    std::vector<std::int64_t> dividend;
    std::vector<std::int64_t> divisor;
};

UnluckyPrimesCase unluckyPrimesCase(std::size_t degree)
{
    mpz_t product;
    mpz_init_set_ui(product, 1);
    GcdPrimeSequence sequence;
    for (std::uint64_t p = nextGcdPrime(sequence); allowsTransforms(p);
         p = nextGcdPrime(sequence)) {
        mpz_mul_ui(product, product, p);
    }
    for (const std::uint32_t p : kSmallPrimes) {
        mpz_mul_ui(product, product, p);
    }
    std::vector<std::int64_t> digits;
    while (mpz_sgn(product) != 0) {
        digits.push_back(static_cast<std::int64_t>(mpz_fdiv_q_ui(product, product, 1UL << 40)));
    }
    mpz_clear(product);
    UnluckyPrimesCase c;
    c.dividend.assign(degree + 1, 0);
    for (std::size_t i = 0; i + digits.size() <= c.dividend.size(); i += digits.size()) {
        std::copy(digits.begin(), digits.end(),
                  c.dividend.begin() + static_cast<std::ptrdiff_t>(i));
    }
    while (c.dividend.back() == 0) {
        c.dividend.pop_back();
    }
    c.divisor = {-(std::int64_t{1} << 40), 1};
    return c;
}

struct Case {
    std::string name;
    std::function<void()> run; // long enough to last past every request
    // Requests come from this long after the start on, for a computation
    // whose part to measure comes after a long first part.
    std::chrono::milliseconds earliest;
};

// Repeats call for as long as it is not interrupted.
std::function<void()> repeated(const std::function<void()>& call)
{
    return [call] {
        for (;;) {
            // A call that answers before its first look still ends the case.
            throwIfInterrupted();
            try {
                call();
            } catch (const ArithmeticError&) {
                // An overflow at the end is an answer like any other.
            }
        }
    };
}

// The processor time of a thread, in milliseconds.
double threadMilliseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Delay {
    double wall; // milliseconds from the request to Interrupted in the caller
    double work; // the processor time the computation spent meanwhile
};

// The delay of one request made after `wait`. The processor time leaves out
// the time the computing thread waited for a processor on a loaded machine.
Delay oneTry(const Case& c, std::chrono::microseconds wait)
{
    clockid_t computing{};
    pthread_getcpuclockid(pthread_self(), &computing);
    std::atomic<Clock::rep> requestedAt{0};
    std::atomic<double> workAtRequest{0};
    std::thread requester([&] {
        std::this_thread::sleep_for(wait);
        workAtRequest = threadMilliseconds(computing);
        requestedAt = Clock::now().time_since_epoch().count();
        requestInterruption();
    });
    Clock::rep caughtAt = 0;
    double workAtCatch = 0;
    try {
        c.run();
    } catch (const Interrupted&) {
        caughtAt = Clock::now().time_since_epoch().count();
        workAtCatch = threadMilliseconds(computing);
    }
    requester.join();
    clearInterruption();
    return {
        std::chrono::duration<double, std::milli>(Clock::duration(caughtAt - requestedAt)).count(),
        workAtCatch - workAtRequest};
}

} // namespace

int main(int argc, char** argv)
{
    const int tries = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::string only = argc > 2 ? argv[2] : "";
    constexpr std::size_t kHalf = 500'000;
    constexpr std::size_t kWhole = 1'000'000;

    std::vector<Case> cases;
    const auto add = [&](std::string name, std::function<void()> run,
                         std::chrono::milliseconds earliest = std::chrono::milliseconds(20)) {
        if (name.rfind(only, 0) == 0) {
            cases.push_back({std::move(name), std::move(run), earliest});
        }
    };
    // No computation: a loop that looks about every microsecond. Its delays
    // are the machine's own (a virtual processor stalled by its host counts as
    // processor time of the thread it stalls), the floor under every row.
    add("reference: a look every microsecond", [] {
        [[maybe_unused]] volatile int sink = 0;
        for (;;) {
            for (int spin = 0; spin < 300; ++spin) {
                sink = spin;
            }
            throwIfInterrupted();
        }
    });
    {
        const Polynomial sparseSmall = sparse(100'000, 80, -100, 100);
        const Polynomial sparseLarge = quietEdges(sparse(100'000, 80, -(1 << 30), 1 << 30));
        const Polynomial denseSmall = dense(kWhole - 100'000, -100, 100);
        const Polynomial denseLarge = quietEdges(dense(kWhole - 100'000, -(1 << 30), 1 << 30));
        add("product, schoolbook in 64 bits", repeated([=] { times(sparseSmall, denseSmall); }));
        add("product, schoolbook in 128 bits", repeated([=] { times(sparseLarge, denseLarge); }));
    }
    {
        const Polynomial a = dense(kHalf, -3, 3);
        const Polynomial b = dense(kHalf, -3, 3);
        add("product, one prime", repeated([=] { times(a, b); }));
    }
    {
        const Polynomial a = dense(kHalf, -(1 << 20), 1 << 20);
        const Polynomial b = dense(kHalf, -1, 1);
        add("product, digits of one operand", repeated([=] { times(a, b); }));
    }
    {
        const Polynomial a = quietEdges(dense(kHalf, (1 << 30), (1 << 30) + 15));
        const Polynomial b = dense(kHalf, -1, 1);
        add("product, one operand centred", repeated([=] { times(a, b); }));
    }
    {
        const Polynomial a = dense(kHalf, -60, 60);
        const Polynomial b = dense(kHalf, -60, 60);
        add("product, within the norm bound", repeated([=] { times(a, b); }));
    }
    {
        const Polynomial a = quietEdges(dense(kHalf, -(1 << 14), 1 << 14));
        const Polynomial b = quietEdges(dense(kHalf, -(1 << 14), 1 << 14));
        add("product, two primes", repeated([=] { times(a, b); }));
    }
    {
        const Polynomial a = quietEdges(dense(kHalf, -(1 << 22), 1 << 22));
        const Polynomial b = quietEdges(dense(kHalf, -(1 << 22), 1 << 22));
        add("product, three primes", repeated([=] { times(a, b); }));
    }
    {
        const Polynomial b = monic(dense(kHalf, -3, 3));
        const Polynomial dividend = times(dense(kHalf + 1, -3, 3), b);
        add("division, Newton and transforms", repeated([=] { integerDivide(dividend, b); }));
        const Polynomial shortB = monic(dense(17, -3, 3));
        const Polynomial longDividend = times(dense(kWhole - 16, -3, 3), shortB);
        add("division, steps (short divisor)",
            repeated([=] { divideBySteps(longDividend, shortB); }));
        add("division, steps (long divisor)", repeated([=] { divideBySteps(dividend, b); }));
    }
    {
        const Polynomial a = dense(kWhole, -1, 1);
        const Polynomial b = dense(kWhole - 1, -1, 1);
        add("gcd, modular with half-gcd", repeated([=] { polynomialGcd(a, b); }));
        const Polynomial g = dense(kHalf, -1, 1);
        const Polynomial ga = times(g, dense(kHalf, -1, 1));
        const Polynomial gb = times(g, dense(kHalf - 1, -1, 1));
        add("gcd, modular with its proof", repeated([=] { polynomialGcd(ga, gb); }));
    }
    {
        const Polynomial a = dense(780'000, -1, 1);
        const Polynomial b = dense(779'999, -1, 1);
        add("gcd, heuristic", repeated([=] { polynomialGcd(a, b); }));
    }
    {
        // G·C with C's terms near 2^30: beyond the images of one prime.
        const Polynomial g = dense(kHalf, -1000, 1000);
        std::vector<std::int64_t> dividend = wide(times(g, dense(kHalf + 1, -1000, 1000)));
        for (std::int64_t& value : dividend) {
            value *= std::int64_t{1} << 20;
        }
        const std::vector<std::int64_t> divisor = wide(g);
        add("divisibility, lifted cofactor", repeated([=] { divides(dividend, divisor); }));
    }
    {
        const UnluckyPrimesCase c = unluckyPrimesCase(kWhole);
        add("divisibility, made against the fixed primes",
            repeated([=] { divides(c.dividend, c.divisor); }), std::chrono::milliseconds(6000));
    }

    std::printf("| computation | processor time: largest, median (ms) | wall time: largest, "
                "median (ms) |\n| --- | --- | --- |\n");
    for (const Case& c : cases) {
        std::vector<double> work;
        std::vector<double> wall;
        for (int t = 0; t < tries; ++t) {
            const auto wait = c.earliest + std::chrono::microseconds(between(0, 400'000));
            const Delay delay =
                oneTry(c, std::chrono::duration_cast<std::chrono::microseconds>(wait));
            work.push_back(delay.work);
            wall.push_back(delay.wall);
        }
        std::sort(work.begin(), work.end());
        std::sort(wall.begin(), wall.end());
        std::printf("| %s | %.1f, %.1f | %.1f, %.1f |\n", c.name.c_str(), work.back(),
                    work[work.size() / 2], wall.back(), wall[wall.size() / 2]);
        std::fflush(stdout);
    }
    return 0;
}
