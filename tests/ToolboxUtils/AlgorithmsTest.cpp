// The growable array, legacy text, formatted sizes, checksums, the minimise-to-icon mesh and the timing harness.

#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/SquareWindow.h"
#include "ToolboxUtils/Animation/SwirlaMesh.h"
#include "ToolboxUtils/Animation/ToolboxAnimation.h"
#include "ToolboxUtils/Animation/WindowAnimation.h"
#include "ToolboxUtils/Data/FileHelpers.h"
#include "ToolboxUtils/Data/PxArray.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/OpenSaveCommon/PreviewFormats.h"
#include "ToolboxUtils/Process/ToolboxPerformance.h"

#include <Platform/Clock.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSOrdering.h>
#include <Platform/DwSRegions.h>
#include <Platform/TextEncodings.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

// Checks algorithms against independent answers: a std::vector run beside the array, figures
// worked out by hand, and the state the window server reports after each effect call. Most cases
// are tables walked by a loop, with the row's value streamed into the failure message. The timing
// and easing tests that need a clock share one simulated clock for the process, which is started
// by whichever of them runs first and left running. The window effect tests share a fixture that
// creates the effect before each test and releases it afterwards, unless the test has already done
// so.
TEST(ArrayTest, AgreesWithAVectorThroughRandomEdits)
{
    // The values 0 to 3 are the combinations of the two lowest flag bits, so each policy they
    // select must give the same contents as the plain vector.
    for (const UInt32 flags : { 0, 1, 2, 3 }) {
        PxArray array(sizeof(int), 2, 2, flags);
        std::vector<int> model;
        // Default seeding gives the same sequence on each run and for each flags value, so a
        // failure can be reproduced.
        std::minstd_rand random;
        for (int item = 0; item < 2000; ++item) {
            // The range is 0 to the size inclusive. A position equal to the size has no item to
            // replace, move or remove, so it forces an append; that also covers the empty array,
            // where 0 is the sole choice.
            const UInt32 at = random() % (model.size() + 1);
            const auto edit = at == model.size() ? 0 : random() % 6;
            if (edit == 0) {
                array.AppendValueByPtr(&item);
                model.push_back(item);
            } else if (edit == 1) {
                array.InsertValueByPtr(at, &item);
                model.insert(model.begin() + at, item);
            } else if (edit == 2) {
                // One item gives way to 1 to 7 copies. The final true makes the array repeat the
                // single item it is given, where the false further down makes it read that many
                // items in a row from the block.
                const auto copies = static_cast<UInt32>(1 + random() % 7);
                array.ReplaceValuesByPtr({ at, 1 }, &item, copies, true);
                model.insert(model.erase(model.begin() + at), copies, item);
            } else if (edit == 5) {
                const int block[] = { item, -item, item + 1 };
                array.ReplaceValuesByPtr({ at, 1 }, block, 3, false);
                model.insert(model.erase(model.begin() + at), std::begin(block), std::end(block));
            } else if (edit == 3 && at > 0) {
                array.MoveValues({ 0, 1 }, at);
                // Moving the first item to index at shifts the items between down by one, which is
                // a left rotation of the first at + 1 items: a b c d with at = 2 becomes b c a d.
                // Position 0 would move nothing, so that draw falls through to the removal below.
                std::rotate(model.begin(), model.begin() + 1, model.begin() + at + 1);
            } else {
                array.RemoveValue(at);
                model.erase(model.begin() + at);
            }
            // Comparing after each edit, and stopping at the first difference, ties a failure to
            // the edit that caused it.
            ASSERT_TRUE(
                std::ranges::equal(model, std::span(static_cast<int*>(array.GetValuePtr(0)), array.GetCount())));
        }
    }
}

