// Style attributes of text objects: attributes applied to ranges as undoable changes, what a selection shares, the
// runs of a range with their attributes, default fonts, and elements found within a container.

#include "Dozazirudu/Attributes/HyperLink.h"
#include "Dozazirudu/Common/DozaziruduCommon.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Events/EventDispatcher.h"
#include "Foundation/FailingAllocations.h"
#include "TextObjectFixture.h"

#include <gtest/gtest.h>

#include <Platform/DwSInjection.h>
#include <Platform/Fonts.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Runa.h>
#include <Platform/Scripts.h>
#include <Plexa/ThemeText.h>

#include <array>
#include <string>

namespace {

/// The most allocations that a sweep over what a selection shares lets succeed.
constexpr int kSharedSizeRuns = 2000;

// Writes to the text object through one call, Apply, and reads back through another, RunEntry, so
// a test sees what the runs hold and not what was asked for. Value and Pointer build the entries
// for both directions. The helpers work on fObject at the moment of the call, so a test may put
// another object in its place and keep using them.
struct StylesFixture : TextObjectFixtureBase {
    // The size is that of a UInt32 whatever the tag, also for attributes with fewer meaningful
    // bits. With a value of 0 the same entry serves as an empty one for a query to fill.
    static RUVTypeAttributes Value(RUVTypeRunAttributes inTag, UInt32 inValue)
    {
        RUVTypeAttributes entry {};
        entry.tag = inTag;
        entry.size = sizeof(UInt32);
        entry.data.dataValue = inValue;
        return entry;
    }
    // Stores the address alone, so the buffer must outlive the call that gets the entry. When an
    // attribute is set, inSize is the length of the data; when one is read, it is the room there
    // is for the answer.
    static RUVTypeAttributes Pointer(RUVTypeRunAttributes inTag, void* inData, ByteCount inSize)
    {
        RUVTypeAttributes entry {};
        entry.tag = inTag;
        entry.size = inSize;
        entry.data.dataPtr = inData;
        return entry;
    }
    // The list's array lives until the full expression of the caller ends, which is long enough
    // for the call. The entries are handed over in the order written, and the tests of undo and of
    // refused entries count on that order.
    OSStatus Apply(std::initializer_list<RUVTypeAttributes> inEntries, RUVOffset inStart, RUVOffset inEnd)
    {
        return RUVSetTypeAttributes(fObject, inEntries.size(), inEntries.begin(), inStart, inEnd);
    }
    /// Text of two scripts in three runs: two in one size, the second of them italic, and the last in another size.
    void SetRunsOfTwoSizesInTwoScripts()
    {
        // Ten characters: 0 to 3 are the accented word and its space, 4 to 6 the two Hebrew
        // letters and their space, 7 to 9 the last word. A failed ASSERT leaves only this helper,
        // so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(Set(u"\u00e9t\u00e9 \u05d0\u05d1 sun"), noErr);
        ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 18U << 16) }, 0, 4), noErr);
        ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 18U << 16), Value(kRUVStyleAttribute, kFaceItalic) }, 4, 7), noErr);
        ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 9U << 16) }, 7, 10), noErr);
    }
    /// Asks the size that the selection shares while memory runs short, from some allocation on and for one
    /// allocation alone: each call answers, and the check is handed what it answered.
    template<typename Check>
    void SweepSharedSize(const char* inWhat, Check inCheck)
    {
        for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
            SweepFailingAllocations(
                inWhat, kSharedSizeRuns,
                [&](FailingRun& inRun) {
                    SCOPED_TRACE("after " + std::to_string(inRun.Allowed()));
                    // Entry and flags are made anew in each pass, so an answer left by an earlier
                    // pass cannot be mistaken for this one's.
                    RUVTypeAttributes entry = Value(kRunaSizeTag, 0);
                    RUVContinuousFlags flags = 0;
                    // Only the query itself is passed to During; building the entry and checking
                    // the answer stay outside it.
                    const OSStatus status =
                        inRun.During([&] { return RUVGetContinuousTypeAttributes(fObject, &flags, 1, &entry); });
                    // Lack of memory must not come back as an error here. It may show only in the
                    // flags, which is why the check gets them together with the entry.
                    EXPECT_EQ(status, noErr);
                    inCheck(flags, entry);
                },
                failures);
        }
    }
    /// The entry asked of the run that holds the offset.
    RUVTypeAttributes RunEntry(RUVOffset inOffset, RUVTypeAttributes inEntry, OSStatus inExpected = noErr)
    {
        // A range of one character touches exactly one run, so index 0 is the run that holds
        // inOffset. The entry is a by-value copy that the call fills and that is then returned; a
        // buffer it points to is still the caller's own and is filled in place.
        EXPECT_EQ(
            RUVGetIndexedRunInfoFromRange(fObject, 0, inOffset, inOffset + 1, nullptr, nullptr, nullptr, 1, &inEntry),
            inExpected);
        return inEntry;
    }
    // Sizes are 16.16 fixed point: 18 points are 18 << 16, and the shift brings back 18. A
    // fraction would be dropped here without notice, so this suits only sizes that are already
    // whole.
    UInt32 SizeAt(RUVOffset inOffset) { return RunEntry(inOffset, Value(kRUVSizeAttribute, 0)).data.dataValue >> 16; }
    ItemCount Runs(RUVOffset inStart, RUVOffset inEnd)
    {
        ItemCount count = 0;
        EXPECT_EQ(RUVCountRunsInRange(fObject, inStart, inEnd, &count), noErr);
        return count;
    }
    /// Each run of the text, in order, as its range and its size in points.
    std::string RunSizes()
    {
        // Two runs come out as "0..5:12 5..9:24 ". The space after the last run belongs to the
        // result, and strings compared with it must end in one too.
        std::string runs;
        const ItemCount count = Runs(0, kRUVEndOffset);
        for (ItemCount index = 0; index < count; ++index) {
            RUVOffset start = 0, end = 0;
            RUVTypeAttributes entry = Value(kRUVSizeAttribute, 0);
            EXPECT_EQ(RUVGetIndexedRunInfoFromRange(fObject, index, 0, kRUVEndOffset, &start, &end, nullptr, 1, &entry),
                noErr);
            runs += std::to_string(start) + ".." + std::to_string(end) + ":"
                + std::to_string(entry.data.dataValue >> 16) + " ";
        }
        return runs;
    }
};

constexpr UInt32 kPoints12 = 12U << 16;

}

