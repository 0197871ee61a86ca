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

TEST(PolynomialStoreTest, StartsEmptyWithRoomForTen)
{
    const PolynomialStore store;
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(store.capacity(), 10);
}

TEST(PolynomialStoreTest, AppendReturnsTheNewNumberAndGrowsInStepsOfTen)
{
    PolynomialStore store;
    for (int n = 1; n <= 31; ++n) {
        EXPECT_EQ(storeAppend(store, constant(n)), n);
        EXPECT_EQ(store.capacity(), 10 * ((n + 9) / 10)) << "after " << n << " appends";
    }
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(storeAt(store, i), constant(i + 1))
            << "entries keep their numbers through growth";
    }
}

// A hundred thousand appends move the entries a few dozen times, not ten
// thousand times (which made such a store take seconds to fill).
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
    EXPECT_EQ(store.capacity(), 100000);
    EXPECT_LE(moves, 20);
    EXPECT_EQ(storeAt(store, 99999), constant(100000));
}

TEST(PolynomialStoreTest, GrowIfFullAddsOneStepOnlyWhenFull)
{
    PolynomialStore store = storeOfConstants(9);
    storeGrowIfFull(store);
    EXPECT_EQ(store.capacity(), 10);
    storeAppend(store, constant(10));
    storeGrowIfFull(store);
    EXPECT_EQ(store.capacity(), 20);
    storeGrowIfFull(store);
    EXPECT_EQ(store.capacity(), 20);
    EXPECT_EQ(store.count(), 10);
}

TEST(PolynomialStoreTest, RemovingRenumbersLaterEntriesAndKeepsCapacity)
{
    PolynomialStore store = storeOfConstants(3);
    storeRemoveAt(store, 0);
    ASSERT_EQ(store.count(), 2);
    EXPECT_EQ(storeAt(store, 0), constant(2));
    EXPECT_EQ(storeAt(store, 1), constant(3));
    storeRemoveAt(store, 1);
    ASSERT_EQ(store.count(), 1);
    EXPECT_EQ(storeAt(store, 0), constant(2));
    EXPECT_EQ(store.capacity(), 10);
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
