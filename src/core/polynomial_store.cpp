#include "core/polynomial_store.h"

#include <cassert>

int storeAppend(PolynomialStore& store, Polynomial polynomial)
{
    assert(!polynomial.isZero());
    store.entries_.push_back(std::move(polynomial));
    return store.count();
}

void storeRemoveAt(PolynomialStore& store, int index)
{
    assert(index >= 0 && index < store.count());
    store.entries_.erase(store.entries_.begin() + index);
}

void storeReplaceAt(PolynomialStore& store, int index, Polynomial polynomial)
{
    assert(index >= 0 && index < store.count());
    assert(!polynomial.isZero());
    store.entries_[static_cast<std::size_t>(index)] = std::move(polynomial);
}
