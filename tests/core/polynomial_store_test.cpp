#include "core/polynomial_store.h"

#include <gtest/gtest.h>

namespace {

Polynomial constant(std::int32_t c)
{
    return Polynomial{{c}};
}

PolynomialStore storeOfConstants(int count)
{
    PolynomialStore store;
    for (int i = 1; i <= count; ++i) {
        storeAppend(store, constant(i));
    }
    return store;
}

TEST(PolynomialStoreTest, StartsEmpty)
{
    const PolynomialStore store;
    EXPECT_EQ(store.count(), 0);
}

TEST(PolynomialStoreTest, AppendReturnsTheNewNumberAndKeepsEarlierEntries)
{
    PolynomialStore store;
    for (int n = 1; n <= 31; ++n) {
        EXPECT_EQ(storeAppend(store, constant(n)), n);
        EXPECT_EQ(store.count(), n);
    }
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(storeAt(store, i), constant(i + 1)) << "entries keep their numbers";
    }
}

// Appending never moves the entries already stored: growing by moving them
// all every few appends made a store of a hundred thousand take seconds to fill.
TEST(PolynomialStoreTest, ManyAppendsMoveTheEntriesRarely)
{
    PolynomialStore store;
    int moves = 0;
    const Polynomial* first = nullptr;
    for (int n = 1; n <= 100000; ++n) {
        storeAppend(store, constant(n));
        if (&storeAt(store, 0) != first) {
            first = &storeAt(store, 0);
            ++moves;
        }
    }
    EXPECT_EQ(store.count(), 100000);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(storeAt(store, 99999), constant(100000));
}

TEST(PolynomialStoreTest, RemovingRenumbersLaterEntries)
{
    PolynomialStore store = storeOfConstants(3);
    storeRemoveAt(store, 0);
    ASSERT_EQ(store.count(), 2);
    EXPECT_EQ(storeAt(store, 0), constant(2));
    EXPECT_EQ(storeAt(store, 1), constant(3));
    storeRemoveAt(store, 1);
    ASSERT_EQ(store.count(), 1);
    EXPECT_EQ(storeAt(store, 0), constant(2));
}

TEST(PolynomialStoreTest, ReplacingKeepsNumberAndOtherEntries)
{
    PolynomialStore store = storeOfConstants(3);
    storeReplaceAt(store, 1, Polynomial{{0, 1}});
    EXPECT_EQ(store.count(), 3);
    EXPECT_EQ(storeAt(store, 0), constant(1));
    EXPECT_EQ(storeAt(store, 1), (Polynomial{{0, 1}}));
    EXPECT_EQ(storeAt(store, 2), constant(3));
}

TEST(PolynomialStoreTest, AnAppendedCopyOwnsItsCoefficients)
{
    PolynomialStore store;
    storeAppend(store, Polynomial{{1, 2, 3}});
    storeAppend(store, storeAt(store, 0));
    storeReplaceAt(store, 0, constant(7));
    EXPECT_EQ(storeAt(store, 1), (Polynomial{{1, 2, 3}}));
    storeRemoveAt(store, 0);
    EXPECT_EQ(storeAt(store, 0), (Polynomial{{1, 2, 3}}));
}

} // namespace
