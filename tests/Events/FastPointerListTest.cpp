// The compact list: inline room, growth and shrinking, copies, and the searches over sorted arrays.

#include "Events/EventsCore/FastPointerList.h"
#include "Events/HandlerIndex.h"
#include "Support/ReportLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct ListDeleter {
    void operator()(FastPointerList* inList) const { FPListTearDownList(inList); }
};
using OwnedList = std::unique_ptr<FastPointerList, ListDeleter>;

std::vector<UInt32> ContentsOf(FastPointerList* inList)
{
    const auto entries = FPListEntries<UInt32>(inList);
    return { entries.begin(), entries.end() };
}

std::byte* InlineRoomOf(FastPointerList* inList)
{
    return reinterpret_cast<std::byte*>(inList + 1);
}

SInt32 Ascending(const void* inKey, const void* inElement, void*)
{
    const UInt32 key = *static_cast<const UInt32*>(inKey);
    const UInt32 element = *static_cast<const UInt32*>(inElement);
    return element == key ? 0 : element < key ? -1 : 1;
}

}

TEST(FastPointerListTest, GrowsOutOfItsInlineRoomAndShrinksBackToItsCount)
{
    const OwnedList list(FPListNewList(sizeof(UInt32), 2));
    FPListInsert<UInt32>(list.get(), 10, 0);
    FPListInsert<UInt32>(list.get(), 30, 1);
    EXPECT_EQ(list->list, nullptr);
    EXPECT_EQ(FPListGetEntry(list.get(), sizeof(UInt32), 0), InlineRoomOf(list.get()));

    FPListInsert<UInt32>(list.get(), 20, 1);
    EXPECT_NE(list->list, nullptr);
    EXPECT_EQ(list->maxCount, 4);
    EXPECT_EQ(ContentsOf(list.get()), (std::vector<UInt32> { 10, 20, 30 }));
    FPListInsert<UInt32>(list.get(), 5, 0);
    FPListInsert<UInt32>(list.get(), 40, FPListGetCount(list.get()));
    EXPECT_EQ(ContentsOf(list.get()), (std::vector<UInt32> { 5, 10, 20, 30, 40 }));
    EXPECT_EQ(list->maxCount, 8);
    EXPECT_GE(FPListGetMallocSize(list.get(), false), 8 * sizeof(UInt32));
    EXPECT_GT(FPListGetMallocSize(list.get(), true), FPListGetMallocSize(list.get(), false));

    FPListRemove<UInt32>(list.get(), 0);
    EXPECT_EQ(list->maxCount, 4) << "shrinks when the count drops to half its capacity";
    EXPECT_EQ(ContentsOf(list.get()), (std::vector<UInt32> { 10, 20, 30, 40 }));
    FPListRemove<UInt32>(list.get(), 3);
    FPListRemove<UInt32>(list.get(), 1);
    EXPECT_EQ(list->maxCount, 2);
    FPListRemove<UInt32>(list.get(), 0);
    EXPECT_EQ(list->maxCount, 1);
    FPListRemove<UInt32>(list.get(), 0);
    EXPECT_EQ(FPListGetCount(list.get()), 0);
    EXPECT_EQ(list->maxCount, 1) << "the last removal does not shrink";
    EXPECT_EQ(FPListGetEntry(list.get(), sizeof(UInt32), 0), nullptr);
}

TEST(FastPointerListTest, ArithmeticListsGrowAndShrinkByTheConstant)
{
    const OwnedList list(FPListNewList(sizeof(UInt32), 3));
    for (UInt32 value = 0; value < 4; ++value)
        FPListInsertEntryInList(
            list.get(), &value, sizeof(value), static_cast<UInt16>(value), kFPListGrowShrinkTypeArithmetic, 5);
    EXPECT_EQ(list->maxCount, 8);
    FPListRemoveEntryFromList(list.get(), sizeof(UInt32), 0, kFPListGrowShrinkTypeArithmetic, 5);
    EXPECT_EQ(list->maxCount, 3);
    EXPECT_EQ(ContentsOf(list.get()), (std::vector<UInt32> { 1, 2, 3 }));
}

TEST(FastPointerListTest, AFullListRefusesAnEntryAndStaysAsItWas)
{
    const OwnedList list(FPListNewList(sizeof(UInt16), 1));
    for (UInt32 value = 0; value < kFPListMostEntries; ++value)
        FPListInsert<UInt16>(list.get(), static_cast<UInt16>(value), static_cast<UInt16>(value));
    ASSERT_EQ(FPListGetCount(list.get()), kFPListMostEntries);
    FPListInsert<UInt16>(list.get(), 7, 0);
    EXPECT_EQ(FPListGetCount(list.get()), kFPListMostEntries);
    EXPECT_EQ(FPListEntries<UInt16>(list.get()).front(), 0);
}

