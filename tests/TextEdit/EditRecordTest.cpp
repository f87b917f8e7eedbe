// Records made and disposed of, their text and selection, features and the process's hooks.

#include "TextEditTest.h"

#include "Support/ReportLog.h"

namespace {

// Checks what edit records hold once they are made, given text, selected, styled and highlighted,
// and the hooks and scrap that the process shares. A test makes its record with Make, whose second
// argument asks for a styled one, and reads the fields through the handle. The functions here are
// hooks: one is only set and compared, the other leaves what it saw in a global that the test
// clears before the call it watches. The recalculation hook and the scrap handle belong to no
// record, so a change to them reaches later tests unless it is put back.
void CountingRecalc(TEPtr, UInt16, SInt16*, SInt16*, SInt16*) { }

/// The record's active word as the last measure saw it.
SInt16 gActiveWhenMeasured = 0;

// Stands in for the width hook: it notes the active word at the moment of the call, then measures
// with CharToPixel at a scale of 1:1. The slop is shifted by 16 bits to make whole pixels into a
// Fixed, so 3 becomes 0x30000.
UInt16 ActiveRecordingWidth(
    UInt16 inLength, UInt16 inOffset, SInt16 inSlop, SInt16 inDirection, Ptr inText, SInt16*, TEPtr inTE, TEHandle)
{
    gActiveWhenMeasured = inTE->active;
    return static_cast<UInt16>(
        CharToPixel(inText, inLength, static_cast<Fixed>(inSlop) << 16, inOffset, inDirection, 0, { 1, 1 }, { 1, 1 }));
}

}

TEST_F(TextEditTest, NewRecordsTakeThePortsFont)
{
    const OwnedTE plain = Make("");
    FontInfo info;
    GetFontInfo(&info);
    EXPECT_EQ((**plain).nLines, 0);
    EXPECT_EQ((**plain).teLength, 0);
    EXPECT_EQ((**plain).lineHeight, info.ascent + info.descent + info.leading);
    EXPECT_EQ((**plain).fontAscent, info.ascent);

    const OwnedTE styled = Make("", true);
    // In a styled record -1 marks size, height and ascent as varying by style; the real numbers
    // are in the style tables.
    EXPECT_EQ((**styled).txSize, -1);
    EXPECT_EQ((**styled).lineHeight, -1);
    EXPECT_EQ((**styled).fontAscent, -1);
    const TEStyleHandle styles = TEGetStyleHandle(styled);
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ((**styles).nRuns, 1);
    EXPECT_EQ((**styles).nStyles, 1);
    // The run after the last one closes the list, and its start is the text length plus one: 0 + 1
    // here.
    EXPECT_EQ((**styles).runs[1].startChar, 1);
    EXPECT_EQ((*(**styles).styleTab)->stCount, 1);
    EXPECT_EQ((*(**styles).styleTab)->stHeight, info.ascent + info.descent + info.leading);
    // A plain record has no style table and still counts as one style.
    EXPECT_EQ(TENumStyles(0, 100, plain), 1);
}

TEST_F(TextEditTest, SelectionsAreClampedAndOrdered)
{
    const OwnedTE record = Make("abcdefghijklmnopqrst");
    // The text has 20 characters. A negative start becomes 0, but a negative end becomes the
    // text's end; offsets past the end stop at 20, and a reversed pair is swapped.
    const struct {
        SInt32 start, end;
        std::pair<SInt16, SInt16> selection;
    } cases[] = {
        { -5, -1, { 0, 20 } },
        { 7, 3, { 3, 7 } },
        { 40, 50, { 20, 20 } },
        { 0, 32767, { 0, 20 } },
        { 5, 2, { 2, 5 } },
    };
    for (const auto& c : cases) {
        TESetSelect(c.start, c.end, record);
        EXPECT_EQ(Selection(record), c.selection) << c.start << ", " << c.end;
    }
}

