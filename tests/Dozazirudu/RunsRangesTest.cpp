// The style-run table's searches and heights, and the ruler table's paragraphs and pending ruler.

#include "Dozazirudu/Storage/RunsRanges.h"
#include "Dozazirudu/Engine/EngineGlobals.h"
#include "SampleRuns.h"

#include <gtest/gtest.h>

namespace {

struct RulersFixture : ::testing::Test {
    void SetUp() override
    {
        fChars.IArray(sizeof(UniChar), 8);
        CBasicRuler* proto = CBasicRuler::Make();
        proto->SetDefaults(0, nullptr);
        fRulers.IRulersRanges(&fChars, proto);
    }
    void TearDown() override
    {
        fRulers.Free();
        fChars.Free();
    }
    /// Replaces the text and gives every paragraph a ruler of its own justification.
    void SetText(std::u16string_view inText, std::initializer_list<char> inJusts)
    {
        fRulers.FreeData(true);
        fChars.SetElementsCount(0);
        fChars.InsertElements(static_cast<SInt32>(inText.size()), inText.data(), 0);
        auto just = inJusts.begin();
        for (SInt32 start = 0; start < static_cast<SInt32>(inText.size());) {
            if (just == inJusts.end()) {
                ADD_FAILURE() << "more paragraphs than rulers";
                return;
            }
            const SInt32 length = GetParagEndOffset(inText.data() + start, static_cast<SInt32>(inText.size()) - start);
            fRulers.ReplaceRange(start, 0, length, Ruler(*just++), false);
            start += length;
        }
    }
    static CBasicRuler* Ruler(char inJust)
    {
        CBasicRuler* ruler = CBasicRuler::Make();
        ruler->SetDefaults(0, nullptr);
        ruler->SetAttributeValue(kAttrJustification, &inJust);
        return ruler;
    }
    char JustAt(SInt32 inOffset)
    {
        return static_cast<CBasicRuler*>(fRulers.OffsetToObject({ inOffset, false }))->GetJust();
    }

    CArray fChars;
    CRulersRanges fRulers;
};

}

TEST(RunsRangesTest, TextAndScriptSearchesAndLineHeights)
{
    // With one script system every run serves every script; an engine started earlier may have found more.
    const Boolean manyScripts = gHasManyScripts;
    gHasManyScripts = false;
    CRunsRanges runs;
    runs.IRunsRanges(SampleRun::Make(0), 2);
    runs.ReplaceRange(0, 0, 4, SampleRun::Make(10), false);
    runs.ReplaceRange(4, 0, 1, SampleRun::Make(30, false), false);
    runs.ReplaceRange(5, 0, 4, SampleRun::Make(12), false);

    EXPECT_EQ(runs.CharToTextRun({ 4, false }), runs.RunAt(0));
    EXPECT_EQ(runs.CharToScriptRun({ 4, false }, 5), runs.RunAt(1));
    EXPECT_EQ(runs.SearchTextRunForward(1), runs.RunAt(2));
    SInt32 start = -1, count = -1;
    EXPECT_EQ(runs.GetScriptRange({ 3, false }, &start, &count), 0);
    EXPECT_EQ(count, 9);

    TLineHeightInfo height { 0, 0, 7 };
    runs.CalcRunsHeight(2, 2, &height);
    EXPECT_EQ(height.lineAscent, 10);
    EXPECT_EQ(height.lineHeight, 12);
    runs.CalcRunsHeight(3, 5, &height);
    EXPECT_EQ(height.lineAscent, 30);
    EXPECT_EQ(height.lineHeight, 30 + 7);
    EXPECT_EQ(height.lineFlags, 7u);
    runs.Free();

    CRunsRanges empty;
    empty.IRunsRanges(nullptr, 0);
    empty.CalcRunsHeight(20, 3, &height);
    EXPECT_EQ(height.lineHeight, 0);
    EXPECT_EQ(empty.CharToTextRun({ 0, false }), nullptr);
    empty.Free();
    gHasManyScripts = manyScripts;
}

TEST(RunsRangesTest, ParagraphLimitsStopAtTheirTerminators)
{
    const std::u16string text = u"ab\ncd\ref";
    EXPECT_EQ(GetParagStartOffset(text.data() + 5, 5), 2);
    EXPECT_EQ(GetParagStartOffset(text.data() + 2, 2), 2);
    EXPECT_EQ(GetParagEndOffset(text.data(), 8), 3);
    EXPECT_EQ(GetParagEndOffset(text.data() + 3, 5), 3);
    EXPECT_EQ(GetParagEndOffset(text.data() + 6, 2), 2);
    const std::u16string pair = u"ab\r\ncd";
    EXPECT_EQ(GetParagEndOffset(pair.data(), 6), 4);
    EXPECT_EQ(GetParagEndOffset(pair.data(), 3), 3) << "nothing is read past the length";

    // A paragraph separator ends its paragraph as a CR does; a line separator breaks a line inside one.
    const std::u16string separated = u"ab\u2029cd\u2028ef";
    EXPECT_EQ(GetParagEndOffset(separated.data(), 8), 3);
    EXPECT_EQ(GetParagEndOffset(separated.data() + 3, 5), 5);
    EXPECT_EQ(GetParagStartOffset(separated.data() + 7, 7), 4);
    EXPECT_EQ(GetParagStartOffset(separated.data() + 3, 3), 0);
}

