#pragma once

#include "core/polynomial.h"

#include <cassert>
#include <deque>

// The user's numbered list of polynomials. Users count from 1: number n is
// entries[n - 1]. Every entry is normalised and nonzero. Room (capacity)
// grows in fixed steps of 10 slots and never shrinks. The entries are kept
// in a deque, so that neither growing nor removing an early entry of a long
// list moves every other entry.
struct PolynomialStore {
    std::deque<Polynomial> entries;
    int slots = kGrowthStep; // the capacity

    int count() const { return static_cast<int>(entries.size()); }
    int capacity() const { return slots; }

    static constexpr int kGrowthStep = 10;
};

// The entry at a 0-based index; requires 0 <= index < count(). Inline: every
// command that names a stored polynomial looks it up.
inline const Polynomial& storeAt(const PolynomialStore& store, int index)
{
    assert(index >= 0 && index < store.count());
    return store.entries[static_cast<std::size_t>(index)];
}

// Adds kGrowthStep slots when every slot is taken; otherwise does nothing.
void storeGrowIfFull(PolynomialStore& store);

// Appends a normalised nonzero polynomial; returns its user number (the new count).
int storeAppend(PolynomialStore& store, Polynomial polynomial);

// Removes the entry at a 0-based index; later entries are renumbered down by one.
void storeRemoveAt(PolynomialStore& store, int index);

// Puts a normalised nonzero polynomial in place of the entry at a 0-based index.
void storeReplaceAt(PolynomialStore& store, int index, Polynomial polynomial);
