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

// Entries [2^j, 2^(j+1)) of one table: root^(1 + 2r) at 2^j + reverse_j(r),
// root of order 2^(j+2) (or its inverse). In integers, with a fixed
// multiplier: the first long product fills the tables, and they reach 2^20
// entries.
void fillLevel(TwiddleTable& table, unsigned j, std::uint64_t root)
{
    const std::size_t count = std::size_t{1} << j;
    assert(table.values.size() == count);
    table.values.resize(2 * count);
    table.quotients.resize(2 * count);
    const FixedMultiplier step = fixedMultiplier(mulMod(root, root, kDoublePrime), kDoublePrime);
    std::uint64_t power = root;
    std::size_t reversed = 0;
    for (std::size_t r = 0; r < count; ++r) {
        const double value = symmetric(power);
        table.values[count + reversed] = value;
        table.quotients[count + reversed] = value / kDoublePrimeValue;
        power = multiplyBy(step, power, kDoublePrime);
        // reversed + 1, counting from the top bit down.
        std::size_t bit = count >> 1;
        for (; (reversed & bit) != 0; bit >>= 1) {
            reversed ^= bit;
        }
        reversed |= bit;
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