TEST_F(StylesFixture, EachEntryIsOneUndoableChangeAndSizesRoundToWholePoints)
{
    ASSERT_EQ(Set(u"alpha beta\ngamma"), noErr);
    RGBColor red { 0xFFFF, 0, 0 };
    // 0x000E8000 is 14.5 points, and the half rounds up to 15. The three entries are given in one
    // call but are undone one by one below.
    ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 0x000E8000), Value(kRUVStyleAttribute, kFaceBold),
                        Pointer(kRUVColorAttribute, &red, sizeof(red)) },
                  0, 5),
        noErr);
    EXPECT_EQ(SizeAt(0), 15U);
    EXPECT_EQ(RunEntry(0, Value(kRUVStyleAttribute, 0)).data.dataValue & kFaceBold, UInt32 { kFaceBold });
    RGBColor read {};
    RunEntry(0, Pointer(kRUVColorAttribute, &read, sizeof(read)));
    EXPECT_EQ(read.red, 0xFFFF);
    // The paragraph mark at 10 does not split a run: the styled 0..5 is one, and everything after
    // it the other.
    EXPECT_EQ(Runs(0, kRUVEndOffset), 2U);

    // Three entries, three changes: the third undo brings the plain text back.
    const UInt32 plainSize = SizeAt(8);
    // Undo goes through the entries from last to first. The colour goes first, so the size is
    // still 15; then the bold; and only the third undo reaches the size. The size at 8, outside
    // the range, is the measure of what plain text has.
    RUVUndo(fObject);
    EXPECT_EQ(SizeAt(0), 15U);
    RUVUndo(fObject);
    EXPECT_EQ(RunEntry(0, Value(kRUVStyleAttribute, 0)).data.dataValue & kFaceBold, 0U);
    RUVUndo(fObject);
    EXPECT_EQ(SizeAt(0), plainSize);

    // 0x000E6666 is just under 14.4 points and rounds down to 14. The steps from here on build on
    // each other, since the relative sizes below start from what the previous step left.
    ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 0x000E6666) }, 0, 5), noErr);
    EXPECT_EQ(SizeAt(0), 14U);
    // The value 1 is not a size but asks for one point more than each run has: 14 becomes 15.
    ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 1) }, 0, 5), noErr);
    EXPECT_EQ(SizeAt(0), 15U);
    // The counterpart of 1: the top bit alone asks for one point less, so 15 goes back to 14.
    ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 0x80000000) }, 0, 5), noErr);
    EXPECT_EQ(SizeAt(0), 14U);
    // The largest size that can be asked for rounds to the largest that a run holds, not past it to a negative one.
    ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 0x7FFFFFFF) }, 0, 5), noErr);
    // 0x7FFFFFFF is 32767 points and a fraction of 65535/65536. Plain rounding would give 32768,
    // which a signed 16-bit size cannot hold.
    EXPECT_EQ(SizeAt(0), UInt32 { INT16_MAX });
    ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 1) }, 0, 5), noErr);
    EXPECT_EQ(SizeAt(0), UInt32 { INT16_MAX }) << "one point larger than the largest size";
}

TEST_F(StylesFixture, ARangePastTheTextIsCutAtItsEndAndAReversedOneIsRefused)
{
    ASSERT_EQ(Set(u"abcde"), noErr);
    const std::string plain = RunSizes();
    // The start lies after the end. The call must refuse before it touches a run, which the
    // comparison with the earlier list of runs shows.
    EXPECT_EQ(Apply({ Value(kRUVSizeAttribute, 20U << 16) }, 4, 2), paramErr);
    EXPECT_EQ(RunSizes(), plain);

    // The end of 1000 is taken as 5, the text's length, so 2..5 gets the new size and 0..2 keeps
    // its own.
    EXPECT_EQ(Apply({ Value(kRUVSizeAttribute, 20U << 16) }, 2, 1000), noErr);
    EXPECT_EQ(RunSizes(), "0..2:" + std::to_string(SizeAt(0)) + " 2..5:20 ");
    EXPECT_EQ(Apply({ Value(kRUVSizeAttribute, 22U << 16) }, 900, 1000), noErr) << "a range wholly past the text";
    // The call over 900..1000 succeeded but found nothing to change: the last character still has
    // the 20 points set before, not 22.
    EXPECT_EQ(SizeAt(4), 20U);
}

TEST_F(StylesFixture, ASizeThatRunsOutOfMemoryIsSetOverTheWholeRangeOrNotAtAll)
{
    constexpr std::size_t kMostAllocations = 2000;
    // The change goes over 2..7 and so cuts into both runs, at 2 and at 7, and crosses their
    // border at 5. A change that stopped halfway would show as a list such as "0..2:12 2..5:18
    // 5..9:24 ", which is neither of the two strings accepted below.
    const std::string unchanged = "0..5:12 5..9:24 ";
    // Copies of Unicode text runs are never shared, so the two changed runs stay apart.
    const std::string changed = "0..2:12 2..5:18 5..7:18 7..9:24 ";
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "a size change", kMostAllocations,
            [&](FailingRun& inRun) {
                // Text and sizes are set again in every pass, because the pass before may have
                // left the changed runs. The list is then asserted, so that each pass is known to
                // start from the same two runs.
                ASSERT_EQ(Set(u"aaaaabbbb"), noErr);
                ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 12U << 16) }, 0, 5), noErr);
                ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 24U << 16) }, 5, 9), noErr);
                ASSERT_EQ(RunSizes(), unchanged);
                const OSStatus status =
                    inRun.During([&] { return Apply({ Value(kRUVSizeAttribute, 18U << 16) }, 2, 7); });
                // The runs are read after During has returned, so listing them is not part of what
                // runs short of memory.
                const std::string runs = RunSizes();
                // Success must mean that the whole range changed. A call that met a failed
                // allocation may still succeed, but only with the full result.
                if (status == noErr) {
                    EXPECT_EQ(runs, changed) << "after " << inRun.Allowed();
                } else {
                    // Lines broken again for lack of memory after every run took the change fail the edit, which is
                    // kept.
                    EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
                    EXPECT_TRUE(runs == unchanged || runs == changed) << runs << " after " << inRun.Allowed();
                }
            },
            failures);
    }
}

TEST_F(StylesFixture, FontFeaturesThatMemoryRunsShortForAreSetOrTheCallFails)
{
    constexpr std::size_t kMostAllocations = 2000;
    // The two arrays are parallel: each type goes with the selector at the same index, and the
    // count of 2 in the structure covers both.
    RunaFontFeatureType types[] = { 1, 3 };
    RunaFontFeatureSelector selectors[] = { 0, 2 };
    RUVRunaiFeatures features { 2, types, selectors };
    RUVTypeAttributes entry {};
    entry.tag = kRUVRunaFeaturesAttribute;
    // The entry carries the address of the structure, so its size is that of a pointer and not of
    // the features behind it.
    entry.size = sizeof(void*);
    entry.data.runaFeatures = &features;
    // Offers room for four features and returns how many the run at offset 1, inside the changed
    // range 0..4, reports. RunEntry's result can be dropped, since the count comes back through
    // the pointer to the local structure.
    const auto featureCount = [this] {
        RunaFontFeatureType readTypes[4] = {};
        RunaFontFeatureSelector readSelectors[4] = {};
        RUVRunaiFeatures read { 4, readTypes, readSelectors };
        RUVTypeAttributes asked {};
        asked.tag = kRUVRunaFeaturesAttribute;
        asked.size = sizeof(void*);
        asked.data.runaFeatures = &read;
        RunEntry(1, asked);
        return read.featureCount;
    };
    ASSERT_EQ(Set(u"features"), noErr);
    const UInt32 plain = featureCount();
    ASSERT_EQ(Apply({ entry }, 0, 4), noErr);
    const UInt32 applied = featureCount();
    // If the count were the same before and after, the check in the sweep would pass even when
    // nothing had been set.
    ASSERT_NE(applied, plain);
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "a change of font features", kMostAllocations,
            [&](FailingRun& inRun) {
                // A new object each time: the text put in place of the old takes the old text's features.
                MakeObject();
                ASSERT_EQ(Set(u"features"), noErr);
                // On failure just the error code is checked; how many features the run then has is
                // left open.
                const OSStatus status = inRun.During([&] { return Apply({ entry }, 0, 4); });
                if (status == noErr)
                    EXPECT_EQ(featureCount(), applied) << "after " << inRun.Allowed();
                else
                    EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
            },
            failures);
    }
}

