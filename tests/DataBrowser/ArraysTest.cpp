// The handle array's moves, insertions, removals and widening, the typed arrays, and reference counting.

#include "DataBrowser/Core/HandleArray.h"
#include "DataBrowser/Core/SmartPointers.h"
#include "DataBrowser/Core/TypedArrays.h"
#include "Support/ReportLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the arrays by filling them with letters or small ids, running one operation at a time and
// comparing the whole content with a literal. The two Letters overloads turn a handle array or a
// typed array into a string, so a wrong order, a lost element and an extra one all show in the
// same comparison. The later tests follow an object's life through a flag that its destructor
// sets, because the object itself cannot be read once it is gone.
std::string Letters(THandleArray& inArray)
{
    std::string letters;
    for (UInt32 i = 0; i < inArray.NumElements(); ++i) {
        char element = 0;
        inArray.GetElement(i, &element);
        letters += element;
    }
    return letters;
}

/// An array of one-byte elements.
class Letters1 : public THandleArray {
public:
    explicit Letters1(const std::string& inLetters)
        : THandleArray(1)
    {
        // Appending at the current count keeps the letters in the order of the string.
        for (const char letter : inLetters)
            AddElements(1, NumElements(), &letter);
    }
};

std::string Letters(const PxArrayDBAdapter& inArray)
{
    std::string letters;
    for (UInt32 i = 0; i < inArray.NumElements(); ++i)
        letters += *static_cast<const char*>(inArray[i]);
    return letters;
}

} // namespace

TEST(HandleArrayTest, MovesKeepOrGiveUpWhatTheInstructionsSay)
{
    // The end is the index at which the first moved element stands afterwards, not a gap in the
    // old order: two from 0 to 3 puts AB at index 3, which gives CDEABF. An end too far along is
    // held back: two from 2 to 9 leaves CD last, at index 4.
    const struct {
        UInt32 count, start, end, instructions;
        // False for a move of nothing and for one that ends where it starts; the array then stays
        // as it was.
        bool moved;
        const char* after;
    } cases[] = {
        { 2, 0, 3, kPreserveAllData, true, "CDEABF" },
        { 1, 4, 0, kPreserveAllData, true, "EABCDF" },
        { 1, 0, 5, kPreserveAllData, true, "BCDEFA" },
        { 2, 4, 1, kPreserveAllData, true, "AEFBCD" },
        { 0, 1, 3, kPreserveAllData, false, "ABCDEF" },
        { 2, 3, 3, kPreserveAllData, false, "ABCDEF" },
        { 2, 2, 9, kPreserveAllData, true, "ABEFCD" },
        { 2, 0, 2, kDiscardDisplacedData, true, "ABABEF" },
        { 2, 0, 2, kDiscardMovedData, true, "CDCDEF" },
    };
    for (const auto& c : cases) {
        Letters1 array("ABCDEF");
        EXPECT_EQ(array.MoveElements(c.count, c.start, c.end, c.instructions), c.moved) << c.after;
        EXPECT_EQ(Letters(array), c.after);
    }
}

TEST(HandleArrayTest, AddsPastTheEndAndRemovesNoMoreThanThereAre)
{
    Letters1 array("ABCD");
    const char x = 'X';
    // Index 10 in an array of four means the end, and the single element passed is copied three
    // times.
    EXPECT_EQ(array.AddElements(3, 10, &x), 3u);
    EXPECT_EQ(Letters(array), "ABCDXXX");
    EXPECT_EQ(array.AddElements(2, 1, &x), 2u);
    EXPECT_EQ(Letters(array), "AXXBCDXXX");

    Letters1 small("ABCD");
    // From index 2 of four elements two are left, so a request for ten removes two and returns
    // that number.
    EXPECT_EQ(small.RemoveElements(10, 2), 2u);
    EXPECT_EQ(Letters(small), "AB");
    EXPECT_EQ(small.RemoveElements(1, 0), 1u);
    EXPECT_EQ(Letters(small), "B");
}