// The slack at the front is used before the array grows: an append at the end of the storage moves the items back,
// to half the slack or to the start; a change near the front moves the front; a tie moves the tail.
TEST(ArrayTest, SlackAtTheFrontIsUsedBeforeTheArrayGrows)
{
    constexpr UInt32 kCapacity = 10;
    constexpr UInt32 kRemoved = 6;
    // Value positions count from the first item and storage positions from the first slot, so
    // their distance in bytes over the item size is the number of free slots at the front.
    const auto startOf = [](const PxArray& inArray) {
        return UInt32(
            (static_cast<UInt8*>(inArray.GetValuePtr(0)) - static_cast<UInt8*>(inArray.GetStoragePositionPtr(0)))
            / inArray.GetItemSize());
    };
    // Six removals leave items in slots 6 to 9. Moving back by half the slack puts the first at
    // slot 3, moving fully puts it at slot 0. The unary plus yields a plain integer, so that both
    // pairs have the one type the braced list needs.
    for (const auto& [flags, compactedStart] :
        { std::pair { 0u, kRemoved / 2 }, std::pair { +kPxArrayCompactFully, 0u } }) {
        PxArray array(sizeof(UInt32), kCapacity, 2, flags);
        for (UInt32 item = 0; item < kCapacity; ++item)
            array.AppendValueByPtr(&item);
        for (UInt32 removed = 0; removed < kRemoved; ++removed)
            array.RemoveValue(0);
        EXPECT_EQ(startOf(array), kRemoved) << "removing the first item advances the start";
        // Remembered so that the append can be shown to reuse the block: four items remain in ten
        // slots, but the last slot is taken.
        const void* const storage = array.GetStoragePositionPtr(0);
        const UInt32 item = kCapacity;
        array.AppendValueByPtr(&item);
        EXPECT_EQ(startOf(array), compactedStart) << flags;
        EXPECT_EQ(array.GetStoragePositionPtr(0), storage) << "compacted, not grown: " << flags;
        // Items 6 to 9 must survive the move with 10 behind them, so both ends are read: the first
        // is 6 and the last 10.
        EXPECT_EQ(*static_cast<const UInt32*>(array.GetValuePtr(0)), kRemoved) << flags;
        EXPECT_EQ(*static_cast<const UInt32*>(array.GetValuePtr(array.GetCount() - 1)), kCapacity) << flags;
    }

    PxArray array(sizeof(UInt32), kCapacity, 2, 0);
    for (UInt32 item = 0; item < 5; ++item)
        array.AppendValueByPtr(&item);
    // Leaves 1 2 3 4 in slots 1 to 4, with one free slot in front.
    array.RemoveValue(0);
    const UInt32 item = 9;
    // Index 2 has two items before it and two after, so moving either side costs the same. Had the
    // front moved, the start would be 0.
    array.InsertValueByPtr(2, &item);
    EXPECT_EQ(startOf(array), 1u) << "a tie moves the tail";
    array.InsertValueByPtr(0, &item);
    EXPECT_EQ(startOf(array), 0u) << "an insertion at the front takes the slot that the removal left";
    // Index 4 of six items is nearer the end, so the tail closes the gap; the removal at index 0
    // then frees the first slot again.
    array.RemoveValue(4);
    array.RemoveValue(0);
    EXPECT_EQ(startOf(array), 1u);
    // Removing from the end leaves the start at 1, so the last item goes while there is still
    // slack in front. Merely advancing the start would give 2 instead of 0.
    while (array.GetCount() > 1)
        array.RemoveValue(array.GetCount() - 1);
    array.RemoveValue(0);
    EXPECT_EQ(startOf(array), 0u) << "an empty array starts at its first slot";
}

// Counts are 32 bits wide: more items than a count holds are refused as memory is, where the growth never ended.
TEST(ArrayTest, MoreItemsThanACountHoldsAreRefusedAsMemoryIs)
{
    constexpr UInt32 kMost = std::numeric_limits<UInt32>::max();
    for (const UInt32 flags : { 0u, +kPxArrayMultiplicativeGrowth }) {
        PxArray array(sizeof(UInt32), 4, 2, flags);
        const UInt32 item = 7;
        // This one item matters: 1 + 4294967295 is 2^32, which wraps to 0 in 32 bits and would
        // look like a request that needs no room.
        array.AppendValueByPtr(&item);
        EXPECT_THROW(array.AppendUnwrittenValues(kMost), std::bad_alloc) << flags;
        // An empty range just past the last item makes the replacement an insertion at the end, so
        // the same overflow is reached by another way in.
        EXPECT_THROW(array.ReplaceValuesByPtr({ 1, 0 }, &item, kMost, true), std::bad_alloc) << flags;
        // A refused request must leave both the count and the item as they were.
        ASSERT_EQ(array.GetCount(), 1u) << flags;
        EXPECT_EQ(*static_cast<const UInt32*>(array.GetValuePtr(0)), item) << flags;
    }
}

// A growth that memory refuses must leave the capacity as it was, or the next items go past the storage and are lost
// at the growth after.
TEST(ArrayTest, AGrowthThatMemoryRefusesLeavesEveryItemToTheNextGrowth)
{
    // Three ways to add one item at the end, each of which may have to grow the storage.
    const struct {
        const char* how;
        std::function<void(PxArray&, UInt32)> add;
    } cases[] = {
        { "appending", [](PxArray& ioArray, UInt32 inItem) { ioArray.AppendValueByPtr(&inItem); } },
        { "inserting", [](PxArray& ioArray, UInt32 inItem) { ioArray.InsertValueByPtr(ioArray.GetCount(), &inItem); } },
        { "replacing",
            [](PxArray& ioArray, UInt32 inItem) {
                // A range of length 0 at the count replaces nothing and so appends.
                ioArray.ReplaceValuesByPtr({ KyIndex(ioArray.GetCount()), 0 }, &inItem, 1, false);
            } },
    };
    constexpr UInt32 kCapacity = 4;
    // Three times the capacity makes the array outgrow its storage again after the refused growth.
    constexpr UInt32 kItems = 3 * kCapacity;
    for (const auto& c : cases) {
        PxArray array(sizeof(UInt32), kCapacity, 2, kPxArrayMultiplicativeGrowth);
        // Filled exactly to capacity, so that the next item cannot be added without allocating.
        for (UInt32 item = 0; item < kCapacity; ++item)
            c.add(array, item);
        EXPECT_THROW(FailingAllocations::During(0, [&] { c.add(array, kCapacity); }), std::bad_alloc) << c.how;
        ASSERT_EQ(array.GetCount(), kCapacity) << c.how;
        // Starts with the value that was refused, so the finished array must read 0 to 11 with no
        // gap and no duplicate.
        for (UInt32 item = kCapacity; item < kItems; ++item)
            c.add(array, item);
        std::vector<UInt32> items;
        for (UInt32 index = 0; index < array.GetCount(); ++index)
            items.push_back(*static_cast<const UInt32*>(array.GetValuePtr(index)));
        std::vector<UInt32> expected(kItems);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(items, expected) << c.how;
    }
}

