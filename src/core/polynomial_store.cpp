#include "core/polynomial_store.h"

#include <cassert>

int storeAppend(PolynomialStore& store, Polynomial polynomial)
{
    assert(!polynomial.isZero());
    const auto count = static_cast<std::size_t>(store.count_);
    if (store.first_ + count == store.blocks_.size() * PolynomialStore::kBlockSize) {
        // A failure to make room leaves the store as it was.
        store.blocks_.push_back(std::make_unique<PolynomialStore::Block>());
    }
    store.slot(count) = std::move(polynomial);
    return ++store.count_;
}

void storeRemoveAt(PolynomialStore& store, int index)
{
    assert(index >= 0 && index < store.count());
    auto at = static_cast<std::size_t>(index);
    const auto count = static_cast<std::size_t>(store.count_);
    // The entries on the shorter side of the one removed move up by one;
    // the slot left at that end is emptied, and a block left empty goes.
    if (at < count / 2) {
        for (; at > 0; --at) {
            store.slot(at) = std::move(store.slot(at - 1));
        }
        store.slot(0) = Polynomial{};
        ++store.first_;
        if (store.first_ % PolynomialStore::kBlockSize == 0) {
            // The block before the first entry is empty: it goes, and its
            // place too once the empty places are half of them, so that
            // each place is moved at most once for each one dropped.
            const std::size_t emptied = store.first_ / PolynomialStore::kBlockSize;
            store.blocks_[emptied - 1].reset();
            if (2 * emptied > store.blocks_.size()) {
                store.blocks_.erase(store.blocks_.begin(),
                                    store.blocks_.begin() + static_cast<std::ptrdiff_t>(emptied));
                store.first_ = 0;
            }
        }
    } else {
        for (; at + 1 < count; ++at) {
            store.slot(at) = std::move(store.slot(at + 1));
        }
        store.slot(count - 1) = Polynomial{};
        const std::size_t end = store.first_ + count - 1;
        if (end <= (store.blocks_.size() - 1) * PolynomialStore::kBlockSize) {
            store.blocks_.pop_back();
        }
    }
    --store.count_;
}

void storeReplaceAt(PolynomialStore& store, int index, Polynomial polynomial)
{
    assert(index >= 0 && index < store.count());
    assert(!polynomial.isZero());
    store.slot(static_cast<std::size_t>(index)) = std::move(polynomial);
}
