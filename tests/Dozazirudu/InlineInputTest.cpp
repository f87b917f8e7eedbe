// Inline input in a Unicode engine: the active area, its highlight runs, partial and whole confirmation, and the
// edits that confirm first.

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Support/Bitmap.h"
#include "Support/ReportLog.h"
#include "TextObjectFixture.h"
#include "UnicodeEngineFixture.h"

#include <Platform/DwContext.h>
#include <Platform/Scripts.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/ClassicEvents.h>

#include <Plexa/Private/TextInputEventsPrivate.h>

#include <algorithm>
#include <vector>

namespace {

/// A range array of the given ranges, laid out as the text services hand it over.
class Ranges {
public:
    // The size is the header up to fRange plus one element per range, and at least one element, so
    // that an empty list still covers the array's declared element. The bytes start at zero.
    Ranges(std::initializer_list<TextRange> inRanges)
        : fBytes(offsetof(TextRangeArray, fRange) + std::max<size_t>(inRanges.size(), 1) * sizeof(TextRange))
    {
        auto* array = reinterpret_cast<TextRangeArray*>(fBytes.data());
        array->fNumOfRanges = static_cast<SInt16>(inRanges.size());
        std::copy(inRanges.begin(), inRanges.end(), array->fRange);
    }
    // The pointer leads into this object's own bytes: it holds only while the object lives, and
    // whatever the callee writes through it can be read back here.
    TextRangeArray* Get() { return reinterpret_cast<TextRangeArray*>(fBytes.data()); }

private:
    alignas(TextRangeArray) std::vector<UInt8> fBytes;
};

struct InlineInputFixture : UnicodeEngineFixture {
    // Hands the text to the engine as an input method would. In these tests a fix length of 0
    // leaves all of the text active, -1 confirms all of it, and a positive number confirms that
    // many leading units. The engine takes the update ranges before the highlights, the reverse of
    // the order here.
    OSStatus Update(const std::u16string& inText, SInt32 inFixLength, TextRangeArray* inHilites = nullptr,
        TextRangeArray* inUpdates = nullptr)
    {
        return fEngine->UpdateActiveInputEvent(reinterpret_cast<const UniChar*>(inText.data()),
            static_cast<SInt32>(inText.size()), inFixLength, inUpdates, inHilites);
    }
    // Gives just the inline bits of the face, so 0 means text without inline highlighting. An
    // offset without a run gives -1, which keeps a missing run from passing for plain text.
    SInt32 FaceAt(SInt32 inOffset) const
    {
        auto* run = static_cast<CSkTextRun*>(fEngine->CharToRun({ inOffset, false }));
        return run != nullptr ? run->GetFace() & kFaceInlineMask : -1;
    }
    /// "abcd" in a compositing view, with "xyz" composed after "ab": the area is 2 to 5.
    void ComposeXyzAfterAb()
    {
        fEngine->SetCompositeMode(true);
        fEngine->GetDisplayHandler()->SetViewRect({ 0, 0, 400, 2000 });
        // A failed ASSERT leaves this helper only, not the test that called it. Callers that must
        // stop as well wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(SetText(u"abcd"), noErr);
        fEngine->SetSelectionRange({ 2, 2 }, true, false);
        ASSERT_EQ(Update(u"xyz", 0), noErr);
    }
    TCharOffsetRange Selected() const
    {
        TCharOffsetRange range {};
        fEngine->GetSelectionRange(&range);
        return range;
    }
    /// What each object of the area that ComposeXyzAfterAb makes holds beyond a reference for each run of it.
    std::vector<SInt32> AreaReferences() const
    {
        // One object can serve several ranges of the table, so its uses are counted over the whole
        // table and taken from its reference count. An object with 3 references that stands in 2
        // ranges gives 1. Tests compare the result before and after a failed update, where a
        // leaked reference would show as a larger number.
        CRunsRanges* runs = fEngine->GetRunsRanges();
        std::vector<SInt32> extra;
        // One entry per character of the area, at the fixed offsets 2, 3 and 4. Characters that
        // share a run give the same number twice, and an area anywhere else would be missed.
        for (SInt32 offset = 2; offset < 5; ++offset) {
            CRunObject* object = fEngine->CharToRun({ offset, false });
            SInt32 uses = 0;
            for (SInt32 index = 0; index < runs->CountRanges(); ++index)
                uses += runs->RangeIndexToObject(index) == object ? 1 : 0;
            extra.push_back(object->GetCountReferences() - uses);
        }
        return extra;
    }
};

}

TEST_F(InlineInputFixture, UnconfirmedTextIsRawWithTheCaretAtItsEnd)
{
    ASSERT_EQ(SetText(u"ab"), noErr);
    fEngine->SetSelectionRange({ 1, 1 }, true, false);
    // The caret stands between the two letters, so the three units go in at 1 and the area ends,
    // exclusively, at 1 + 3 = 4. With no highlight ranges given, the units count as raw and the
    // caret goes to the area's end.
    ASSERT_EQ(Update(u"xyz", 0), noErr);
    EXPECT_EQ(Text(), u"axyzb");
    SInt32 start = -1, end = -1;
    ASSERT_TRUE(fEngine->HasActiveInputArea(&start, &end));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(FaceAt(1), kFaceInlineRawText);
    EXPECT_EQ(FaceAt(0), 0);
    EXPECT_EQ(Selected().Start(), 4);

    // Converted text, part of it selected, with the caret inside.
    Ranges hilites { { 0, 1, kTSMHiliteConvertedText }, { 1, 3, kTSMHiliteSelectedConvertedText },
        { 1, 1, kTSMHiliteCaretPosition } };
    // This range says that all three characters changed. It is what makes the engine take the new
    // text, as the later call without one shows.
    Ranges changed { { 0, 3, 0 } };
    ASSERT_EQ(Update(u"XYZ", 0, hilites.Get(), changed.Get()), noErr);
    EXPECT_EQ(Text(), u"aXYZb");
    EXPECT_EQ(FaceAt(1), kFaceInlineConvertedText);
    // Highlight ranges count from the area's start, which is 1. So { 1, 3 } covers text offsets 2
    // and 3, and the caret given at 1 is found at text offset 2.
    EXPECT_EQ(FaceAt(2), kFaceInlineSelectedConvertedText);
    EXPECT_EQ(Selected().Start(), 2);
    EXPECT_TRUE(fEngine->IsInlineInputActive());

    // The same text with new highlight ranges and no update ranges changes only the highlight.
    Ranges raw { { 0, 3, kTSMHiliteSelectedRawText } };
    // QQQ differs from the text in place, so it would be seen below if the engine copied the
    // characters in.
    ASSERT_EQ(Update(u"QQQ", 0, raw.Get()), noErr);
    EXPECT_EQ(Text(), u"aXYZb");
    EXPECT_EQ(FaceAt(1), kFaceInlineSelectedRawText);
}