TEST(ArrayTest, ANewItemSizeThatMemoryRefusesLeavesTheOldOne)
{
    PxArray array(sizeof(UInt32), 4, 2, 0);
    // If the new size were kept over the old storage, item 1 would be looked for at byte 1024
    // instead of byte 4.
    EXPECT_THROW(FailingAllocations::During(0, [&] { array.SetItemSize(1024); }), std::bad_alloc);
    EXPECT_EQ(array.GetItemSize(), Size { sizeof(UInt32) });
}

TEST(LegacyTextTest, SystemGlyphsSurviveARoundTrip)
{
    // A length byte of 5, then five characters. The bytes 0x14, 0x12, 0x13 and 0x11 stand for
    // U+F8FF, U+2713, U+25C6 and U+2318; Q is no hexadecimal digit, so it ends the escape before
    // it.
    const UInt8 legacy[] = "\5\x14\x12Q\x13\x11";
    const auto string = Adopted(TBStringCreateWithPascalString(legacy, 0, true));
    EXPECT_EQ(ToStdString(string), "\uF8FF\u2713Q\u25C6\u2318");
    Str255 back = {};
    EXPECT_EQ(KyStringGetBestEncodingAndString(string, back), 0u);
    // The size of 7 takes in the length byte, the five characters and the literal's closing zero,
    // which is compared with a byte of the zeroed buffer beyond the text.
    EXPECT_EQ(std::memcmp(back, legacy, sizeof(legacy)), 0);

    // A length byte counts to 255 at most, so 300 characters cannot fit. The call reports an
    // invalid encoding and still leaves a string of length 255.
    EXPECT_EQ(KyStringGetBestEncodingAndString(MakeString(std::string(300, 'x')), back), kKyStringEncodingInvalidId);
    EXPECT_EQ(back[0], 255);
}

TEST(LegacyTextTest, GlyphBytesStandForGlyphsOnlyWhenAllowedAndOutsideTheKeyboardGlyphEncoding)
{
    const UInt8 bytes[] = { 0x11, 'A' };
    // The expected text for the keyboard glyph encoding comes from a conversion that knows nothing
    // of the allowed flag, so its row states that the flag changes nothing there.
    const auto byEncodingAlone =
        Adopted(KyStringCreateWithBytes(nullptr, bytes, sizeof bytes, kTextEncodingKivKeyboardGlyphs, false));
    // One expected literal is split in two because A is a hexadecimal digit and would otherwise be
    // read as part of the escape before it.
    const struct {
        TextEncoding encoding;
        bool allowed;
        std::string expected;
    } cases[] = {
        { kTextEncodingKivRoman, true, "\u2318A" },
        { kTextEncodingKivRoman, false,
            "\x11"
            "A" },
        { kTextEncodingKivKeyboardGlyphs, true, ToStdString(byEncodingAlone) },
    };
    for (const auto& c : cases) {
        const auto string = Adopted(TBStringCreateWithBytes(bytes, sizeof bytes, c.encoding, c.allowed));
        EXPECT_EQ(ToStdString(string), c.expected) << "encoding " << c.encoding << ", allowed " << c.allowed;
    }
}

TEST(LegacyTextTest, ScanningFillsWhatMatchesAndRefusesOnlyWhatIsNoString)
{
    // The value -1 occurs in none of the inputs, so it shows whether a variable was written.
    int first = -1, second = -1;
    EXPECT_FALSE(ScanString(MakeNumber(12), "{ %d, %d }", &first, &second));
    // A space in a scanf format matches any run of white space, including none, so the text
    // without spaces fits.
    EXPECT_TRUE(ScanString(MakeString("{1,2}"), "{ %d, %d }", &first, &second));
    EXPECT_EQ(std::pair(first, second), std::pair(1, 2));
    first = second = -1;
    // The result tells whether there was a string to scan, not whether anything matched; a caller
    // has to preset the variables to notice a mismatch.
    EXPECT_TRUE(ScanString(MakeString("one and two"), "{ %d, %d }", &first, &second));
    EXPECT_EQ(std::pair(first, second), std::pair(-1, -1));
}

TEST(PreviewTest, SizesRoundUpInKilobytesAndDownAbove)
{
    // The byte count picks the unit before rounding, so 1048575 stays in kilobytes and rounds up
    // to 1024 KB. Above that, one decimal is cut off, not rounded: INT32_MAX is 1.99 GB and shows
    // 1.9. A zero decimal is dropped, as in 1 MB.
    const std::pair<SInt64, const char*> cases[] = { { 0, "0 KB" }, { 1025, "2 KB" }, { 1048575, "1024 KB" },
        { 1048576, "1 MB" }, { 1572864, "1.5 MB" }, { INT32_MAX, "1.9 GB" }, { SInt64 { 3 } << 39, "1.5 TB" } };
    for (const auto& [bytes, expected] : cases) {
        Ref<KyStringRef> text;
        CopyFormatBytes(bytes, text.Out());
        EXPECT_EQ(ToStdString(text), expected);
    }
}