TEST_F(StylesFixture, AWholeStyleThatMemoryRunsShortForIsSetOrTheCallFails)
{
    constexpr std::size_t kMostAllocations = 2000;
    RunaStyle style = nullptr;
    ASSERT_EQ(RunaCreateStyle(&style), noErr);
    // Disposes of the style on every way out, also when an ASSERT returns early. The style has to
    // live until the end of the test, since every pass of the sweep applies it again.
    const ScopeExit disposed([style] { RunaDisposeStyle(style); });
    const Fixed size = 30 << 16;
    const RunaAttributeTag tag = kRunaSizeTag;
    const ByteCount bytes = sizeof(size);
    const ConstRunaAttributeValuePtr value = &size;
    // The call takes parallel arrays of tags, sizes and value addresses. With one attribute the
    // addresses of the single locals serve as arrays of length one.
    ASSERT_EQ(RunaSetAttributes(style, 1, &tag, &bytes, &value), noErr);
    RUVTypeAttributes entry {};
    entry.tag = kRUVRunaStyleAttribute;
    entry.size = sizeof(RunaStyle);
    // The style reference itself goes into the pointer field, not the address of the variable that
    // holds it.
    entry.data.dataPtr = style;
    // An object that has laid out no lines yet reads the size back from the style too.
    RUVObject unlaid = nullptr;
    const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
    ASSERT_EQ(RUVCreateObject(&frame, 0, &unlaid), noErr);
    // Set, Apply and SizeAt work on fObject, so the new object takes its place for a while. The
    // second swap puts the fixture's own object back and leaves the new one in the local variable,
    // which is then deleted.
    std::swap(fObject, unlaid);
    ASSERT_EQ(Set(u"styles"), noErr);
    EXPECT_EQ(Apply({ entry }, 0, 4), noErr);
    // The size was given inside a layout style but is read as the plain size attribute, so a whole
    // style must also set the size that the run reports.
    EXPECT_EQ(SizeAt(1), 30U);
    std::swap(fObject, unlaid);
    RUVDeleteObject(unlaid);
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "a change of the whole style", kMostAllocations,
            [&](FailingRun& inRun) {
                // A fresh object in every pass, so a size of 30 points left by an earlier pass
                // cannot make a change that did nothing look complete.
                MakeObject();
                ASSERT_EQ(Set(u"styles"), noErr);
                const OSStatus status = inRun.During([&] { return Apply({ entry }, 0, 4); });
                if (status == noErr)
                    EXPECT_EQ(SizeAt(1), 30U) << "after " << inRun.Allowed();
                else
                    EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
            },
            failures);
    }
}

TEST_F(StylesFixture, TheParagraphMarkRightAfterTheRangeIsStyledAndMonostyledObjectsStyleEverything)
{
    ASSERT_EQ(Set(u"one\ntwo"), noErr);
    // The range 0..3 ends right before the mark at 3. The mark takes the size as well, while the
    // next paragraph, from 4 on, does not.
    ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 30U << 16) }, 0, 3), noErr);
    EXPECT_EQ(SizeAt(3), 30U);
    EXPECT_NE(SizeAt(4), 30U);

    // The object is replaced by one created with the monostyled option, and fObject is pointed at
    // it so that the helpers reach the new one.
    RUVDeleteObject(fObject);
    const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask | kRUVMonostyledTextMask, &fObject), noErr);
    ASSERT_EQ(Set(u"one\ntwo"), noErr);
    // One character is chosen, yet the last character of the second paragraph, at 6, gets the size
    // too: the range does not limit a change in such an object.
    ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 30U << 16) }, 0, 1), noErr);
    EXPECT_EQ(SizeAt(6), 30U);
}

// The mark that the range takes with it follows the style that the chosen text had, and does not decide it.
TEST_F(StylesFixture, AStyleToggledOnTextThatEndsAParagraphIsDecidedByThatText)
{
    const auto faceAt = [&](RUVOffset inOffset) {
        return RunEntry(inOffset, Value(kRUVStyleAttribute, 0)).data.dataValue;
    };
    // Each row gives the face of the word at 4..7, that of the mark at 7, and the face expected
    // once bold is toggled over the word. The first row is the telling one: the word is bold and
    // the mark is not. If the mark had a say, the range would be only partly bold and bold would
    // be set; the word decides alone, so bold is taken away.
    const struct {
        UInt32 word, mark, after;
    } cases[] = {
        { kFaceBold, 0, 0 },
        { kFaceBold, kFaceBold, 0 },
        { 0, kFaceBold, kFaceBold },
        { 0, 0, kFaceBold },
        { kFaceBold | kFaceItalic, kFaceItalic, kFaceItalic },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Set(u"one two\nthree"), noErr);
        // The mark at 7 is set last, alone: the range that ends at 8 stops before a letter and takes nothing more.
        if (c.word != 0) {
            // This styles the mark at 7 along with the word, which is why the mark is corrected
            // afterwards and not before.
            ASSERT_EQ(Apply({ Value(kRUVStyleAttribute, c.word) }, 4, 7), noErr);
        }
        if (faceAt(7) != c.mark) {
            // Setting a style toggles it, so the bits to pass are those in which the mark differs
            // from what is wanted. A bold mark that should be plain gives bold ^ 0, and toggling
            // bold clears it. In each row the difference is bold alone or nothing.
            ASSERT_EQ(Apply({ Value(kRUVStyleAttribute, faceAt(7) ^ c.mark) }, 7, 8), noErr);
        }
        // Both starting faces are asserted, since the result of a toggle means nothing unless the
        // state before it is known.
        ASSERT_EQ(faceAt(4), c.word);
        ASSERT_EQ(faceAt(7), c.mark);
        ASSERT_EQ(Apply({ Value(kRUVStyleAttribute, kFaceBold) }, 4, 7), noErr);
        EXPECT_EQ(faceAt(4), c.after) << "word " << c.word << ", mark " << c.mark;
        // Only the bold bit is compared. The mark has to end with the word's new state of bold,
        // even where its own state before was the opposite.
        EXPECT_EQ(faceAt(7) & kFaceBold, c.after & kFaceBold) << "word " << c.word << ", mark " << c.mark;
        EXPECT_EQ(faceAt(8), 0U) << "the next paragraph";
    }
}

TEST_F(StylesFixture, AToggledStyleOfSeveralBitsGoesOnlyWhereEveryOneOfThemIsSet)
{
    const auto faceAt = [&](RUVOffset inOffset) {
        return RunEntry(inOffset, Value(kRUVStyleAttribute, 0)).data.dataValue;
    };
    constexpr UInt32 kToggled = kFaceBold | kFaceItalic;
    // The bits toggled together are treated as one: they are cleared when the text has all of
    // them, and otherwise all are set. Bold text toggled with bold and italic becomes both, where
    // flipping bit by bit would leave italic alone. Underline is not among the toggled bits and
    // stays as it was.
    const struct {
        UInt32 before, after;
    } cases[] = {
        { kFaceBold | kFaceItalic, 0 },
        { kFaceBold | kFaceItalic | kFaceUnderline, kFaceUnderline },
        { kFaceBold, kFaceBold | kFaceItalic },
        { kFaceItalic | kFaceUnderline, kFaceBold | kFaceItalic | kFaceUnderline },
        { 0, kFaceBold | kFaceItalic },
    };
    // The word ends at a space, and at a paragraph mark that the range takes with it.
    for (const std::u16string_view text : { u"one two three", u"one two\nthree" }) {
        for (const auto& c : cases) {
            ASSERT_EQ(Set(text), noErr);
            if (c.before != 0) {
                ASSERT_EQ(Apply({ Value(kRUVStyleAttribute, c.before) }, 4, 7), noErr);
            }
            // The starting face was itself made by toggling, so it is checked before the toggle
            // under test is applied to it.
            ASSERT_EQ(faceAt(4), c.before);
            ASSERT_EQ(Apply({ Value(kRUVStyleAttribute, kToggled) }, 4, 7), noErr);
            EXPECT_EQ(faceAt(4), c.after) << "before " << c.before << " in " << text.size();
        }
    }
}

