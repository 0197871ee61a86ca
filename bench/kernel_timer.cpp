// Times one core kernel on a comparison input (see make_inputs.py) and prints
// the milliseconds per call: the polycalc side of compare.sh, linked against
// the core like the peers are linked against their libraries.

#include "core/arithmetic_error.h"
#include "core/freed_memory.h"
#include "core/integer/combination.h"
#include "core/integer/content.h"
#include "core/integer/gcd.h"
#include "core/integer/integer_division.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace {

std::vector<Polynomial> readPolynomials(const char* path)
{
    std::ifstream in(path);
    std::vector<Polynomial> polys;
    for (std::string line; std::getline(in, line);) {
        for (char& c : line) {
            if (c == '[' || c == ']' || c == ',') {
                c = ' ';
            }
        }
        std::istringstream values(line);
        std::vector<std::int32_t> coefficients;
        for (std::int32_t v; values >> v;) {
            coefficients.push_back(v);
        }
        // Exact-size storage, as the program's stored polynomials have: the
        // heap's layout moves the transforms' buffers, and that shows in the
        // timings (some 4% on a 1000 x 5·10^5 product).
        polys.emplace_back(std::vector<std::int32_t>(coefficients));
    }
    return polys;
}

Polynomial product(const Polynomial& a, const Polynomial& b)
{
    return combinePolynomials(a, b, 1, 1, Combination::Product);
}

// Processor time of this process so far, in milliseconds.
double processMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Page faults of this process so far (the minor ones: pages mapped fresh).
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Milliseconds to keep calling for: 300 unless a third argument says otherwise
// (a longer run for a profile).
double minimumMilliseconds = 300;