TEST(HandleArrayTest, SwapsShiftTheElementsBetween)
{
    Letters1 forward("ABCD");
    // Not an exchange of two elements: A goes to index 3 and BCD each move down by one. An
    // exchange would give DBCA.
    EXPECT_TRUE(forward.SwapElements(0, 3));
    EXPECT_EQ(Letters(forward), "BCDA");
    Letters1 backward("ABCD");
    EXPECT_TRUE(backward.SwapElements(3, 0));
    EXPECT_EQ(Letters(backward), "DABC");
    // Equal indexes leave nothing to do, which is answered with false.
    EXPECT_FALSE(backward.SwapElements(2, 2));
}

TEST(HandleArrayTest, WideningKeepsEachElementFirstAndZeroesTheRest)
{
    THandleArray array(2);
    const UInt8 pairs[3][2] = { { 1, 2 }, { 3, 4 }, { 5, 6 } };
    for (const auto& pair : pairs)
        array.AddElements(1, array.NumElements(), pair);
    array.ElementSize(4);
    ASSERT_EQ(array.NumElements(), 3u);
    for (UInt32 i = 0; i < 3; ++i) {
        // Filled with nines so that a zero read below must have come from the array and not from
        // the buffer: the pair 1, 2 has to arrive as 1, 2, 0, 0.
        UInt8 element[4] = { 9, 9, 9, 9 };
        array.GetElement(i, element);
        EXPECT_EQ(element[0], pairs[i][0]);
        EXPECT_EQ(element[1], pairs[i][1]);
        EXPECT_EQ(element[2], 0);
        EXPECT_EQ(element[3], 0);
    }
    // Narrowing cuts each element from its end, so the third, 5, 6, 0, 0, becomes 5 and the count
    // stays three.
    array.ElementSize(1);
    EXPECT_EQ(array.NumElements(), 3u);
    UInt8 last = 0;
    array.GetElement(2, &last);
    EXPECT_EQ(last, 5);
}

TEST(HandleArrayTest, NestedLocksRestoreWhatTheOuterOneSaw)
{
    Letters1 array("AB");
    {
        const THandleArrayLock outer(&array);
        EXPECT_NE(array.GetElement(0u, 0u), nullptr);
        {
            // Its end must put back the locked state it found; a plain unlock here would take the
            // pin away from the outer lock.
            const THandleArrayLock inner(&array);
        }
        EXPECT_NE(array.GetElement(1u, 0u), nullptr) << "still pinned after the inner lock";
    }
    EXPECT_EQ(array.GetElement(0u, 0u), nullptr) << "unpinned after the outer lock";
}

TEST(TypedArrayTest, MovesKeepOrGiveUpWhatTheInstructionsSay)
{
    const struct {
        UInt32 instructions;
        const char* after;
    } cases[] = {
        { kPreserveAllData, "CDABEF" },
        { kDiscardDisplacedData, "ABABEF" },
        { kDiscardMovedData, "CDCDEF" },
    };
    for (const auto& c : cases) {
        PxArrayDBAdapter array(1);
        for (const char letter : std::string("ABCDEF"))
            array.AddElements(1, &letter);
        // AB is sent to index 2 under each instruction, and what differs is which pair survives:
        // both, the moved AB twice, or the displaced CD twice.
        EXPECT_TRUE(array.MoveElements(2, 0, 2, c.instructions));
        EXPECT_EQ(Letters(array), c.after);
        EXPECT_FALSE(array.MoveElements(2, 3, 3, c.instructions));
    }
}