TEST_F(InlineInputFixture, ConfirmingAllLeavesPlainTextAndNoArea)
{
    ASSERT_EQ(SetText(u"ab"), noErr);
    ASSERT_EQ(Update(u"xy", 0), noErr);
    // A fix length of -1 confirms whatever this call passes: XY takes the place of the active xy,
    // and no part stays open.
    ASSERT_EQ(Update(u"XY", -1), noErr);
    EXPECT_EQ(Text(), u"abXY");
    EXPECT_FALSE(fEngine->IsInlineInputActive());
    // Both characters are looked at, since a highlight left on either would go on being drawn as
    // unconfirmed input.
    EXPECT_EQ(FaceAt(2), 0);
    EXPECT_EQ(FaceAt(3), 0);
}

TEST_F(InlineInputFixture, NothingConfirmedWithoutAnAreaLeavesTheSelectedText)
{
    ASSERT_EQ(SetText(u"abc"), noErr);
    fEngine->SetSelectionRange(TCharOffsetRange(0, 3), false, false, false);
    // Putting empty text in place of the selection would delete all three letters. With no area
    // open and nothing to confirm, the call has to leave text and selection alone.
    ASSERT_EQ(Update(u"", -1), noErr);
    EXPECT_EQ(Text(), u"abc");
    EXPECT_EQ(Selected().Start(), 0);
    EXPECT_EQ(Selected().End(), 3);
    EXPECT_FALSE(fEngine->IsInlineInputActive());
}

TEST_F(InlineInputFixture, TenUnitsWithFourConfirmedLeaveSixActive)
{
    ASSERT_EQ(Update(u"abcd", 0), noErr);
    // The ten units replace the four active ones. The first four are then confirmed, so the area
    // shrinks from the front and runs from 4 to 10.
    ASSERT_EQ(Update(u"ABCDefghij", 4), noErr);
    EXPECT_EQ(Text(), u"ABCDefghij");
    SInt32 start = -1, end = -1;
    ASSERT_TRUE(fEngine->HasActiveInputArea(&start, &end));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 10);
    // Offsets 0 and 4 lie on the two sides of the new border: the confirmed part has lost its
    // highlight, and the rest is still raw.
    EXPECT_EQ(FaceAt(0), 0);
    EXPECT_EQ(FaceAt(4), kFaceInlineRawText);
}

TEST_F(InlineInputFixture, AConfirmedLengthPastTheTextAndRangesPastTheAreaAreHeldToIt)
{
    ASSERT_EQ(SetText(u"ab"), noErr);
    // The area will be three units long, from 2 to 5. Held to it, the range from -5 to 400 becomes
    // 0 to 3, and the caret at 900 becomes 3, which is text offset 5.
    Ranges wild { { -5, 400, kTSMHiliteSelectedRawText }, { 900, 900, kTSMHiliteCaretPosition } };
    ASSERT_EQ(Update(u"xyz", 0, wild.Get()), noErr);
    EXPECT_EQ(Text(), u"abxyz");
    // The text alone would not show a range end that was taken over unclamped; the last run would
    // then reach beyond the five characters.
    EXPECT_EQ(fEngine->GetRunsRanges()->GetLastRangeEnd(), 5) << "the runs end with the text";
    EXPECT_EQ(Selected().Start(), 5) << "the caret stays in the area";
    EXPECT_EQ(FaceAt(2), kFaceInlineSelectedRawText);

    // Fifty units are said to be confirmed but three are passed. The length is cut to 3, which
    // confirms everything and closes the area.
    ASSERT_EQ(Update(u"XYZ", 50), noErr);
    EXPECT_EQ(Text(), u"abXYZ") << "no units past the text are inserted";
    EXPECT_FALSE(fEngine->IsInlineInputActive());
}

TEST_F(InlineInputFixture, ConfirmingIntoAnEmptyAreaAtTheStartInserts)
{
    // Sets the area's bounds directly through the inherited fields. That gives an area which is
    // open yet holds no text, without any input event having run.
    struct OpenEngine : CUnicodeDozazirudu {
        void OpenArea(SInt32 inStart, SInt32 inEnd)
        {
            fActivStart = inStart;
            fActivEnd = inEnd;
        }
    };
    // The fixture's own engine goes first, because the new one takes its place in fEngine.
    // SetWidth, SetText and Text are used on the new engine from here on.
    Dispose();
    fFrames = new CMonoFrame;
    fFrames->IMonoFrame();
    auto* engine = new OpenEngine;
    // The typed pointer is kept beside fEngine, as OpenArea is known only to the local class.
    fEngine = engine;
    TDozaziruduHandlers handlers;
    handlers.framesHandler = fFrames;
    ASSERT_EQ(fEngine->IUnicodeDozazirudu(nullptr, nullptr, &handlers, nullptr, nullptr, kLargeTablesHint), noErr);
    SetWidth(kWideFrame);
    ASSERT_EQ(SetText(u"tail"), noErr);
    // The area is opened after the text is set and stands at 0, before the first character, so a
    // wrong insertion point would put the confirmed text elsewhere than in front of "tail".
    engine->OpenArea(0, 0);
    const std::u16string head = u"head ";
    ASSERT_EQ(fEngine->FixActiveInputAreaEvent(reinterpret_cast<const UniChar*>(head.data()), 5), noErr);
    EXPECT_EQ(Text(), u"head tail");
    EXPECT_FALSE(fEngine->IsInlineInputActive());
}