TEST(PreviewTest, RecentDatesAreTodayOrYesterdayByWholeDaysSinceTheReference)
{
    const KyAbsoluteTime now = KyAbsoluteTimeGetCurrent();
    // Days are whole multiples of 86400 seconds from the reference date, not local calendar days,
    // so subtracting the remainder gives the start of the current one.
    const KyAbsoluteTime today = now - std::fmod(now, 86400.0);
    const auto text = [](KyAbsoluteTime inTime) {
        return ToStdString(Adopted(CreateFormattedDateTimeAttribute(inTime)));
    };
    // A reverse search that may start no later than position 0 is a test for a prefix.
    EXPECT_EQ(text(today + 1).rfind("Today, ", 0), 0u) << text(today + 1);
    // A time in the future also counts as today.
    EXPECT_EQ(text(now + 86400 * 3).rfind("Today, ", 0), 0u);
    EXPECT_EQ(text(today - 1).rfind("Yesterday, ", 0), 0u) << text(today - 1);
    // One second before yesterday began, the first moment that gets a date instead of a word.
    const std::string older = text(today - 86400 - 1);
    // This fragment ends both words, so one search rules out both.
    EXPECT_EQ(older.find("day, "), std::string::npos) << older;
    // The placeholder for the time must have been replaced in the final text; the digits looked
    // for next show that a time took its place.
    EXPECT_EQ(older.find("REPLACE_WITH_TIME"), std::string::npos);
    EXPECT_NE(text(today - 1).find_first_of("0123456789"), std::string::npos);

    // Three zero fields mean no date; a 1 in the last field alone is enough to make the value
    // valid.
    EXPECT_FALSE(IsValidUTCDateTime({ 0, 0, 0 }));
    EXPECT_TRUE(IsValidUTCDateTime({ 0, 0, 1 }));
}

TEST(ChecksumTest, ReadsWordsHighByteFirstAndNoticesTheirOrder)
{
    EXPECT_EQ(CheckSumDataPtr("abc", 0), 0u);
    // Three bytes fill a word from the high byte down, 61 62 63 00. With no whole word before it,
    // both sums equal this word, so mixing their bits gives it back.
    EXPECT_EQ(CheckSumDataPtr("abc", 3), 0x61626300u);
    // Even bits from the plain sum 0xD8DADCDE, odd ones from the rotated sum 0xF4081C2F.
    EXPECT_EQ(CheckSumDataPtr("abcdwxyz", 8), 0xF0585C7Eu);
    // The plain sum is the same in either order, so the difference comes from the other one, which
    // turns left by two bits after each whole word: 0x61626364 becomes 0x85898D91, adding
    // 0x7778797A gives 0xFD02070B, and that turns into 0xF4081C2F.
    EXPECT_NE(CheckSumDataPtr("abcdwxyz", 8), CheckSumDataPtr("wxyzabcd", 8));
    // The trailing byte joins both sums in the high byte of a word, and is not rotated: 0xC6626364 and 0xEA898D91.
    EXPECT_EQ(CheckSumDataPtr("abcde", 5), 0xEEC8C9C4u);
    // Only the bytes given are read.
    EXPECT_EQ(CheckSumDataPtr("abcdefgh", 5), 0xEEC8C9C4u);
}

namespace {

/// Each step lasts the next of its milliseconds, round and round.
class PolledSteps : public PxPerfIterator {
public:
    explicit PolledSteps(std::vector<int> inMilliseconds)
        : fMilliseconds(std::move(inMilliseconds))
    {
    }
    void Step() override
    {
        // Time passes by polling the simulated clock, one poll for each millisecond. The position
        // wraps round and is not reset between passes, so a pass as long as the list meets each
        // duration once and repeated passes show the same spread.
        for (int poll = fMilliseconds[fNext++ % fMilliseconds.size()]; poll > 0; --poll)
            SimulatedClockPoll();
    }

private:
    std::vector<int> fMilliseconds;
    size_t fNext = 0;
};

}