TEST(TypedArrayTest, InsertsCopiesAtAnIndexAndEmptiesWithoutArguments)
{
    TypeSafeArray_BrowserItemID ids;
    ids.AddElements(2, BrowserItemID { 7 });
    // Three fives go in front of the second seven; the nine, sent to index 99, is then appended as
    // the sixth element.
    ids.AddElements(3, 1, BrowserItemID { 5 });
    ids.AddElements(1, 99, BrowserItemID { 9 });
    std::vector<BrowserItemID> seen;
    for (UInt32 i = 0; i < ids.NumElements(); ++i)
        seen.push_back(*ids[i]);
    EXPECT_EQ(seen, (std::vector<BrowserItemID> { 7, 5, 5, 5, 7, 9 }));
    EXPECT_EQ(ids.RemoveElements(10, 4), 2u);
    ids.RemoveElements();
    EXPECT_EQ(ids.NumElements(), 0u);
}

TEST(TypedArrayTest, AnIndexPastTheEndIsReportedInItsOwnWords)
{
    TypeSafeArray_BrowserItemID ids;
    ids.AddElements(2, BrowserItemID { 7 });
    const TypeSafeArray_BrowserItemID& readOnly = ids;
    // Opened after the array is filled, just before the two reads that must report.
    const ReportLog reports;
    // Index 2 is the first one past two elements. The result is dropped without being
    // dereferenced, and the const operator below must report in the same way.
    static_cast<void>(ids[2]);
    static_cast<void>(readOnly[2]);
    ASSERT_EQ(reports.Reports().size(), 2u);
    for (const ReportLog::Report& report : reports.Reports())
        EXPECT_EQ(report.text, "Plexa: index < GetCount()");
}

namespace {

// Keeps a reference to the caller's flag, so the flag has to outlive the object.
class Counted : public ReferenceCountedObject {
public:
    explicit Counted(bool& outDestroyed)
        : fDestroyed(outDestroyed)
    {
    }
    ~Counted() override { fDestroyed = true; }

private:
    bool& fDestroyed;
};

} // namespace

TEST(ReferenceCountedObjectTest, TheLastReleaseDestroys)
{
    bool destroyed = false;
    auto* object = new Counted(destroyed);
    // A new object starts with no holders. This retain and the free function's bring the count to
    // two, and the two releases below, one of each kind, bring it back to none and destroy the
    // object.
    EXPECT_TRUE(object->Retain());
    RetainReferenceCountedObject(nullptr, object);
    EXPECT_EQ(object->RefCount(), 2u);
    object->Release();
    EXPECT_FALSE(destroyed);
    ReleaseReferenceCountedObject(nullptr, object);
    EXPECT_TRUE(destroyed);
}

TEST(ReferenceCountedObjectTest, AReleaseThatNoHolderOwesIsReportedAndLeavesTheCountAtNone)
{
    bool destroyed = false;
    auto* object = new Counted(destroyed);
    {
        const ReportLog reports;
        // The count is already zero: it must neither wrap round nor destroy the object, which is
        // read again below.
        object->Release();
        ASSERT_EQ(reports.Reports().size(), 1u);
        EXPECT_EQ(reports.Reports()[0].text, "Plexa: refCount > 0");
    }
    EXPECT_EQ(object->RefCount(), 0u);
    EXPECT_FALSE(destroyed);
    // The object is still usable, and an ordinary retain and release now end its life.
    EXPECT_TRUE(object->Retain());
    object->Release();
    EXPECT_TRUE(destroyed);
}

TEST(SmartPointerTest, OwningPointerDeletesWhatItHoldsWhenReplaced)
{
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    auto* first = new Counted(firstDestroyed);
    {
        OwningNonSharedPtr<Counted> owner(first);
        // Deleting the old object before comparing would leave the owner holding a dead pointer
        // here.
        owner = first;
        EXPECT_FALSE(firstDestroyed) << "the same object is kept";
        owner = new Counted(secondDestroyed);
        EXPECT_TRUE(firstDestroyed);
        EXPECT_FALSE(secondDestroyed);
    }
    EXPECT_TRUE(secondDestroyed);

    NonOwningSharedPtr<Counted> none;
    EXPECT_TRUE(none == nullptr);
    EXPECT_EQ(static_cast<Counted*>(none), nullptr) << "a null pointer is reported and given anyway";
}