TEST_F(InlineInputFixture, EditsAndClicksAwayConfirmButACaretInsideTheAreaDoesNot)
{
    ASSERT_EQ(SetText(u"ab"), noErr);
    ASSERT_EQ(Update(u"xyz", 0), noErr);
    // Naming the class calls its own SetSelectionRange with no virtual dispatch. The area is 2 to
    // 5 here, so a caret at 3 lies within it, while the selection from 0 to 1 below lies outside
    // and confirms.
    fEngine->CTSMDozazirudu::SetSelectionRange({ 3, 3 }, true, false);
    EXPECT_TRUE(fEngine->IsInlineInputActive()) << "a caret inside the area";
    fEngine->CTSMDozazirudu::SetSelectionRange({ 0, 1 }, true, false);
    EXPECT_FALSE(fEngine->IsInlineInputActive());
    EXPECT_EQ(Text(), u"abxyz");
    EXPECT_EQ(FaceAt(3), 0);

    // The selection is still 0 to 1, so "q" replaces the "a" and the area is now 0 to 1. The text
    // reads "qbxyz".
    ASSERT_EQ(Update(u"q", 0), noErr);
    ASSERT_TRUE(fEngine->IsInlineInputActive());
    const std::u16string more = u"!";
    TReplaceParams params(TTextDescriptor(reinterpret_cast<const UniChar*>(more.data()), 1));
    // An insertion right at the area's start confirms as well when it comes through ReplaceRange.
    // ReplaceBeforeInlineArea is the call that leaves the area open.
    ASSERT_EQ(fEngine->ReplaceRange(0, 0, params, false, false), noErr);
    EXPECT_FALSE(fEngine->IsInlineInputActive());
    EXPECT_EQ(Text(), u"!qbxyz");
}

TEST_F(InlineInputFixture, TextTypedBeforeTheAreaGoesInUnhighlightedAndMovesTheArea)
{
    ASSERT_EQ(SetText(u"ab"), noErr);
    fEngine->SetSelectionRange({ 1, 1 }, true, false);
    ASSERT_EQ(Update(u"xyz", 0), noErr);
    // Taken before the typing: the caret is at 4, the area's end, and has to move on by the two
    // typed units to 6.
    const TCharOffsetRange caret = Selected();
    const std::u16string typed = u"12";
    TReplaceParams params(TTextDescriptor(reinterpret_cast<const UniChar*>(typed.data()), 2));
    // The zeros are not counted from the start of the text: the two units land at offset 1,
    // directly before the area.
    ASSERT_EQ(fEngine->ReplaceBeforeInlineArea(0, 0, params, false), noErr);
    EXPECT_EQ(Text(), u"a12xyzb");
    SInt32 start = -1, end = -1;
    ASSERT_TRUE(fEngine->HasActiveInputArea(&start, &end));
    // The area was 1 to 4, and both ends move by the two units that went in before it.
    EXPECT_EQ(std::pair(start, end), std::pair(3, 6));
    // Offsets 1 and 2 hold the typed text and 3 the first active character. Text put in against
    // the edge of a highlighted run must not take on that run's face.
    EXPECT_EQ(FaceAt(1), 0);
    EXPECT_EQ(FaceAt(2), 0);
    EXPECT_EQ(FaceAt(3), kFaceInlineRawText);
    EXPECT_EQ(Selected().Start(), caret.Start() + 2);

    // The area is confirmed as it now stands.
    ASSERT_EQ(fEngine->FixActiveInputArea(), noErr);
    EXPECT_EQ(Text(), u"a12xyzb");
    EXPECT_FALSE(fEngine->IsInlineInputActive());
    EXPECT_EQ(FaceAt(4), 0);
}

TEST_F(InlineInputFixture, DataSetBesideTheAreaKeepsItOpenAndDataSetInItConfirmsItFirst)
{
    ASSERT_EQ(SetText(u"ab"), noErr);
    fEngine->SetSelectionRange({ 1, 1 }, true, false);
    ASSERT_EQ(Update(u"xyz", 0), noErr);
    // Replaces the range from inStart to inEnd, in offsets of the whole text. Equal ends insert
    // without removing anything.
    const auto set = [&](SInt32 inStart, SInt32 inEnd, const std::u16string& inText) {
        TReplaceParams params(
            TTextDescriptor(reinterpret_cast<const UniChar*>(inText.data()), static_cast<SInt32>(inText.size())));
        return fEngine->SetData(TCharOffsetRange(inStart, inEnd), params);
    };
    // Gives the area's bounds as a pair for one comparison. It is used only while an area is open,
    // so the answer of HasActiveInputArea is not looked at.
    const auto area = [&] {
        SInt32 start = -1, end = -1;
        fEngine->HasActiveInputArea(&start, &end);
        return std::pair(start, end);
    };
    // Before the area: it moves on, and so does the caret in it.
    ASSERT_EQ(set(0, 0, u"12"), noErr);
    EXPECT_EQ(Text(), u"12axyzb");
    EXPECT_EQ(area(), std::pair(3, 6));
    // The caret was at the area's end, 4, and moves with it by the two inserted units.
    EXPECT_EQ(Selected().Start(), 6);
    EXPECT_EQ(FaceAt(0), 0);
    // After it: nothing of the area changes.
    ASSERT_EQ(set(7, 7, u"!"), noErr);
    EXPECT_EQ(Text(), u"12axyzb!");
    EXPECT_EQ(area(), std::pair(3, 6));
    EXPECT_EQ(Selected().Start(), 6);
    // Inside it: the area is confirmed, then the data goes in.
    ASSERT_EQ(set(4, 5, u"Q"), noErr);
    // In "12axyzb!" the area is 3 to 6, so the range 4 to 5 is the y in its middle. Only that
    // letter is replaced, and the x and z around it stay as confirmed text.
    EXPECT_EQ(Text(), u"12axQzb!");
    EXPECT_FALSE(fEngine->IsInlineInputActive());
    EXPECT_EQ(FaceAt(3), 0);
}

