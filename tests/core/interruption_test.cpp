#include "core/interruption.h"

#include "core/integer/gcd.h"
#include "core/integer/integer_division.h"
#include "core/integer/product.h"
#include "polynomial_notation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

Polynomial dense(int degree, int seed)
{
    std::vector<std::int32_t> coefficients(static_cast<std::size_t>(degree) + 1);
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        coefficients[i] =
            static_cast<std::int32_t>((i * 7919 + static_cast<std::size_t>(seed)) % 19) - 9;
    }
    coefficients.back() = 1;
    return Polynomial{std::move(coefficients)};
}

Polynomial product(const Polynomial& a, const Polynomial& b)
{
    return multiplyChecked(a, b, 1);
}

// Prepares its inputs, then gives the computation, which runs for seconds or
// minutes. The test repeats it until interrupted, so a faster algorithm
// still has to look at the request.
struct LongComputation {
    std::string name;
    std::function<std::function<void()>()> prepare;

    friend void PrintTo(const LongComputation& c, std::ostream* os) { *os << c.name; }
};

class InterruptionTest : public testing::TestWithParam<LongComputation> {
  protected:
    void TearDown() override { clearInterruption(); }
};

// Asked for while the computation runs, an interruption stops it soon: the
// flag is looked at inside the long loops, not only on entry.
TEST_P(InterruptionTest, StopsARunningComputationPromptly)
{
    const std::function<void()> run = GetParam().prepare();
    std::atomic<bool> stopped{false};
    Clock::time_point requestedAt;
    std::thread asker([&] {
        std::this_thread::sleep_for(milliseconds(100));
        requestedAt = Clock::now();
        requestInterruption();
        for (int waited = 0; !stopped.load(); waited += 10) {
            if (waited > 10000) {
                // The computation would go on for minutes: fail now rather than hang.
                std::fprintf(stderr, "%s was not interrupted within 10 s\n",
                             GetParam().name.c_str());
                std::_Exit(1);
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
    });
    EXPECT_THROW(
        for (;;) { run(); }, Interrupted);
    const Clock::time_point stoppedAt = Clock::now();
    stopped = true;
    asker.join();
    EXPECT_LT(stoppedAt - requestedAt, milliseconds(500));
}

std::function<void()> longProduct()
{
    return [a = dense(300000, 1), b = dense(300000, 2)] { product(a, b); };
}

// Random medium coefficients at the largest degree: one image modulo the
// double prime (or two small primes), whose transforms are the longest.
std::function<void()> longMediumProduct()
{
    std::mt19937 engine(5);
    const auto random = [&engine](std::int32_t bound) {
        std::vector<std::int32_t> values(500001);
        for (std::int32_t& value : values) {
            value = std::uniform_int_distribution<std::int32_t>(-bound, bound)(engine);
        }
        values.back() = bound;
        return Polynomial{std::move(values)};
    };
    return [a = random(1 << 9), b = random(1 << 10)] { product(a, b); };
}

// Half a million quotient terms, each a pass over the divisor.
std::function<void()> longDivision()
{
    const Polynomial divisor = P("X^500000+X+1");
    return [divisor, dividend = product(divisor, dense(500000, 1))] {
        integerDivide(dividend, divisor);
    };
}

// Degree near 1000000 with few terms, and a gcd of degree 500000.
std::function<void()> longGcd()
{
    const Polynomial common = P("X^500000+X^3+1");
    return [a = product(common, P("X^499999+2X+1")), b = product(common, P("X^499998+X^5+3"))] {
        polynomialGcd(a, b);
    };
}

// Coprime, with small coefficients: the gcd of their values at a power of two
// decides it, in one integer gcd that cannot itself be interrupted.
std::function<void()> longIntegerValueGcd()
{
    return [a = dense(400000, 3), b = dense(399999, 4)] { polynomialGcd(a, b); };
}

INSTANTIATE_TEST_SUITE_P(
    CoreLoops, InterruptionTest,
    testing::Values(LongComputation{"product", longProduct},
                    LongComputation{"mediumProduct", longMediumProduct},
                    LongComputation{"division", longDivision}, LongComputation{"gcd", longGcd},
                    LongComputation{"gcdByIntegerValues", longIntegerValueGcd}),
    [](const testing::TestParamInfo<LongComputation>& info) { return info.param.name; });

TEST(Interruption, RequestedBeforeStopsAtOnceAndClearedLetsItRun)
{
    const Polynomial a = P("X^2-1");
    const Polynomial b = P("X-1");
    requestInterruption();
    EXPECT_THROW(multiplyChecked(a, b, 1), Interrupted);
    EXPECT_THROW(integerDivide(a, b), Interrupted);
    EXPECT_THROW(polynomialGcd(a, b), Interrupted);
    EXPECT_TRUE(interruptionRequested()) << "only clearInterruption clears the request";
    clearInterruption();
    EXPECT_EQ(polynomialGcd(a, b), P("X-1"));
}

} // namespace
