/*
 * Tests PolynomialStore through storeAppend, storeAt, storeRemoveAt, storeReplaceAt and count.
 * Entries are constant polynomials 1, 2, 3 and so on, so each value shows where the entry started
 * and a mismatch shows a lost or reordered entry. The tests check numbering from zero, that
 * entries stay in place while the store grows to 100000, renumbering after removals, long mixed
 * runs of appends and removals against a std::vector, replacement in place, and that an appended
 * copy of an entry outlives its source.
 */
#include "core/polynomial_store.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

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
        // The nth append returns n, the new count, while the entry itself sits at index n - 1, as
        // the next loop checks.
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
        // first starts null, so the first append counts as one move; a final count of 1 means
        // entry 0 kept its address through all later appends.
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
    // Removing index 0 of {1, 2, 3} leaves {2, 3}; removing index 1 then leaves {2}.
    storeRemoveAt(store, 0);
    ASSERT_EQ(store.count(), 2);
    EXPECT_EQ(storeAt(store, 0), constant(2));
    EXPECT_EQ(storeAt(store, 1), constant(3));
    storeRemoveAt(store, 1);
    ASSERT_EQ(store.count(), 1);
    EXPECT_EQ(storeAt(store, 0), constant(2));
}

// Removals near either end and in the middle, and appends between them,
// across the boundaries of the blocks the entries are kept in, checked
// against a plain list after every step.
TEST(PolynomialStoreTest, RemovalsAndAppendsAnywhereKeepTheOrder)
{
    PolynomialStore store;
    std::vector<std::int32_t> expected;
    std::int32_t next = 1;
    auto append = [&](int count) {
        for (int i = 0; i < count; ++i) {
            storeAppend(store, constant(next));
            expected.push_back(next++);
        }
    };
    // Each removal is made on the store and on the plain list, so the two stay comparable.
    auto remove = [&](std::size_t index) {
        storeRemoveAt(store, static_cast<int>(index));
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(index));
    };
    // The store matches when its count and every entry agree with the list, in order.
    auto matches = [&] {
        if (store.count() != static_cast<int>(expected.size())) {
            return false;
        }
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (storeAt(store, static_cast<int>(i)) != constant(expected[i])) {
                return false;
            }
        }
        return true;
    };
    append(200);
    // Each step: how many to append, then where to remove (a fraction of
    // the count, as thousandths), how many times.
    struct Step {
        int appended;
        int where;
        int times;
    };
    constexpr Step kSteps[] = {
        {0, 0, 150},  {3, 0, 40}, {0, 999, 50}, {5, 500, 20}, {1, 1, 100}, {40, 998, 9},
        {2, 250, 30}, {0, 0, 8},  {0, 999, 6},  {64, 0, 64},  {0, 0, 300},
    };
    for (const Step& step : kSteps) {
        for (int t = 0; t < step.times; ++t) {
            append(step.appended);
            if (!expected.empty()) {
                // The index is count × where / 1000, rounded down: with 200 entries, where 999
                // gives 199, the last entry, 500 gives 100, and 0 the first. The first step
                // removes 150 from the front of 200, leaving 50.
                remove(expected.size() * static_cast<std::size_t>(step.where) / 1000);
            }
            ASSERT_TRUE(matches()) << "after a removal at " << step.where << "/1000";
        }
    }
    // Drains the store from the middle down to empty, checking after each removal, before the
    // refill below.
    while (!expected.empty()) {
        remove(expected.size() / 2);
        ASSERT_TRUE(matches());
    }
    append(70);
    EXPECT_TRUE(matches()) << "the emptied store fills again";
}

TEST(PolynomialStoreTest, ReplacingKeepsNumberAndOtherEntries)
{
    PolynomialStore store = storeOfConstants(3);
    // Replaces entry 1 with X, the coefficients {0, 1}.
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
    // The appended value is a reference into the store itself. Entry 0 is then replaced and
    // removed, and the copy must still read {1, 2, 3}.
    storeAppend(store, storeAt(store, 0));
    storeReplaceAt(store, 0, constant(7));
    EXPECT_EQ(storeAt(store, 1), (Polynomial{{1, 2, 3}}));
    storeRemoveAt(store, 0);
    EXPECT_EQ(storeAt(store, 0), (Polynomial{{1, 2, 3}}));
}

} // namespace
