// Handles, pointers and collections.

#include "System/Fixtures.h"

#include "Foundation/FailingAllocations.h"

#include "Support/Timing.h"

namespace {

using OwnedCollection = Owned<Collection, DisposeCollection>;

// Adding under a tag and ID that the collection already holds replaces that item. The status is
// returned so that tests of a refusal can compare it; calls that only set up a collection drop it.
OSErr Add(Collection ioCollection, CollectionTag inTag, SInt32 inID, std::string_view inText)
{
    return AddCollectionItem(ioCollection, inTag, inID, inText.size(), inText.data());
}

// Joins the items' texts in index order, counted from 1, with a blank after each: "one" and "two"
// give "one two ", so expected listings end in a blank. An item's text must fit the 32 bytes of
// the buffer.
std::string Listing(Collection inCollection)
{
    std::string listing;
    for (SInt32 index = 1; index <= CountCollectionItems(inCollection); ++index) {
        char text[32];
        // Going in, the size is the room in the buffer; coming out, it is the item's own size, so
        // it is set anew for each item.
        SInt32 size = sizeof text;
        EXPECT_EQ(GetIndexedCollectionItem(inCollection, index, &size, text), noErr);
        listing.append(text, size) += ' ';
    }
    return listing;
}

}

TEST(HandleTest, KeepsItsContentsAsItGrowsAndACopyStaysApart)
{
    const OwnedHandle handle = HandleWith("abc");
    SetHandleSize(handle, 2 << 12);
    EXPECT_EQ(GetHandleSize(handle), 2 << 12);
    // Only the start is compared, since nothing is promised here about the bytes gained by growing
    // from 3 to 8192.
    EXPECT_TRUE(TextOf(handle).starts_with("abc"));

    // HandToHand overwrites the handle it is given with that of the duplicate, so it works on a
    // second variable. That one is a plain Handle with no owner, hence the DisposeHandle at the
    // end.
    Handle copy = handle;
    ASSERT_EQ(HandToHand(&copy), noErr);
    SetHandleSize(handle, 2);
    EXPECT_EQ(TextOf(handle), "ab");
    EXPECT_EQ(GetHandleSize(copy), 2 << 12);
    DisposeHandle(copy);
}

TEST(HandleTest, AResizeAnswersNoErrOnlyWithTheRoomAskedFor)
{
    const OwnedHandle handle = HandleWith("abcd");
    EXPECT_EQ(ResizeHandle(handle, 64), noErr);
    EXPECT_EQ(GetHandleSize(handle), 64);
    // From here growth fails on demand: 64 to 128 is refused and leaves size and bytes as they
    // were, while going down to 2 still succeeds. The switch is turned off again before the last
    // two checks, so their errors come from the arguments alone.
    _RefuseHandleGrowth(handle, true);
    EXPECT_EQ(ResizeHandle(handle, 128), memFullErr);
    EXPECT_EQ(GetHandleSize(handle), 64);
    EXPECT_TRUE(TextOf(handle).starts_with("abcd"));
    EXPECT_EQ(ResizeHandle(handle, 2), noErr) << "shrinking needs no room";
    _RefuseHandleGrowth(handle, false);
    EXPECT_EQ(ResizeHandle(nullptr, 8), nilHandleErr);
    EXPECT_EQ(ResizeHandle(handle, -1), memFullErr);
}

TEST(HandleTest, ALockedBlockNeverMoves)
{
    const OwnedHandle handle = HandleWith("pinned");
    // The state is saved before the lock, so restoring it later also undoes the lock. The same
    // resize to a megabyte then succeeds, which shows that the lock, and not a lack of memory,
    // caused the refusal.
    const SInt8 saved = HGetState(handle);
    HLock(handle);
    const Ptr block = *handle;
    SetHandleSize(handle, 1 << 20);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(*handle, block);

    HSetState(handle, saved);
    SetHandleSize(handle, 1 << 20);
    EXPECT_EQ(MemError(), noErr);
}

TEST(HandleTest, MisuseIsReported)
{
    EXPECT_EQ(NewHandle(-1), nullptr);
    // MemError tells how the latest memory call went, so it is read directly after the call it is
    // to judge.
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(GetHandleSize(nullptr), 0);
    EXPECT_EQ(MemError(), nilHandleErr);

    // A plain Handle, because an owning one would dispose of it once more at the end of the scope.
    // The second DisposeHandle must be reported and not free the block twice.
    const Handle handle = NewHandle(4);
    DisposeHandle(handle);
    EXPECT_FALSE(IsHandleValid(handle));
    DisposeHandle(handle);
    EXPECT_EQ(MemError(), memWZErr);

    const Ptr pointer = NewPtrClear(5);
    DisposePtr(pointer);
    // The memWZErr left by the handle must be gone by now: a successful call resets the status.
    EXPECT_EQ(MemError(), noErr);
}