TEST_F(TextEditTest, SetTextClampsAndPutsTheCaretAtTheEnd)
{
    const OwnedTE record = Make("hello");
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(5), SInt16(5)));
    // Both lengths out of range are reported, yet the call still goes ahead with the clamped
    // value: -3 gives 0 and 40000 gives 32767.
    const ReportLog log;
    TESetText("x", -3, record);
    EXPECT_EQ((**record).teLength, 0);
    const std::string big(40000, 'a');
    TESetText(big.data(), static_cast<SInt32>(big.size()), record);
    EXPECT_EQ((**record).teLength, 32767);
    EXPECT_EQ(GetHandleSize(TEGetText(record)), 32767);
    ASSERT_EQ(log.Reports().size(), 2u);
    for (const ReportLog::Report& report : log.Reports())
        EXPECT_EQ(report.text, "Plexa: (length >= 0) && (length <= SHRT_MAX)");
}

TEST_F(TextEditTest, SetTextKeepsRunsOnlyForTheSameLength)
{
    const OwnedTE record = Make("0123456789", true);
    TESetSelect(2, 5, record);
    TextStyle style {};
    style.tsFace = kFaceBold;
    TESetStyle(kTEStyleFace, &style, false, record);
    // Bold on 2 to 5 splits the ten characters into runs starting at 0, 2 and 5.
    EXPECT_EQ((**TEGetStyleHandle(record)).nRuns, 3);
    TESetText("abcdefghij", 10, record);
    EXPECT_EQ((**TEGetStyleHandle(record)).nRuns, 3);
    TESetText("abcdefghijk", 11, record);
    EXPECT_EQ((**TEGetStyleHandle(record)).nRuns, 1);
    // One run is left, closed at 11 + 1 = 12.
    EXPECT_EQ((**TEGetStyleHandle(record)).runs[1].startChar, 12);

    // A full-length text keeps its runs too, though its closing start no longer fits a signed 16-bit number.
    const std::string full(kTEMaxLength, 'a');
    TESetText(full.data(), kTEMaxLength, record);
    TESetSelect(0, 2, record);
    TESetStyle(kTEStyleFace, &style, false, record);
    TESetText(full.data(), kTEMaxLength, record);
    // Bold on the first two characters makes runs at 0 and 2, and both survive the text being set
    // again.
    EXPECT_EQ((**TEGetStyleHandle(record)).nRuns, 2);
}

TEST_F(TextEditTest, FeatureFlagsAnswerTheirOldState)
{
    const OwnedTE record = Make("");
    EXPECT_EQ(TEFeatureFlag(teFeatureWhiteBackground, kTEFeatureSet, record), 0);
    EXPECT_EQ(TEFeatureFlag(teFeatureWhiteBackground, kTEFeatureTest, record), 1);
    // An action of 2 only answers the state: the clear that follows still finds the flag set.
    EXPECT_EQ(TEFeatureFlag(teFeatureWhiteBackground, 2, record), 1);
    EXPECT_EQ(TEFeatureFlag(teFeatureWhiteBackground, kTEFeatureClear, record), 1);
    EXPECT_EQ(TEFeatureFlag(teFeatureWhiteBackground, kTEFeatureTest, record), 0);
}

TEST_F(TextEditTest, ProcessHooksSetBeforeTheFirstGetStay)
{
    TESetRecalcHook(CountingRecalc);
    EXPECT_EQ(TEGetRecalcHook(), CountingRecalc);
    // A null hook stays null, and the records recalculate through the default one.
    TESetRecalcHook(nullptr);
    EXPECT_EQ(TEGetRecalcHook(), nullptr);
    const OwnedTE record = Make("one two three four five six seven eight nine ten eleven twelve");
    // The text is too wide for one line, so more than one shows that the lines were recalculated
    // without a hook.
    EXPECT_GT((**record).nLines, 1);
    EXPECT_EQ(TEScrapHandle(), TEGetScrapHandle());
    EXPECT_EQ(TEToScrap(), noErr);
    // Kept so that it can be put back below; otherwise later tests would find no scrap.
    const Handle scrap = TEScrapHandle();
    TESetScrapHandle(nullptr);
    EXPECT_EQ(TEToScrap(), nilHandleErr);
    TESetScrapHandle(scrap);
}