TEST(PerformanceTest, PassesRepeatUntilTheGrowingToleranceTakesInTheSpread)
{
    if (!SimulatedClockIsRunning())
        SimulatedClockStart();
    // The tolerance grows by a tenth for each missed pass: 10 × 1.1^27 is about 131 and still
    // short of 133, 10 × 1.1^28 is about 144. The squared distances of 1 to 10 from 6 add up to
    // 85, hence a deviation of √8.5 over 6.
    const struct {
        std::vector<int> milliseconds;
        double tolerance;
        SInt32 tries;
        double deviation;
    } cases[] = {
        // 10th to 90th percentile 2 to 10 about a median of 6: 133 %, which 10 % reaches after 28 growths.
        { { 7, 3, 10, 1, 6, 9, 2, 8, 5, 4 }, 10, 28, std::sqrt(8.5) / 6 },
        // Around the median of 50, not the mean: 49 / √2 over 50, where the mean would give 0.49.
        { { 1, 50 }, 1, 1, 49 / std::sqrt(2.0) / 50 },
        { { 1, 50 }, 100, 0, 0 },
    };
    for (const auto& c : cases) {
        PolledSteps steps(c.milliseconds);
        PxPerfMedianIterationCalculator calculator(&steps, c.tolerance);
        PxPerfResults results {};
        EXPECT_EQ(calculator.TestAndCollectData(static_cast<SInt32>(c.milliseconds.size()), &results), noErr);
        EXPECT_EQ(results.tries, c.tries) << c.tolerance;
        // When the first pass is within tolerance, the expected time is 0, so there is no median
        // to compare.
        if (c.tries == 0) {
            EXPECT_EQ(results.time, 0);
            continue;
        }
        // With an even number of durations the upper of the two middle ones counts: 6 of 1 to 10,
        // and 50 of 1 and 50.
        const double median = c.milliseconds.size() == 2 ? 0.050 : 0.006;
        EXPECT_NEAR(results.time, median, 0.0005) << c.tolerance;
        EXPECT_NEAR(results.opsPerSec * results.time, 1, 1e-9);
        EXPECT_NEAR(results.deviation, c.deviation, 0.02) << c.tolerance;
    }

    // Distinct values in the four fields make a stray write visible when the call refuses a null
    // iterator.
    PxPerfResults untouched { 1, 2, 3, 4 };
    PxPerfMedianIterationCalculator lost(nullptr, 10);
    EXPECT_EQ(lost.TestAndCollectData(10, &untouched), paramErr);
    EXPECT_EQ(untouched.tries, 4);
}

TEST(PerformanceTest, DurationsCompareAsTheSortWants)
{
    const struct {
        double first;
        double second;
        // The order must come from comparing, not from a difference cast to an integer: 0.25 -
        // 0.125 would be cut to 0. Negative and positive zero are equal.
        int order;
    } cases[] = { { 1, 2, -1 }, { 2, 1, 1 }, { 2, 2, 0 }, { -0.0, 0.0, 0 }, { 0.25, 0.125, 1 } };
    for (const auto& c : cases)
        EXPECT_EQ(PxPerfMedianIterationCalculator::dblCmp(&c.first, &c.second), c.order) << c.first << " " << c.second;
}

// A missed pass is told at the minimal level; the full level also lists the durations in ascending order, after each
// missed pass and at the end.
TEST(PerformanceTest, ReportsFollowTheReportingLevel)
{
    if (!SimulatedClockIsRunning())
        SimulatedClockStart();
    const auto run = [](PxPerfMedianIterationCalculator::ReportingLevel inLevel) {
        // The level is static and shared by all calculators, so it is put back before the lambda
        // returns, or later tests would print at the wrong level.
        const auto saved = PxPerfMedianIterationCalculator::kReportingLevel;
        PxPerfMedianIterationCalculator::kReportingLevel = inLevel;
        // A single 11 among nine 10s reaches the upper percentile but leaves the median at 10, so
        // the spread is (11 - 10) / 10.
        PolledSteps steps({ 10, 10, 10, 11, 10, 10, 10, 10, 10, 10 });
        // 10 % against 9.5: one missed pass, and the tolerance grown to 10.45 takes the same spread.
        PxPerfMedianIterationCalculator calculator(&steps, 9.5);
        PxPerfResults results {};
        testing::internal::CaptureStderr();
        // The lambda returns a string, so it cannot use the ASSERT macros, which return nothing. A
        // failed expectation also lets it go on to restore the level and end the capture.
        EXPECT_EQ(calculator.TestAndCollectData(10, &results), noErr);
        PxPerfMedianIterationCalculator::kReportingLevel = saved;
        EXPECT_EQ(results.tries, 1);
        return testing::internal::GetCapturedStderr();
    };
    EXPECT_EQ(run(PxPerfMedianIterationCalculator::kReportingLevelNone), "");
    const std::string missed = "\t- error range 10.0% outside of threshold 9.5%.  Repeating test...\n";
    EXPECT_EQ(run(PxPerfMedianIterationCalculator::kReportingLevelMinimal), missed);

    const std::string full = run(PxPerfMedianIterationCalculator::kReportingLevelFull);
    ASSERT_EQ(full.rfind(missed, 0), 0u) << full;
    const std::string listing = full.substr(missed.size());
    // Searching from position 1 skips the heading that opens the first listing and finds the
    // second.
    const size_t second = listing.find("time = {", 1);
    ASSERT_NE(second, std::string::npos) << listing;
    // The second pass replays the same ten durations, so the listing of the missed pass and the
    // final one must be the same text.
    EXPECT_EQ(listing.substr(0, second), listing.substr(second));
    double median = 0;
    double spread = 0;
    int read = 0;
    // The final %n stores how many characters were consumed, which is where the durations begin;
    // it does not add to the count of 2.
    ASSERT_EQ(std::sscanf(listing.c_str(), "time = {\t%lf\t%lf%%%n", &median, &spread, &read), 2) << listing;
    EXPECT_NEAR(median, 0.010, 0.0005);
    EXPECT_NEAR(spread, 10, 0.1);
    std::vector<double> durations;
    // Each duration follows a tab, and a tab before a closing brace ends the list. strtod leaves
    // end just behind the number, at the next tab if there is one.
    for (const char* next = listing.c_str() + read; *next == '\t' && next[1] != '}';) {
        char* end = nullptr;
        durations.push_back(std::strtod(next + 1, &end));
        next = end;
    }
    ASSERT_EQ(durations.size(), 10u) << listing;
    EXPECT_TRUE(std::ranges::is_sorted(durations)) << listing;
    EXPECT_NE(listing.find("\t}\n"), std::string::npos);
}