TEST_F(StylesFixture, RefusalsAndFailuresStopTheListWithEarlierEntriesApplied)
{
    ASSERT_EQ(Set(u"text"), noErr);
    // A Pascal string: the first byte is the length, 4, followed by the letters. It is handed over
    // with a size of 4, which is refused as too small for a font name.
    Str255 name { 4, 'n', 'o', 'n', 'e' };
    EXPECT_EQ(Apply({ Value(kRUVSizeAttribute, 20U << 16), Pointer(kRUVFontNameAttribute, name, 4) }, 0, 4), paramErr);
    // The size entry came before the refused name and stays in force. The call does not take back
    // what it has already applied.
    EXPECT_EQ(SizeAt(0), 20U);
    EXPECT_EQ(RUVSetTypeAttributes(fObject, 0, nullptr, 0, 4), paramErr);
    EXPECT_EQ(RUVSetTypeAttributes(nullptr, 1, nullptr, 0, 4), paramErr);
    ASSERT_EQ(SetPrivileges(kRUVReadOnly), noErr);
    EXPECT_EQ(Apply({ Value(kRUVSizeAttribute, 9U << 16) }, 0, 4), kRUVErrReadOnlyText);
    // The size is still 20 from the first call, so the refused 9 points left no trace in the
    // read-only text.
    EXPECT_EQ(SizeAt(0), 20U);
}

TEST_F(StylesFixture, FontsByNumberAndNameComeBackByNumberAndName)
{
    ASSERT_EQ(Set(u"words"), noErr);
    Str255 themeName {};
    SInt16 themeFont = 0;
    ASSERT_EQ(GetThemeFont(kThemeViewsFont, smSystemScript, themeName, nullptr, nullptr), noErr);
    GetFNum(themeName, &themeFont);
    // Family number 0 is not kept as it is: the run takes the font that the theme names for views,
    // so the number read back is the one GetFNum found for that name.
    ASSERT_EQ(Apply({ Value(kRUVFontAttribute, 0) }, 0, 5), noErr);
    EXPECT_EQ(static_cast<SInt16>(RunEntry(0, Value(kRUVFontAttribute, 0)).data.dataValue), themeFont);

    ASSERT_EQ(Apply({ Pointer(kRUVFontNameAttribute, themeName, sizeof(themeName)) }, 0, 2), noErr);
    std::array<UInt8, 256> read {};
    const RUVTypeAttributes named = RunEntry(0, Pointer(kRUVFontNameAttribute, read.data(), read.size()));
    // The size that comes back is what the name takes up, its length byte included: a name of 9
    // letters gives 10.
    EXPECT_EQ(named.size, static_cast<ByteCount>(themeName[0]) + 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.data() + 1), read[0]),
        std::string(reinterpret_cast<const char*>(themeName + 1), themeName[0]));

    // A 255-byte buffer does not fit a name: that entry fails, the next is still filled.
    std::array<RUVTypeAttributes, 2> entries { Pointer(kRUVFontNameAttribute, read.data(), 255),
        Value(kRUVSizeAttribute, 0) };
    // The two entries are answered apart from each other. The error code tells that one of them
    // failed, the marker value in the entry tells which, and the size after it must still have
    // been filled in.
    EXPECT_EQ(RUVGetIndexedRunInfoFromRange(fObject, 0, 0, 1, nullptr, nullptr, nullptr, 2, entries.data()),
        kRUVTagInvalidForRunErr);
    EXPECT_EQ(static_cast<SInt32>(entries[0].data.dataValue), kRUVTagNotForRunValue);
    EXPECT_NE(entries[1].data.dataValue, 0U);
}

TEST_F(StylesFixture, WithSeveralScriptsAFontGoesOnlyToTheRunsOfItsScript)
{
    // The rule tested here concerns fonts of different scripts, so it needs more than one script
    // enabled.
    ASSERT_GT(GetScriptManagerVariable(smEnabled), 1);
    ASSERT_EQ(Set(u"words"), noErr);
    const auto fontAt = [&](RUVOffset inOffset) {
        return static_cast<SInt16>(RunEntry(inOffset, Value(kRUVFontAttribute, 0)).data.dataValue);
    };
    const SInt16 roman = fontAt(0);
    ASSERT_EQ(GetScriptFromFont(roman), smRoman);
    // The first family number of the Greek script's range.
    constexpr SInt16 kGreekFamily = 0x4000 + (smGreek - 1) * 512;
    // The Greek script code is 6, so the number is 0x4000 + 5 * 512, or 0x4A00. The assertion
    // makes sure that the system counts it as Greek as well.
    ASSERT_EQ(GetScriptFromFont(kGreekFamily), smGreek);
    // The cast to UInt16 keeps a family number with its top bit set from being sign-extended into
    // the upper half of the value. The call succeeds although no run takes the font.
    ASSERT_EQ(Apply({ Value(kRUVFontAttribute, static_cast<UInt16>(kGreekFamily)) }, 0, 5), noErr);
    EXPECT_EQ(fontAt(0), roman);

    // A font of the runs' own script is taken, and an undo gives the old one back.
    FMFontFamilyIterator families {};
    ASSERT_EQ(FMCreateFontFamilyIterator(&families), noErr);
    FMFontFamily other = 0;
    // Stops at the first family other than the one in use. If the list ends without one, the
    // assertion below catches it.
    while (FMGetNextFontFamily(&families, &other) == noErr && other == roman) { }
    FMDisposeFontFamilyIterator(&families);
    ASSERT_NE(other, roman);
    ASSERT_EQ(Apply({ Value(kRUVFontAttribute, static_cast<UInt16>(other)) }, 0, 5), noErr);
    EXPECT_EQ(fontAt(2), other);
    RUVUndo(fObject);
    EXPECT_EQ(fontAt(2), roman);
}

TEST_F(StylesFixture, ALayoutFontThatLacksACharacterIsReportedUnlessTheControlKeyIsDown)
{
    ASSERT_EQ(Set(u"ab\u2603c"), noErr);
    RunaFontID font = 0;
    ASSERT_EQ(RunaFONDtoFontID(kOrvelSansFontFamily, kFacePlain, &font), noErr);
    // The state of the modifiers is invalidated after each injection, so that a state remembered
    // from before is not used. Both steps are repeated once Apply is done, so that a control key
    // held down here does not reach into later calls.
    const auto applyWith = [&](DwSEventFlags inModifiers) {
        DwSInjectModifiers(inModifiers);
        InvalidateCurrentButtonAndModifiersState();
        const OSStatus status = Apply({ Value(kRunaFontTag, font) }, 0, 4);
        DwSInjectModifiers(0);
        InvalidateCurrentButtonAndModifiersState();
        return status;
    };
    // The snowman needs another font: the change is made and the need reported.
    EXPECT_EQ(applyWith(0), kRunaFontSubstitutionErr);
    // With the control key down the font is set without looking for what it lacks.
    EXPECT_EQ(applyWith(kDwSFlagControl), noErr);
    // The snowman at 2 reports the font that was asked for, even though that font has no such
    // character.
    EXPECT_EQ(RunEntry(2, Value(kRunaFontTag, 0)).data.dataValue, font);
}

