#include "core/transforms/double_prime_twiddles.h"

#include "core/interruption.h"
#include "core/primes/modular_arithmetic.h"
#include "core/transforms/double_prime_kernels.h"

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
    return static_cast<double>(residue) - (residue > kDoublePrimeBound ? kDoublePrimeValue : 0.0);
}

// Entries [2^j, 2^(j+1)) of one table, root of order 2^(j+2) (or its
// inverse): entry 2^j + i is root^(1 + 2·reverse_j(i)). For i = 2^b + i'
// with i' < 2^b, reverse_j(i) = 2^(j-1-b) + reverse_j(i'), so the entries
// [2^b, 2^(b+1)) are the entries [0, 2^b) times root^(2^(j-b)): each run
// doubles by one pass of products on the lanes, and the first long product
// fills the tables (up to 2^23 entries) at the speed of memory.
void fillLevel(const DoublePrimePasses& passes, TwiddleTable& table, unsigned j, std::uint64_t root)
{
    const std::size_t count = std::size_t{1} << j;
    assert(table.values.size() == count);
    table.values.resize(2 * count);
    table.quotients.resize(2 * count);
    double* values = table.values.data() + count;
    double* quotients = table.quotients.data() + count;
    values[0] = symmetric(root);
    quotients[0] = values[0] / kDoublePrimeValue;
    for (unsigned b = 0; b < j; ++b) {
        const std::size_t run = std::size_t{1} << b;
        const std::uint64_t factor = powMod(root, std::uint64_t{1} << (j - b), kDoublePrime);
        multiplyTwiddles(passes, values, quotients, run, doublePrimeFactor(symmetric(factor)));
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
        // Between levels the tables are whole; the largest level takes a few
        // milliseconds.
        throwIfInterrupted();
        for (TwiddleTable* table : {&tables.forward, &tables.inverse}) {
            table->values.reserve(n / 2);
            table->quotients.reserve(n / 2);
        }
        const unsigned j = static_cast<unsigned>(std::countr_zero(size));
        // Of order 2^(j+2).
        const unsigned down = static_cast<unsigned>(kDoublePrimeTwoAdicity) - j - 2;
        const DoublePrimePasses passes = doublePrimePasses(tables, true);
        fillLevel(passes, tables.forward, j, powMod(root, std::uint64_t{1} << down, kDoublePrime));
        fillLevel(passes, tables.inverse, j,
                  powMod(inverseRoot, std::uint64_t{1} << down, kDoublePrime));
    }
    return tables;
}