// A pass that cannot be prepared times nothing: the run ends with the failure, and nothing is measured or ended.
TEST(PerformanceTest, APassThatCannotBeginEndsTheRunWithItsStatus)
{
    class Unprepared : public PxPerfIterator {
    public:
        // The failure status must come back from the run unchanged.
        OSStatus Begin() override { return memFullErr; }
        void Step() override { ++steps; }
        void End() override { ++ends; }
        int steps = 0;
        int ends = 0;
    } unprepared;
    PxPerfMedianIterationCalculator calculator(&unprepared, 10);
    PxPerfResults untouched { 1, 2, 3, 4 };
    const ReportLog reports;
    EXPECT_EQ(calculator.TestAndCollectData(10, &untouched), memFullErr);
    EXPECT_TRUE(reports.HasLabel("TestAndCollect_CantBeginPass"));
    EXPECT_EQ(untouched.tries, 4);
    EXPECT_EQ(untouched.time, 1);
    EXPECT_EQ(unprepared.steps, 0);
    // End is not called for a Begin that failed, so an iterator has to undo a half-finished Begin
    // itself.
    EXPECT_EQ(unprepared.ends, 0);
}

TEST(EaseTest, StartsAndEndsGentlyAndStepsWithTheLogarithmOfTheDistance)
{
    using namespace ToolboxAnimation;
    // A duration of 0 gives 0.5 whatever the time. Times before the start give 0 and times after
    // the end give 1; between them the result is (1 - cos(π × fraction)) / 2, so a quarter of the
    // way gives about 0.146.
    const struct {
        double time, start, duration, eased;
    } cases[] = {
        { 7, 3, 0, 0.5 },
        { 1, 2, 4, 0 },
        { 6, 2, 4, 1 },
        { 60, 2, 4, 1 },
        { 3, 2, 4, (1 - std::cos(std::numbers::pi / 4)) / 2 },
        { 4, 2, 4, 0.5 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Ease(c.time, c.start, c.duration), c.eased) << c.time << " from " << c.start;
    // Steps of an eighth are exact in binary, so the loop reaches 1 itself and both ends are
    // covered.
    for (double t = 0; t <= 1; t += 0.125)
        EXPECT_NEAR(getInverseCosEase(Ease(t, 0, 1)), t, 1e-9);

    // These rows fit 50 times the whole part of ln(1 + |distance| / 2): 12.7 gives ln 7.35, about
    // 1.995, and so one step, while 12.8 gives ln 7.4, about 2.001, and so two. The sign does not
    // matter.
    const struct {
        double distance, duration;
    } steps[] = { { 3, 0 }, { 3.5, 50 }, { -100, 150 }, { 12.7, 50 }, { 12.8, 100 }, { 2191, 300 }, { 2192, 350 } };
    for (const auto& s : steps)
        EXPECT_EQ(getDistanceDuration(s.distance, 50), s.duration) << s.distance;

    // Addresses are compared because limit returns a reference to one of its arguments. A value
    // equal to the bound is returned itself, which is why atLow is a separate object from low. A
    // caller must not keep the reference when it passed a temporary.
    const double low = 0, high = 1, atLow = 0;
    EXPECT_EQ(&limit(atLow, low, high), &atLow);
    EXPECT_EQ(&limit(-1.0, low, high), &low);
    EXPECT_EQ(&limit(2.0, low, high), &high);
}

TEST(EaseTest, AnAnimationIsDoneAtTheInstantItsTimeIsUp)
{
    if (!SimulatedClockIsRunning())
        SimulatedClockStart();
    const ToolboxAnimation::StEase instant(0), lasting(1000);
    // With no duration the end coincides with the start, so reaching the end must already count as
    // done.
    EXPECT_TRUE(instant.IsDone());
    EXPECT_EQ(instant.GetPercentComplete(), 0.5);
    EXPECT_FALSE(lasting.IsDone());
    EXPECT_LT(lasting.GetPercentComplete(), 0.001);
}

TEST(SwirlaTest, StartsInPlaceAndEndsInsideTheIcon)
{
    const DwRect window = { { 400, 300 }, { 300, 200 } };
    // The side with the widest gap between window and icon wins. The second icon is 268 to the
    // left and 260 above, so left. The last overlaps the window: its gaps are -20 down, -132 left,
    // -200 right and -220 up, so down is still the greatest.
    const std::pair<DwPoint, SwirlaDirection> cases[] = { { { 500, 900 }, kSwirlaDown }, { { 100, 0 }, kSwirlaLeft },
        { { 450, 10 }, kSwirlaUp }, { { 1200, 300 }, kSwirlaRight }, { { 500, 480 }, kSwirlaDown } };
    for (const auto& [origin, direction] : cases) {
        const DwRect icon = { origin, { 32, 40 } };
        ASSERT_EQ(ChooseSwirlaDirection(window, icon), direction);
        const SwirlaMesh start = MakeSwirlaMesh(window, icon, direction, 0),
                         end = MakeSwirlaMesh(window, icon, direction, 1);
        // The used points are the first rows × columns of the array, so the span stops there.
        for (const DwSWarpPoint& point : std::span(start.points).first(start.rows * start.columns)) {
            EXPECT_FLOAT_EQ(point.global.x, point.local.x + window.origin.x);
            EXPECT_FLOAT_EQ(point.global.y, point.local.y + window.origin.y);
        }
        ASSERT_GE(end.rows * end.columns, 4);
        // The negative inset widens the icon by 1 on each side, so points on its edges, or off by
        // rounding, count as inside.
        for (const DwSWarpPoint& point : std::span(end.points).first(end.rows * end.columns))
            EXPECT_TRUE(DwRectContainsPoint(DwRectInset(icon, -1, -1), point.global)) << direction;
    }
    // Gaps that are equal across and down choose the way down or up.
    EXPECT_EQ(ChooseSwirlaDirection(window, { { 750, 550 }, { 32, 40 } }), kSwirlaDown);
    EXPECT_EQ(ChooseSwirlaDirection(window, { { 318, 210 }, { 32, 40 } }), kSwirlaUp);
    // A value that names no direction gives an empty mesh, with no rows or columns to draw.
    const SwirlaMesh none = MakeSwirlaMesh(window, window, static_cast<SwirlaDirection>(4), 0.5);
    EXPECT_EQ(none.columns, 0);
    EXPECT_EQ(none.rows, 0);
}

TEST(SwirlaTest, TheWindowMovesAlongTheAxisBendsOnlyTowardTheIconsSidesAndEndsInThreeRows)
{
    const DwRect window = { { 400, 300 }, { 300, 200 } };
    const auto points = [](const SwirlaMesh& inMesh) {
        return std::span(inMesh.points).first(inMesh.rows * inMesh.columns);
    };

    // An icon as wide as the window and right below it: the sides never bend, and no row is stretched along the way.
    const DwRect below = { { 400, 900 }, { 300, 40 } };
    for (const float progress : { 0.25f, 0.5f, 0.75f }) {
        const SwirlaMesh mesh = MakeSwirlaMesh(window, below, kSwirlaDown, progress);
        ASSERT_GE(mesh.rows, 2);
        // The first point's offset is the reference; all others having the same one means that the
        // window slides as a rigid piece.
        const float shift = mesh.points[0].global.y - mesh.points[0].local.y;
        EXPECT_GT(shift, window.origin.y) << progress;
        for (const DwSWarpPoint& point : points(mesh)) {
            EXPECT_FLOAT_EQ(point.global.x, point.local.x + window.origin.x) << progress;
            EXPECT_FLOAT_EQ(point.global.y - point.local.y, shift) << progress;
        }
    }

    // At the end the two edges lie on the icon's near edge, and a third row at its far edge holds what is inside.
    const DwRect icon = { { 500, 900 }, { 32, 40 } };
    const SwirlaMesh end = MakeSwirlaMesh(window, icon, kSwirlaDown, 1);
    ASSERT_EQ(std::pair(end.columns, end.rows), std::pair(2, 3));
    // Points are stored row by row, two to a row, so 2 * row is the left one and the next is the
    // right one. The icon runs from 900 to 940 down and from 500 to 532 across.
    const float rowY[] = { 900, 900, 940 };
    for (int row = 0; row < end.rows; ++row) {
        EXPECT_FLOAT_EQ(end.points[2 * row].global.y, rowY[row]) << row;
        EXPECT_NEAR(end.points[2 * row].global.x, 500, 0.001) << row;
        EXPECT_NEAR(end.points[2 * row + 1].global.x, 532, 0.001) << row;
    }

    // Going up, the rows still run down the screen; a window that overlaps its icon first backs away from it.
    const SwirlaMesh up = MakeSwirlaMesh(window, { { 450, 10 }, { 32, 40 } }, kSwirlaUp, 0.5);
    // Equal heights are allowed, since rows may be pressed together on the same line.
    for (int row = 1; row < up.rows; ++row)
        EXPECT_LE(up.points[2 * (row - 1)].global.y, up.points[2 * row].global.y) << row;
    const SwirlaMesh backing = MakeSwirlaMesh(window, { { 500, 480 }, { 32, 40 } }, kSwirlaDown, 0.05f);
    EXPECT_LT(backing.points[0].global.y, window.origin.y) << "the trailing edge has moved back";
}

namespace {

/// The effect of a window of side 200 at (100, 50) on its way to an icon of side 32 at (100, 500).
struct SwirlaEffectTest : testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(PlexkitCreateSwirlaWindowAnimation(
                      fConnection, fFull, kDwSOrderAbove, 0, fIcon, kDwSOrderAbove, 0, &fEffect),
            noErr);
    }
    void TearDown() override
    {
        // Null means that the test released the effect itself or that SetUp could not create it.
        if (fEffect != nullptr) {
            EXPECT_EQ(PlexkitReleaseWindowAnimation(fEffect), noErr);
        }
    }

    // The connection must stay declared before the windows: members are initialised in this order,
    // and both windows are created with it.
    const DwSConnectionID fConnection = DwSMainConnectionID();
    const DwSWindowID fFull = NewSquareWindow(fConnection, 50, 200);
    const DwSWindowID fIcon = NewSquareWindow(fConnection, 500, 32);
    PlexkitWindowAnimation* fEffect = nullptr;
};

}