TEST_F(TextEditTest, CustomHooksChangePlaces)
{
    const OwnedTE record = Make("ab");
    void* hook = nullptr;
    // The call swaps: the record takes the pointer in hook, and the old one comes back in its
    // place. Passing null therefore fetches the original and leaves the record with null, and the
    // second call undoes that.
    TECustomHook(teHookEOL, &hook, record);
    void* original = hook;
    EXPECT_NE(original, nullptr);
    TECustomHook(teHookEOL, &hook, record);
    EXPECT_EQ(hook, nullptr);
    TECalText(record);
    EXPECT_EQ((**record).nLines, 1);
}

TEST_F(TextEditTest, HeightsCountLinesFromOne)
{
    const OwnedTE record = Make("one\rtwo\rthree");
    const SInt16 line = (**record).lineHeight;
    // Both lines are counted, so 1 to 1 is one line and 1 to 3 is three, in whichever order they
    // are given.
    EXPECT_EQ(TEGetHeight(1, 1, record), line);
    EXPECT_EQ(TEGetHeight(0, 0, record), line);
    EXPECT_EQ(TEGetHeight(3, 1, record), 3 * line);
    EXPECT_EQ(TEGetHeight(1, 3, record), 3 * line);
    // Any number at or below zero is the first line, the most negative too.
    EXPECT_EQ(TEGetHeight(INT32_MIN, 1, record), line);
    EXPECT_EQ(TEGetHeight(1, INT32_MIN, record), line);
}

TEST_F(TextEditTest, HiliteRegionCoversTheSelection)
{
    const OwnedTE record = Make("hello world");
    OwnedRegion region;
    EXPECT_EQ(TEGetHiliteRgn(region, record), noErr);
    // A caret selects nothing, so its region is empty.
    EXPECT_TRUE(EmptyRgn(region));
    TESetSelect(0, 5, record);
    EXPECT_EQ(TEGetHiliteRgn(region, record), noErr);
    Rect bounds;
    GetRegionBounds(region, &bounds);
    EXPECT_FALSE(EmptyRgn(region));
    // Text starts one pixel inside the destination's left edge, and the highlight starts with it.
    EXPECT_EQ(bounds.left, kDest.left + 1);
    EXPECT_EQ(bounds.right, kDest.left + 1 + Width("hello"));

    // The highlight is measured as in an active record: the high byte is set, the low byte kept.
    constexpr SInt16 kLowByte = 0x0001;
    (**record).active = kLowByte;
    void* hook = reinterpret_cast<void*>(ActiveRecordingWidth);
    TECustomHook(teHookNWidth, &hook, record);
    // Cleared so that the value checked below can only come from this call.
    gActiveWhenMeasured = 0;
    EXPECT_EQ(TEGetHiliteRgn(region, record), noErr);
    // The expected word is 0xFF01. The cast is needed because active is signed, and there the same
    // bits read as -255.
    EXPECT_EQ(gActiveWhenMeasured, static_cast<SInt16>(0xFF00 | kLowByte));
    // The change lasts only for the measuring; afterwards the record has its own value back.
    EXPECT_EQ((**record).active, kLowByte);
}

TEST_F(TextEditTest, HiliteStretchesEachLineOnItsOwn)
{
    // A selection that reaches the end of a text without a final return stretches its last line
    // to the edge, even after the first line has stretched; one that stops inside does not.
    const struct {
        SInt16 end;
        bool stretched;
    } cases[] = { { 14, true }, { 12, false } };
    // The third line begins at offset 10, so 14 is the end of the text and 12 lies in the middle
    // of "cccc".
    for (const auto& test : cases) {
        SCOPED_TRACE(test.end);
        const OwnedTE record = Make("aaaa\rbbbb\rcccc");
        TESetSelect(2, test.end, record);
        OwnedRegion region;
        EXPECT_EQ(TEGetHiliteRgn(region, record), noErr);
        const SInt16 line = (**record).lineHeight;
        // Halfway down the third line and 2 pixels short of the right edge, far beyond the text,
        // so only a stretched highlight contains it.
        const Point nearEdge { static_cast<SInt16>(kDest.top + 2 * line + line / 2),
            static_cast<SInt16>(kDest.right - 2) };
        EXPECT_EQ(PtInRgn(nearEdge, region) != 0, test.stretched);
    }
}
