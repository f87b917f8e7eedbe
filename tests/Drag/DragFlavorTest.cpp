// Items and flavours on the drag's pasteboard: indexes, offsets and sizes, promises and item bounds.

#include "Drag/DragFixture.h"
#include "Support/Growth.h"

#include <Platform/KyData.h>
#include <Platform/Pasteboard.h>
#include <Platform/Vantor.h>

#include <array>
#include <numeric>

namespace {

// Deliberately not 1, so that a reference number taken for an index, or the other way round, shows
// up.
constexpr DragItemRef kItem = 7;
constexpr FlavorType kText = 'TEXT';

class DragFlavorTest : public DragFixture {
protected:
    // The base class is complete by now, so MakeDrag can already be used here. It also records the
    // drag in fDrags, and the base destructor disposes of it.
    DragFlavorTest()
        : fDrag(MakeDrag())
    {
        // The bytes run from 1 to 20, so the byte at offset n is n + 1 and a wrong offset is seen
        // at once.
        std::iota(fBytes.begin(), fBytes.end(), UInt8(1));
    }

    // The default of 100 is more than any flavour here holds, so a plain Read() gets all of it.
    std::vector<UInt8> Read(FlavorType inType = kText, UInt32 inOffset = 0, Size inCount = 100)
    {
        std::vector<UInt8> bytes(static_cast<size_t>(inCount));
        Size count = inCount;
        // On the way in count is the room in the buffer, on the way out the number of bytes
        // delivered. The vector is then cut to that.
        EXPECT_EQ(GetFlavorData(fDrag, kItem, inType, bytes.data(), &count, inOffset), noErr);
        bytes.resize(size_t(count));
        return bytes;
    }

    /// A drag of one item with flavours of the types 'f\0\0\0' and on, of one byte each.
    DragRef DragOfFlavors(UInt16 inFlavors)
    {
        const DragRef drag = MakeDrag();
        for (UInt16 flavor = 0; flavor < inFlavors; ++flavor)
            EXPECT_EQ(AddDragItemFlavor(drag, kItem, FlavorOfIndex(flavor), fBytes.data(), 1, 0), noErr);
        return drag;
    }

    // The index only reaches the low two bytes, so the first character stays 'f' and no generated
    // type can equal 'TEXT' or 'styl'.
    static FlavorType FlavorOfIndex(UInt16 inIndex) { return FlavorType('f\0\0\0' + inIndex); }