TEST_F(SwirlaEffectTest, EveryFrameGoesToWhereTheIconIsNowOrWasWhenTheServerCannotSay)
{
    const DwPoint moved { 900, 500 };
    // The icon moves after the effect was created, so a target remembered from then would give 100
    // instead of 900.
    ASSERT_EQ(DwSMoveWindow(fConnection, fIcon, &moved), kDwSErrorSuccess);
    const struct {
        // Releasing the icon cannot be undone, so that case comes last. The window then goes to
        // the place recorded at creation, 100, and not to the last one seen, 900.
        bool iconIsReleased;
        float expectedLeft;
    } cases[] = { { false, 900 }, { true, 100 } };
    for (const auto& [iconIsReleased, expectedLeft] : cases) {
        if (iconIsReleased) {
            ASSERT_EQ(DwSReleaseWindow(fConnection, fIcon), kDwSErrorSuccess);
        }
        ASSERT_EQ(PlexkitSetWindowAnimationProgress(fEffect, 1), noErr);
        DwRect drawn {};
        ASSERT_EQ(DwSGetScreenRectForWindow(fConnection, fFull, &drawn), kDwSErrorSuccess);
        EXPECT_EQ(drawn.origin.x, expectedLeft) << "icon released: " << iconIsReleased;
        EXPECT_EQ(drawn.origin.y, 500);
    }
}