TEST(CollectionTest, ItemsOfATagKeepTheirOrderThroughReplacement)
{
    const OwnedCollection items(NewCollection());
    Add(items, 'bbbb', 7, "first");
    Add(items, 'aaaa', 1, "other");
    Add(items, 'bbbb', 2, "second");
    Add(items, 'bbbb', 7, "again");
    // Tags are sorted, so 'aaaa' comes first although it was added second. Within 'bbbb' the order
    // is that of adding, 7 before 2, and the new text for ID 7 takes the old one's place.
    EXPECT_EQ(Listing(items), "other again second ");

    SInt32 id = 0;
    SInt32 index = 0;
    // The 2 asks for the second item within the tag. That is ID 2, and its index in the whole
    // collection is 3, after 'aaaa' 1 and 'bbbb' 7.
    EXPECT_EQ(GetTaggedCollectionItemInfo(items, 'bbbb', 2, &id, &index, nullptr, nullptr), noErr);
    EXPECT_EQ(std::pair(id, index), std::pair(2, 3));
    EXPECT_EQ(GetTaggedCollectionItem(items, 'bbbb', 3, nullptr, nullptr), collectionIndexRangeErr);
    EXPECT_EQ(RemoveCollectionItem(items, 'bbbb', 7), noErr);
    EXPECT_EQ(RemoveCollectionItem(items, 'bbbb', 7), collectionItemNotFoundErr);
}

TEST(CollectionTest, DataOfTheSizeThatAnItemHoldsReplacesItWithoutMemory)
{
    const OwnedCollection items(NewCollection());
    Add(items, 'text', 0, "first");
    FailingAllocations::LoadTheUnwinder();
    // "again" has the five bytes of "first" and fits the item's storage. "longer" has six, needs
    // an allocation and fails, and the item must then keep its previous text.
    EXPECT_EQ(FailingAllocations::During(0, [&] { return Add(items, 'text', 0, "again"); }), noErr);
    EXPECT_EQ(Listing(items), "again ");
    EXPECT_EQ(FailingAllocations::During(0, [&] { return Add(items, 'text', 0, "longer"); }), memFullErr);
    EXPECT_EQ(Listing(items), "again ");
}

TEST(CollectionTest, AShortReadGivesTheTrueSizeAndALockRefusesAChange)
{
    const OwnedCollection items(NewCollection());
    Add(items, 'text', 0, "abcdef");
    char buffer[] = "....";
    // Room for two bytes is offered. The call copies just those, so the dots after "ab" survive,
    // and sets the size to the item's full six.
    SInt32 size = 2;
    EXPECT_EQ(GetCollectionItem(items, 'text', 0, &size, buffer), noErr);
    EXPECT_EQ(size, 6);
    EXPECT_STREQ(buffer, "ab..");

    // Copied before the lock is set, so the copy's item stays open to change.
    const OwnedCollection copy(CopyCollection(items, nullptr));
    SetCollectionItemInfo(items, 'text', 0, kCollectionLockMask, kCollectionLockMask);
    EXPECT_EQ(Add(items, 'text', 0, "new"), collectionItemLockedErr);
    EXPECT_EQ(Add(copy, 'text', 0, "new"), noErr);
    EXPECT_EQ(Listing(items), "abcdef ");
}

TEST(CollectionTest, OnlyPersistentItemsAreFlattenedAndDamagedDataAddsNothing)
{
    const OwnedCollection items(NewCollection());
    Add(items, 'keep', 1, "one");
    Add(items, 'keep', 2, "two");
    // Clears persistence in the defaults that later items start with; "one" and "two" were added
    // before and keep theirs.
    SetCollectionDefaultAttributes(items, kCollectionPersistenceMask, 0);
    Add(items, 'drop', 1, "gone");
    const OwnedHandle flat(NewHandle(0));
    ASSERT_EQ(FlattenCollectionToHdl(items, flat), noErr);

    const OwnedCollection read(NewCollection());
    // Tries each cut of the data, from nothing to one byte short. All go into the same collection,
    // so an item let in by any of them would show in the count afterwards.
    for (size_t size = 0; size < TextOf(flat).size(); ++size)
        EXPECT_EQ(UnflattenCollectionFromHdl(read, HandleWith(TextOf(flat).substr(0, size))), collectionVersionErr)
            << size;
    EXPECT_EQ(CountCollectionItems(read), 0);
    EXPECT_EQ(UnflattenCollectionFromHdl(read, flat), noErr);
    EXPECT_EQ(Listing(read), "one two ");
}

/// A flattened collection of `inCount` empty, persistent items of one tag, each with an ID of its own.
OwnedHandle FlatItemsOfOneTag(UInt32 inCount)
{
    constexpr UInt32 kPersistent = 0x40000000;
    std::string bytes = "col1";
    // Appends four bytes, the highest first: 5000, which is 0x1388, becomes 00 00 13 88.
    const auto word = [&](UInt32 inValue) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char(inValue >> shift);
    };
    word(inCount);
    for (UInt32 id = 0; id < inCount; ++id) {
        // An item is four words of four bytes: tag, ID, attributes and a data size of zero. With
        // "col1" and the count in front, n items take 8 + 16n bytes.
        bytes += "abcd";
        word(id);
        word(kPersistent);
        word(0);
    }
    return HandleWith(bytes);
}

