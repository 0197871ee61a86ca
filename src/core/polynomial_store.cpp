#include "core/polynomial_store.h"

#include <cassert>

void storeGrowIfFull(PolynomialStore& store)
{
    if (store.count() < store.slots) {
        return;
    }
    store.slots += PolynomialStore::kGrowthStep;
}

int storeAppend(PolynomialStore& store, Polynomial polynomial)
{
    assert(!polynomial.isZero());
    storeGrowIfFull(store);
    store.entries.push_back(std::move(polynomial));
    return store.count();
}

void storeRemoveAt(PolynomialStore& store, int index)
{
    assert(index >= 0 && index < store.count());
    store.entries.erase(store.entries.begin() + index);
}

void storeReplaceAt(PolynomialStore& store, int index, Polynomial polynomial)
{
    assert(index >= 0 && index < store.count());
    assert(!polynomial.isZero());
    store.entries[static_cast<std::size_t>(index)] = std::move(polynomial);
}