TEST_F(SwirlaEffectTest, TheFirstValidFrameOrdersTheWindowIn)
{
    // The refused values come first, because after a valid frame the window stays ordered in and
    // would hide a wrong one. NAN compares false with both bounds, so a range check has to be
    // written to refuse it.
    for (const float progress : { -0.0001f, 1.0001f, NAN, 1.0f }) {
        Boolean isOrderedIn = false;
        EXPECT_EQ(PlexkitSetWindowAnimationProgress(fEffect, progress) == kDwSErrorIllegalArgument, progress != 1);
        DwSWindowIsOrderedIn(fConnection, fFull, &isOrderedIn);
        EXPECT_EQ(isOrderedIn, progress == 1);
    }
}

TEST_F(SwirlaEffectTest, TheEndPutsTheIconsClipBackOrdersTheIconOutAndUnwarpsTheWindow)
{
    const auto clipBounds = [&] {
        Owned<DwSRegionObj, DwSReleaseObj> clip;
        DwRect bounds {};
        EXPECT_EQ(DwSGetWindowClipShape(fConnection, fIcon, clip.Out()), kDwSErrorSuccess);
        DwSGetRegionBounds(clip, &bounds);
        return bounds;
    };
    // Taken before the test empties the clip, as the shape that each release must bring back.
    const DwRect iconClip = clipBounds();
    for (const bool withFrame : { false, true }) {
        // The first round released the fixture's effect, so the second needs a new one.
        if (fEffect == nullptr) {
            ASSERT_EQ(PlexkitCreateSwirlaWindowAnimation(
                          fConnection, fFull, kDwSOrderAbove, 0, fIcon, kDwSOrderAbove, 0, &fEffect),
                noErr);
        }
        if (withFrame) {
            ASSERT_EQ(PlexkitSetWindowAnimationProgress(fEffect, 0.5), noErr);
        }
        // Emptying the clip and ordering the icon in gives the release something to undo even in
        // the round without a frame.
        const DwRect nowhere {};
        Owned<DwSRegionObj, DwSReleaseObj> empty;
        DwSNewRegionWithRect(&nowhere, empty.Out());
        DwSSetWindowClipShape(fConnection, fIcon, empty);
        DwSOrderWindow(fConnection, fIcon, kDwSOrderAbove, kDwSNullWindowID);

        // The member is cleared before the release, so that neither the next round nor TearDown
        // releases the same effect again.
        EXPECT_EQ(PlexkitReleaseWindowAnimation(std::exchange(fEffect, nullptr)), noErr);
        Boolean iconIsOrderedIn = true;
        DwSWindowIsOrderedIn(fConnection, fIcon, &iconIsOrderedIn);
        EXPECT_FALSE(iconIsOrderedIn) << "with a frame: " << withFrame;
        EXPECT_TRUE(DwRectEqualToRect(clipBounds(), iconClip)) << "with a frame: " << withFrame;
        DwRect drawn {};
        ASSERT_EQ(DwSGetScreenRectForWindow(fConnection, fFull, &drawn), kDwSErrorSuccess);
        // After the frame at 0.5 the window was drawn elsewhere, so getting its original rectangle
        // back shows that the warp is gone.
        EXPECT_TRUE(DwRectEqualToRect(drawn, DwRectMake(100, 50, 200, 200))) << "with a frame: " << withFrame;
    }
    EXPECT_EQ(PlexkitReleaseWindowAnimation(nullptr), kDwSErrorIllegalArgument);
}