TEST(InlineInputOffsetsTest, ByteCountsAndOffsetsBecomeCharacterCounts)
{
    // A character takes two bytes, so { 4, 10 } becomes { 2, 5 }. The second range starts below
    // zero, to show that negative values are not halved.
    Ranges updates { { 4, 10, 0 }, { -2, 0, 0 } };
    Ranges hilites { { 2, 8, kTSMHiliteRawText } };
    SInt32 count = 20, fix = -1;
    // The conversion is static and needs no engine. It writes its results over the counts and
    // ranges passed in, which is why they are read back from the same objects.
    CTSMDozazirudu::ConvertByteOffsetsToUniCharOffsets(&count, &fix, updates.Get(), hilites.Get());
    EXPECT_EQ(count, 10);
    // The -1 stands for confirming everything and must come through unchanged. Halved as an
    // integer it would become 0, which confirms nothing.
    EXPECT_EQ(fix, -1);
    EXPECT_EQ(updates.Get()->fRange[0].fStart, 2);
    EXPECT_EQ(updates.Get()->fRange[0].fEnd, 5);
    EXPECT_EQ(updates.Get()->fRange[1].fStart, -2);
    EXPECT_EQ(hilites.Get()->fRange[0].fEnd, 4);
}

TEST_F(InlineInputFixture, TheInputMethodAsksWhereOffsetsAndPointsLie)
{
    fEngine->SetCompositeMode(true);
    fEngine->GetDisplayHandler()->SetViewRect({ 0, 0, 400, 2000 });
    Point point {};
    SInt16 height = 0, ascent = 0;
    CRunObject* inlineRun = nullptr;
    CRunObject* selectedRun = nullptr;
    // Even offset 0 is refused while there is no text.
    EXPECT_EQ(
        fEngine->OffsetToPosEvent(0, &point, &height, &ascent, &inlineRun, &selectedRun), kTSMOffsetOutsideTextErr)
        << "an empty text has no positions";
    ASSERT_EQ(SetText(u"abcdef"), noErr);
    fEngine->SetSelectionRange({ 0, 0 }, true, false);
    // Offset 6, right after the last of the six characters, still has a position, since a caret
    // can stand there. Offset 7 is the first one refused.
    EXPECT_EQ(fEngine->OffsetToPosEvent(6, &point, &height, &ascent, &inlineRun, &selectedRun), noErr);
    EXPECT_GT(height, 0);
    EXPECT_GT(ascent, 0);
    // With no area open there is no inline run to give, though the run at the selection is still
    // given.
    EXPECT_EQ(inlineRun, nullptr);
    EXPECT_NE(selectedRun, nullptr);
    EXPECT_EQ(
        fEngine->OffsetToPosEvent(7, &point, &height, &ascent, &inlineRun, &selectedRun), kTSMOffsetOutsideTextErr);

    fEngine->SetSelectionRange({ 2, 2 }, true, false);
    ASSERT_EQ(Update(u"xyz", 0), noErr);
    Point start {};
    // While an area is open, offsets count from its start: 0 is text offset 2 here, and 3 is the
    // end of the area.
    ASSERT_EQ(fEngine->OffsetToPosEvent(0, &start, &height, &ascent, &inlineRun, &selectedRun), noErr);
    EXPECT_NE(inlineRun, nullptr);
    Point end {};
    ASSERT_EQ(fEngine->OffsetToPosEvent(3, &end, &height, &ascent, &inlineRun, &selectedRun), noErr);
    EXPECT_GT(end.h, start.h);

    SInt16 where = 0;
    TCharOffset offset {};
    // A Point is written with v first, then h. This one lies half a line height below the reported
    // position and midway between the two ends of the area.
    const Point middle { static_cast<SInt16>(start.v + height / 2), static_cast<SInt16>((start.h + end.h) / 2) };
    fEngine->PosToOffsetEvent(middle, false, &where, &offset);
    EXPECT_EQ(where, kTSMInsideOfActiveInputArea);
    // The offset inside the area is again counted from its start, so three active characters allow
    // 0 to 3.
    EXPECT_GE(offset.offset, 0);
    EXPECT_LE(offset.offset, 3);
    // Three pixels left of the area's start is ordinary text, reported as the body as long as no
    // drag is going on.
    const Point before { middle.v, static_cast<SInt16>(start.h - 3) };
    fEngine->PosToOffsetEvent(before, false, &where, &offset);
    EXPECT_EQ(where, kTSMInsideOfBody);
    fEngine->PosToOffsetEvent(before, true, &where, &offset);
    EXPECT_EQ(offset.offset, 0) << "dragging holds the offset to the area";
}