TEST_F(StylesFixture, TheSelectionTellsWhatItsRunsShare)
{
    ASSERT_EQ(Set(u"same size"), noErr);
    // The whole text gets 18 points but only the first four characters are italic, so the
    // selection shares a size and not a style.
    ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 18U << 16), Value(kRUVStyleAttribute, kFaceItalic) }, 0, 4), noErr);
    ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 18U << 16) }, 4, 9), noErr);
    ASSERT_EQ(RUVSetSelection(fObject, 0, 9), noErr);
    Str255 tiny {};
    std::array<RUVTypeAttributes, 5> entries { Value(kRUVSizeAttribute, 0), Value(kRUVStyleAttribute, 0),
        Value(kRUVEncodingAttribute, 0), Pointer(kRUVFontNameAttribute, tiny, 1), Value(kRunaSizeTag, 0) };
    RUVContinuousFlags flags = 0;
    ASSERT_EQ(RUVGetContinuousTypeAttributes(fObject, &flags, entries.size(), entries.data()), noErr);
    // Both bits are masked and compared with the size bit alone, which checks in one step that
    // size is shared and that style is not.
    EXPECT_EQ(flags & (kRUVSizeContinuousMask | kRUVStyleContinuousMask), UInt32 { kRUVSizeContinuousMask });
    EXPECT_EQ(entries[0].data.dataValue, 18U << 16);
    EXPECT_EQ(entries[2].data.dataValue, 256U);
    // Too small a buffer learns the size it needs, and nothing is copied.
    EXPECT_NE(flags & kRUVFontContinuousMask, 0U);
    EXPECT_GT(entries[3].size, 1U);
    EXPECT_EQ(tiny[0], 0);
    EXPECT_EQ(static_cast<Fixed>(entries[4].data.dataValue), Fixed { 18 << 16 });

    ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 9U << 16) }, 5, 9), noErr);
    ASSERT_EQ(RUVSetSelection(fObject, 0, 9), noErr);
    // The entry still holds the 18 points of the first answer and is made empty again. The flags
    // are left as they were, with the size bit set, so the check below shows that the call writes
    // them anew.
    entries[0] = Value(kRUVSizeAttribute, 0);
    ASSERT_EQ(RUVGetContinuousTypeAttributes(fObject, &flags, 1, entries.data()), noErr);
    EXPECT_EQ(flags & kRUVSizeContinuousMask, 0U);
    EXPECT_EQ(RUVGetContinuousTypeAttributes(fObject, nullptr, 0, nullptr), paramErr);
}

TEST_F(StylesFixture, WhatTheSelectionSharesIsAnsweredWhenMemoryRunsShort)
{
    // Runs whose layout styles differ are compared attribute by attribute; a run that cannot be compared for lack of
    // memory counts as one that changes nothing, and the call still answers.
    ASSERT_NO_FATAL_FAILURE(SetRunsOfTwoSizesInTwoScripts());
    // Takes in the first two runs only. Both have 18 points and differ in script and italics, so
    // the size is shared although the styles are not the same.
    ASSERT_EQ(RUVSetSelection(fObject, 0, 7), noErr);
    SweepSharedSize("what a selection shares", [](RUVContinuousFlags inFlags, const RUVTypeAttributes& inEntry) {
        // When memory runs short the size may be reported as not shared, and that is accepted. If
        // it is reported as shared, it has to be the right one.
        if ((inFlags & kRUVSizeContinuousMask) != 0) {
            EXPECT_EQ(static_cast<Fixed>(inEntry.data.dataValue), Fixed { 18 << 16 });
        }
    });
}

TEST_F(StylesFixture, ASizeThatOneRunOfTheSelectionDoesNotShareIsNeverAnsweredAsSharedWhenMemoryRunsShort)
{
    // The last run is set in another size: a run that cannot be compared for lack of memory must not be taken for
    // one that shares the size of the runs before it.
    ASSERT_NO_FATAL_FAILURE(SetRunsOfTwoSizesInTwoScripts());
    // The selection now reaches into the run of 9 points at 7..10, so no pass may set the size
    // bit, whichever allocation fails.
    ASSERT_EQ(RUVSetSelection(fObject, 0, 10), noErr);
    SweepSharedSize("a size the selection does not share",
        [](RUVContinuousFlags inFlags, const RUVTypeAttributes&) { EXPECT_EQ(inFlags & kRUVSizeContinuousMask, 0U); });
}

TEST_F(StylesFixture, RunsOfARangeAreCountedAndFoundByIndex)
{
    ASSERT_EQ(Set(u"aaaabbbbcccc"), noErr);
    // Gives three runs, 0..4, 4..8 and 8..12, which the counts below are taken from.
    ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 20U << 16) }, 4, 8), noErr);
    EXPECT_EQ(Runs(0, 12), 3U);
    // An empty range still counts the run that it stands in.
    EXPECT_EQ(Runs(5, 5), 1U);
    // The end is exclusive: 0..4 touches the first run only, while 3..5 reaches over the border at
    // 4 and counts two.
    EXPECT_EQ(Runs(0, 4), 1U);
    EXPECT_EQ(Runs(3, 5), 2U);
    ItemCount count = 0;
    EXPECT_EQ(RUVCountRunsInRange(fObject, 5, 2, &count), paramErr);

    RUVOffset start = 0;
    RUVOffset end = 0;
    RUVDataType type = 0;
    // The index counts from the first run that the range touches, so within 2..10 index 1 is the
    // middle run.
    ASSERT_EQ(RUVGetIndexedRunInfoFromRange(fObject, 1, 2, 10, &start, &end, &type, 0, nullptr), noErr);
    EXPECT_EQ(start, 4U);
    EXPECT_EQ(end, 8U);
    EXPECT_EQ(type, RUVDataType { 'utxt' });
    EXPECT_EQ(RUVGetIndexedRunInfoFromRange(fObject, 3, 2, 10, &start, &end, nullptr, 0, nullptr), kRUVNoSuchRunErr);
    // Only the low 16 bits count.
    ASSERT_EQ(RUVGetIndexedRunInfoFromRange(fObject, 65536 + 1, 2, 10, &start, &end, nullptr, 0, nullptr), noErr);
    EXPECT_EQ(start, 4U);
}

