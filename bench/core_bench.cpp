// Core arithmetic at degrees 10 to 10^6, on random coefficients in -100..100.

#include "core/integer/combination.h"
#include "core/integer/gcd.h"
#include "core/integer/integer_division.h"
#include "core/integer/product.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

Polynomial randomPolynomial(std::mt19937_64& engine, int degree)
{
    std::uniform_int_distribution<std::int32_t> coefficient(-100, 100);
    std::vector<std::int32_t> values(static_cast<std::size_t>(degree) + 1);
    for (std::int32_t& value : values) {
        value = coefficient(engine);
    }
    while (values.back() == 0) {
        values.back() = coefficient(engine);
    }
    return Polynomial{std::move(values)};
}

Polynomial multiply(const Polynomial& a, const Polynomial& b)
{
    return combinePolynomials(a, b, 1, 1, Combination::Product);
}

void combination(benchmark::State& state, Combination op)
{
    std::mt19937_64 engine(1);
    const int degree = static_cast<int>(state.range(0));
    const Polynomial a = randomPolynomial(engine, degree);
    const Polynomial b = randomPolynomial(engine, degree);
    for (auto _ : state) {
        benchmark::DoNotOptimize(combinePolynomials(a, b, 1, 1, op));
    }
}

void BM_Add(benchmark::State& state)
{
    combination(state, Combination::Sum);
}
void BM_Multiply(benchmark::State& state)
{
    combination(state, Combination::Product);
}

// The two product methods on their own, around the size where one overtakes
// the other: the measurement behind the choice in product.cpp.
void productMethod(benchmark::State& state,
                   Polynomial (*method)(const Polynomial&, const Polynomial&, std::int64_t))
{
    std::mt19937_64 engine(1);
    const Polynomial a = randomPolynomial(engine, static_cast<int>(state.range(0)));
    const Polynomial b = randomPolynomial(engine, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(method(a, b, 1));
    }
}

void BM_MultiplySchoolbook(benchmark::State& state)
{
    productMethod(state, multiplyBySchoolbook);
}
void BM_MultiplyTransforms(benchmark::State& state)
{
    productMethod(state, multiplyByTransforms);
}

// A dividend of degree 2n built as q·b + r with deg b = n, so the division
// runs all n + 1 steps instead of stopping early.
void BM_IntegerDivide(benchmark::State& state)
{
    std::mt19937_64 engine(2);
    const int degree = static_cast<int>(state.range(0));
    const Polynomial divisor = randomPolynomial(engine, degree);
    const Polynomial remainder = randomPolynomial(engine, degree - 1);
    const Polynomial product = multiply(randomPolynomial(engine, degree), divisor);
    const Polynomial dividend = combinePolynomials(product, remainder, 1, 1, Combination::Sum);
    for (auto _ : state) {
        benchmark::DoNotOptimize(integerDivide(dividend, divisor));
    }
}

// Two polynomials of degree n sharing a factor of degree n / 2.
void BM_Gcd(benchmark::State& state)
{
    std::mt19937_64 engine(3);
    const int degree = static_cast<int>(state.range(0));
    const Polynomial common = randomPolynomial(engine, degree / 2);
    const Polynomial first = multiply(common, randomPolynomial(engine, degree - degree / 2));
    const Polynomial second = multiply(common, randomPolynomial(engine, degree - degree / 2));
    for (auto _ : state) {
        benchmark::DoNotOptimize(polynomialGcd(first, second));
    }
}

} // namespace

BENCHMARK(BM_Add)->RangeMultiplier(10)->Range(10, 10000);
// A product of two degree-10^6 operands passes the degree limit: 500000 is the largest.
BENCHMARK(BM_Multiply)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(500000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MultiplySchoolbook)
    ->ArgsProduct({{63, 127, 255, 511, 1023}, {63, 127, 255, 511, 1023}})
    ->ArgsProduct({{16, 32, 64, 128, 256}, {100000}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MultiplyTransforms)
    ->ArgsProduct({{63, 127, 255, 511, 1023}, {63, 127, 255, 511, 1023}})
    ->ArgsProduct({{16, 32, 64, 128, 256}, {100000}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IntegerDivide)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gcd)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond);