TEST_F(InlineInputFixture, APointOnTheAreasFirstCharacterIsInsideTheAreaOnItsLeadingEdge)
{
    ASSERT_NO_FATAL_FAILURE(ComposeXyzAfterAb());
    // Gives a point at half the line's height for an offset counted from the area's start. Both
    // run results go into one variable because neither is looked at.
    const auto at = [this](SInt32 inOffset) {
        Point point {};
        SInt16 height = 0, ascent = 0;
        CRunObject* run = nullptr;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a lambda that gives one back.
        EXPECT_EQ(fEngine->OffsetToPosEvent(inOffset, &point, &height, &ascent, &run, &run), noErr);
        return Point { static_cast<SInt16>(point.v + height / 2), point.h };
    };
    const Point start = at(0), second = at(1), end = at(3);
    // The cases lie one pixel inside the edges. With a first character of 4 pixels or more, start
    // + 1 falls in its left half and second - 1 in its right half, so the two have to give
    // different edges.
    ASSERT_GT(second.h - start.h, 3);
    // The nearer edge of the character decides. On the left half of x the answer is 0, leading; on
    // its right half 1, trailing; on the right half of z 3, trailing. The point just before the
    // area borders text offset 2, which counted from the area's start is 0.
    const struct {
        SInt16 h;
        SInt16 where;
        SInt32 offset;
        bool leading;
    } cases[] = {
        { static_cast<SInt16>(start.h - 1), kTSMInsideOfBody, 0, false },
        { static_cast<SInt16>(start.h + 1), kTSMInsideOfActiveInputArea, 0, true },
        { static_cast<SInt16>(second.h - 1), kTSMInsideOfActiveInputArea, 1, false },
        { static_cast<SInt16>(end.h - 1), kTSMInsideOfActiveInputArea, 3, false },
    };
    for (const auto& c : cases) {
        SInt16 where = 0;
        TCharOffset offset {};
        fEngine->PosToOffsetEvent(Point { start.v, c.h }, false, &where, &offset);
        // The number printed on failure is the distance from the area's start, which tells the
        // cases apart.
        EXPECT_EQ(where, c.where) << c.h - start.h;
        EXPECT_EQ(offset.offset, c.offset) << c.h - start.h;
        EXPECT_EQ(!offset.trailEdge, c.leading) << c.h - start.h;
    }
}

TEST_F(InlineInputFixture, APointOverTheAreaIsInItAndTheFirstPointAfterLeavingStillCountsOnce)
{
    ASSERT_NO_FATAL_FAILURE(ComposeXyzAfterAb());
    CDozaziruduDisplay* display = fEngine->GetDisplayHandler();
    SInt16 height = 0;
    // CharToPoint takes offsets in the whole text, unlike OffsetToPosEvent: 0 is the a, 3 is the
    // y, and 5 on its trailing edge is the end of the z. Only this call asks for the height.
    const Point first = display->CharToPoint({ 0, false }, &height);
    const Point y = display->CharToPoint({ 3, false }, nullptr);
    const Point end = display->CharToPoint({ 5, true }, nullptr);
    const SInt16 v = static_cast<SInt16>(first.v + height / 2);
    // One pixel into the y, so it is clearly over the area. The next point lies on the a, before
    // the area, and the last one lies two pixels to the right of its end.
    const Point inside { v, static_cast<SInt16>(y.h + 1) };
    const Point before { v, static_cast<SInt16>(first.h + 1) };
    const Point after { v, static_cast<SInt16>(end.h + 2) };
    // The order of these calls matters, since each answer depends on the one before. A point
    // outside is still accepted once after a point inside, and refused from then on. Going back
    // inside makes the next outside point count once again.
    EXPECT_TRUE(fEngine->PointInInlineArea(inside));
    EXPECT_TRUE(fEngine->PointInInlineArea(before)) << "the first point outside";
    EXPECT_FALSE(fEngine->PointInInlineArea(before));
    EXPECT_TRUE(fEngine->PointInInlineArea(inside));
    EXPECT_TRUE(fEngine->PointInInlineArea(after));
    EXPECT_FALSE(fEngine->PointInInlineArea(after)) << "right of the area's end";
    EXPECT_TRUE(fEngine->PointInInlineArea(inside));
    // A fix length of 6 is more than the three units, so all are confirmed and the area closes.
    // The point has not moved, but it is now outside and is treated like one that has just left.
    ASSERT_EQ(Update(u"xyz", 6), noErr);
    EXPECT_TRUE(fEngine->PointInInlineArea(inside)) << "the area closed under the pointer";
    EXPECT_FALSE(fEngine->PointInInlineArea(inside));
}

TEST_F(InlineInputFixture, TheClassKeepsWhetherTheClientCallsTheTextServicesItself)
{
    EXPECT_FALSE(CTSMDozazirudu::OrvelEventHandlersActive());
    // The setting belongs to the class and is shared by all engines in the process, so the old
    // value is put back for the tests that follow.
    const Boolean saved = CTSMDozazirudu::GetClientCallsTSMEvent();
    CTSMDozazirudu::SetClientCallsTSMEvent(!saved);
    EXPECT_EQ(CTSMDozazirudu::GetClientCallsTSMEvent(), !saved);
    CTSMDozazirudu::SetClientCallsTSMEvent(saved);
}

TEST_F(InlineInputFixture, ConfirmedTextIsAlreadyInPlaceOnlyWhenItIsTheAreasOwn)
{
    ASSERT_NO_FATAL_FAILURE(ComposeXyzAfterAb());
    const auto text = [](const char16_t* inText) { return reinterpret_cast<const UniChar*>(inText); };
    // The arguments are the text, its start in the whole text and its length. The answer is true
    // only for an open area holding the same characters at full length: "xyq" differs in one
    // letter, and "xy" matches but covers only part of it.
    EXPECT_TRUE(fEngine->TakeOptimizationPath(text(u"xyz"), 2, 3));
    EXPECT_FALSE(fEngine->TakeOptimizationPath(text(u"xyq"), 2, 3));
    EXPECT_FALSE(fEngine->TakeOptimizationPath(text(u"xy"), 2, 2));
    ASSERT_EQ(Update(u"xyz", 3), noErr);
    // The same arguments were accepted above, and the text still reads the same. Only the closed
    // area makes the difference.
    EXPECT_FALSE(fEngine->TakeOptimizationPath(text(u"xyz"), 2, 3)) << "no area";
}