TEST_F(StylesFixture, DefaultFontsAreCountedCopiedAndMerged)
{
    ItemCount count = 0;
    // Without an array the call gives just the number of fonts, which then sizes the array for the
    // second call.
    ASSERT_EQ(RUVGetFontDefaults(fObject, &count, nullptr), noErr);
    ASSERT_GT(count, 0U);
    std::vector<RUVKivOSPreferredFontDescription> fonts(count);
    ASSERT_EQ(RUVGetFontDefaults(fObject, &count, fonts.data()), noErr);
    RUVKivOSPreferredFontDescription bigger = fonts[0];
    bigger.pointSize = 40 << 16;
    ASSERT_EQ(RUVSetFontDefaults(fObject, 1, &bigger), noErr);
    ItemCount after = 0;
    ASSERT_EQ(RUVGetFontDefaults(fObject, &after, nullptr), noErr);
    // A description for a font that the list already has replaces the old one and is not added, so
    // the count stays and the first entry shows the new 40 points.
    EXPECT_EQ(after, count);
    ASSERT_EQ(RUVGetFontDefaults(fObject, &after, fonts.data()), noErr);
    EXPECT_EQ(fonts[0].pointSize, Fixed { 40 << 16 });
    // A count of zero is refused, even with a valid array.
    EXPECT_EQ(RUVSetFontDefaults(fObject, 0, &bigger), paramErr);
    EXPECT_EQ(RUVSetSmallSystemDefaultFontSize(fObject), noErr);
    ASSERT_EQ(RUVGetFontDefaults(fObject, &after, fonts.data()), noErr);
    EXPECT_LT(fonts[0].pointSize, Fixed { 40 << 16 });
}

TEST_F(StylesFixture, ElementsAreFoundOnlyWithinTheirContainer)
{
    ASSERT_EQ(Set(u"one two\rthree\rfour"), noErr);
    ItemCount count = 0;
    ASSERT_EQ(RUVCountElements(fObject, 8, 13, kRUVLineElement, &count), noErr);
    EXPECT_EQ(count, 1U);
    // Start and end are set to 99 before the calls, a value no right answer has, so offsets that
    // were never written cannot pass.
    RUVOffset start = 99;
    RUVOffset end = 99;
    // Words are counted from 0 and the space between two words is an element of its own: 0..3 is
    // element 0, the space at 3..4 element 1, and the second word element 2.
    ASSERT_EQ(RUVFindElementByIndex(fObject, 0, 7, kRUVWordElement, 1, &start, &end), noErr);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(RUVOffset { 3 }, RUVOffset { 4 }));
    // Past the container's last element: nothing, and no error.
    struct Case {
        RUVElementType type;
        SInt32 index;
    };
    // The container 0..7 is one paragraph in one style with three word elements and seven
    // characters, so the indexes 1, 5, 7 and 1 all lie past its last element. Index 7 is the first
    // character that no longer belongs to it.
    for (const Case& c : { Case { kRUVParagraphElement, 1 }, Case { kRUVWordElement, 5 },
             Case { kRUVCharacterElement, 7 }, Case { kRUVStyleRunElement, 1 } }) {
        start = end = 99;
        ASSERT_EQ(RUVFindElementByIndex(fObject, 0, 7, c.type, c.index, &start, &end), noErr);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(RUVOffset { 0 }, RUVOffset { 0 })) << c.type;
    }
    // A container that starts past the text's end holds nothing of any kind.
    for (const RUVElementType type :
        { kRUVCharacterElement, kRUVWordElement, kRUVLineElement, kRUVParagraphElement, kRUVStyleRunElement }) {
        count = 99;
        // The text is 18 characters long, so a start of 100 lies past it. The end given stands for
        // the text's end and does not turn the call into an error.
        ASSERT_EQ(RUVCountElements(fObject, 100, kRUVEndOffset, type, &count), noErr);
        EXPECT_EQ(count, 0U) << type;
        start = end = 99;
        ASSERT_EQ(RUVFindElementByIndex(fObject, 100, kRUVEndOffset, type, 0, &start, &end), noErr);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(RUVOffset { 0 }, RUVOffset { 0 })) << type;
    }
}

TEST_F(StylesFixture, ALinkIsAttachedAsOneChangeAndANullOneRemovesIt)
{
    ASSERT_EQ(Set(u"see the link"), noErr);
    const KyStringRef address = KyStringCreateWithCString(nullptr, "https://example.org/", kKyStringEncodingUTF8);
    const KyURLRef url = KyURLCreateWithString(nullptr, address, nullptr);
    KyRelease(address);
    // Answers null both when there is no run or no link attribute and when the attribute is there
    // but holds null, so a removed link looks the same however the run stores it.
    const auto linkAt = [this](SInt32 inOffset) {
        const CRunObject* run = fObject->fDozazirudu->CharToRun({ inOffset, false });
        CHyperLink* link = nullptr;
        return run != nullptr && run->GetAttributeValue(kAttrHyperLink, &link) ? link : nullptr;
    };
    RUVTypeAttributes entry {};
    entry.tag = kRUVURLAttribute;
    entry.data.urlReference = url;
    ASSERT_EQ(Apply({ entry }, 8, 12), noErr);
    // The test gives up its reference as soon as the link is attached. The redo further down must
    // still find a link, so it cannot depend on the caller keeping the address.
    KyRelease(url);
    EXPECT_NE(linkAt(9), nullptr);
    EXPECT_EQ(linkAt(2), nullptr);
    RUVUndo(fObject);
    EXPECT_EQ(linkAt(9), nullptr);
    RUVRedo(fObject);
    EXPECT_NE(linkAt(9), nullptr);
    // A null address asks for removal. The range may be wider than the link: the whole text is
    // given here, the link covers only 8..12.
    entry.data.urlReference = nullptr;
    ASSERT_EQ(Apply({ entry }, 0, kRUVEndOffset), noErr);
    EXPECT_EQ(linkAt(9), nullptr);
}

TEST_F(StylesFixture, UndoingALinksRemovalBringsBackTheLinkAndItsLook)
{
    ASSERT_EQ(Set(u"abcdef"), noErr);
    const auto linkAt = [this](SInt32 inOffset) {
        const CRunObject* run = fObject->fDozazirudu->CharToRun({ inOffset, false });
        CHyperLink* link = nullptr;
        return run != nullptr && run->GetAttributeValue(kAttrHyperLink, &link) ? link : nullptr;
    };
    // Puts face and colour into one array, so that the look of two moments can be compared as a
    // whole. A link changes both the text and its look, and each has to come back.
    const auto look = [this](RUVOffset inOffset) {
        RGBColor colour {};
        RunEntry(inOffset, Pointer(kRUVColorAttribute, &colour, sizeof(colour)));
        const UInt32 face = RunEntry(inOffset, Value(kRUVStyleAttribute, 0)).data.dataValue;
        return std::array<UInt32, 4> { face, colour.red, colour.green, colour.blue };
    };
    const auto plain = look(2);
    ASSERT_EQ(AttachLink(fObject, "https://example.org/", 1, 4), noErr);
    // The pointer is kept so that the checks after undo can ask for this very link object and not
    // merely for some link.
    const CHyperLink* attached = linkAt(2);
    const auto linked = look(2);
    ASSERT_NE(attached, nullptr);
    ASSERT_NE(linked, plain);
    // The reference stays null from the initialization, which makes every use of this entry below
    // a removal.
    RUVTypeAttributes entry {};
    entry.tag = kRUVURLAttribute;
    ASSERT_EQ(Apply({ entry }, 0, 6), noErr);
    ASSERT_EQ(linkAt(2), nullptr);
    ASSERT_EQ(look(2), plain);

    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"abcdef");
    for (SInt32 offset = 1; offset < 4; ++offset)
        EXPECT_EQ(linkAt(offset), attached) << offset;
    // The link must come back over 1..4 exactly, although the removal that is undone went over
    // 0..6.
    EXPECT_EQ(linkAt(0), nullptr);
    EXPECT_EQ(linkAt(4), nullptr);
    EXPECT_EQ(look(2), linked);
    EXPECT_EQ(look(4), plain);
    // The link that came back is a link again: taking it away restores the plain look.
    RUVRedo(fObject);
    EXPECT_EQ(linkAt(2), nullptr);
    EXPECT_EQ(look(2), plain);
    RUVUndo(fObject);
    EXPECT_EQ(linkAt(2), attached);
    EXPECT_EQ(look(2), linked);
    // A second undo in a row goes past the removal and takes back the attaching itself, so the
    // text ends up plain and without a link.
    RUVUndo(fObject);
    EXPECT_EQ(linkAt(2), nullptr);
    EXPECT_EQ(look(2), plain);

    // A link put over another keeps the text's own look for when it goes.
    ASSERT_EQ(AttachLink(fObject, "https://example.org/one", 1, 4), noErr);
    // The second link is laid over text that already looks like a link. Had it saved that look as
    // the text's own, its removal would leave unlinked text in the link's colour, which the last
    // check would show.
    ASSERT_EQ(AttachLink(fObject, "https://example.org/two", 1, 4), noErr);
    EXPECT_EQ(look(2), linked);
    ASSERT_EQ(Apply({ entry }, 0, 6), noErr);
    EXPECT_EQ(look(2), plain);
}