TEST_F(RulersFixture, EmptyTextAndTheEmptyLastParagraphHaveThePendingRuler)
{
    SetText(u"", {});
    EXPECT_NE(fRulers.GetPendingRuler(0, 0), nullptr);
    EXPECT_EQ(fRulers.OffsetToObject({ 0, false }), fRulers.GetPendingRuler(0, 0));

    SetText(u"ab\r", { kJustRight });
    EXPECT_EQ(fRulers.GetPendingRuler(2, 0), nullptr);
    CRulerObject* pending = fRulers.GetPendingRuler(3, 0);
    ASSERT_NE(pending, nullptr);
    fRulers.InvalidatePendingRuler(0, 0);
    EXPECT_EQ(JustAt(3), kJustRight);

    const char center = kJustCenter;
    const AttrObjModifier modifier(kAttrJustification, &center, 1, 0);
    fRulers.UpdateRangeObjects(3, 0, modifier);
    EXPECT_EQ(JustAt(3), kJustCenter);
    EXPECT_EQ(JustAt(0), kJustRight);
}

TEST_F(RulersFixture, DeletingATerminatorMergesTheNextParagraphIntoTheFirstsRuler)
{
    SetText(u"one\rtwo\rsix", { kJustLeft, kJustRight, kJustCenter });
    // The text loses its first CR; the tables follow.
    fChars.RemoveElements(3, 1);
    fRulers.ReplaceRange(3, 1, 0, nullptr, false);
    EXPECT_EQ(fRulers.ValidateRulerRange(2, 1), 4);
    EXPECT_EQ(fRulers.CountRanges(), 2);
    EXPECT_EQ(JustAt(5), kJustLeft);
    EXPECT_EQ(JustAt(8), kJustCenter);
}

TEST_F(RulersFixture, ALineSeparatorLeftBeforeAParagraphKeepsItInThePreviousOne)
{
    // A line separator breaks a line inside its paragraph; a paragraph separator ends the paragraph.
    // The LF after a paragraph separator ends an empty paragraph of its own.
    const struct {
        std::u16string text;
        std::initializer_list<char> justs;
        SInt32 ranges;
        char secondJust;
    } cases[] = {
        { u"one\u2028\ntwo", { kJustCenter, kJustRight }, 1, kJustCenter },
        { u"one\u2029\ntwo", { kJustCenter, kJustRight, kJustLeft }, 2, kJustLeft },
    };
    for (const auto& c : cases) {
        SetText(c.text, c.justs);
        ASSERT_EQ(fRulers.CountRanges(), static_cast<SInt32>(c.justs.size()));
        // The LF goes and leaves the last paragraph's ruler right after the separator.
        fChars.RemoveElements(4, 1);
        fRulers.ReplaceRange(4, 1, 0, nullptr, false);
        fRulers.ValidateRulerRange(3, 1);
        EXPECT_EQ(fRulers.CountRanges(), c.ranges) << c.ranges;
        EXPECT_EQ(JustAt(5), c.secondJust) << c.ranges;
    }

    // A change after a line separator widens to its whole paragraph, and one that ends the text leaves no empty
    // paragraph after it.
    SetText(u"one\u2028two\rsix", { kJustCenter, kJustRight });
    for (const TCharOffset givenEnd : { TCharOffset(4, true), TCharOffset(6, false) }) {
        TCharOffset start(5, false), end = givenEnd;
        fRulers.CharRangeToParagRange(&start, &end);
        EXPECT_EQ(start, TCharOffset(0, false));
        EXPECT_EQ(end, TCharOffset(8, true));
    }
    SetText(u"one\u2028", { kJustCenter });
    EXPECT_EQ(fRulers.GetPendingRuler(4, 0), nullptr);
    EXPECT_EQ(JustAt(4), kJustCenter);
}

TEST_F(RulersFixture, AChangeInAParagraphThatASeparatorEndsWidensToItAlone)
{
    SetText(u"one\u2029two\u2029six", { kJustLeft, kJustRight, kJustCenter });
    ASSERT_EQ(fRulers.CountRanges(), 3);
    const struct {
        TCharOffset start, end;
        TCharOffset paragStart, paragEnd;
    } cases[] = {
        { { 5, false }, { 5, false }, { 4, false }, { 8, true } },
        { { 1, false }, { 2, false }, { 0, false }, { 4, true } },
        { { 9, false }, { 11, true }, { 8, false }, { 11, true } },
    };
    for (const auto& c : cases) {
        TCharOffset start = c.start, end = c.end;
        fRulers.CharRangeToParagRange(&start, &end);
        EXPECT_EQ(start, c.paragStart) << c.start.offset;
        EXPECT_EQ(end, c.paragEnd) << c.start.offset;
    }
    // Joining two paragraphs leaves the one after them its own ruler, to be formatted no further than its end.
    CAttrObject* replacement = nullptr;
    EXPECT_EQ(fRulers.GetReplaceExtraChars(2, 5, &replacement), 3);
}

TEST_F(RulersFixture, RangesWidenToWholeParagraphs)
{
    SetText(u"one\rtwo\rsix", { kJustLeft, kJustRight, kJustCenter });
    TCharOffset start(5, true), end(6, false);
    fRulers.CharRangeToParagRange(&start, &end);
    EXPECT_EQ(start, TCharOffset(4, false));
    EXPECT_EQ(end, TCharOffset(8, true));

    CAttrObject* replacement = nullptr;
    EXPECT_EQ(fRulers.GetReplaceExtraChars(2, 5, &replacement), 3);
    EXPECT_EQ(replacement, nullptr);
    EXPECT_EQ(fRulers.GetReplaceExtraChars(5, 6, &replacement), 0);

    // The default ruler is asked for by a line direction: right to left is flush right.
    fRulers.SetDefaultRuler(kDirectionRightToLeft);
    EXPECT_EQ(fRulers.CountRanges(), 1);
    EXPECT_EQ(JustAt(9), kJustRight);
}