TEST_F(InlineInputFixture, HighlightRangesKeepTheLastOfTwoEqualOnesAndDropEmptyOnesButTheCaret)
{
    ASSERT_NO_FATAL_FAILURE(ComposeXyzAfterAb());
    // A style the input method should not send is shown as selected converted text.
    constexpr SInt16 kUnknownStyle = 9;
    // Of the two ranges from 0 to 1 the later one counts, so the style is converted text. The
    // empty raw range at 1 gives nothing, the empty caret range gives only the caret, and the
    // range from 1 to 3 takes the fallback style. Two runs are left of five ranges.
    Ranges hilites { { 0, 1, kTSMHiliteRawText }, { 0, 1, kTSMHiliteConvertedText }, { 1, 1, kTSMHiliteRawText },
        { 2, 2, kTSMHiliteCaretPosition }, { 1, 3, kUnknownStyle } };
    CObjectsRanges table;
    table.IObjectsRanges(nullptr, 4);
    SInt32 caret = 0;
    // The log has to exist before the call so that it can catch the report of the unknown style.
    const ReportLog log;
    EXPECT_EQ(fEngine->CalcInlineRunObjects(hilites.Get(), &table, &caret), noErr);
    ASSERT_EQ(log.Reports().size(), 1u);
    EXPECT_EQ(log.Reports()[0].text, "Plexa: hiliteStyle == kTSMHiliteSelectedConvertedText");
    // The caret comes back as an offset in the whole text, 2 + 2 = 4, whereas the ends in the
    // table count from the area's start.
    EXPECT_EQ(caret, 4);
    const auto face = [&](SInt32 inIndex) {
        return static_cast<CSkTextRun*>(table.RangeIndexToObject(inIndex))->GetFace() & kFaceInlineMask;
    };
    ASSERT_EQ(table.CountRanges(), 2);
    EXPECT_EQ(table.GetRangeEnd(0), 1);
    EXPECT_EQ(face(0), kFaceInlineConvertedText);
    EXPECT_EQ(table.GetRangeEnd(1), 3);
    EXPECT_EQ(face(1), kFaceInlineSelectedConvertedText);
    // The table belongs to the test and not to the fixture, so it is cleaned up here: first what
    // it holds, then the table.
    table.FreeData(true);
    table.Free();
}

TEST_F(InlineInputFixture, AKeyTypedIntoTheAreaIsNotAnalysedAndTwoByteScriptsBufferNoKeys)
{
    // An insert that the inline typing command takes without ending itself.
    constexpr TKeyDownFlags kInlineTypingFlags = 0x0803;
    // The key script is global state. It is saved here and put back on the last line, so that
    // later tests do not run under the script set last.
    const intptr_t keyScript = GetScriptManagerVariable(smKeyScript);
    // Queues five more presses of the same key and then asks what the first one amounts to. A
    // countNewChars of 1 means that the key was taken alone; a larger count means that waiting
    // keys were gathered into the same insert.
    const auto typed = [&](ScriptCode inScript) {
        SetScriptManagerVariable(smKeyScript, inScript);
        // Emptied before and after: leftover events would be counted along with the five, and keys
        // that were not gathered would wait for the next script.
        FlushEvents(everyEvent, 0);
        // In a key event's message the low byte is the character and the byte above it is the
        // virtual key code.
        for (int index = 0; index < 5; ++index)
            PostEvent(keyDown, static_cast<UInt32>(kVirtualKeyA) << 8 | 'a');
        EventRecord key {};
        key.what = keyDown;
        key.message = 'a';
        TKeyDownParams params {};
        fEngine->CalcKeyDownParams(key, true, &params);
        FlushEvents(everyEvent, 0);
        return params;
    };
    ASSERT_EQ(SetText(u"abcd"), noErr);
    for (const ScriptCode script : { smJapanese, smTradChinese, smKorean, smSimpChinese })
        EXPECT_EQ(typed(script).countNewChars, 1) << script;
    // The contrast that gives the loop above its meaning: under the Roman script the waiting keys
    // are gathered, so the single characters there are not just an empty queue.
    EXPECT_GT(typed(smRoman).countNewChars, 1);
    fEngine->SetSelectionRange({ 2, 2 }, true, false);
    ASSERT_EQ(Update(u"xyz", 0), noErr);
    const TKeyDownParams inArea = typed(smRoman);
    // The script is Roman and five keys are waiting, which gave more than one character before the
    // area opened. Now the count stays 0 and only the flags are set.
    EXPECT_EQ(inArea.flags, kInlineTypingFlags);
    EXPECT_EQ(inArea.countNewChars, 0);
    SetScriptManagerVariable(smKeyScript, keyScript);
}