TEST_F(StylesFixture, ALinkThatMemoryRunsShortForIsHeldNoLongerThanItsObject)
{
    constexpr std::size_t kMostAllocations = 2000;
    const KyStringRef address = KyStringCreateWithCString(nullptr, "https://example.org/", kKyStringEncodingUTF8);
    const KyURLRef url = KyURLCreateWithString(nullptr, address, nullptr);
    KyRelease(address);
    // The count while only the test holds the address. Every pass must return to it, so a
    // reference left behind by one pass would show in the next as well.
    const KyIndex before = KyGetRetainCount(url);
    RUVTypeAttributes entry {};
    entry.tag = kRUVURLAttribute;
    entry.data.urlReference = url;
    SweepFailingAllocations("a link that its object keeps", kMostAllocations, [&](FailingRun& inRun) {
        // The pass before deleted its object, so each one starts by making another.
        MakeObject();
        ASSERT_EQ(Set(u"see the link"), noErr);
        const OSStatus status = inRun.During([&] { return Apply({ entry }, 4, 8); });
        EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << inRun.Allowed();
        // A link that was kept holds its address until the object goes, and one that could not be kept none.
        EXPECT_GE(KyGetRetainCount(url), before) << "after " << inRun.Allowed();
        // The exchange empties fObject before the delete, so the fixture is not left pointing at
        // an object that is gone.
        RUVDeleteObject(std::exchange(fObject, nullptr));
        EXPECT_EQ(KyGetRetainCount(url), before) << "after " << inRun.Allowed();
    });
    KyRelease(url);
}

TEST_F(StylesFixture, ALinkThatRunsOutOfMemoryIsAttachedOrRemovedOverTheWholeRangeOrNotAtAll)
{
    constexpr std::size_t kMostAllocations = 2000;
    const KyStringRef address = KyStringCreateWithCString(nullptr, "https://example.org/", kKyStringEncodingUTF8);
    const KyURLRef url = KyURLCreateWithString(nullptr, address, nullptr);
    KyRelease(address);
    // Draws the links as one character per offset: a link over 2..7 of the nine characters gives
    // "--LLLLL--". A link attached to only one of the two runs would show as a shorter row of
    // letters.
    const auto linked = [this]() {
        std::string runs;
        for (SInt32 offset = 0; offset < 9; ++offset) {
            const CRunObject* run = fObject->fDozazirudu->CharToRun({ offset, false });
            CHyperLink* link = nullptr;
            runs += run != nullptr && run->GetAttributeValue(kAttrHyperLink, &link) && link != nullptr ? 'L' : '-';
        }
        return runs;
    };
    const auto colourAt = [this](RUVOffset inOffset) {
        RGBColor colour {};
        RunEntry(inOffset, Pointer(kRUVColorAttribute, &colour, sizeof(colour)));
        return std::array { colour.red, colour.green, colour.blue };
    };
    RUVTypeAttributes entry {};
    entry.tag = kRUVURLAttribute;
    // The larger size from 5 on splits the text into two runs, so that the link over 2..7 needs a
    // change in both. The entry's address is set again each time, because the removal case leaves
    // it null; the sweep therefore calls this first and sets the address for its own change
    // afterwards.
    const auto prepare = [&](bool inLinked) {
        ASSERT_EQ(Set(u"aaaaabbbb"), noErr);
        ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 24U << 16) }, 5, 9), noErr);
        entry.data.urlReference = url;
        if (inLinked) {
            ASSERT_EQ(Apply({ entry }, 2, 7), noErr);
        }
    };
    // Run once without and once with the link to learn the two colours that the sweep compares
    // with. They have to differ, or the colour could not tell one state from the other.
    prepare(false);
    const auto plainColour = colourAt(3);
    prepare(true);
    const auto linkColour = colourAt(3);
    ASSERT_EQ(linked(), "--LLLLL--");
    ASSERT_NE(linkColour, plainColour);
    // Attached to 2..7, then taken away again.
    const struct {
        bool linked;
        KyURLRef url;
        const char* before;
        const char* after;
    } cases[] = { { false, url, "---------", "--LLLLL--" }, { true, nullptr, "--LLLLL--", "---------" } };
    for (const auto& c : cases) {
        for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
            SweepFailingAllocations(
                "a link", kMostAllocations,
                [&](FailingRun& inRun) {
                    const std::size_t allowed = inRun.Allowed();
                    prepare(c.linked);
                    entry.data.urlReference = c.url;
                    const OSStatus status = inRun.During([&] { return Apply({ entry }, 2, 7); });
                    const std::string runs = linked();
                    if (status == noErr) {
                        EXPECT_EQ(runs, c.after) << "after " << allowed;
                        EXPECT_EQ(colourAt(3), c.linked ? plainColour : linkColour) << "after " << allowed;
                    } else {
                        // A link attached without its look fails the edit, which is kept.
                        EXPECT_EQ(status, memFullErr) << "after " << allowed;
                        // A failed call must leave the text as it was, or, when attaching, with
                        // the link over the whole range. A failed removal may not have taken the
                        // link away from any character.
                        EXPECT_TRUE(runs == c.before || (runs == c.after && !c.linked)) << runs << " after " << allowed;
                        // If the links are unchanged the colour should be too, but this is asked
                        // only when a single allocation fails and those after it succeed.
                        if (runs == c.before && failures == FailingAllocations::Failures::kOne) {
                            EXPECT_EQ(colourAt(3), c.linked ? linkColour : plainColour) << "after " << allowed;
                        }
                    }
                },
                failures);
        }
    }
    KyRelease(url);
}

