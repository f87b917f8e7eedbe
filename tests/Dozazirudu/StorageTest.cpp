// The engine's growable arrays, sorted key arrays and memory streams.

#include "Dozazirudu/Storage/Stream.h"
#include "Support/ReportLog.h"

#include <gtest/gtest.h>

#include <Platform/Memory.h>

namespace {

constexpr SInt16 kGrowth = 8;

// The room in the handle, counted in elements, spare slots included. It can be larger than
// CountElements, and the growth tests look at the difference.
SInt32 PhysicalCount(const CArray& inArray)
{
    return GetHandleSize(inArray.GetElementHandle()) / inArray.GetElementSize();
}

struct ArrayFixture : ::testing::Test {
    void SetUp() override { fArray.IArray(sizeof(SInt32), kGrowth); }
    void TearDown() override { fArray.Free(); }

    // Appends the values one at a time, as an index of -1 means the end. The array therefore grows
    // by its step and usually has spare room afterwards.
    void Fill(std::initializer_list<SInt32> inValues)
    {
        for (const SInt32 value : inValues)
            fArray.InsertElements(1, &value, -1);
    }
    // Holds just the elements in use, never the spare slots.
    std::vector<SInt32> Values() const
    {
        std::vector<SInt32> values(static_cast<size_t>(fArray.CountElements()));
        fArray.GetElementsVal(0, values.data(), fArray.CountElements());
        return values;
    }

    CLongTagArray fArray;
};

}

// Three elements need less than one step, so the array takes eight slots. Nine need more than a
// step and get just nine, with nothing to spare.
TEST_F(ArrayFixture, GrowsByItsStepOrExactlyToALargerInsertion)
{
    const SInt32 values[9] = {};
    fArray.InsertElements(3, values, -1);
    EXPECT_EQ(PhysicalCount(fArray), kGrowth);
    fArray.SetElementsCount(0);
    // Gives back the eight slots that are still there after the count went to zero, so that the
    // next insertion starts without room.
    fArray.Compact();
    fArray.InsertElements(9, values, -1);
    EXPECT_EQ(PhysicalCount(fArray), 9);
}

TEST_F(ArrayFixture, InsertsAtAnIndexOrAppendsAndRemovesWithShrinking)
{
    Fill({ 1, 2, 3 });
    const SInt32 inserted[] = { 7, 8 };
    // The result points to the first inserted element within the array, not to the source values.
    EXPECT_EQ(*static_cast<SInt32*>(fArray.InsertElements(2, inserted, 1)), 7);
    EXPECT_EQ(Values(), (std::vector<SInt32> { 1, 7, 8, 2, 3 }));
    // Without a source, the slot is still added, and the result tells the caller where to fill it
    // in.
    EXPECT_NE(fArray.InsertElements(1, nullptr, -1), nullptr);
    EXPECT_EQ(fArray.CountElements(), 6);

    const SInt32 many[20] = {};
    fArray.InsertElements(20, many, -1);
    EXPECT_EQ(fArray.RemoveElements(2, 24), 2);
    EXPECT_EQ(Values(), (std::vector<SInt32> { 1, 7 }));
    // Removing 24 of 26 elements leaves far more than a step unused, and the room shrinks to the
    // two left plus one step, 10 slots.
    EXPECT_EQ(PhysicalCount(fArray), 2 + kGrowth);
}

TEST_F(ArrayFixture, ReplacesReservesAndSetsTheCount)
{
    Fill({ 1, 2, 3, 4 });
    const SInt32 replacement[] = { 9, 9, 9 };
    // The arguments are the old count, the new count, the index and the source. Two elements from
    // index 1 make way for three, so the 4 behind them moves up by one.
    EXPECT_EQ(fArray.ReplaceElements(2, 3, 1, replacement), noErr);
    EXPECT_EQ(Values(), (std::vector<SInt32> { 1, 9, 9, 9, 4 }));
    EXPECT_EQ(fArray.ReplaceElements(3, 1, 1, replacement), noErr);
    EXPECT_EQ(Values(), (std::vector<SInt32> { 1, 9, 4 }));

    EXPECT_EQ(fArray.Reserve(40), noErr);
    EXPECT_EQ(fArray.CountElements(), 3);
    // Reserve counts from the elements in use: 3 + 40 more. The count itself doesn't change.
    EXPECT_GE(PhysicalCount(fArray), 43);
    EXPECT_EQ(fArray.SetElementsCount(1), noErr);
    EXPECT_EQ(PhysicalCount(fArray), 1 + kGrowth);
}