namespace {

/// The underline of a piece of text, as drawn: how thick it is and how dark.
struct Underline {
    /// In pixels, from the coverage of the rows that it crosses.
    double thickness = 0;
    /// The brightest colour channel where it covers most: 0 for black.
    int level = 0;
};

// Works on a whole text object, since these tests judge what is drawn. Input still goes straight
// to the engine inside the object, and the result is read from the pixels of a bitmap.
struct InlineUnderlineFixture : TextObjectFixtureBase {
    OSStatus Update(const std::u16string& inText, TextRangeArray* inHilites, TextRangeArray* inUpdates)
    {
        // The object has to hold a Unicode engine, the class that takes inline input here.
        auto* engine = dynamic_cast<CUnicodeDozazirudu*>(fObject->fDozazirudu);
        return engine->UpdateActiveInputEvent(reinterpret_cast<const UniChar*>(inText.data()),
            static_cast<SInt32>(inText.size()), 0, inUpdates, inHilites);
    }
    /// Draws the object whole, the right way up, into a fresh bitmap of its size.
    void Draw(const Bitmap& ioBitmap)
    {
        // Together the two steps send y to kHeight - y, and they must come in this order. The
        // context keeps them, so a second Draw into the same bitmap would turn the picture back
        // over; each drawing gets a bitmap of its own.
        DwContextTranslateCTM(ioBitmap, 0, kHeight);
        DwContextScaleCTM(ioBitmap, 1, -1);
        // A Rect lists top, left, bottom, right, so the height comes before the width.
        const Rect all { 0, 0, kHeight, kWidth };
        RUVRedraw(fObject, ioBitmap, &all);
    }
    int LineHeight()
    {
        Fixed width = 0, height = 0;
        EXPECT_EQ(RUVGetLineMetrics(fObject, 0, &width, &height), noErr);
        // The height is a Fixed number with 16 fraction bits, and the shift drops the fraction.
        return static_cast<int>(height >> 16);
    }
    /// The rows of the first line that the piece's middle covers without a gap are its underline's; glyphs of x
    /// leave gaps.
    Underline Below(const Bitmap& inBitmap, RUVOffset inStart, RUVOffset inEnd, int inLineHeight)
    {
        Point start {}, end {};
        RUVOffsetToPoint(fObject, inStart, &start);
        RUVOffsetToPoint(fObject, inEnd, &end);
        // In right-to-left text the start lies to the right of the end, hence min and max. The
        // margins of 2 and 4 pixels keep the underlines of neighbouring pieces out of the
        // measurement.
        const int left = std::min(start.h, end.h) + 2, right = std::max(start.h, end.h) - 4;
        const auto pixel = [&](int inX, int inRow) {
            // Pixels are stored row by row with kWidth to a row, so the bitmap must have been made
            // with that width.
            return inBitmap.Pixels()[static_cast<size_t>(inRow * kWidth + inX)];
        };
        Underline underline;
        int strongest = 0;
        for (int row = 0; row < inLineHeight; ++row) {
            bool covered = true;
            // One column without coverage is enough to rule a row out, and the scan stops there.
            for (int x = left; x < right && covered; ++x)
                covered = (pixel(x, row) >> 24) != 0;
            if (!covered)
                continue;
            const UInt32 middle = pixel((left + right) / 2, row);
            const int alpha = static_cast<int>(middle >> 24);
            // Adding up coverage measures a line that does not sit on whole rows. One pixel of
            // thickness spread evenly over two rows gives about 0.5 + 0.5 = 1.
            underline.thickness += alpha / 255.0;
            // The colour is taken from the row with the most coverage, where it is least affected
            // by rounding. As strongest starts at 0, alpha is above 0 whenever the division below
            // is reached.
            if (alpha > strongest) {
                strongest = alpha;
                // Premultiplied: the colour is the channel over the coverage.
                const int channel =
                    std::max({ int((middle >> 16) & 0xFF), int((middle >> 8) & 0xFF), int(middle & 0xFF) });
                // For example, a channel of 64 at an alpha of 128 gives 64 * 255 / 128 = 127, the
                // grey that was laid down at half coverage.
                underline.level = channel * 255 / alpha;
            }
        }
        return underline;
    }
};

}

TEST_F(InlineUnderlineFixture, RawTextIsUnderlinedGreyConvertedBlackAndTheSelectedPartTwiceAsThick)
{
    ASSERT_EQ(Set(u""), noErr);
    // Four pieces of four characters, one for each style, so that all of them are measured in a
    // single drawing of one line.
    Ranges hilites { { 0, 4, kTSMHiliteRawText }, { 4, 8, kTSMHiliteSelectedRawText },
        { 8, 12, kTSMHiliteConvertedText }, { 12, 16, kTSMHiliteSelectedConvertedText } };
    Ranges changed { { 0, 16, 0 } };
    ASSERT_EQ(Update(u"xxxxxxxxxxxxxxxx", hilites.Get(), changed.Get()), noErr);
    const int line = LineHeight();
    const Bitmap bitmap(kWidth, kHeight);
    Draw(bitmap);
    const Underline raw = Below(bitmap, 0, 4, line), selectedRaw = Below(bitmap, 4, 8, line);
    const Underline converted = Below(bitmap, 8, 12, line), selectedConverted = Below(bitmap, 12, 16, line);
    EXPECT_NEAR(raw.thickness, 1, 0.25);
    EXPECT_NEAR(selectedRaw.thickness, 2, 0.25);
    EXPECT_NEAR(converted.thickness, 1, 0.25);
    EXPECT_NEAR(selectedConverted.thickness, 2, 0.25);
    // Levels run from 0 to 255. Grey has to be above 64 and black below 32, and the gap between
    // the two keeps smoothing at the edges from blurring the result.
    EXPECT_GT(raw.level, 0x40);
    EXPECT_GT(selectedRaw.level, 0x40);
    EXPECT_LT(converted.level, 0x20);
    EXPECT_LT(selectedConverted.level, 0x20);
}

TEST_F(InlineUnderlineFixture, ANewHighlightOfTheSameTextIsWhatTheNextDrawingShows)
{
    // Made first so that it covers every step. The check on the last line demands that nothing was
    // reported on the way.
    const ReportLog log;
    ASSERT_EQ(Set(u""), noErr);
    const std::u16string text = u"xxxxxxxxxxxxxxxx";
    Ranges raw { { 0, 16, kTSMHiliteRawText } };
    Ranges changed { { 0, 16, 0 } };
    ASSERT_EQ(Update(text, raw.Get(), changed.Get()), noErr);
    const int line = LineHeight();
    const Bitmap before(kWidth, kHeight);
    Draw(before);
    EXPECT_GT(Below(before, 0, 16, line).level, 0x40);

    // The input method converts the text and selects it, without changing a character.
    Ranges converted { { 0, 16, kTSMHiliteSelectedConvertedText } };
    // With null update ranges the characters stay as they are, so a drawing that relied on a text
    // change to refresh its line would still show the thin grey underline.
    ASSERT_EQ(Update(text, converted.Get(), nullptr), noErr);
    const Bitmap after(kWidth, kHeight);
    Draw(after);
    const Underline underline = Below(after, 0, 16, line);
    EXPECT_NEAR(underline.thickness, 2, 0.25);
    EXPECT_LT(underline.level, 0x20);
    log.ExpectOnly({});
}

