#include "core/transforms/double_prime_twiddles.h"

#include "core/modular/modular_arithmetic.h"

#include <bit>
#include <cassert>

namespace {

// A root of unity of order 2^kDoublePrimeTwoAdicity: a power of a quadratic
// non-residue.
std::uint64_t rootOfMaxOrder()
{
    const std::uint64_t p = kDoublePrime;
    for (std::uint64_t g = 2;; ++g) {
        if (powMod(g, (p - 1) / 2, p) == p - 1) {
            return powMod(g, (p - 1) >> kDoublePrimeTwoAdicity, p);
        }
    }
}

double symmetric(std::uint64_t residue)
{
    return static_cast<double>(residue) -
           (residue > kDoublePrimeBound ? kDoublePrimeValue : 0.0);
}

// Entries [2^j, 2^(j+1)) of one table: root·step^reverse_j(i) at 2^j + i,
// root of order 2^(j+2) (or its inverse) and step = root^2.
void fillLevel(TwiddleTable& table, unsigned j, std::uint64_t root)
{
    const std::size_t count = std::size_t{1} << j;
    const DoublePrimeFactor step = doublePrimeFactor(symmetric(mulMod(root, root, kDoublePrime)));
    const DoublePrimeFactor first = doublePrimeFactor(symmetric(root));
    std::vector<double> powers(count);
    double power = 1;
    for (std::size_t i = 0; i < count; ++i) {
        powers[i] = power;
        power = reduceDoublePrime(multiplyDoublePrime(power, step));
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t reversed = 0;
        for (unsigned bit = 0; bit < j; ++bit) {
            reversed |= ((i >> bit) & 1) << (j - 1 - bit);
        }
        const double value = reduceDoublePrime(multiplyDoublePrime(powers[reversed], first));
        table.values.push_back(value);
        table.quotients.push_back(value / kDoublePrimeValue);
    }
}

} // namespace

const DoublePrimeTwiddles& doublePrimeTwiddles(std::size_t n)
{
    assert(std::has_single_bit(n) && n <= (std::size_t{1} << kDoublePrimeTwoAdicity));
    static DoublePrimeTwiddles tables = [] {
        DoublePrimeTwiddles t;
        for (TwiddleTable* table : {&t.forward, &t.inverse}) {
            table->values.push_back(1);
            table->quotients.push_back(1 / kDoublePrimeValue);
        }
        return t;
    }();
    static const std::uint64_t root = rootOfMaxOrder();
    static const std::uint64_t inverseRoot = inverseMod(root, kDoublePrime);
    for (std::size_t size = tables.forward.values.size(); 2 * size < n; size *= 2) {
        const unsigned j = static_cast<unsigned>(std::countr_zero(size));
        // Of order 2^(j+2).
        const unsigned down = static_cast<unsigned>(kDoublePrimeTwoAdicity) - j - 2;
        fillLevel(tables.forward, j, powMod(root, std::uint64_t{1} << down, kDoublePrime));
        fillLevel(tables.inverse, j, powMod(inverseRoot, std::uint64_t{1} << down, kDoublePrime));
    }
    return tables;
}