TEST(CollectionTest, UnflatteningTakesTimeInProportionToTheItems)
{
    constexpr UInt32 kItems = 5000;
    // Ten times the items should take about ten times as long; work that grew with the square
    // would take about a hundred times. A limit of 20 leaves room for noise and still tells the
    // two apart.
    constexpr double kMostGrowth = 20;
    const OwnedHandle small = FlatItemsOfOneTag(kItems), large = FlatItemsOfOneTag(10 * kItems);
    const auto unflatten = [](Handle inFlat) {
        return [inFlat] {
            const OwnedCollection read(NewCollection());
            ASSERT_EQ(UnflattenCollectionFromHdl(read, inFlat), noErr);
            // The division drops the 8 bytes in front: 80008 / 16 gives 5000.
            ASSERT_EQ(CountCollectionItems(read), SInt32(GetHandleSize(inFlat) / 16));
        };
    };
    const auto [once, tenfold] = QuickestInTurns(unflatten(small), unflatten(large));
    EXPECT_LT(tenfold, kMostGrowth * once);
}

TEST(CollectionTest, UnflatteningReplacesItemsWhereTheyStandAndAddsTheRestInOrder)
{
    const OwnedCollection items(NewCollection());
    Add(items, 'bbbb', 7, "old");
    Add(items, 'cccc', 1, "stays");
    const OwnedCollection source(NewCollection());
    Add(source, 'bbbb', 2, "added");
    Add(source, 'aaaa', 1, "first");
    Add(source, 'bbbb', 7, "new");
    const OwnedHandle flat(NewHandle(0));
    ASSERT_EQ(FlattenCollectionToHdl(source, flat), noErr);
    EXPECT_EQ(UnflattenCollectionFromHdl(items, flat), noErr);
    // 'bbbb' 7 was there already, so "new" stands where "old" stood, although the source lists it
    // after "added". 'bbbb' 2 joins the end of its tag.
    EXPECT_EQ(Listing(items), "first new added stays ");
}

TEST(HandleTest, MungerFindsReplacesAndReportsWhereTheBytesAre)
{
    // The answer is the offset just after the replacement: "^0" found at 1 and replaced by three
    // bytes gives 4. Without a replacement pointer nothing changes and the answer is where the
    // text was found; an empty replacement deletes instead. Without text to find, findLength bytes
    // at the offset are replaced unseen, or all up to the end if it is negative.
    const struct {
        const char* text;
        SInt32 offset;
        const char* find;
        SInt32 findLength;
        const char* replace;
        SInt32 answer;
        const char* after;
    } cases[] = {
        { "a^0b", 0, "^0", 2, "xyz", 4, "axyzb" },
        { "a^0b", 0, "^0", 2, "", 1, "ab" },
        { "a^0b^0", 2, "^0", 2, "-", 5, "a^0b-" },
        { "abc", 0, "zz", 2, "-", -1, "abc" },
        { "abcdef", 1, nullptr, 2, "X", 2, "aXdef" },
        { "abcdef", 2, nullptr, -1, "", 2, "ab" },
        { "abcdef", 0, "cd", 2, nullptr, 2, "abcdef" },
    };
    for (const auto& c : cases) {
        const OwnedHandle handle = HandleWith(c.text);
        const SInt32 answer = Munger(handle, c.offset, c.find, c.findLength, c.replace,
            c.replace != nullptr ? static_cast<SInt32>(std::strlen(c.replace)) : 0);
        EXPECT_EQ(answer, c.answer) << c.text;
        EXPECT_EQ(TextOf(handle), c.after) << c.text;
    }
}

TEST(HandleTest, BytesAppendAndAStringKeepsItsLengthByte)
{
    const OwnedHandle handle = HandleWith("ab");
    EXPECT_EQ(PtrAndHand("cde", handle, 3), noErr);
    EXPECT_EQ(TextOf(handle), "abcde");
    EXPECT_EQ(PtrAndHand("x", nullptr, 1), nilHandleErr);

    const UInt8 counted[] = { 2, 'h', 'i' };
    const StringHandle string = NewString(counted);
    ASSERT_NE(string, nullptr);
    // The length byte and two characters make three bytes; no terminating zero is stored.
    EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(string)), 3);
    EXPECT_EQ((*string)[0], 2);
    EXPECT_EQ((*string)[2], 'i');
    DisposeHandle(reinterpret_cast<Handle>(string));
}

TEST(HandleTest, ABlockLeadsBackToItsHandle)
{
    const OwnedHandle first = HandleWith("one"), second = HandleWith("two");
    EXPECT_EQ(RecoverHandle(*second), second.Get());
    EXPECT_EQ(RecoverHandle(*first), first.Get());
    // An array on the stack belongs to no handle, so the search must end in an error and not in a
    // guess.
    char loose[4] {};
    EXPECT_EQ(RecoverHandle(loose), nullptr);
    EXPECT_EQ(MemError(), memWZErr);
}