TEST_F(InlineUnderlineFixture, TheUnderlineLiesUnderItsTextWhereLinesStartAwayFromTheLeft)
{
    // The fixture's object is replaced by one whose frame starts 100 pixels in. The new one has to
    // be stored in fObject, because Set, Draw and Below all go through it.
    RUVDeleteObject(fObject);
    const PxRect frame { { 100, 0 }, { kWidth - 100, kHeight } };
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask | kRUVAlwaysWrapAtViewEdgeMask, &fObject), noErr);
    ASSERT_EQ(Set(u""), noErr);
    Ranges hilites { { 0, 8, kTSMHiliteConvertedText } };
    Ranges changed { { 0, 8, 0 } };
    ASSERT_EQ(Update(u"xxxxxxxx", hilites.Get(), changed.Get()), noErr);
    Point start {};
    RUVOffsetToPoint(fObject, 0, &start);
    // Fatal, because if the line began at the left the check below would pass without proving
    // anything about the shift.
    ASSERT_GE(start.h, 100);
    const Bitmap bitmap(kWidth, kHeight);
    Draw(bitmap);
    EXPECT_NEAR(Below(bitmap, 0, 8, LineHeight()).thickness, 1, 0.25);
}

// Inline input in a line that a tab or a control character cuts into pieces is underlined where its piece stands,
// whichever way the line and the piece read.
TEST_F(InlineUnderlineFixture, TheUnderlineLiesUnderItsTextInALineOfPieces)
{
    const std::u16string hebrew = u"\u05D2\u05D3\u05D4\u05D5\u05D2\u05D3";
    const std::u16string latin = u"xxxxxxxx";
    // Each case is a line direction and an input typed between two pieces of text. The input reads
    // with the line in some cases and against it in others.
    const struct {
        const char* what;
        SInt32 direction;
        std::u16string before;
        std::u16string input;
        std::u16string after;
    } cases[] = {
        { "left to right, after a tab", kRUVLeftToRight, u"ab\t", latin, u"" },
        { "left to right, Hebrew between vertical tabs", kRUVLeftToRight, u"ab\v", hebrew, u"\vc" },
        { "right to left, after a tab", kRUVRightToLeft, u"\u05D0\u05D1\t", hebrew, u"" },
        { "right to left, Latin between vertical tabs", kRUVRightToLeft, u"\u05D0\u05D1\v", latin, u"\v\u05D2" },
        { "right to left, Latin last after a vertical tab", kRUVRightToLeft, u"\u05D0\u05D1\v", latin, u"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a new object, so that neither the text nor the direction of the
        // last one carries over.
        MakeObject();
        ASSERT_EQ(Set(c.before + c.after), noErr);
        const RUVControlTag tag = kRUVLineDirectionTag;
        RUVControlData data {};
        data.sValue = c.direction;
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
        const auto start = static_cast<RUVOffset>(c.before.size());
        // The text before and after is already joined, so the caret goes to the seam between the
        // two and the input opens there.
        ASSERT_EQ(RUVSetSelection(fObject, start, start), noErr);
        const auto length = static_cast<SInt32>(c.input.size());
        Ranges hilites { { 0, length, kTSMHiliteConvertedText } };
        Ranges changed { { 0, length, 0 } };
        ASSERT_EQ(Update(c.input, hilites.Get(), changed.Get()), noErr);
        // Fatal, because the offsets measured below are right only if the input stands exactly
        // between the two parts.
        ASSERT_EQ(Text(), c.before + c.input + c.after);
        const Bitmap bitmap(kWidth, kHeight);
        Draw(bitmap);
        EXPECT_NEAR(Below(bitmap, start, start + static_cast<RUVOffset>(length), LineHeight()).thickness, 1, 0.25);
    }
}

TEST_F(InlineInputFixture, HighlightsThatTheRunsCannotTakeHoldNoReferenceOfTheirOwn)
{
    ComposeXyzAfterAb();
    // The text is unchanged and no update ranges are given, so this call only splits the area into
    // two runs, 2 to 3 and 3 to 5.
    Ranges first { { 0, 1, kTSMHiliteConvertedText }, { 1, 3, kTSMHiliteSelectedConvertedText } };
    ASSERT_EQ(Update(u"xyz", 0, first.Get()), noErr);
    CRunsRanges* runs = fEngine->GetRunsRanges();
    // The reference counts once the first highlights are in. The refused update has to leave
    // exactly these.
    const std::vector<SInt32> before = AreaReferences();
    // Moves the border between the two styles by one character, so the runs in place do not fit
    // and new ones have to be put in.
    Ranges second { { 0, 2, kTSMHiliteConvertedText }, { 2, 3, kTSMHiliteSelectedConvertedText } };
    // Compacting comes first because spare room in the table could take the new ranges without the
    // handle growing, and then nothing would be refused.
    ASSERT_EQ(runs->Compact(), noErr);
    _RefuseHandleGrowth(runs->GetElementHandle(), true);
    // The result is not checked. What counts is that runs made for this call are not left with an
    // extra reference.
    Update(u"xyz", 0, second.Get());
    // Growth is allowed again before anything is checked, so the rest of the test and the clean-up
    // work normally.
    _RefuseHandleGrowth(runs->GetElementHandle(), false);
    EXPECT_EQ(AreaReferences(), before);
    EXPECT_EQ(Text(), u"abxyzcd");
}

TEST_F(InlineInputFixture, HighlightsOfNewTextThatCannotGoInHoldNoReferenceOfTheirOwn)
{
    ComposeXyzAfterAb();
    Ranges hilites { { 0, 1, kTSMHiliteConvertedText }, { 1, 3, kTSMHiliteSelectedConvertedText } };
    ASSERT_EQ(Update(u"xyz", 0, hilites.Get()), noErr);
    const std::vector<SInt32> before = AreaReferences();
    // Longer text needs room among the characters, which the replace makes before the runs take their highlights.
    CArray* characters = fEngine->GetCharArray();
    ASSERT_EQ(characters->Compact(), noErr);
    _RefuseHandleGrowth(characters->GetElementHandle(), true);
    // Four units replace three, so the character array must grow and cannot. The error comes back
    // to the caller, with the text and the references of the old area as they were.
    EXPECT_EQ(Update(u"xyzw", 0, hilites.Get()), memFullErr);
    _RefuseHandleGrowth(characters->GetElementHandle(), false);
    EXPECT_EQ(AreaReferences(), before);
    EXPECT_EQ(Text(), u"abxyzcd");
}