TEST(FastPointerListTest, RefusedArgumentsAreReportedInTheListsOwnTermsAndChangeNothing)
{
    const OwnedList list(FPListNewList(sizeof(UInt32), 2));
    FPListInsert<UInt32>(list.get(), 10, 0);
    const UInt32 entry = 20;
    const struct {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        { [&] { FPListInsertEntryInList(list.get(), &entry, 0, 0, kFPListGrowShrinkTypeGeometric, 2); },
            "Plexa: entrySize > 0" },
        { [&] { FPListRemoveEntryFromList(list.get(), 0, 0, kFPListGrowShrinkTypeGeometric, 2); },
            "Plexa: entrySize > 0" },
        { [&] { FPListInsertEntryInList(list.get(), &entry, sizeof(entry), 2, kFPListGrowShrinkTypeGeometric, 2); },
            "Plexa: inPosition <= inList->currCount" },
        { [&] { FPListInsertEntryInList(list.get(), nullptr, sizeof(entry), 0, kFPListGrowShrinkTypeGeometric, 2); },
            "Plexa: inEntry != NULL" },
    };
    for (const auto& c : cases) {
        const ReportLog log;
        c.call();
        ASSERT_EQ(log.Reports().size(), 1u) << c.text;
        EXPECT_EQ(log.Reports().front().text, c.text);
        EXPECT_EQ(ContentsOf(list.get()), (std::vector<UInt32> { 10 })) << c.text;
    }
}

TEST(FastPointerListTest, ACopyIsOneBlockWithTheSameEntries)
{
    const OwnedList list(FPListNewList(sizeof(UInt32), 1));
    for (UInt32 value : { 1, 2, 3 })
        FPListInsert<UInt32>(list.get(), value, FPListGetCount(list.get()));
    FastPointerList* copied = nullptr;
    ASSERT_EQ(FPListCopyList(list.get(), sizeof(UInt32), &copied), noErr);
    const OwnedList copy(copied);
    EXPECT_EQ(copy->list, nullptr);
    EXPECT_EQ(copy->maxCount, list->maxCount);
    EXPECT_EQ(ContentsOf(copy.get()), ContentsOf(list.get()));

    FPListTearDownEmbeddedList(list.get());
    EXPECT_EQ(list->currCount, 0);
    EXPECT_EQ(list->maxCount, 0);
    EXPECT_EQ(list->list, nullptr);
    FPListTearDownEmbeddedList(copy.get());
    EXPECT_EQ(FPListGetCount(copy.get()), 3) << "a list with inline entries is left alone";
}

TEST(FastPointerListTest, LinearAndBinarySearchAgreeOnEveryKey)
{
    const UInt32 sorted[] = { 10, 20, 30, 40, 50, 60, 70 };
    for (const UInt32 count : { 3U, 4U, 7U }) {
        for (UInt32 key = 5; key <= 75; key += 5) {
            UInt32 linear = 99;
            UInt32 binary = 99;
            UInt32 chosen = 99;
            const Boolean foundLinear = LinearSearch(&key, sorted, sizeof(UInt32), count, nullptr, Ascending, &linear);
            const Boolean foundBinary = BSearch(&key, sorted, sizeof(UInt32), count, nullptr, Ascending, &binary);
            const Boolean found = EntrySearch(&key, sorted, sizeof(UInt32), count, nullptr, Ascending, &chosen);
            EXPECT_EQ(foundLinear, foundBinary) << key << " in " << count;
            EXPECT_EQ(linear, binary) << key << " in " << count;
            EXPECT_EQ(found, foundLinear);
            EXPECT_EQ(chosen, linear);
            EXPECT_EQ(found, key % 10 == 0 && key <= 10 * count) << key << " in " << count;
            EXPECT_EQ(chosen, std::min(found ? key / 10 - 1 : key / 10, count)) << key << " in " << count;
        }
    }
    for (const auto search : { LinearSearch, BSearch, EntrySearch }) {
        UInt32 position = 99;
        const UInt32 key = 1;
        EXPECT_FALSE(search(&key, nullptr, sizeof(UInt32), 0, nullptr, Ascending, &position));
        EXPECT_EQ(position, 0U);
    }
}

TEST(FastPointerListTest, AHandlerTypeListKeepsDecreasingOrderAndRepeats)
{
    const EventTypeSpec a { 'aaaa', 1 };
    const EventTypeSpec b { 'bbbb', 2 };
    const EventTypeSpec b3 { 'bbbb', 3 };
    const EventTypeSpec c { 'cccc', 1 };
    const auto keysOf = [](const TEventTypeIndex& inIndex) {
        std::vector<IndexKey> keys;
        for (const EventTypeSpec type : inIndex.Types())
            keys.push_back(MakeKey(type));
        return keys;
    };
    TEventTypeIndex index;
    index.AddTypes(1, &c);
    const EventTypeSpec added[] = { b, a, b3 };
    index.AddTypes(3, added);
    EXPECT_EQ(keysOf(index), (std::vector { MakeKey(c), MakeKey(b3), MakeKey(b), MakeKey(a) }));
    index.AddTypes(1, &a);
    EXPECT_EQ(keysOf(index), (std::vector { MakeKey(c), MakeKey(b3), MakeKey(b), MakeKey(a), MakeKey(a) }));
    EXPECT_TRUE(index.ContainsType('bbbb', 2));
    EXPECT_FALSE(index.ContainsType('bbbb', 1));

    const EventTypeSpec removals[] = { { 'zzzz', 9 }, a, b };
    EventTypeSpec removed[3] {};
    UInt32 removedCount = 9;
    EXPECT_TRUE(index.RemoveTypes(3, removals, removed, &removedCount));
    EXPECT_EQ(removedCount, 2U);
    EXPECT_EQ(keysOf(index), (std::vector { MakeKey(c), MakeKey(b3), MakeKey(a) }));
    EXPECT_FALSE(index.RemoveTypes(1, &b, nullptr, &removedCount));
    EXPECT_EQ(removedCount, 0U);
}