TEST_F(ArrayFixture, WithoutRoomToGrowEveryGrowingCallFailsAndKeepsTheElements)
{
    Fill({ 1, 2, 3 });
    // Takes the spare slots away first; with any left, the insertion below would succeed without
    // growing the handle.
    ASSERT_EQ(fArray.Compact(), noErr);
    _RefuseHandleGrowth(fArray.GetElementHandle(), true);
    const SInt32 values[] = { 7, 8, 9 };
    EXPECT_EQ(fArray.InsertElements(1, values, 0), nullptr);
    EXPECT_EQ(fArray.ReplaceElements(1, 3, 0, values), memFullErr);
    EXPECT_EQ(fArray.SetElementsCount(5), memFullErr);
    EXPECT_EQ(fArray.Reserve(2), memFullErr);
    EXPECT_EQ(Values(), (std::vector<SInt32> { 1, 2, 3 }));
    // One element for one needs no more room, so it works even while growth is refused.
    EXPECT_EQ(fArray.ReplaceElements(1, 1, 0, values), noErr);
    EXPECT_EQ(Values(), (std::vector<SInt32> { 7, 2, 3 }));
    _RefuseHandleGrowth(fArray.GetElementHandle(), false);
}

// Each call has one negative argument, and the reports come in the order of the calls. An index of
// -1 means the end to InsertElements but is an error to ReplaceElements.
TEST_F(ArrayFixture, NegativeCountsAndIndexesAreReportedAndChangeNothing)
{
    Fill({ 1, 2, 3 });
    const SInt32 values[] = { 7, 8 };
    const ReportLog log;
    EXPECT_EQ(fArray.InsertElements(-2, values, 2), nullptr);
    EXPECT_EQ(fArray.ReplaceElements(1, 2, -1, values), paramErr);
    EXPECT_EQ(fArray.ReplaceElements(-1, 2, 0, values), paramErr);
    EXPECT_EQ(fArray.ReplaceElements(1, -1, 0, values), paramErr);
    EXPECT_EQ(Values(), (std::vector<SInt32> { 1, 2, 3 }));
    const std::vector<std::string> expected { "Plexa: countToInsert >= 0", "Plexa: replaceIndex >= 0",
        "Plexa: oldCount >= 0", "Plexa: newCount >= 0" };
    std::vector<std::string> reported;
    for (const auto& report : log.Reports())
        reported.push_back(report.text);
    EXPECT_EQ(reported, expected);
}

TEST_F(ArrayFixture, LocksNestAndUnlockAtLevelZeroDoesNothing)
{
    Fill({ 5 });
    // If this took the level below zero, the first lock after it would only bring it back to zero
    // and the array would not be locked.
    fArray.UnlockArray();
    EXPECT_EQ(*static_cast<SInt32*>(fArray.LockArray(false)), 5);
    fArray.LockArray(true);
    fArray.UnlockArray();
    // Two locks and one unlock leave one level, so the handle must still be locked.
    EXPECT_NE(HGetState(fArray.GetElementHandle()) & kHandleLockedMask, 0);
    fArray.UnlockArray();
    EXPECT_EQ(HGetState(fArray.GetElementHandle()) & kHandleLockedMask, 0);
}

// Search gives the first index whose key is not less than the value, or the count if there is
// none; the key reported is then the last one. SearchBigger stops at the last index instead, so 30
// and 40 both give 2 for three keys, and an empty array gives -1.
TEST_F(ArrayFixture, SearchFindsTheFirstKeyNotLessAndSearchBiggerTheFirstGreater)
{
    SInt32 found = 0;
    EXPECT_EQ(fArray.Search(5, &found), 0);
    EXPECT_EQ(found, -1);
    EXPECT_EQ(fArray.SearchBigger(5), -1);

    Fill({ 10, 20, 30 });
    const struct {
        SInt32 value, index, found, bigger;
    } cases[] = {
        { 5, 0, 10, 0 },
        { 10, 0, 10, 1 },
        { 20, 1, 20, 2 },
        { 25, 2, 30, 2 },
        { 30, 2, 30, 2 },
        { 40, 3, 30, 2 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fArray.Search(c.value, &found), c.index) << c.value;
        EXPECT_EQ(found, c.found) << c.value;
        EXPECT_EQ(fArray.SearchBigger(c.value), c.bigger) << c.value;
    }
}

TEST_F(ArrayFixture, SearchBiggerAnswersAlikeWhateverWasSearchedBefore)
{
    // Equal keys are empty ranges; a search for a range's start follows the search for the range before.
    Fill({ 10, 20, 20, 30, 40, 40, 40, 50 });
    constexpr SInt32 kFirst = 5, kLast = 55;
    std::vector<SInt32> alone;
    for (SInt32 value = kFirst; value <= kLast; ++value) {
        // Puts the same search, for a value above all keys, before each one, so that every
        // reference answer starts from the same state.
        fArray.SearchBigger(kLast + 1);
        alone.push_back(fArray.SearchBigger(value));
    }
    // Tries each of the 51 values after each of the 51, equal ones included, so an answer that
    // leaned on the range found before would show for some pair.
    for (SInt32 before = kFirst; before <= kLast; ++before) {
        for (SInt32 value = kFirst; value <= kLast; ++value) {
            fArray.SearchBigger(before);
            EXPECT_EQ(fArray.SearchBigger(value), alone[static_cast<size_t>(value - kFirst)])
                << value << " after " << before;
        }
    }
}

