// The bufferless stable sort, the in-place merge and the searches for a position.

#include "DataBrowser/Core/StableSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Sorts, merges and searches arrays of UInt32 and compares the whole result with the order
// expected, so that a lost, doubled or swapped element shows up. ByKey leaves the last three
// digits out of the comparison, which lets elements with equal keys still be told apart
// afterwards; ByValue compares the complete numbers. ByKey also counts its calls here, so a test
// that measures comparisons sets the counter to zero before each call.
UInt32 gComparisons = 0;

/// Elements are key * 1000 + original position, compared by key alone.
bool ByKey(const void* inA, const void* inB)
{
    ++gComparisons;
    return *static_cast<const UInt32*>(inA) / 1000 < *static_cast<const UInt32*>(inB) / 1000;
}

bool ByValue(const void* inA, const void* inB)
{
    return *static_cast<const UInt32*>(inA) < *static_cast<const UInt32*>(inB);
}

} // namespace

TEST(StableSortTest, EqualElementsKeepTheirOrderInEverySizeClass)
{
    // The fixed seed gives the same elements on every run, so a failing size can be repeated.
    std::minstd_rand random(7);
    for (const UInt32 size : { 0u, 1u, 2u, 3u, 20u, 21u, 22u, 100u, 1000u, 4099u }) {
        std::vector<UInt32> elements(size);
        for (UInt32 i = 0; i < size; ++i)
            elements[i] = (random() % 7) * 1000 + i;
        std::vector<UInt32> expected = elements;
        std::stable_sort(expected.begin(), expected.end(), [](UInt32 a, UInt32 b) { return a / 1000 < b / 1000; });
        // Room for a single element, which is all the working space that the sort is given, even
        // for 4099 elements.
        UInt32 buffer = 0;
        stable_sort(elements.data(), size, &buffer, sizeof(UInt32), ByKey);
        EXPECT_EQ(elements, expected) << size << " elements";
    }
}

TEST(StableSortTest, TinyArraysAskForAtMostOneComparison)
{
    UInt32 buffer = 0;
    std::vector<UInt32> two { 5000, 5001 };
    for (const UInt32 size : { 0u, 1u }) {
        gComparisons = 0;
        stable_sort(two.data(), size, &buffer, sizeof(UInt32), ByKey);
        EXPECT_EQ(gComparisons, 0u);
    }
    // Both keys are 5, so the one comparison finds a tie and 5000 has to stay in front of 5001.
    gComparisons = 0;
    stable_sort(two.data(), 2, &buffer, sizeof(UInt32), ByKey);
    EXPECT_EQ(gComparisons, 1u);
    EXPECT_EQ(two, (std::vector<UInt32> { 5000, 5001 }));
}

TEST(StableSortTest, MergeJoinsTwoSortedRunsBehindEqualKeys)
{
    // A run of four and a run of three. Key 3 is in both, and 3003 from the second run must land
    // behind 3000 and 3001.
    std::vector<UInt32> elements { 1000, 3000, 3001, 5000, 2002, 3003, 6004 };
    UInt32 buffer = 0;
    inplace_merge(elements.data(), 4, 3, &buffer, sizeof(UInt32), ByKey);
    EXPECT_EQ(elements, (std::vector<UInt32> { 1000, 2002, 3000, 3001, 3003, 5000, 6004 }));
    // With either run empty there is nothing to merge, so even a pair that is out of order stays
    // as it is.
    std::vector<UInt32> untouched { 9, 1 };
    inplace_merge(untouched.data(), 0, 2, &buffer, sizeof(UInt32), ByValue);
    inplace_merge(untouched.data(), 1, 0, &buffer, sizeof(UInt32), ByValue);
    EXPECT_EQ(untouched, (std::vector<UInt32> { 9, 1 }));
}

TEST(StableSortTest, SearchesFindTheUpperBoundAndAnEqualElement)
{
    // An item goes behind its equals: 20 gives 3, not 1.
    const std::vector<UInt32> values { 10, 20, 20, 30 };
    const struct {
        UInt32 item, insert;
    } inserts[] = { { 5, 0 }, { 10, 1 }, { 20, 3 }, { 25, 3 }, { 40, 4 } };
    for (const auto& c : inserts)
        EXPECT_EQ(insert_position(values.data(), &c.item, 4, sizeof(UInt32), ByValue), c.insert) << c.item;
    const UInt32 any = 1;
    EXPECT_EQ(insert_position(values.data(), &any, 0, sizeof(UInt32), ByValue), 0u);

    // A search that finds nothing answers with the count, here 3 for 40.
    const std::vector<UInt32> distinct { 10, 20, 30 };
    const struct {
        UInt32 item, found;
    } finds[] = { { 20, 1 }, { 10, 0 }, { 40, 3 } };
    for (const auto& c : finds)
        EXPECT_EQ(find_item(distinct.data(), &c.item, 3, sizeof(UInt32), ByValue), c.found) << c.item;
}