TEST_F(StylesFixture, AStyleSetAtTheCaretAppliesToTheNextTypedCharacter)
{
    // Hands the key straight to the object. The character goes through UInt8, so one above 127
    // would not spread its sign into the rest of the message.
    const auto type = [this](char inKey) {
        EventRecord event {};
        event.what = keyDown;
        event.message = static_cast<UInt8>(inKey);
        ASSERT_EQ(fObject->DoKeyDown(event), noErr);
    };
    RUVFocus(fObject, true);
    // One caret within the text and one at its end, where no character follows.
    for (const RUVOffset caret : { 1, 4 }) {
        ASSERT_EQ(Set(u"abcd"), noErr);
        const UInt32 before = SizeAt(0);
        RUVSetSelection(fObject, caret, caret);
        // Both offsets stand for the current selection, which is an empty one here. The style has
        // no text to go to and must wait for the next character.
        ASSERT_EQ(Apply({ Value(kRUVSizeAttribute, 30U << 16), Value(kRUVStyleAttribute, kFaceBold) },
                      kRUVUseCurrentSelection, kRUVUseCurrentSelection),
            noErr);
        // Nothing stored changes until a character is typed, and the caret stays.
        EXPECT_EQ(Runs(0, kRUVEndOffset), 1U) << "at " << caret;
        EXPECT_EQ(fObject->fDozazirudu->GetSelectionHandler()->GetSelStat(), kSelectionActive);
        type('x');
        EXPECT_EQ(Text().substr(caret, 1), u"x");
        // The typed character takes the caret's old offset, so its size is read there. The first
        // character, before the caret, must keep the size it had.
        EXPECT_EQ(SizeAt(caret), 30U) << "at " << caret;
        EXPECT_EQ(RunEntry(caret, Value(kRUVStyleAttribute, 0)).data.dataValue & kFaceBold, UInt32 { kFaceBold });
        EXPECT_EQ(SizeAt(0), before);
    }
}

TEST_F(StylesFixture, AStyleChangeOverASelectionLeavesItHighlighted)
{
    RUVFocus(fObject, true);
    ASSERT_EQ(Set(u"abcd"), noErr);
    RUVSetSelection(fObject, 1, 3);
    // Unlike an empty selection, 1..3 has text that the style is applied to at once; afterwards
    // the selection must still be in its active state.
    ASSERT_EQ(Apply({ Value(kRUVStyleAttribute, kFaceBold) }, kRUVUseCurrentSelection, kRUVUseCurrentSelection), noErr);
    EXPECT_EQ(fObject->fDozazirudu->GetSelectionHandler()->GetSelStat(), kSelectionActive);
}

TEST_F(StylesFixture, AWholeLayoutStyleIsRedoneAsItWasGivenWhateverTheCallerDidWithItsStyle)
{
    constexpr Fixed kGiven = 30 << 16;
    constexpr Fixed kOther = 9 << 16;
    const auto setSize = [](RunaStyle ioStyle, Fixed inSize) {
        const RunaAttributeTag tag = kRunaSizeTag;
        const ByteCount size = sizeof(inSize);
        const ConstRunaAttributeValuePtr value = &inSize;
        EXPECT_EQ(RunaSetAttributes(ioStyle, 1, &tag, &size, &value), noErr);
    };
    // The caller owns the style that comes back and has to dispose of it.
    const auto newStyle = [&setSize](Fixed inSize) {
        RunaStyle style = nullptr;
        EXPECT_EQ(RunaCreateStyle(&style), noErr);
        setSize(style, inSize);
        return style;
    };
    const auto layoutSize = [this] { return static_cast<Fixed>(RunEntry(1, Value(kRunaSizeTag, 0)).data.dataValue); };
    // The caller gives up its style and makes another, or keeps it and changes it.
    for (const bool dispose : { true, false }) {
        ASSERT_EQ(Set(u"alpha beta"), noErr);
        const Fixed before = layoutSize();
        RunaStyle given = newStyle(kGiven);
        ASSERT_EQ(Apply({ Pointer(kRUVRunaStyleAttribute, given, sizeof(RunaStyle)) }, 0, 5), noErr);
        EXPECT_EQ(layoutSize(), kGiven) << "dispose " << dispose;
        RunaStyle other = given;
        // In one pass the given style is gone and another with 9 points exists; in the other the
        // same style now says 9 points. A change that kept only the caller's reference would not
        // redo the 30 points it was given.
        if (dispose) {
            RunaDisposeStyle(given);
            other = newStyle(kOther);
        } else {
            setSize(given, kOther);
        }
        // Two rounds, because the first undo and redo must leave the stored style usable for the
        // next.
        for (int round = 0; round < 2; ++round) {
            RUVUndo(fObject);
            EXPECT_EQ(layoutSize(), before) << "dispose " << dispose;
            RUVRedo(fObject);
            EXPECT_EQ(layoutSize(), kGiven) << "dispose " << dispose << ", redone " << round + 1 << " times";
        }
        // In either branch this is the one style that the caller still owns: the new one, or the
        // given one that was changed.
        RunaDisposeStyle(other);
    }
}

// A change that makes text taller makes its lines taller, whichever way the change is given: by the size, by one layout
// attribute, or by a whole layout style.
TEST_F(StylesFixture, ATallerStyleMakesItsLinesTallerWhicheverWayItIsGiven)
{
    constexpr Fixed kTall = 30 << 16;
    const RunaAttributeTag sizeTag = kRunaSizeTag;
    const ByteCount sizeSize = sizeof(kTall);
    const ConstRunaAttributeValuePtr sizeValue = &kTall;
    RunaStyle tall = nullptr;
    ASSERT_EQ(RunaCreateStyle(&tall), noErr);
    ASSERT_EQ(RunaSetAttributes(tall, 1, &sizeTag, &sizeSize, &sizeValue), noErr);
    // Holds the address of the size and not a copy, so the constant has to stay in scope while the
    // entries are used.
    RUVRunaAttributeTagData one { kRunaSizeTag, sizeof(kTall), &kTall };
    // All four entries ask for the same 30 points by different routes, so the checks are the same
    // for each and the name tells which one failed.
    const struct {
        const char* how;
        RUVTypeAttributes entry;
    } cases[] = {
        { "a size", Value(kRUVSizeAttribute, static_cast<UInt32>(kTall)) },
        { "the layout's size", Value(kRunaSizeTag, static_cast<UInt32>(kTall)) },
        { "one layout attribute", Pointer(kRUVRunaAttributeAttribute, &one, sizeof(one)) },
        { "a whole layout style", Pointer(kRUVRunaStyleAttribute, tall, sizeof(RunaStyle)) },
    };
    const auto lineHeight = [this](UInt32 inLine) {
        Fixed width = 0;
        Fixed height = 0;
        EXPECT_EQ(RUVGetLineMetrics(fObject, inLine, &width, &height), noErr);
        return height;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The range crosses a paragraph's end: both paragraphs' lines grow, the third stays.
        ASSERT_EQ(Set(u"abc def\rghi jkl\rm"), noErr);
        // Measured anew for every way, after the text has been set again. The second line is
        // asserted to be as tall as the first, so one number serves for all three lines.
        const Fixed before = lineHeight(0);
        ASSERT_EQ(lineHeight(1), before);
        // 2..10 covers the end of the first paragraph, its mark at 7 and the first two characters
        // of the second. Part of a line in the larger size is enough to make the whole line
        // taller.
        ASSERT_EQ(Apply({ c.entry }, 2, 10), noErr);
        EXPECT_GT(lineHeight(0), before);
        EXPECT_GT(lineHeight(1), before);
        EXPECT_EQ(lineHeight(2), before);
    }
    // Disposed of only after the loop, because the last of the cases still refers to it.
    RunaDisposeStyle(tall);
}