TEST(HandleStreamTest, WritingInsideOverwritesAndPastTheEndExtends)
{
    CHandleStream stream;
    stream.IHandleStream();
    const UInt8 first[] = { 1, 2, 3 }, second[] = { 7, 8, 9, 10 };
    ASSERT_EQ(stream.WriteBytes(first, 3), noErr);
    // Four bytes written at position 2 of three replace the 3 and add three more, which makes the
    // size 2 + 4 = 6 and leaves the position at the end.
    stream.SetPosition(2);
    ASSERT_EQ(stream.WriteBytes(second, 4), noErr);
    EXPECT_EQ(stream.GetSize(), 6);
    EXPECT_EQ(stream.GetPosition(), 6);

    stream.SetPosition(0);
    char* bytes = nullptr;
    ASSERT_EQ(stream.Load(stream.GetSize(), &bytes), noErr);
    EXPECT_EQ(std::vector<UInt8>(bytes, bytes + 6), (std::vector<UInt8> { 1, 2, 7, 8, 9, 10 }));
    stream.Unload(bytes);
    stream.Free();
}

TEST(HandleStreamTest, AStreamThatCannotGrowRefusesToExtendAndStillOverwrites)
{
    CHandleStream stream;
    stream.IHandleStream();
    const std::vector<UInt8> full(30, 1);
    ASSERT_EQ(stream.WriteBytes(full.data(), static_cast<SInt32>(full.size())), noErr);
    // This holds for all handles, not just the stream's, so it has to be switched off again before
    // the test ends.
    _RefuseAllHandleGrowth(true);
    const UInt8 more[] = { 5, 6 };
    EXPECT_EQ(stream.WriteBytes(more, 2), memFullErr);
    // A refused write moves neither the position nor the end, so nothing was written in part.
    EXPECT_EQ(stream.GetPosition(), 30);
    EXPECT_EQ(stream.Append(1), memFullErr);
    EXPECT_EQ(stream.GetSize(), 30);
    // Two bytes from 28 end exactly at 30, so this write needs no growth.
    stream.SetPosition(28);
    EXPECT_EQ(stream.WriteBytes(more, 2), noErr);
    _RefuseAllHandleGrowth(false);

    stream.SetPosition(27);
    UInt8 tail[3] = {};
    ASSERT_EQ(stream.ReadBytes(tail, 3, true), noErr);
    EXPECT_EQ(std::vector<UInt8>(tail, tail + 3), (std::vector<UInt8> { 1, 5, 6 }));
    stream.Free();
}

TEST(HandleStreamTest, TypedValuesAreBigEndianAndShortReadsFailInPlace)
{
    CHandleStream stream;
    stream.IHandleStream();
    stream.WriteChar('x');
    stream.WriteShort(-2);
    stream.WriteLong(-0x12345678);
    stream.WriteLong(0x01020304);
    EXPECT_EQ(stream.GetSize(), 11);

    stream.SetPosition(0);
    char character = 0;
    SInt16 shortValue = 0;
    SInt32 longValue = 0;
    ASSERT_EQ(stream.ReadChar(&character), noErr);
    ASSERT_EQ(stream.ReadShort(&shortValue), noErr);
    ASSERT_EQ(stream.ReadLong(&longValue), noErr);
    EXPECT_EQ(character, 'x');
    EXPECT_EQ(shortValue, -2);
    EXPECT_EQ(longValue, -0x12345678);

    UInt8 raw[4] = {};
    // The round trips above would pass in either byte order. Reading the last long as raw bytes,
    // from position 7, shows that its highest byte comes first.
    ASSERT_EQ(stream.ReadBytes(raw, 4, false), noErr);
    EXPECT_EQ(raw[0], 1);
    EXPECT_EQ(raw[3], 4);
    // Three of the 11 bytes are left here, one too few for a long. The read must fail without
    // using them up.
    stream.SetPosition(8);
    EXPECT_EQ(stream.ReadLong(&longValue), paramErr);
    EXPECT_EQ(stream.GetPosition(), 8);

    // Append adds room at the end, 11 + 5 = 16, wherever the position is, and does not move it.
    EXPECT_EQ(stream.Append(5), noErr);
    EXPECT_EQ(stream.GetSize(), 16);
    EXPECT_EQ(stream.GetPosition(), 8);
    stream.Empty();
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetPosition(), 0);
    stream.Free();
}