    DragRef fDrag;
    std::array<UInt8, 20> fBytes {};
};

TEST_F(DragFlavorTest, FlagsAboveTheSendersOwnAreRefusedAndNothingIsPut)
{
    EXPECT_EQ(AddDragItemFlavor(fDrag, kItem, kText, fBytes.data(), 4, 0x100), paramErr);
    EXPECT_EQ(AddDragItemFlavor(fDrag, kItem, kText, fBytes.data(), -1, 0), paramErr);
    // Starts at 9 so that the zero below must have been written by the call.
    UInt16 count = 9;
    EXPECT_EQ(CountDragItems(fDrag, &count), noErr);
    EXPECT_EQ(count, 0);
}

TEST_F(DragFlavorTest, ItemsAndFlavoursCountFromOne)
{
    ASSERT_EQ(AddDragItemFlavor(fDrag, kItem, kText, fBytes.data(), 4, flavorSenderOnly), noErr);
    ASSERT_EQ(AddDragItemFlavor(fDrag, kItem, 'styl', fBytes.data(), 2, 0), noErr);
    // A second item, whose reference number 9 is again unlike its index 2.
    ASSERT_EQ(AddDragItemFlavor(fDrag, 9, kText, fBytes.data(), 1, 0), noErr);
    UInt16 count = 0;
    EXPECT_EQ(CountDragItems(fDrag, &count), noErr);
    EXPECT_EQ(count, 2);
    DragItemRef item = 0;
    EXPECT_EQ(GetDragItemReferenceNumber(fDrag, 1, &item), noErr);
    EXPECT_EQ(item, kItem);
    // With two items, 3 is just past the end and 0 just before the start; both are refused.
    EXPECT_EQ(GetDragItemReferenceNumber(fDrag, 3, &item), badDragItemErr);
    EXPECT_EQ(GetDragItemReferenceNumber(fDrag, 0, &item), badDragItemErr);

    FlavorType type = 0;
    EXPECT_EQ(GetFlavorType(fDrag, kItem, 2, &type), noErr);
    EXPECT_EQ(type, FlavorType('styl'));
    FlavorFlags flags = 0;
    EXPECT_EQ(GetFlavorFlags(fDrag, kItem, kText, &flags), noErr);
    EXPECT_EQ(flags, flavorSenderOnly);
    // The two failures are told apart: an unknown item gives one error, a known item without the
    // flavour another.
    EXPECT_EQ(GetFlavorFlags(fDrag, 99, kText, &flags), badDragItemErr);
    EXPECT_EQ(GetFlavorFlags(fDrag, kItem, 'PICT', &flags), badDragFlavorErr);
    Size size = 0;
    EXPECT_EQ(GetFlavorDataSize(fDrag, kItem, 'styl', &size), noErr);
    EXPECT_EQ(size, 2);
}

TEST_F(DragFlavorTest, FlavoursWithoutAFourCharacterTypeAreNotCounted)
{
    ASSERT_EQ(AddDragItemFlavor(fDrag, kItem, kText, fBytes.data(), 4, 0), noErr);
    PasteboardRef pasteboard = nullptr;
    ASSERT_EQ(GetDragPasteboard(fDrag, &pasteboard), noErr);
    const Ref<KyDataRef> data = Adopted(KyDataCreate(nullptr, fBytes.data(), 3));
    // The item's identifier on the pasteboard is its reference number cast to a pointer, so this
    // flavour lands on the same item. It goes in between the two typed ones, which leaves three on
    // the pasteboard while the drag counts two.
    ASSERT_EQ(PasteboardPutItemFlavor(
                  pasteboard, reinterpret_cast<PasteboardItemID>(kItem), KYSTR("org.example.untyped"), data, 0),
        noErr);
    ASSERT_EQ(AddDragItemFlavor(fDrag, kItem, 'styl', fBytes.data(), 2, 0), noErr);

    UInt16 count = 0;
    EXPECT_EQ(CountDragItemFlavors(fDrag, kItem, &count), noErr);
    EXPECT_EQ(count, 2);
    FlavorType type = 0;
    // 'styl' is third on the pasteboard but second here, so the untyped flavour must be skipped by
    // the index as well as by the count.
    EXPECT_EQ(GetFlavorType(fDrag, kItem, 2, &type), noErr);
    EXPECT_EQ(type, FlavorType('styl'));
    // 0 comes before the first flavour. 3 would be valid if the untyped one counted, and 4 is past
    // the end either way.
    const struct {
        UInt16 index;
    } refused[] = { { 0 }, { 3 }, { 4 } };
    for (const auto& c : refused) {
        // A refused index must also clear the answer, so the variable starts out as something
        // else.
        type = 'junk';
        EXPECT_EQ(GetFlavorType(fDrag, kItem, c.index, &type), badDragFlavorErr) << c.index;
        EXPECT_EQ(type, 0u) << c.index;
    }
    EXPECT_EQ(CountDragItemFlavors(fDrag, 99, &count), badDragItemErr);
}

TEST_F(DragFlavorTest, AWalkOfAnItemsFlavoursTakesTimeLinearInThemAndSeesAFlavourAddedSince)
{
    constexpr UInt16 kFlavors = 150;
    // Each walk begins after a look at another drag, as a receiver's would after the drag before.
    const DragRef other = DragOfFlavors(1);
    // Gives back a closure so that the same walk can be timed on a small and a large drag.
    const auto walk = [other](DragRef inDrag, UInt16 inFlavors) {
        return [other, inDrag, inFlavors] {
            UInt16 count = 0;
            ASSERT_EQ(CountDragItemFlavors(other, kItem, &count), noErr);
            ASSERT_EQ(CountDragItemFlavors(inDrag, kItem, &count), noErr);
            ASSERT_EQ(count, inFlavors);
            for (UInt16 index = 1; index <= count; ++index) {
                FlavorType type = 0;
                // If each lookup went through the flavours from the start again, the walk would
                // grow with the square of their number, not in step with it.
                ASSERT_EQ(GetFlavorType(inDrag, kItem, index, &type), noErr);
                ASSERT_EQ(type, FlavorOfIndex(index - 1));
            }
        };
    };
    const DragRef small = DragOfFlavors(kFlavors), large = DragOfFlavors(kFlavors * kTenTimes);
    ExpectLinearGrowth(GrowthOf(walk(small, kFlavors), walk(large, kFlavors * kTenTimes)), "flavour walk");

    // Both drags have been walked by now. A list of flavours remembered from those walks would
    // still give 150 here, and index 151 would be refused.
    ASSERT_EQ(AddDragItemFlavor(small, kItem, kText, fBytes.data(), 1, 0), noErr);
    UInt16 count = 0;
    EXPECT_EQ(CountDragItemFlavors(small, kItem, &count), noErr);
    EXPECT_EQ(count, kFlavors + 1);
    FlavorType type = 0;
    EXPECT_EQ(GetFlavorType(small, kItem, kFlavors + 1, &type), noErr);
    EXPECT_EQ(type, kText);
}

TEST_F(DragFlavorTest, ReadingEachOfAnItemsFlavoursTakesTimeLinearInThem)
{
    // Another program may put thousands of flavours on one item, and a receiver asks for each one's flags, size and
    // data.
    constexpr UInt16 kFlavors = 300;
    const auto read = [](DragRef inDrag, UInt16 inFlavors) {
        return [inDrag, inFlavors] {
            for (UInt16 flavor = 0; flavor < inFlavors; ++flavor) {
                const FlavorType type = FlavorOfIndex(flavor);
                // Starts at 1 because the expected answer is 0, the flags that the flavour was
                // added with.
                FlavorFlags flags = 1;
                ASSERT_EQ(GetFlavorFlags(inDrag, kItem, type, &flags), noErr);
                ASSERT_EQ(flags, 0u);
                Size size = 0;
                ASSERT_EQ(GetFlavorDataSize(inDrag, kItem, type, &size), noErr);
                ASSERT_EQ(size, 1);
                UInt8 byte = 0;
                // The size just read, 1, serves as the room in the buffer, so exactly the one byte
                // is asked for.
                ASSERT_EQ(GetFlavorData(inDrag, kItem, type, &byte, &size, 0), noErr);
                ASSERT_EQ(byte, 1);
            }
        };
    };
    const DragRef small = DragOfFlavors(kFlavors), large = DragOfFlavors(kFlavors * kTenTimes);
    ExpectLinearGrowth(GrowthOf(read(small, kFlavors), read(large, kFlavors * kTenTimes)), "flavour reads");
}

TEST_F(DragFlavorTest, AWalkOfADragsItemsTakesTimeLinearInTheirNumber)
{
    constexpr UInt16 kItems = 200;
    // The items are numbered from 1 up and have one flavour each, so the time depends on the
    // number of items alone.
    const auto dragOf = [&](UInt16 inItems) {
        const DragRef drag = MakeDrag();
        for (DragItemRef item = 1; item <= inItems; ++item)
            EXPECT_EQ(AddDragItemFlavor(drag, item, kText, fBytes.data(), 1, 0), noErr);
        return drag;
    };
    const auto walk = [](DragRef inDrag, UInt16 inItems) {
        return [inDrag, inItems] {
            UInt16 count = 0;
            ASSERT_EQ(CountDragItems(inDrag, &count), noErr);
            ASSERT_EQ(count, inItems);
            for (UInt16 index = 1; index <= count; ++index) {
                DragItemRef item = 0;
                ASSERT_EQ(GetDragItemReferenceNumber(inDrag, index, &item), noErr);
                FlavorFlags flags = 1;
                ASSERT_EQ(GetFlavorFlags(inDrag, item, kText, &flags), noErr);
                Size size = 0;
                ASSERT_EQ(GetFlavorDataSize(inDrag, item, kText, &size), noErr);
                ASSERT_EQ(size, 1);
            }
        };
    };
    const DragRef small = dragOf(kItems), large = dragOf(kItems * kTenTimes);
    ExpectLinearGrowth(GrowthOf(walk(small, kItems), walk(large, kItems * kTenTimes)), "item walk");
}

TEST_F(DragFlavorTest, ReadsFromAnOffsetAreCutToTheData)
{
    ASSERT_EQ(AddDragItemFlavor(fDrag, kItem, kText, fBytes.data(), 20, 0), noErr);
    // Offset 8 leaves 12 of the 20 bytes, although 100 were asked for.
    EXPECT_EQ(Read(kText, 8, 100), std::vector<UInt8>(fBytes.begin() + 8, fBytes.end()));
    // An offset equal to the length is still allowed and gives no bytes; the first one refused is
    // 21.
    EXPECT_TRUE(Read(kText, 20, 100).empty());
    Size count = 100;
    EXPECT_EQ(GetFlavorData(fDrag, kItem, kText, nullptr, &count, 21), paramErr);
    count = -1;
    EXPECT_EQ(GetFlavorData(fDrag, kItem, kText, nullptr, &count, 0), paramErr);
    count = 100;
    // Without a buffer the call only tells how much there is from the offset on: 20 - 5 = 15.
    EXPECT_EQ(GetFlavorData(fDrag, kItem, kText, nullptr, &count, 5), noErr);
    EXPECT_EQ(count, 15);
    // An offset near the top of its range cannot wrap the count around.
    count = 0x7FFFFFFF;
    // As a signed 32-bit number this offset would be -16 and would pass for one below the length
    // of 20.
    EXPECT_EQ(GetFlavorData(fDrag, kItem, kText, nullptr, &count, 0xFFFFFFF0), paramErr);
}

TEST_F(DragFlavorTest, ReplacingFromAnOffsetKeepsTheBytesBeforeIt)
{
    ASSERT_EQ(AddDragItemFlavor(fDrag, kItem, kText, fBytes.data(), 10, 0), noErr);
    const UInt8 replacement[] = { 0xA0, 0xA1 };
    // The data ends where the replacement ends: four old bytes and two new ones make six, and the
    // old bytes 5 to 10 are gone.
    EXPECT_EQ(SetDragItemFlavorData(fDrag, kItem, kText, replacement, 2, 4), noErr);
    EXPECT_EQ(Read(), (std::vector<UInt8> { 1, 2, 3, 4, 0xA0, 0xA1 }));
    // The flavour is six bytes long now, so writing at 7 would leave a gap. Offset 4 above was
    // fine because it lay within the data.
    EXPECT_EQ(SetDragItemFlavorData(fDrag, kItem, kText, replacement, 2, 7), paramErr);
    EXPECT_EQ(SetDragItemFlavorData(fDrag, kItem, kText, replacement, -2, 0), paramErr);
    EXPECT_EQ(SetDragItemFlavorData(fDrag, kItem, kText, nullptr, 2, 0), paramErr);
    EXPECT_EQ(SetDragItemFlavorData(fDrag, kItem, 'PICT', replacement, 2, 0), badDragFlavorErr);
}

TEST_F(DragFlavorTest, APromiseIsKeptByTheSendProcedure)
{
    struct Asked {
        FlavorType type = 0;
        void* refCon = nullptr;
        DragItemRef item = 0;
        DragRef drag = nullptr;
    };
    // Static because the send procedure is passed as a plain function pointer, for which a lambda
    // may not capture anything.
    static Asked asked;
    static int refCon;
    const auto send = [](FlavorType inType, void* inRefCon, DragItemRef inItem, DragRef inDrag) -> OSErr {
        asked = { inType, inRefCon, inItem, inDrag };
        static constexpr UInt8 kKept[] = { 'k', 'e', 'p', 't' };
        // The procedure keeps the promise by setting the data on the drag that it was handed,
        // under the item and type that it was asked for.
        return SetDragItemFlavorData(inDrag, inItem, inType, kKept, sizeof(kKept), 0);
    };
    // Null data with a size of zero makes a promise. The send procedure may be set later, as long
    // as it is there when the flavour is read.
    ASSERT_EQ(AddDragItemFlavor(fDrag, kItem, kText, nullptr, 0, 0), noErr);
    FlavorFlags flags = 0;
    EXPECT_EQ(GetFlavorFlags(fDrag, kItem, kText, &flags), noErr);
    EXPECT_NE(flags & flavorDataPromised, 0u);

    ASSERT_EQ(SetDragSendProc(fDrag, send, &refCon), noErr);
    EXPECT_EQ(Read(), (std::vector<UInt8> { 'k', 'e', 'p', 't' }));
    EXPECT_EQ(asked.type, kText);
    EXPECT_EQ(asked.refCon, &refCon);
    EXPECT_EQ(asked.item, kItem);
    EXPECT_EQ(asked.drag, fDrag);
    EXPECT_EQ(SetDragSendProc(fDrag, nullptr, nullptr), paramErr);
}

TEST_F(DragFlavorTest, APromiseWithoutASendProcedureCannotBeRead)
{
    ASSERT_EQ(AddDragItemFlavor(fDrag, kItem, kText, nullptr, 0, 0), noErr);
    Size size = 0;
    // The size of promised data is not known until the data is there, so even asking for the size
    // fails.
    EXPECT_EQ(GetFlavorDataSize(fDrag, kItem, kText, &size), cantGetFlavorErr);
}

TEST_F(DragFlavorTest, APasteboardThatOutlivesItsDragNoLongerCallsIt)
{
    PasteboardRef pasteboard = nullptr;
    ASSERT_EQ(PasteboardCreate(kPasteboardUniqueName, &pasteboard), noErr);
    PasteboardClear(pasteboard);
    // Not made with MakeDrag, since the test disposes of this drag itself and the fixture would do
    // so a second time.
    DragRef drag = nullptr;
    ASSERT_EQ(NewDragWithPasteboard(pasteboard, &drag), noErr);
    ASSERT_EQ(AddDragItemFlavor(drag, kItem, kText, nullptr, 0, 0), noErr);
    ASSERT_EQ(SetDragSendProc(
                  drag, [](FlavorType, void*, DragItemRef, DragRef) -> OSErr { return noErr; }, nullptr),
        noErr);
    ASSERT_EQ(DisposeDrag(drag), noErr);
    KyDataRef data = nullptr;
    // The promise can no longer be kept, as the procedure that would supply the data went with the
    // drag. The read has to fail and leave the data null.
    EXPECT_NE(PasteboardCopyItemFlavorData(
                  pasteboard, reinterpret_cast<PasteboardItemID>(kItem), kUTTypeTraditionalPlainText, &data),
        noErr);
    EXPECT_EQ(data, nullptr);
    KyRelease(pasteboard);
}

TEST_F(DragFlavorTest, AFlavourOfTheDeleteTypeAllowsOnlyDeleting)
{
    // A pointer is given although the size is zero; null would make this a promise. The allowed
    // actions are never set here, so the answer below comes from the flavour alone.
    ASSERT_EQ(AddDragItemFlavor(fDrag, kItem, kDragFlavorTypeDelete, fBytes.data(), 0, 0), noErr);
    DragActions actions = 0;
    EXPECT_EQ(GetDragAllowableActions(fDrag, &actions), noErr);
    EXPECT_EQ(actions, kDragActionDelete);
}

TEST_F(DragFlavorTest, ItemBoundsAreTruncatedToWholePoints)
{
    PasteboardRef pasteboard = nullptr;
    ASSERT_EQ(GetDragPasteboard(fDrag, &pasteboard), noErr);
    // Origin and size are truncated separately before they are added: 20 + 3 gives a bottom of 23
    // and 10 + 5 a right of 15. Adding first would give 24.1 and 16.2, and so 24 and 16.
    ASSERT_EQ(
        VantorSetItemBounds(fDrag, reinterpret_cast<PasteboardItemID>(kItem), { { 10.7f, 20.2f }, { 5.5f, 3.9f } }),
        noErr);
    Rect bounds {};
    EXPECT_EQ(GetDragItemBounds(fDrag, kItem, &bounds), noErr);
    EXPECT_EQ(bounds.top, 20);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.bottom, 23);
    EXPECT_EQ(bounds.right, 15);
    // Whole numbers in the order top, left, bottom, right, which have to come back unchanged.
    const Rect given { 5, 6, 25, 46 };
    EXPECT_EQ(SetDragItemBounds(fDrag, kItem, &given), noErr);
    EXPECT_EQ(GetDragItemBounds(fDrag, kItem, &bounds), noErr);
    EXPECT_EQ(bounds.right, 46);
    EXPECT_EQ(bounds.bottom, 25);
}

} // namespace
