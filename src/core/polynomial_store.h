#pragma once

#include "core/polynomial.h"

#include <cassert>
#include <deque>

// The user's numbered list of polynomials. Users count from 1: number n is
// the entry at index n - 1, and removing an entry renumbers the later ones.
// Every entry is normalised and nonzero; only the operations below change
// the entries, so that holds. The entries are kept in a deque: appending
// never moves the entries already stored, and removing an early entry of a
// long list moves only those on its shorter side.
class PolynomialStore {
  public:
    int count() const { return static_cast<int>(entries_.size()); }

    friend const Polynomial& storeAt(const PolynomialStore& store, int index);
    friend int storeAppend(PolynomialStore& store, Polynomial polynomial);
    friend void storeRemoveAt(PolynomialStore& store, int index);
    friend void storeReplaceAt(PolynomialStore& store, int index, Polynomial polynomial);

  private:
    std::deque<Polynomial> entries_;
};

// The entry at a 0-based index; requires 0 <= index < count(). Inline: every
// command that names a stored polynomial looks it up.
inline const Polynomial& storeAt(const PolynomialStore& store, int index)
{
    assert(index >= 0 && index < store.count());
    return store.entries_[static_cast<std::size_t>(index)];
}

// Appends a normalised nonzero polynomial; returns its user number (the new count).
int storeAppend(PolynomialStore& store, Polynomial polynomial);

// Removes the entry at a 0-based index; later entries are renumbered down by one.
void storeRemoveAt(PolynomialStore& store, int index);

// Puts a normalised nonzero polynomial in place of the entry at a 0-based index.
void storeReplaceAt(PolynomialStore& store, int index, Polynomial polynomial);
