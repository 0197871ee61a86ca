#pragma once

#include "core/polynomial.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

// The user's numbered list of polynomials. Users count from 1: number n is
// the entry at index n - 1, and removing an entry renumbers the later ones.
// Every entry is normalised and nonzero; only the operations below change
// the entries, so that holds. The entries are kept in blocks of a fixed
// size: appending never moves the entries already stored, removing an early
// entry of a long list moves only those on its shorter side, and an index
// finds its entry with a shift and a mask.
class PolynomialStore {
  public:
    int count() const { return count_; }

    friend const Polynomial& storeAt(const PolynomialStore& store, int index);
    friend int storeAppend(PolynomialStore& store, Polynomial polynomial);
    friend void storeRemoveAt(PolynomialStore& store, int index);
    friend void storeReplaceAt(PolynomialStore& store, int index, Polynomial polynomial);

  private:
    static constexpr std::size_t kBlockBits = 5;
    static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;
    using Block = std::array<Polynomial, kBlockSize>;

    // The place of the entry at index i: slot first_ + i of the blocks in turn.
    Polynomial& slot(std::size_t i) const
    {
        const std::size_t at = first_ + i;
        return (*blocks_[at >> kBlockBits])[at & (kBlockSize - 1)];
    }

    std::vector<std::unique_ptr<Block>> blocks_;
    // The slots before the first entry, all empty; the blocks they fill
    // wholly are gone (null).
    std::size_t first_ = 0;
    int count_ = 0;
};

// The entry at a 0-based index; requires 0 <= index < count(). Inline: every
// command that names a stored polynomial looks it up.
inline const Polynomial& storeAt(const PolynomialStore& store, int index)
{
    assert(index >= 0 && index < store.count());
    return store.slot(static_cast<std::size_t>(index));
}

// Appends a normalised nonzero polynomial; returns its user number (the new count).
int storeAppend(PolynomialStore& store, Polynomial polynomial);

// Removes the entry at a 0-based index; later entries are renumbered down by one.
void storeRemoveAt(PolynomialStore& store, int index);

// Puts a normalised nonzero polynomial in place of the entry at a 0-based index.
void storeReplaceAt(PolynomialStore& store, int index, Polynomial polynomial);