// Mean processor time per call over at least minimumMilliseconds of it, after
// one call that warms caches: processor time, not wall time, so that other
// work on a shared machine counts less.
template <typename Call> double millisecondsPerCall(Call call)
{
    call();
    const double start = processMilliseconds();
    int calls = 0;
    double elapsed = 0;
    do {
        call();
        ++calls;
        elapsed = processMilliseconds() - start;
    } while (elapsed < minimumMilliseconds);
    return elapsed / calls;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        return 2;
    }
    // The allocator's settings of the program, whose core this times.
    keepFreedMemory();
    if (argc == 4) {
        minimumMilliseconds = 1000 * std::atof(argv[3]);
    }
    const std::string op = argv[1];
    const std::vector<Polynomial> in = readPolynomials(argv[2]);
    double ms = 0;
    if (op == "fits") {
        // Whether the product fits 32 bits, as the exit status (for scripts
        // that leave out the shapes polycalc answers with an overflow).
        try {
            benchmark::DoNotOptimize(product(in[0], in[1]));
            return 0;
        } catch (const CoefficientOverflow&) {
            return 1;
        }
    }
    if (op == "calls") {
        // The first five products of the process, one by one: what the
        // first calls of a run pay for tables and memory before the steady
        // state, and the page faults each takes (in parentheses).
        for (int call = 0; call < 5; ++call) {
            const long faultsBefore = pageFaults();
            const double start = processMilliseconds();
            try {
                benchmark::DoNotOptimize(product(in[0], in[1]));
            } catch (const CoefficientOverflow&) {
                // The answer for results beyond 32 bits.
            }
            std::printf("%.3f (%ld)%c", processMilliseconds() - start, pageFaults() - faultsBefore,
                        call < 4 ? ' ' : '\n');
        }
        return 0;
    }
    if (op == "ladder") {
        // Products of the pairs in turn, each the first of its transform
        // length (make_inputs.py ladder), then all of them again: the first
        // pass grows every table and buffer a step at a time.
        for (int pass = 0; pass < 2; ++pass) {
            const double start = processMilliseconds();
            for (std::size_t i = 0; i + 1 < in.size(); i += 2) {
                benchmark::DoNotOptimize(product(in[i], in[i + 1]));
            }
            std::printf("%.3f%c", processMilliseconds() - start, pass == 0 ? ' ' : '\n');
        }
        return 0;
    }
    if (op == "first") {
        // The first product of the process alone: what a run that makes one
        // product pays, its tables and buffers set up included.
        const double start = processMilliseconds();
        try {
            benchmark::DoNotOptimize(product(in[0], in[1]));
        } catch (const CoefficientOverflow&) {
            // The answer for results beyond 32 bits.
        }
        ms = processMilliseconds() - start;
    } else if (op == "second") {
        // The second product of the process, the first one's result kept as
        // the store keeps it: what the next product of a session pays.
        Polynomial first;
        Polynomial second;
        try {
            first = product(in[0], in[1]);
            const double start = processMilliseconds();
            second = product(in[0], in[1]);
            ms = processMilliseconds() - start;
        } catch (const CoefficientOverflow&) {
            return 1;
        }
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(second);
    } else if (op == "kept") {
        // The steady state of a session, which stores every result: each
        // call's result kept, so each takes fresh memory for it.
        std::vector<Polynomial> results;
        ms = millisecondsPerCall([&] {
            try {
                results.push_back(product(in[0], in[1]));
            } catch (const CoefficientOverflow&) {
                // The answer for results beyond 32 bits: the work is done by then.
            }
        });
    } else if (op == "mul") {
        ms = millisecondsPerCall([&] {
            try {
                benchmark::DoNotOptimize(product(in[0], in[1]));
            } catch (const CoefficientOverflow&) {
                // The answer for results beyond 32 bits: the work is done by then.
            }
        });
    } else if (op == "chain") {
        // Factors multiplied from left to right, as a formula's term is.
        const std::vector<std::int32_t>& order = in.back().coefficients();
        ms = millisecondsPerCall([&] {
            Polynomial result = in[static_cast<std::size_t>(order[0] - 1)];
            for (std::size_t i = 1; i < order.size(); ++i) {
                result = product(result, in[static_cast<std::size_t>(order[i] - 1)]);
            }
            benchmark::DoNotOptimize(result);
        });
    } else if (op == "gcd") {
        const Polynomial first = product(in[0], in[1]);
        const Polynomial second = product(in[0], in[2]);
        ms = millisecondsPerCall([&] { benchmark::DoNotOptimize(polynomialGcd(first, second)); });
    } else if (op == "primitive") {
        // The primitive part of each input: its content found and divided out.
        ms = millisecondsPerCall([&] {
            for (const Polynomial& polynomial : in) {
                benchmark::DoNotOptimize(widePrimitivePart(polynomial));
            }
        });
    } else if (op == "gcd2") {
        ms = millisecondsPerCall([&] { benchmark::DoNotOptimize(polynomialGcd(in[0], in[1])); });
    } else if (op == "gcdmany") {
        // The gcd command's fold over g·a1, g·a2, ... as stored polynomials.
        std::vector<Polynomial> stored;
        for (std::size_t i = 1; i < in.size(); ++i) {
            stored.push_back(product(in[0], in[i]));
        }
        ms = millisecondsPerCall([&] {
            Polynomial gcd = stored[0];
            for (std::size_t i = 1; i < stored.size(); ++i) {
                gcd = foldGcd(gcd, stored[i]);
            }
            benchmark::DoNotOptimize(gcd);
        });
    } else if (op == "div" || op == "divsteps" || op == "divtransforms" || op == "divide") {
        // q, b and maybe r (dividend q·b + r), or with "divide" the dividend and b.
        const Polynomial qb = op == "divide" ? in[0] : product(in[0], in[1]);
        const Polynomial dividend =
            in.size() > 2 ? combinePolynomials(qb, in[2], 1, 1, Combination::Sum) : qb;
        // divsteps and divtransforms force one method, to measure the switch.
        const auto method = op == "divsteps"        ? divideBySteps
                            : op == "divtransforms" ? divideByTransforms
                                                    : integerDivide;
        ms = millisecondsPerCall([&] {
            try {
                benchmark::DoNotOptimize(method(dividend, in[1]));
            } catch (const CoefficientOverflow&) {
                // A division whose steps leave 32 bits: deciding that is the work.
            }
        });
    } else if (op == "tinymul" || op == "tinygcd" || op == "tinycoprime") {
        // Many tiny operations per clock read (one per pair, or per triple
        // g, a, b for the gcd of g·a and g·b), so that the clock's own cost
        // does not count; the time printed is per operation.
        std::vector<std::pair<Polynomial, Polynomial>> pairs;
        for (std::size_t i = 0; i + 1 < in.size(); i += 2) {
            pairs.emplace_back(in[i], in[i + 1]);
        }
        if (op == "tinygcd") {
            pairs.clear();
            for (std::size_t i = 0; i + 2 < in.size(); i += 3) {
                pairs.emplace_back(product(in[i], in[i + 1]), product(in[i], in[i + 2]));
            }
        }
        const bool gcd = op != "tinymul";
        ms = millisecondsPerCall([&] {
                 for (const auto& [first, second] : pairs) {
                     benchmark::DoNotOptimize(gcd ? polynomialGcd(first, second)
                                                  : product(first, second));
                 }
             }) /
             static_cast<double>(pairs.size());
    } else {
        return 2;
    }
    std::printf("%.7f\n", ms);
    return 0;
}
