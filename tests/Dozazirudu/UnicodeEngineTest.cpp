// The Unicode engine's edit pipeline: paragraphs that follow the text, lines broken through the paragraph layouts
// and kept in step with every edit, the single-line mode, the engine-wide line settings, the speed of big texts and
// the font that typing takes from a run of the key script.

#include "UnicodeEngineFixture.h"

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/LineDirection.h"
#include "Dozazirudu/Frames/PageFrames.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"
#include "Dozazirudu/Media/GraphicsRun.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Support/Bitmap.h"
#include "Support/Footprint.h"
#include "Support/FreshProcess.h"
#include "Support/PortFixture.h"
#include "Support/ReportLog.h"
#include "Support/Timing.h"

#include <Plexa/Windows.h>

#include <Platform/Components.h>
#include <Platform/DwColor.h>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>

namespace {

using EngineTest = UnicodeEngineFixture;

TEST_F(EngineTest, EmptyTextIsOneLineOfTheDefaultHeight)
{
    EXPECT_EQ(Lines().CountLines(), 1);
    EXPECT_EQ(Lines().GetLineEnd(0), 0);
    EXPECT_GT(Height(0).lineHeight, 0);
    EXPECT_EQ(Paragraphs().CountRanges(), 1);
}

TEST_F(EngineTest, LineMetricsOfALineThatIsNotThereLeaveEveryValueAsItWas)
{
    ASSERT_EQ(SetText(u"one\rtwo"), noErr);
    const auto lines = static_cast<UInt32>(Lines().CountLines());
    // No metric of a real line would be -7, so a value that the failing call wrote in spite of its
    // error would show.
    SInt32 width = -7, height = -7;
    SInt16 ascent = -7, descent = -7, leading = -7;
    EXPECT_EQ(fEngine->GetLineMetrics(lines, &width, &height, &ascent, &descent, &leading, false), paramErr);
    EXPECT_EQ(std::tuple(width, height, ascent, descent, leading), std::tuple(-7, -7, -7, -7, -7));

    ASSERT_EQ(fEngine->GetLineMetrics(lines - 1, &width, &height, &ascent, &descent, &leading, false), noErr);
    EXPECT_GT(width, 0);
    EXPECT_EQ(height, Height(1).lineHeight << 16);
    EXPECT_EQ(ascent, Height(1).lineAscent);

    // Empty text measures the pending run.
    ASSERT_EQ(SetText(u""), noErr);
    ASSERT_EQ(fEngine->GetLineMetrics(0, &width, &height, &ascent, &descent, &leading, false), noErr);
    EXPECT_EQ(width, 0);
    EXPECT_GT(ascent, 0);
    // With no line to measure, the height must be the sum of the three parts that the same call
    // answered, moved into the integer half of a Fixed.
    EXPECT_EQ(height, SInt32(ascent + descent + leading) << 16);
}

TEST_F(EngineTest, TextIsAlwaysAllowedAndMoviesAndImagesAsTheClientSupportsThem)
{
    ASSERT_FALSE(fEngine->IsSystemClient());
    // Both settings are static and outlive this engine, so they are read first and put back at the
    // end. The checks in between are EXPECTs, which carry on after a failure, so the restoring
    // lines are still reached.
    const Boolean pictures = CGraphicsRun::DoesClientSupportGraphics(false);
    const Boolean movies = CMovieRun::DoesClientSupportMovies(false);
    CGraphicsRun::SetApplicationClientPictureSupport(false);
    CMovieRun::SetApplicationClientMovieSupport(false);
    for (const OSType type : { OSType('TEXT'), OSType('utxt') })
        EXPECT_TRUE(fEngine->AllowType(type));
    for (const OSType type : { OSType('PNGf'), OSType('moov'), OSType('MooV') })
        EXPECT_FALSE(fEngine->AllowType(type));

    CGraphicsRun::SetApplicationClientPictureSupport(true);
    CMovieRun::SetApplicationClientMovieSupport(true);
    EXPECT_TRUE(fEngine->AllowType('PNGf'));
    // Turning support on opens the door to known picture and movie types, not to every code: a
    // type that nothing handles stays refused.
    EXPECT_FALSE(fEngine->AllowType('zzzz'));
    EXPECT_TRUE(fEngine->AllowType('MooV'));
    CGraphicsRun::SetApplicationClientPictureSupport(pictures);
    CMovieRun::SetApplicationClientMovieSupport(movies);
}

TEST_F(EngineTest, SoundsThatAMovieImporterReadsAreAllowedWhereMoviesAre)
{
    // The importers are listed once for the process, so the sound importer is there before the first look.
    if (RanInFreshProcess())
        return;
    // A movie importer is looked up by its subtype, which is the file type it reads, here 'WAVE'.
    // Its handler does nothing but answer noErr, as being listed is all that this test needs of
    // it.
    const ComponentDescription sound { 'eat ', 'WAVE', 'soun', 0, 0 };
    ASSERT_NE(RegisterComponent(
                  &sound, [](ComponentParameters*, Handle) -> ComponentResult { return noErr; }, 0, nullptr, nullptr,
                  nullptr),
        nullptr);
    const Boolean movies = CMovieRun::DoesClientSupportMovies(false);
    CMovieRun::SetApplicationClientMovieSupport(false);
    // The same type is asked about under both settings, so the answer is shown to hang on movie
    // support and not merely on an importer being registered.
    EXPECT_FALSE(fEngine->AllowType('WAVE'));
    CMovieRun::SetApplicationClientMovieSupport(true);
    EXPECT_TRUE(fEngine->AllowType('WAVE'));
    CMovieRun::SetApplicationClientMovieSupport(movies);
}

TEST_F(EngineTest, AStyleChangeBySubScriptsReachesTheWholeRangeAndAnEmptyOneLeavesTheText)
{
    ASSERT_EQ(SetText(u"abc def ghi"), noErr);
    // The offset is taken at its leading edge, so 4 finds the run that starts there and not the
    // one that ends there. Masking with the bold bit keeps other face bits out of the comparison.
    const auto faceAt = [&](SInt32 inOffset) {
        return static_cast<CSkTextRun*>(fEngine->CharToRun({ inOffset, false }))->GetFace() & kFaceBold;
    };
    TAttrValueBuffer value {};
    SetAttrBufferValue<SInt32>(value.data(), kFaceBold);
    // kUpdateAddFace makes the modifier add bold to the face a run already has. The face is
    // written as an SInt32 into a buffer of the general attribute size, and the whole buffer's
    // size is passed on.
    const AttrObjModifier addBold(kAttrFace, value.data(), static_cast<UInt32>(value.size()), kUpdateAddFace);
    ASSERT_EQ(fEngine->UpdateRangeSubScripts(TCharOffsetRange(4, 7), addBold, false), noErr);
    // The range 4 to 7 is "def". Offsets 4 and 6 are its first and last letters, while 2 and 8 are
    // the letters nearest to it in "abc" and "ghi", so a range that grew by a word at either side
    // would be noticed.
    EXPECT_EQ(std::tuple(faceAt(2), faceAt(4), faceAt(6), faceAt(8)), std::tuple(0, kFaceBold, kFaceBold, 0));
    EXPECT_EQ(Text(), u"abc def ghi");

    // An empty range at 9 lies inside "ghi". It must neither fail nor make the run around it bold.
    ASSERT_EQ(fEngine->UpdateRangeSubScripts(TCharOffsetRange(9, 9), addBold, false), noErr);
    EXPECT_EQ(faceAt(9), 0);
}

TEST_F(EngineTest, ATextViewDrawsCompositedAndLeavesScrollingToItsView)
{
    // The starting state is pinned first, so that both changes below are known to come from the
    // switch of mode and not from a default.
    ASSERT_FALSE(fEngine->IsCompositing());
    ASSERT_TRUE(fEngine->IsFrameScrollable());
    fEngine->SetPxTextViewMode(true);
    EXPECT_TRUE(fEngine->IsPxTextView());
    EXPECT_TRUE(fEngine->IsCompositing());
    EXPECT_FALSE(fEngine->IsFrameScrollable());
}

TEST_F(EngineTest, ATextEndingWithAReturnHasAnEmptyLastLineOfTheSameHeight)
{
    ASSERT_EQ(SetText(u"abc\r"), noErr);
    ASSERT_EQ(Lines().CountLines(), 2);
    EXPECT_EQ(Lines().GetLineEnd(0), 4);
    EXPECT_EQ(Lines().GetLineStart(1), 4);
    EXPECT_EQ(Lines().GetLineEnd(1), 4);
    EXPECT_GT(Height(0).lineHeight, 0);
    EXPECT_EQ(Height(1).lineHeight, Height(0).lineHeight);

    ASSERT_EQ(Replace(3, 4, u""), noErr);
    EXPECT_EQ(Text(), u"abc");
    EXPECT_EQ(Lines().CountLines(), 1);
    EXPECT_EQ(Lines().GetLineEnd(0), 3);
}

TEST_F(EngineTest, TheEmptyLastLineStaysAsTallAsTheLineBeforeItThroughEveryEdit)
{
    constexpr SInt16 kLarge = 36;
    // Sets the size of a stretch to 36. It answers the status instead of asserting, so that the
    // edits in the table can chain it with a Replace and hand the first failure back to the loop.
    const auto large = [&](SInt32 inStart, SInt32 inEnd) {
        return fEngine->UpdateRangeRuns(
            TCharOffsetRange(inStart, inEnd), AttrObjModifier(kAttrSize, &kLarge, sizeof kLarge, 0), false);
    };
    // In "ab\rcd\r" the second paragraph is 3 to 6 and the empty line stands at 6. The first edit
    // makes the line above it grow in place. In the second a large line above is deleted and a
    // small one takes its position. In the third the small line goes and a large one is left
    // above. A height kept from before the edit would be wrong in each of them.
    const struct {
        const char* name;
        std::u16string text;
        std::function<OSStatus()> edit;
    } cases[] = {
        { "the last paragraph grows", u"ab\rcd\r", [&] { return large(3, 6); } },
        { "the last paragraph goes", u"ab\rcd\r",
            [&] {
                const OSStatus status = large(3, 6);
                return status != noErr ? status : Replace(3, 6, u"");
            } },
        { "a large paragraph comes last", u"ab\rcd\r",
            [&] {
                const OSStatus status = large(0, 3);
                return status != noErr ? status : Replace(3, 6, u"");
            } },
    };
    for (const Boolean wrap : { true, false }) {
        // SetWordWrap notes in the changes what the new setting touches, and the same changes go
        // to DisplayChanged so that the lines follow it. Both modes are tried because they find
        // their line ends in different ways.
        CDisplayChanges changes;
        fEngine->SetWordWrap(wrap, &changes);
        fEngine->DisplayChanged(changes);
        for (const auto& c : cases) {
            ASSERT_EQ(SetText(c.text), noErr);
            ASSERT_EQ(c.edit(), noErr) << c.name;
            const SInt32 last = Lines().CountLines() - 1;
            ASSERT_GT(last, 0) << c.name;
            // Makes sure that the last line is the empty one, and the check above it that a line
            // comes before it. Without both, the heights below could be compared on the wrong
            // lines.
            ASSERT_EQ(Lines().GetLineStart(last), Lines().GetLineEnd(last)) << c.name;
            EXPECT_EQ(Height(last).lineHeight, Height(last - 1).lineHeight) << c.name << ", wrapping " << int(wrap);
            EXPECT_EQ(Height(last).lineAscent, Height(last - 1).lineAscent) << c.name << ", wrapping " << int(wrap);
        }
    }
}

TEST_F(EngineTest, DeletingTheEndOfTheLastParagraphWithItsReturnBreaksWhatIsLeftAgain)
{
    SetWidth(60);
    ASSERT_EQ(SetText(u"\ny\nword wng\r"), noErr);
    ASSERT_EQ(Lines().CountLines(), 5);
    ASSERT_EQ(Lines().GetLineEnd(2), 8);
    // Removes "ng" and the return at 11. What is left, "word w", now fits on one line, so the
    // break at 8 has to go although the edit lies wholly after it: the line before the edit must
    // be broken again too.
    ASSERT_EQ(Replace(9, 12, u""), noErr);
    EXPECT_EQ(Text(), u"\ny\nword w");
    ASSERT_EQ(Lines().CountLines(), 3);
    EXPECT_EQ(Lines().GetLineEnd(2), 9);
}

TEST_F(EngineTest, AParagraphWhoseLastLinesAreDeletedKeepsNoSoftBreakPastItsLines)
{
    // The soft breaks of a paragraph's layout, and the ends of the formatter's lines inside the paragraph.
    const auto breaksAndLines = [&](SInt32 inParagraph) {
        const SInt32 start = Paragraphs().GetRangeStart(inParagraph), end = Paragraphs().GetRangeEnd(inParagraph);
        std::vector<SInt32> breaks, lines;
        RunaTextLayout layout = fEngine->GetTextLayout(TCharOffset(start, false), true, true);
        UniCharArrayOffset found[16] {};
        ItemCount count = 0;
        EXPECT_EQ(RunaGetSoftLineBreaks(layout, kRunaFromTextBeginning, kRunaToTextEnd, 16, found, &count), noErr);
        for (ItemCount index = 0; index < count; ++index)
            breaks.push_back(start + static_cast<SInt32>(found[index]));
        // A line that ends where the paragraph ends does so because of the terminator or the end
        // of the text, not because of a soft break. Both bounds are therefore left out, and the
        // two lists can be compared as they stand.
        for (SInt32 line = 0; line < Lines().CountLines(); ++line) {
            if (Lines().GetLineEnd(line) > start && Lines().GetLineEnd(line) < end)
                lines.push_back(Lines().GetLineEnd(line));
        }
        return std::pair(breaks, lines);
    };
    // In the first text the deletion takes "e" and the return, 22 to 24, and in the second just
    // the last "e", 20 to 21. In both a soft break stood exactly where the deletion starts, which
    // afterwards is the end of the paragraph. In the third, at a width of one pixel, "abcdefgh"
    // loses all but its first letter and so has no place left for a break.
    const struct {
        const char16_t* text;
        SInt32 width;
        SInt32 from, to;
    } cases[] = {
        // The last line of the last paragraph goes with the final return: the line before it now ends the text.
        { u"x\rlong long long text e\r", 35, 22, 24 },
        { u"long long long text e", 35, 20, 21 },
        // A paragraph left too short to be broken again, one letter a line until then.
        { u"abcdefgh\rz", 1, 1, 8 },
    };
    for (const auto& c : cases) {
        // The width differs between the cases, and a new engine also makes sure that no layout or
        // soft break of the case before is carried over.
        Dispose();
        Make(c.width);
        ASSERT_EQ(SetText(c.text), noErr);
        // The index is found before the edit and used again after it. That works because each
        // deletion starts inside the paragraph and leaves its start alone.
        const SInt32 paragraph = Paragraphs().OffsetToRangeIndex(TCharOffset(c.from, false));
        const auto [before, linesBefore] = breaksAndLines(paragraph);
        // This is the precondition of the case: with other font metrics the line might break
        // elsewhere, and the deletion would then prove nothing.
        ASSERT_EQ(std::ranges::count(before, c.from), 1) << "a line ends where the deletion starts";
        ASSERT_EQ(Replace(c.from, c.to, u""), noErr);
        const auto [after, linesAfter] = breaksAndLines(paragraph);
        // A break left behind at the old place, say 22 in the first text, would now equal the
        // paragraph's end. The layout's list would hold it and the list of lines would not.
        EXPECT_EQ(after, linesAfter) << "deleting from " << c.from;
    }
}

TEST_F(EngineTest, EveryKindOfTerminatorEndsAParagraphAndALine)
{
    ASSERT_EQ(SetText(u"a\rb\nc\r\nd\u2028e\u2029f"), noErr);
    // Each end lies after its terminator: CR at 1 gives 2, LF at 3 gives 4, and the CR and LF at 5
    // and 6 count as one and give 7. U+2028 at 8 and U+2029 at 10 each take one unit and give 9
    // and 11. The last paragraph has no terminator and ends with the text, at 12.
    const SInt32 ends[] = { 2, 4, 7, 9, 11, 12 };
    ASSERT_EQ(Paragraphs().CountRanges(), 6);
    ASSERT_EQ(Lines().CountLines(), 6);
    for (SInt32 index = 0; index < 6; ++index) {
        EXPECT_EQ(Paragraphs().GetRangeEnd(index), ends[index]) << index;
        EXPECT_EQ(Lines().GetLineEnd(index), ends[index]) << index;
    }
}

TEST_F(EngineTest, ParagraphsSplitAndJoinAsTerminatorsComeAndGo)
{
    ASSERT_EQ(SetText(u"one two three"), noErr);
    ASSERT_EQ(Paragraphs().CountRanges(), 1);
    // The text becomes "one \n\ntwo three": the first LF ends the first paragraph at 5, and the
    // second makes a paragraph of its own from 5 to 6.
    ASSERT_EQ(Replace(4, 4, u"\n\n"), noErr);
    ASSERT_EQ(Paragraphs().CountRanges(), 3);
    EXPECT_EQ(Paragraphs().GetRangeEnd(0), 5);
    EXPECT_EQ(Paragraphs().GetRangeEnd(1), 6);
    // The paragraph split off at the end must have a layout object of its own. If the two shared
    // one, laying out either would change what the other draws.
    EXPECT_NE(Paragraphs().LayoutAt(2), Paragraphs().LayoutAt(0));
    ASSERT_EQ(Replace(4, 6, u""), noErr);
    EXPECT_EQ(Text(), u"one two three");
    EXPECT_EQ(Paragraphs().CountRanges(), 1);
    EXPECT_EQ(Lines().CountLines(), 1);

    // A CR and an LF that an edit brings together are one terminator.
    ASSERT_EQ(SetText(u"a\rx\nb"), noErr);
    // Without the x the text is "a\r\nb". The paragraphs that ended at 2 and at 4 become one that
    // ends at 3, so an edit has to look at the character before it as well as at those it brings.
    ASSERT_EQ(Replace(2, 3, u""), noErr);
    ASSERT_EQ(Paragraphs().CountRanges(), 2);
    EXPECT_EQ(Paragraphs().GetRangeEnd(0), 3);
    EXPECT_EQ(Lines().CountLines(), 2);
}

TEST_F(EngineTest, ACharacterTypedBetweenACRAndItsLFPartsTheParagraphAndItsLine)
{
    for (const Boolean wrap : { true, false }) {
        CDisplayChanges changes;
        fEngine->SetWordWrap(wrap, &changes);
        fEngine->DisplayChanged(changes);
        ASSERT_EQ(SetText(u"one\r\ntwo"), noErr);
        ASSERT_EQ(Lines().CountLines(), 2);
        // Puts x at 4, between the CR at 3 and the LF. The text is then "one\rx\ntwo", and the
        // paragraph that ended at 5 becomes two, ending at 4 and 6. The edit starts after the CR,
        // but the line that holds the CR changes as well.
        ASSERT_EQ(Replace(4, 4, u"x"), noErr);
        const SInt32 ends[] = { 4, 6, 9 };
        ASSERT_EQ(Paragraphs().CountRanges(), 3);
        ASSERT_EQ(Lines().CountLines(), 3) << "wrapping " << int(wrap);
        for (SInt32 index = 0; index < 3; ++index) {
            EXPECT_EQ(Paragraphs().GetRangeEnd(index), ends[index]) << index;
            EXPECT_EQ(Lines().GetLineEnd(index), ends[index]) << "wrapping " << int(wrap) << ", line " << index;
        }
    }
}

TEST_F(EngineTest, AReplaceThatTakesTheLFOfACRLFBreaksTheParagraphThatTheCRNowEnds)
{
    // The LF is set large: the line that held it was as tall as it, and the CR left alone is as tall as its own
    // size.
    constexpr SInt16 kLarge = 36;
    // In "a\r\nbc\r" the LF is at 2. The edits leave "a\rbc\r", "a\r" and "a\rword bc\r", so each
    // time the first paragraph ends at 2 with a bare CR, and what follows it is different.
    const struct {
        const char* name;
        SInt32 start, end;
        std::u16string text;
    } cases[] = {
        { "the LF deleted", 2, 3, u"" },
        { "the LF and the text after it deleted", 2, 6, u"" },
        { "the LF replaced", 2, 3, u"word " },
    };
    for (const Boolean wrap : { true, false }) {
        CDisplayChanges changes;
        fEngine->SetWordWrap(wrap, &changes);
        fEngine->DisplayChanged(changes);
        for (const auto& c : cases) {
            ASSERT_EQ(SetText(u"a\r\nbc\r"), noErr);
            ASSERT_EQ(fEngine->UpdateRangeRuns(
                          TCharOffsetRange(2, 3), AttrObjModifier(kAttrSize, &kLarge, sizeof kLarge, 0), false),
                noErr);
            // Shows that the large LF really made the first line taller. Otherwise the equal
            // heights after the edit would say nothing.
            ASSERT_GT(Height(0).lineHeight, Height(1).lineHeight) << c.name;
            const TLineHeightInfo small = Height(1);
            ASSERT_EQ(Replace(c.start, c.end, c.text), noErr) << c.name;
            ASSERT_EQ(Lines().GetLineEnd(0), 2) << c.name;
            EXPECT_EQ(Height(0).lineHeight, small.lineHeight) << c.name << ", wrapping " << int(wrap);
            EXPECT_EQ(Height(0).lineAscent, small.lineAscent) << c.name << ", wrapping " << int(wrap);
        }
    }
}

TEST_F(EngineTest, TextInAnotherStyleThanTheTextBeforeItIsLaidOutInItsOwnStyle)
{
    constexpr SInt16 kLarge = 24;
    const auto large = [&](SInt32 inStart, SInt32 inEnd) {
        return fEngine->UpdateRangeRuns(
            TCharOffsetRange(inStart, inEnd), AttrObjModifier(kAttrSize, &kLarge, sizeof kLarge, 0), false);
    };
    // The paragraph of the return and the one after it become one, which lays the new character out in its own
    // style: as tall as the same text styled so from the start.
    const struct {
        // For "a\n\rb" the return at 2 is a paragraph by itself. Replaced by a space or a letter
        // it no longer ends one, so the new character and "b" share a paragraph. In the last case
        // this happens at the very start of the text, where no character comes before the edit to
        // take a style from.
        std::u16string text;
        SInt32 start, end;
        std::u16string by, result;
    } cases[] = {
        { u"a\n\rb", 2, 3, u" ", u"a\n b" },
        { u"a\n\rb", 2, 3, u"x", u"a\nxb" },
        { u"\rb", 0, 1, u" ", u" b" },
    };
    // Each text is set in a new engine, in its default style.
    const auto fresh = [&](Boolean inWrap, const std::u16string& inText) {
        Dispose();
        Make(kWideFrame);
        CDisplayChanges changes;
        fEngine->SetWordWrap(inWrap, &changes);
        fEngine->DisplayChanged(changes);
        return SetText(inText);
    };
    for (const Boolean wrap : { true, false }) {
        for (const auto& c : cases) {
            // The expected height comes first: the finished text is set as a whole and the stretch
            // that the edit will bring is made large. The same text is then reached by the edit,
            // and the last line has to come out the same.
            ASSERT_EQ(fresh(wrap, c.result), noErr);
            ASSERT_EQ(large(c.start, c.start + static_cast<SInt32>(c.by.size())), noErr);
            const SInt32 line = Lines().CountLines() - 1;
            const TLineHeightInfo styled = Height(line);
            ASSERT_EQ(fresh(wrap, c.text), noErr);
            ASSERT_EQ(large(c.start, c.end), noErr);
            ASSERT_EQ(Replace(c.start, c.end, c.by), noErr);
            ASSERT_EQ(Text(), c.result);
            // Both ways must also give the same number of lines, or the height below would be read
            // from another line than the one that was measured first.
            ASSERT_EQ(Lines().CountLines() - 1, line);
            EXPECT_EQ(Height(line).lineHeight, styled.lineHeight) << "wrapping " << int(wrap) << " " << c.start;
            EXPECT_EQ(Height(line).lineAscent, styled.lineAscent) << "wrapping " << int(wrap) << " " << c.start;
        }
    }
    // Text that takes the style of what it replaces, the style of the text after it and not of the text before:
    // once the larger text before it goes, the line is as tall as its own style.
    for (const Boolean wrap : { true, false }) {
        ASSERT_EQ(fresh(wrap, u"ab\n"), noErr);
        const TLineHeightInfo plain = Height(0);
        ASSERT_EQ(fresh(wrap, u"wx\n"), noErr);
        // The w is large and the x is not. "ab" replaces the x and so must take the x's size. Had
        // it taken the size of the w before it, the line would stay tall after the w is deleted.
        ASSERT_EQ(large(0, 1), noErr);
        ASSERT_EQ(Replace(1, 2, u"ab"), noErr);
        ASSERT_EQ(Replace(0, 1, u""), noErr);
        ASSERT_EQ(Text(), u"ab\n");
        EXPECT_EQ(Height(0).lineHeight, plain.lineHeight) << "wrapping " << int(wrap);
        EXPECT_EQ(Height(0).lineAscent, plain.lineAscent) << "wrapping " << int(wrap);
    }
}

TEST_F(EngineTest, WordsWrapAtTheFrameWidthAndEveryLineIsNotEmpty)
{
    SetWidth(80);
    // The text is 59 units long and the frame 80 pixels wide, so several lines are needed. The
    // count is checked before the loop, which would otherwise pass on a single line.
    const std::u16string text = u"the quick brown fox jumps over the lazy dog again and again";
    ASSERT_EQ(SetText(text), noErr);
    const SInt32 lines = Lines().CountLines();
    ASSERT_GT(lines, 2);
    for (SInt32 line = 0; line < lines; ++line) {
        EXPECT_GT(Lines().GetLineEnd(line), Lines().GetLineStart(line)) << line;
        if (line + 1 < lines) {
            // A wrapped line keeps the space it was broken at, so the unit before its end is a
            // space. The last line ends with the text and is left out.
            EXPECT_EQ(text[static_cast<size_t>(Lines().GetLineEnd(line) - 1)], u' ') << line;
        }
    }
    EXPECT_EQ(Lines().GetLineEnd(lines - 1), static_cast<SInt32>(text.size()));

    // Without word wrap every paragraph is one line.
    CDisplayChanges changes;
    fEngine->SetWordWrap(false, &changes);
    fEngine->DisplayChanged(changes);
    EXPECT_EQ(Lines().CountLines(), 1);
    EXPECT_EQ(Lines().GetLineEnd(0), static_cast<SInt32>(text.size()));
}

TEST_F(EngineTest, ARangeOfLinesToBreakAgainNamesLinesNotCharacters)
{
    // Each paragraph is four words of four letters, three spaces and a return: 16 + 3 + 1 = 20
    // units. The paragraph with index 5 therefore starts at 100.
    constexpr SInt32 kParagraphs = 12, kParagraphLength = 20;
    std::u16string text;
    for (SInt32 index = 0; index < kParagraphs; ++index)
        text += u"aaaa bbbb cccc dddd\r";
    ASSERT_EQ(SetText(text), noErr);
    ASSERT_EQ(Lines().CountLines(), kParagraphs + 1);
    // The frame narrows behind the engine's back, as a linked frame's does, and only lines 5 to 8 are reported.
    SetWidth(40);
    CDisplayChanges changes;
    changes.SetChangesKind(kChangeRebreakLineRange);
    changes.SetFormatRange({ 5, 8 });
    fEngine->DisplayChanged(changes);

    EXPECT_EQ(Lines().GetLineEnd(0), kParagraphLength) << "a line before the range is left as it was";
    for (SInt32 paragraph = 5; paragraph <= 8; ++paragraph) {
        const SInt32 start = paragraph * kParagraphLength;
        // Lines added by the paragraphs before shift the later line numbers, so each line is found
        // by its offset. For the paragraph at 100 the first line must end before 120, which means
        // that it now wraps.
        EXPECT_LT(Lines().GetLineEnd(Lines().OffsetToLine(TCharOffset(start, false))), start + kParagraphLength)
            << "paragraph " << paragraph << " is broken again";
    }
}

TEST_F(EngineTest, TypingBreaksOnlyTheLinesOfItsParagraph)
{
    SetWidth(120);
    ASSERT_EQ(
        SetText(u"first paragraph of some words\rsecond paragraph of some words\rthird paragraph of words"), noErr);
    // The first paragraph takes 30 units with its return and the second 31, so they start at 0, 30
    // and 61. The typing below goes to 31, one letter into the second.
    const SInt32 lines = Lines().CountLines();
    const SInt32 secondLine = Lines().OffsetToLine(TCharOffset(30, false));
    // Taken before the edit. The third paragraph must afterwards start one unit later, at 62, on
    // the line number it had.
    const SInt32 thirdStart = Paragraphs().GetRangeStart(2);
    const SInt32 thirdLine = Lines().OffsetToLine(TCharOffset(thirdStart, false));

    SInt32 first = -1, last = -1;
    fEngine->ReplaceRange(31, 31, TReplaceParams(TTextDescriptor(u"x", 1)), true, false);
    ASSERT_EQ(Lines().CountLines(), lines);
    // The line table shifts the later lines instead of breaking them again.
    EXPECT_EQ(Lines().GetLineStart(thirdLine), thirdStart + 1);
    // Asks the formatter itself which lines an insertion of one unit at 31 touches. They may not
    // begin before the line of offset 30 nor reach the third paragraph's first line.
    EXPECT_EQ(Lines().ReplaceRange(31, 0, 1, &first, &last), noErr);
    EXPECT_GE(first, secondLine);
    EXPECT_LT(last, thirdLine);
}

TEST_F(EngineTest, SingleLineTextStoresTerminatorsAsSpaces)
{
    fEngine->SetSingleLineOnlyState(true);
    ASSERT_EQ(SetText(u"a\rb\nc\r\nd\u2028e\u2029f"), noErr);
    // One space for each unit, so the CR and LF become two and the text keeps its 12 units.
    // Offsets into the text that came in stay true for the text that is stored.
    EXPECT_EQ(Text(), u"a b c  d e f");
    EXPECT_EQ(Lines().CountLines(), 1);

    // Text that comes through a suite, as a paste does, is stored the same way.
    fEngine->SetSingleLineOnlyState(false);
    // The mode is switched off so that the text keeps real terminators, and the suite is filled
    // from it before the mode comes back. The replace below then has terminators to turn into
    // spaces.
    ASSERT_EQ(SetText(u"one\ntwo\r\nthree"), noErr);
    CDozaziruduIOSuite suite;
    ASSERT_EQ(suite.IDozaziruduIOSuite(1, nullptr, true, 'utxt', 0), noErr);
    TCharOffsetRange range(0, fEngine->CountCharsBytes());
    ASSERT_EQ(fEngine->OutputRangeIOSuite(&range, &suite, 7), noErr);
    fEngine->SetSingleLineOnlyState(true);
    ASSERT_EQ(fEngine->ReplaceRange(0, fEngine->CountCharsBytes(), TReplaceParams(&suite), false, false), noErr);
    EXPECT_EQ(Text(), u"one two  three");
    // With the terminators gone, what were three paragraphs in the suite must be one here, and one
    // line as well.
    EXPECT_EQ(Paragraphs().CountRanges(), 1);
    EXPECT_EQ(Lines().CountLines(), 1);
    suite.Free();
}

TEST_F(EngineTest, AppendingPastTheEndClampsToTheText)
{
    ASSERT_EQ(SetText(u"ab"), noErr);
    // Both ends lie past the two units that are there, so they are pulled back to 2 and the
    // replace becomes an insertion at the end.
    ASSERT_EQ(Replace(100, 200, u"cd"), noErr);
    EXPECT_EQ(Text(), u"abcd");
    EXPECT_EQ(Lines().GetLineEnd(Lines().CountLines() - 1), 4);
}

TEST_F(EngineTest, TheSelectionFollowsTheEdit)
{
    ASSERT_EQ(SetText(u"hello"), noErr);
    TCharOffsetRange selection {};
    fEngine->GetSelectionRange(&selection);
    EXPECT_EQ(selection.Start(), 5);
    // The caret stands at 5 on the trailing edge, which ties it to the "o" just entered and not to
    // a character after it.
    EXPECT_TRUE(selection.rangeStart.trailEdge);
}

TEST_F(EngineTest, ACaretStepNeverPartsALetterFromItsMark)
{
    ASSERT_EQ(SetText(u"e\u0301x"), noErr);
    // The e and its accent at 1 form one cluster, so a step from 0 lands on 2. When moving, the
    // answer is a signed distance: the step back from 2 is -2.
    EXPECT_EQ(fEngine->AdvanceOffset(0, true, false), 2);
    EXPECT_EQ(fEngine->AdvanceOffset(2, false, false), -2);
    // Deleting backwards in a script of clusters takes the whole cluster.
    EXPECT_EQ(fEngine->AdvanceOffset(2, false, true), 2);
    // At the end of the text there is nothing left to delete forwards, and the answer is 0.
    EXPECT_EQ(fEngine->AdvanceOffset(3, true, true), 0);
    // In the scripts that are typed letter by letter, deleting takes one character of the cluster.
    ASSERT_EQ(SetText(u"\u05D0\u05B8"), noErr);
    // The letter and its vowel point are two units of one cluster, and deleting back from 2 takes
    // the point alone. The letter stays, ready for another point.
    EXPECT_EQ(fEngine->AdvanceOffset(2, false, true), 1);
}

TEST_F(EngineTest, TypingOverAnEmbeddingKeepsItBalanced)
{
    // The override U+202E is at 1 and the U+202C that closes it at 4. Replacing 0 to 3 would take
    // the opening one and leave the closing one alone.
    ASSERT_EQ(SetText(u"a\u202Ebc\u202Cd"), noErr);
    TKeyDownParams key {};
    key.rangeToReplace = TCharOffsetRange(0, 3);
    key.countNewChars = 1;
    key.newChars[0] = 'x';
    // Puts the opening override back into the characters to be typed, as the text after the range
    // still relies on it.
    fEngine->AdjustRangeForOverrideCharacters(8, &key, nullptr);
    UniChar kept = 0;
    // Copied as bytes, so that reading a whole UniChar from the key's buffer asks nothing of the
    // buffer's type or alignment.
    std::memcpy(&kept, key.newChars, sizeof kept);
    EXPECT_EQ(kept, 0x202E);
    EXPECT_EQ(key.countNewChars, 1);
}

/// A move from an offset of a text, and where it lands.
struct CursorMove {
    std::u16string_view text;
    bool rightward;
    SInt32 from, to;
};

// Plays each move on a text set afresh, so no move depends on the layouts or the caret of the one
// before. An ASSERT that fails in here ends this function and not the test that called it, and the
// moves after it are then not tried.
void ExpectCursorMoves(
    UnicodeEngineFixture& ioFixture, std::span<const CursorMove> inMoves, RunaCursorMovementType inType)
{
    for (const auto& c : inMoves) {
        ASSERT_EQ(ioFixture.SetText(std::u16string(c.text)), noErr);
        UInt32 moved = 0;
        CTextLayoutRanges& paragraphs = ioFixture.Paragraphs();
        ASSERT_EQ(c.rightward ? paragraphs.RightwardCursorPosition(c.from, inType, &moved)
                              : paragraphs.LeftwardCursorPosition(c.from, inType, &moved),
            noErr);
        EXPECT_EQ(moved, UInt32(c.to)) << (c.rightward ? "rightward from " : "leftward from ") << c.from << " of "
                                       << c.text.size() << " units";
    }
}

TEST_F(EngineTest, MovingLeftFromAParagraphsStartLandsBeforeTheTerminatorBefore)
{
    // The landing place is before the terminator as a whole: from 4 in "ab\r\ncd" the caret goes
    // to 2 and never stands between the CR and the LF. With two such pairs, a step from 6 lands on
    // 4, having crossed just one of them.
    const CursorMove moves[] = {
        { u"ab\rcd", false, 3, 2 },
        { u"ab\rcd", true, 2, 3 },
        { u"ab\ncd", false, 3, 2 },
        { u"ab\u2029cd", false, 3, 2 },
        { u"ab\r\ncd", false, 4, 2 },
        { u"ab\r\ncd", true, 2, 4 },
        { u"ab\r\n", false, 4, 2 },
        { u"ab\r\n\r\ncd", false, 6, 4 },
        { u"\r\ncd", false, 2, 0 },
    };
    ExpectCursorMoves(*this, moves, kRunaByCharacterCluster);
}

TEST_F(EngineTest, ArrowsGoBackIntoTheParagraphBeforeWhicheverWayTheTextRuns)
{
    // More paragraphs than the layout cache holds, so that the moves around the one at 250 reach
    // paragraphs far beyond those laid out first.
    constexpr int kParagraphs = 300;
    constexpr SInt32 kLength = 10;
    // Either text is nine characters and a return, so every paragraph is 10 units long and the
    // same offsets serve both directions.
    const std::u16string hebrew = u"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd\r";
    const std::u16string latin = u"Short one\r";
    constexpr SInt32 kEnd = kParagraphs * kLength;
    constexpr SInt32 kFar = 250 * kLength;
    // Going back from a paragraph's start crosses just the return: 10 to 9, 2500 to 2499. Left
    // does it in left-to-right text and right does it in right-to-left text. At the end of the
    // text, 3000, the arrow that would go on stays where it is, while the other steps back to
    // 2999.
    const struct {
        bool rightToLeft;
        bool rightward;
        SInt32 from, to;
    } cases[] = {
        { true, true, kLength, kLength - 1 },
        { true, true, kFar, kFar - 1 },
        { true, false, kLength - 1, kLength },
        { true, true, kEnd, kEnd - 1 },
        { true, false, kEnd, kEnd },
        { false, false, kLength, kLength - 1 },
        { false, false, kFar, kFar - 1 },
        { false, true, kLength - 1, kLength },
        { false, false, kEnd, kEnd - 1 },
        { false, true, kEnd, kEnd },
    };
    for (const bool rightToLeft : { false, true }) {
        std::u16string text;
        for (int i = 0; i < kParagraphs; ++i)
            text += rightToLeft ? hebrew : latin;
        ASSERT_EQ(SetText(text), noErr);
        if (rightToLeft)
            fEngine->SetDirection(kDirectionRightToLeft, nullptr);
        for (const auto& c : cases) {
            if (c.rightToLeft != rightToLeft)
                continue;
            UInt32 moved = 0;
            ASSERT_EQ(c.rightward ? Paragraphs().RightwardCursorPosition(c.from, kRunaByCharacterCluster, &moved)
                                  : Paragraphs().LeftwardCursorPosition(c.from, kRunaByCharacterCluster, &moved),
                noErr);
            EXPECT_EQ(moved, UInt32(c.to)) << (rightToLeft ? "right to left, " : "left to right, ")
                                           << (c.rightward ? "rightward from " : "leftward from ") << c.from;
        }
    }
}

TEST_F(EngineTest, ArrowsCrossEveryPlaceOfTextOnceEachWayAndStopAtItsEdges)
{
    // Hebrew and Arabic letters with digits among them, paragraphs of either direction, line separators and lines
    // that a narrow width breaks at a run of the other direction: from the edge where the text begins on the screen,
    // the arrow of the text's direction stops at every offset once and stays at the other edge, and the other arrow
    // comes back over all of them.
    constexpr SInt32 kNarrow = 60;
    const struct {
        std::u16string_view text;
        bool rightToLeft;
        SInt32 width;
    } cases[] = {
        { u"ab\n\u05e9\u05dc\u05d5\u05dd 123 \u05e2\u05d5\u05dc\u05dd\ncd", false, 0 },
        { u"ab \u05d0\u05d1", false, 0 },
        { u"\u05d0\u05d1 12 \u05d2", false, 0 },
        { u"\u0645\u0631 45 \u0628\u0627\nxy\n\u05d0 7", false, 0 },
        { u"\u05d0\u05d1\nab 12\n\u05d2\u05d3", true, 0 },
        { u"ab\u2028cd\n\u05d0\u2028\u05d1 3", false, 0 },
        { u"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd stu vwx \u05d0\u05d1\u05d2 abc def \u05d3\u05d4", false,
            kNarrow },
        { u"abc def \u05d0\u05d1\u05d2 \u05d3\u05d4\u05d5 ghi jkl \u05d6\u05d7 mno", false, kNarrow },
    };
    for (const auto& c : cases) {
        SetWidth(c.width > 0 ? c.width : kWideFrame);
        ASSERT_EQ(SetText(std::u16string(c.text)), noErr);
        if (c.rightToLeft)
            fEngine->SetDirection(kDirectionRightToLeft, nullptr);
        if (c.width > 0) {
            ASSERT_GT(Lines().CountLines(), 2) << "the narrow width breaks " << c.text.size() << " units into lines";
        }
        // A text of n units has n + 1 places for a caret, as both ends count. None of these texts
        // holds a CR LF pair or a combining mark, which would take a place away.
        const auto places = c.text.size() + 1;
        // The result starts out as the place asked about, so a call that failed without an answer
        // would end the walk instead of sending it on from 0.
        const auto step = [&](UInt32 inFrom, bool inRightward) {
            UInt32 moved = inFrom;
            EXPECT_EQ(inRightward ? Paragraphs().RightwardCursorPosition(inFrom, kRunaByCharacterCluster, &moved)
                                  : Paragraphs().LeftwardCursorPosition(inFrom, kRunaByCharacterCluster, &moved),
                noErr);
            return moved;
        };
        // Walks until a step stays put, and answers the places passed, in order, or none after a cycle.
        const auto walk = [&](UInt32 inFrom, bool inRightward) {
            std::vector<UInt32> passed { inFrom };
            for (UInt32 next = step(inFrom, inRightward); next != passed.back(); next = step(next, inRightward)) {
                // Two neighbouring places could send the caret back and forth for ever. A place
                // met a second time ends the walk with an empty list, which a normal walk cannot
                // give, since it holds at least the place it began from.
                if (std::ranges::find(passed, next) != passed.end())
                    return std::vector<UInt32> {};
                passed.push_back(next);
            }
            return passed;
        };
        const bool forward = !c.rightToLeft;
        // Offset 0 need not be at the edge: where a left-to-right paragraph starts with Hebrew, it
        // is at the right end of that word. So the edge is looked for by walking against the
        // text's direction until the caret stays put.
        const auto toStart = walk(0, !forward);
        ASSERT_FALSE(toStart.empty()) << "cycle toward the start of " << places << " places";
        const auto across = walk(toStart.back(), forward);
        // The walk admits no place twice, so reaching as many places as there are means that each
        // was passed exactly once.
        EXPECT_EQ(across.size(), places) << (forward ? "rightward" : "leftward") << " over " << places << " places";
        ASSERT_FALSE(across.empty());
        const auto back = walk(across.back(), !forward);
        EXPECT_EQ(back.size(), places) << (forward ? "leftward" : "rightward") << " over " << places << " places";
        ASSERT_FALSE(back.empty());
        // The way back must end where the way out began. The right number of steps alone would not
        // show that.
        EXPECT_EQ(back.back(), toStart.back());
    }
}

// The white space that a word move goes on over is that which it crossed, whichever way the text runs: right to left,
// the left arrow goes on to the end of the next word, and the right arrow back to the start of the word before.
TEST_F(EngineTest, AWordMoveGoesOnOverARunOfWhiteSpaceOfAnyKind)
{
    // The words are at 0 to 3, 4 to 7 and 9 to 11, with one space after the first and two after
    // the second. The left arrow goes forward through the ends 3, 7 and 11. The right arrow goes
    // back from 11 to 9 and, over both spaces, from 9 to 4.
    constexpr std::u16string_view kHebrew = u"\u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5  \u05D6\u05D7";
    const CursorMove moves[] = {
        { u"foo   bar", false, 6, 0 },
        { u"a \t b", false, 4, 0 },
        { u"foo bar", true, 3, 7 },
        { u"a \t b", true, 1, 5 },
        { u"one two", false, 7, 4 },
        { kHebrew, false, 0, 3 },
        { kHebrew, false, 3, 7 },
        { kHebrew, false, 7, 11 },
        { kHebrew, true, 11, 9 },
        { kHebrew, true, 9, 4 },
    };
    ExpectCursorMoves(*this, moves, kRunaByWord);
}

TEST_F(EngineTest, WordsAreSelectedFromEitherEdge)
{
    ASSERT_EQ(SetText(u"one two three"), noErr);
    TCharOffsetRange leading {}, trailing {};
    fEngine->CharToWord(TCharOffset(4, false), &leading);
    // Offset 7 on its trailing edge belongs to the "o" at 6 and so to "two". On the leading edge
    // it would mean the space after the word.
    fEngine->CharToWord(TCharOffset(7, true), &trailing);
    EXPECT_EQ(leading.Start(), 4);
    EXPECT_EQ(leading.End(), 7);
    EXPECT_EQ(trailing.Start(), leading.Start());
    EXPECT_EQ(trailing.End(), leading.End());
}

TEST_F(EngineTest, BaselinesReportAChangeOnlyWhenTheyDiffer)
{
    Fixed baselines[kRunaBaselineCount] {};
    CDisplayChanges same;
    fEngine->SetBaseLines(baselines, &same);
    // Setting what is already there must report no change, as a reported change costs a new layout
    // pass. All values start at zero, so an array of zeros is no news.
    EXPECT_EQ(same.GetChangesKind(), 0);
    baselines[3] = 5 << 16;
    CDisplayChanges different;
    fEngine->SetBaseLines(baselines, &different);
    EXPECT_EQ(different.GetChangesKind(), 1);
    Fixed read[kRunaBaselineCount] {};
    fEngine->GetBaseLines(read);
    EXPECT_EQ(read[3], 5 << 16);
    CDisplayChanges cleared;
    // A null pointer clears the baselines. One of them was set, so this differs from the present
    // state and is reported.
    fEngine->SetBaseLines(nullptr, &cleared);
    EXPECT_EQ(cleared.GetChangesKind(), 1);
}

TEST_F(EngineTest, LayoutOptionsThatOnlyAddTheAlwaysSetBitChangeNothing)
{
    ASSERT_EQ(SetText(u"text"), noErr);
    // Builds the layout before the option is set, so the setting has to reach a layout that exists
    // and not just those made later.
    fEngine->GetTextLayout(TCharOffset(0, false), true, true);
    CDisplayChanges first;
    fEngine->SetLayoutOptions(4, &first);
    EXPECT_EQ(first.GetChangesKind(), 1);
    RunaLineLayoutOptions options = 0;
    RunaGetLayoutControl(fEngine->GetTextLayout(TCharOffset(0, false), true, true), kRunaLineLayoutOptionsTag,
        sizeof(options), &options, nullptr);
    // The engine adds the bit 2 to whatever is asked for: 4 | 2 = 6.
    EXPECT_EQ(options, 6u);
    CDisplayChanges again;
    // Asking for 4 again has to be compared with the added bit in mind. A plain comparison of 4
    // with the stored 6 would see a change at every call and break all the lines again.
    fEngine->SetLayoutOptions(4, &again);
    EXPECT_EQ(again.GetChangesKind(), 0);
}

TEST_F(EngineTest, TheHighlightColourIsHeldByTheEngine)
{
    ASSERT_EQ(SetText(u"text"), noErr);
    const float components[] = { 0.5f, 0.25f, 1.0f, 1.0f };
    DwColorSpaceRef space = DwColorSpaceCreateDeviceRGB();
    DwColorRef color = DwColorCreate(space, components);
    DwColorSpaceRelease(space);
    CDisplayChanges changes;
    fEngine->SetHighlightColor(color, &changes);
    EXPECT_EQ(changes.GetChangesKind(), 8);
    KyRelease(color);
    // The caller's reference is gone; the engine's keeps the colour alive until it is freed.
    ASSERT_EQ(fEngine->GetHighlightColor(), color);
    EXPECT_FLOAT_EQ(DwColorGetAlpha(fEngine->GetHighlightColor()), 1.0f);
}

TEST_F(EngineTest, AHundredThousandCharactersInTwoThousandParagraphsAreLaidOutQuickly)
{
    SetWidth(400);
    std::u16string text;
    const std::u16string line = u"Some words to fill a paragraph of fifty units, ok\r";
    ASSERT_EQ(line.size(), 50u);
    for (int index = 0; index < 2000; ++index)
        text += line;
    // SetText replaces the whole text, so the timed step can be repeated and does the same work
    // each time.
    const double seconds = Quickest([&] { ASSERT_EQ(SetText(text), noErr); });
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(Paragraphs().CountRanges(), 2000);
    // The text ends with a return, which gives it an empty last line but no empty last paragraph:
    // 2000 paragraphs and 2001 lines.
    EXPECT_EQ(Lines().CountLines(), 2001);
    EXPECT_LE(Paragraphs().CountFilledLayouts(), kMaxAllocatedLayouts);
    RecordProperty("seconds", std::to_string(seconds));
}

TEST_F(EngineTest, ParagraphsPastTheLayoutCacheThatSurelyFitALineAreLaidOutOnlyWhenAskedFor)
{
    SetWidth(400);
    // Three times the cache, so that two thirds of the paragraphs have no room in it, and the one
    // asked for below lies well inside that part.
    constexpr SInt32 kParagraphs = 3 * kMaxAllocatedLayouts;
    constexpr SInt32 kAsked = 2 * kMaxAllocatedLayouts;
    std::u16string text;
    for (SInt32 index = 0; index < kParagraphs; ++index)
        text += u"A short paragraph\r";
    ASSERT_EQ(SetText(text), noErr);
    ASSERT_EQ(Lines().CountLines(), kParagraphs + 1);
    for (SInt32 index = kMaxAllocatedLayouts; index < kParagraphs; ++index)
        ASSERT_EQ(Paragraphs().LayoutAt(index), nullptr) << index;
    const TLineHeightInfo first = Height(0);
    for (SInt32 line = 1; line < kParagraphs; ++line)
        ASSERT_EQ(
            std::pair(Height(line).lineHeight, Height(line).lineAscent), std::pair(first.lineHeight, first.lineAscent))
            << line;

    // Asked for, the paragraph is laid out on the one line that it was given, with the height it was given.
    RunaTextLayout layout = fEngine->GetIndexedTextLayout(kAsked, true, true);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(Paragraphs().LayoutAt(kAsked)->GetTextLayout(), layout);
    // Starts at 1, so that the 0 checked below is an answer and not the value it began with. No
    // buffer is passed, as just the number of breaks is wanted.
    ItemCount breaks = 1;
    ASSERT_EQ(RunaGetSoftLineBreaks(layout, kRunaFromTextBeginning, kRunaToTextEnd, 0, nullptr, &breaks), noErr);
    EXPECT_EQ(breaks, 0U);
    Fixed ascent = 0;
    // Nobody set an ascent for this line, so the call says so with kRunaNotSetErr, yet it still
    // fills in the layout's own value. That value has to match the height that the line was given
    // without a layout.
    ASSERT_EQ(RunaGetLineControl(layout, 0, kRunaLineAscentTag, sizeof(ascent), &ascent, nullptr), kRunaNotSetErr);
    EXPECT_EQ(ascent >> 16, first.lineAscent);
    EXPECT_LE(Paragraphs().CountFilledLayouts(), kMaxAllocatedLayouts);
}

TEST_F(EngineTest, AParagraphThatWasNeverLaidOutCostsOnlyItsPlacesInTheTables)
{
    // Its characters, its range, its line and that line's height, with room for the tables to grow: a layout
    // object for each would cost far more.
    constexpr size_t kParagraphs = 100000;
    constexpr size_t kMostBytesEach = 64;
    SetWidth(400);
    const std::u16string text(kParagraphs, u'\r');
    const auto heapInUse = [] {
        const struct mallinfo2 heap = mallinfo2();
        // Large blocks are mapped apart from the heap's arenas and are counted in hblkhd alone, so
        // both numbers are needed: tables of this size may well be among them.
        return heap.uordblks + heap.hblkhd;
    };
    const size_t before = heapInUse();
    ASSERT_EQ(SetText(text), noErr);
    const size_t after = heapInUse();
    ASSERT_EQ(Lines().CountLines(), static_cast<SInt32>(kParagraphs + 1));
    // Both sizes are unsigned. If the heap shrank meanwhile, the smaller of the two makes the
    // difference 0, where a plain subtraction would wrap to a huge number.
    EXPECT_LT((after - std::min(before, after)) / kParagraphs, kMostBytesEach);
}

TEST_F(EngineTest, TextOfLineBreaksTakesAtItsPeakLittleMoreThanItKeeps)
{
    // Its characters, its paragraph ranges and its lines, each once: the ranges are not copied on their way into the
    // table, and no table grows by more than it is given.
    constexpr size_t kParagraphs = 100000;
    constexpr size_t kMostPeakBytesEach = 40;
    SetWidth(400);
    const std::u16string text(kParagraphs, u'\r');
    const size_t peak = PeakBytesOf([&] { ASSERT_EQ(SetText(text), noErr); });
    ASSERT_EQ(Paragraphs().CountRanges(), static_cast<SInt32>(kParagraphs));
    // The text is laid out and its paragraphs counted in any case. The bound is checked just where
    // the footprint can be measured, since the number means nothing elsewhere.
    if (CanMeasureFootprint()) {
        EXPECT_LT(peak / kParagraphs, kMostPeakBytesEach);
    }
}

TEST_F(EngineTest, TenTimesTheTextOrTheParagraphsCostAtMostFifteenTimesTheTime)
{
    constexpr int kTenTimes = 10;
    constexpr double kMostRatio = 15;
    constexpr int kParagraphs = 200;
    constexpr SInt32 kWidth = 400;
    const std::u16string sentence = u"Some words to fill a paragraph of fifty units, ok";
    // A sentence is 49 units, and each further one brings a space with it, so a paragraph of n
    // sentences and its return is 50 * n units. Ten sentences make 500 units against 50, exactly
    // ten times the text.
    const auto textOf = [&](int inParagraphs, int inSentences) {
        std::u16string paragraph = sentence;
        for (int index = 1; index < inSentences; ++index)
            paragraph += u' ' + sentence;
        paragraph += u'\r';
        std::u16string text;
        for (int index = 0; index < inParagraphs; ++index)
            text += paragraph;
        return text;
    };
    // Each run lays out its text and throws it away, so that neither pays for the other's.
    const auto layOut = [&](const std::u16string& inText, SInt32 inParagraphs, SInt32 inWidth) {
        // The step keeps a reference to the text, not a copy. The strings passed to it, small and
        // the one in the table, both live until the timing is over.
        return [this, &inText, inParagraphs, inWidth] {
            SetWidth(inWidth);
            ASSERT_EQ(SetText(inText), noErr);
            ASSERT_EQ(Paragraphs().CountRanges(), inParagraphs);
            ASSERT_EQ(Lines().GetLineEnd(Lines().CountLines() - 1), SInt32(inText.size()));
            // Emptying the text is part of the timed run, so the next one starts from an empty
            // engine and does not pay for throwing away a text of the other size.
            ASSERT_EQ(SetText(u""), noErr);
        };
    };
    const std::u16string small = textOf(kParagraphs, 1);
    // Ten times the paragraphs, and as many paragraphs each ten times as long, which wrap to many lines.
    // Paragraphs that wrap are measured a word at a time; the small ones are then set narrower, so that they wrap too
    // and cost what a paragraph that is broken into lines costs, not what one that is known to fit does.
    const struct {
        // When the paragraphs multiply, both texts are set 400 wide and each paragraph costs the
        // same. When the paragraphs grow, the small text is set 200 wide so that its paragraphs
        // wrap too.
        const char* what;
        std::u16string text;
        SInt32 paragraphs;
        SInt32 smallWidth;
    } larger[] = {
        { "paragraphs", textOf(kParagraphs * kTenTimes, 1), kParagraphs * kTenTimes, kWidth },
        { "text", textOf(kParagraphs, kTenTimes), kParagraphs, kWidth / 2 },
    };
    for (const auto& large : larger) {
        // The two are timed in turns, so that a slow spell of the machine falls on both and not on
        // one side of the ratio.
        const auto [smallSeconds, largeSeconds] =
            QuickestInTurns(layOut(small, kParagraphs, large.smallWidth), layOut(large.text, large.paragraphs, kWidth));
        // Work in proportion to the text gives a ratio near 10, and work that grows with its
        // square gives 100. The bound of 15 leaves room for noise and still catches the second.
        EXPECT_LT(largeSeconds, kMostRatio * smallSeconds)
            << "ten times the " << large.what << ": " << largeSeconds << " s against " << smallSeconds << " s";
        RecordProperty(std::string("ratio of ") + large.what, std::to_string(largeSeconds / smallSeconds));
    }
}

}

namespace {

using namespace PortTest;

TEST_F(EngineTest, ARunDrawsItsStretchOfTheParagraphOnItsLine)
{
    const World world(200, 40);
    fEngine->SetTextPort(world.port);
    ASSERT_EQ(SetText(u"Hello there"), noErr);
    auto* run = dynamic_cast<CUnicodeTextRun*>(fEngine->GetRunsRanges()->RunAt(0));
    ASSERT_NE(run, nullptr);
    // Everything but the characters and their number stays zero, so the run must find its place in
    // the paragraph from the pointer alone.
    LineRunDisplayInfo info {};
    info.runChars = fEngine->GetCharPtr(0);
    info.runLen = 5;
    const TLineHeightInfo height = Height(0);
    // The line starts 10 pixels down and is exactly as tall as the formatter says, so ink that
    // strays above or below it can be seen.
    const Rect line = MakeRect(0, 10, 200, 10 + height.lineHeight);
    run->Draw(info, 5 << 16, line, height.lineAscent);
    const Rect ink = BoundsOf(Marked());
    ASSERT_FALSE(EmptyRect(&ink));
    EXPECT_GE(ink.top, line.top - 1);
    EXPECT_LE(ink.bottom, line.bottom + 1);
    // The text starts at x = 5. One pixel is allowed before it, and one above and below the line,
    // for smoothed edges.
    EXPECT_GE(ink.left, 4);
    // Only "Hello" is drawn: its width, not that of the whole paragraph.
    EXPECT_LE(ink.right - 5, (run->MeasureWidth(info) >> 16) + 2);
}

}

namespace {

TEST_F(EngineTest, TextGoesOutThroughASuiteAndComesBackThroughTheReplace)
{
    ASSERT_EQ(SetText(u"first line\rsecond line\rthird"), noErr);
    CDozaziruduIOSuite suite;
    ASSERT_EQ(suite.IDozaziruduIOSuite(1, nullptr, true, 'utxt', 0), noErr);
    // "first line\r" is 11 units and "second line\r" 12, so 11 to 23 is the second line with its
    // return. Inserted at 0, it must come back as a whole paragraph.
    TCharOffsetRange range(11, 23);
    ASSERT_EQ(fEngine->OutputRangeIOSuite(&range, &suite, 7), noErr);
    ASSERT_EQ(fEngine->ReplaceRange(0, 0, TReplaceParams(&suite), false, false), noErr);
    EXPECT_EQ(Text(), u"second line\rfirst line\rsecond line\rthird");
    EXPECT_EQ(Paragraphs().CountRanges(), 4);
    EXPECT_EQ(Lines().CountLines(), 4);
    // The runs must cover the text to its end and no further. A run list out of step with the text
    // would give later characters the wrong style, or none.
    EXPECT_EQ(fEngine->GetRunsRanges()->GetLastRangeEnd(), fEngine->CountCharsBytes());
    suite.Free();
}

TEST_F(EngineTest, AnEchoCharacterStandsForTheTextUntilItIsTurnedOff)
{
    ASSERT_EQ(SetText(u"secret"), noErr);
    fEngine->SetEchoChar(0x2022, 256, true);
    // The echo characters are held apart from the real text, in a text of the display's own, which
    // is why the real one can come back unharmed below.
    EXPECT_NE(fEngine->GetDisplayHandler()->GetEchoText(), nullptr);
    EXPECT_EQ(Lines().CountLines(), 1);
    fEngine->SetEchoChar(0, 0, false);
    EXPECT_EQ(Text(), u"secret");
}

}

namespace {

TEST_F(EngineTest, AFullLayoutCacheEmptiesTwoThirdsFromBothEndsInward)
{
    std::u16string text;
    for (int index = 0; index < 200; ++index)
        text += u"p\r";
    ASSERT_EQ(SetText(text), noErr);
    // Empties every layout, so the cache holds exactly those that the loop below builds, 0 to 127.
    Paragraphs().MakeRoom(-1);
    for (SInt32 index = 0; index < kMaxAllocatedLayouts; ++index)
        ASSERT_NE(fEngine->GetIndexedTextLayout(index, false, false), nullptr);
    ASSERT_EQ(Paragraphs().CountFilledLayouts(), kMaxAllocatedLayouts);
    // The full cache of 128 has to make room: 128 / 3 is 42, and twice that is 84. The walk back
    // from 199 meets no layouts, so all 84 come from the front, 0 to 83. That leaves 44, and the
    // one now built makes 45.
    ASSERT_NE(fEngine->GetIndexedTextLayout(150, false, false), nullptr);
    EXPECT_EQ(Paragraphs().CountFilledLayouts(), kMaxAllocatedLayouts - 84 + 1);
    EXPECT_NE(Paragraphs().LayoutAt(127)->GetTextLayout(), nullptr);
    EXPECT_EQ(Paragraphs().LayoutAt(0)->GetTextLayout(), nullptr);

    // Walking the paragraphs in order reuses the previous paragraph's layout once the cache is full.
    for (SInt32 index = 0; index < 200; ++index)
        ASSERT_NE(fEngine->GetIndexedTextLayout(index, false, true), nullptr);
    EXPECT_LE(Paragraphs().CountFilledLayouts(), kMaxAllocatedLayouts);
}

/// The paragraphs that still hold a layout once the full cache, holding the given ones, makes room keeping the
/// index: the walk from the first paragraph forward and from the last backward, in turns.
std::vector<SInt32> KeptByTheWalk(std::vector<SInt32> inHeld, SInt32 inFilled, SInt32 inCount, SInt32 inIndex)
{
    // Divides first, then doubles, as whole numbers: 128 gives 42 and then 84, not 85. The quota
    // counts layouts emptied, not paragraphs visited.
    SInt32 quota = std::min((inFilled / 3) * 2, kMaxAllocatedLayouts);
    // Answers whether the paragraph held a layout. The count of filled ones goes down just then,
    // because the right side is not evaluated when nothing was erased.
    const auto empty = [&](SInt32 inAt) { return std::erase(inHeld, inAt) > 0 && inFilled-- > 0; };
    for (SInt32 forward = 0, backward = inCount - 1;
         quota > 0 && inFilled > 0 && (forward < inIndex || backward > inIndex);) {
        // The index moves on whether or not a layout was found, so empty paragraphs are stepped
        // over without using up the quota.
        if (forward < inIndex && empty(forward++))
            --quota;
        // The forward step may have spent the last of the quota in this same round, so it is
        // looked at again before the backward step.
        if (quota > 0 && backward > inIndex && empty(backward--))
            --quota;
    }
    return inHeld;
}

std::vector<SInt32> ParagraphsHoldingLayouts(CTextLayoutRanges& inParagraphs)
{
    std::vector<SInt32> held;
    for (SInt32 index = 0; index < inParagraphs.CountRanges(); ++index) {
        // A paragraph without a layout may have no object, or an object whose layout was emptied.
        // Both count as holding none.
        if (const CTextLayoutObject* object = inParagraphs.LayoutAt(index);
            object != nullptr && object->GetTextLayout() != nullptr)
            held.push_back(index);
    }
    return held;
}

TEST_F(EngineTest, AFullLayoutCacheEmptiesTheLayoutsThatTheWalkFromBothEndsReachesFirstWhereverTheyLie)
{
    constexpr SInt32 kParagraphs = 1000;
    std::u16string text;
    for (int index = 0; index < kParagraphs; ++index)
        text += u"p\r";
    ASSERT_EQ(SetText(text), noErr);
    // Layouts scattered on both sides of the asked paragraph, at uneven distances, some laid out before an edit moved
    // the paragraphs that hold theirs.
    const struct {
        const char* name;
        SInt32 asked;
        bool editFirst;
    } cases[] = { { "near the end", 990, false }, { "near the start", 7, false }, { "in the middle", 500, false },
        { "after an edit", 600, true } };
    // A fixed seed gives the same scattering at each run, so a failure can be repeated.
    std::mt19937 random(50);
    for (const auto& c : cases) {
        Paragraphs().MakeRoom(-1);
        std::vector<SInt32> order(kParagraphs);
        std::iota(order.begin(), order.end(), 0);
        // The asked paragraph is left out, so that asking for it later finds no layout and the
        // full cache has to make room.
        std::erase(order, c.asked);
        std::ranges::shuffle(order, random);
        // Counts the layouts that are filled, not the calls. After the insertion below, an index
        // can name a paragraph that already has its layout, and that call then adds nothing.
        for (SInt32 built = 0; Paragraphs().CountFilledLayouts() < kMaxAllocatedLayouts; ++built) {
            ASSERT_NE(fEngine->GetIndexedTextLayout(order[built], false, false), nullptr) << c.name;
            if (c.editFirst && built == kMaxAllocatedLayouts / 2) {
                // One more paragraph at the front moves all the others up by one. The layouts
                // built so far now belong to indices one higher, and the cache's own record of
                // where they lie has to follow.
                ASSERT_EQ(Replace(0, 0, u"q\r"), noErr) << c.name;
            }
        }
        // Worked out from the state just before the request, since the request itself empties the
        // layouts.
        std::vector<SInt32> expected = KeptByTheWalk(ParagraphsHoldingLayouts(Paragraphs()),
            Paragraphs().CountFilledLayouts(), Paragraphs().CountRanges(), c.asked);
        ASSERT_NE(fEngine->GetIndexedTextLayout(c.asked, false, false), nullptr) << c.name;
        // The asked paragraph gains its layout in the end. It is put at its sorted place, so that
        // the list can be compared with the one read in order.
        expected.insert(std::ranges::upper_bound(expected, c.asked), c.asked);
        EXPECT_EQ(ParagraphsHoldingLayouts(Paragraphs()), expected) << c.name;
        if (c.editFirst) {
            ASSERT_EQ(Replace(0, 2, u""), noErr);
        }
    }
}

TEST_F(EngineTest, LayingOutEveryParagraphInOrderCostsInProportionToTheParagraphs)
{
    // Each time the cache fills it is emptied from both ends: reaching the layouts at the start must not cost a
    // look at every paragraph before the one asked for.
    constexpr SInt32 kSmall = 2000;
    constexpr SInt32 kScale = 10;
    // Ten times the paragraphs should cost about ten times as much. Twice that is allowed for
    // noise, while a look at every earlier paragraph would give about a hundred.
    constexpr double kMostRatio = 2 * kScale;
    // A small cache fills every few paragraphs.
    constexpr SInt32 kLayoutsKept = 6;
    // With a bound of 6, four layouts go at a time, so room is made thousands of times in the
    // longer walk and its cost outweighs the rest.
    Paragraphs().SetMaxAllocatedLayouts(kLayoutsKept);
    const auto layOut = [&](SInt32 inParagraphs) {
        std::u16string text;
        for (SInt32 index = 0; index < inParagraphs; ++index)
            text += u"p\r";
        // The text is captured by value, as the local string is gone when the returned step runs.
        return [this, text] {
            ASSERT_EQ(SetText(text), noErr);
            Paragraphs().MakeRoom(-1);
            for (SInt32 index = 0; index < Paragraphs().CountRanges(); ++index)
                ASSERT_NE(fEngine->GetIndexedTextLayout(index, false, false), nullptr);
        };
    };
    const auto [small, large] = QuickestInTurns<3>(layOut(kSmall), layOut(kScale * kSmall));
    EXPECT_LT(large, kMostRatio * small) << small << " s for " << kSmall << " paragraphs, " << large << " s for "
                                         << kScale * kSmall;
}

}

namespace {

TEST_F(EngineTest, CopiedTextIsPastedWithItsRuns)
{
    ASSERT_EQ(SetText(u"hello world"), noErr);
    fEngine->SetSelectionRange(TCharOffsetRange(0, 5), false, false, false);
    ASSERT_EQ(fEngine->Copy(), noErr);
    // The caret goes to 11, the end of the text, so that the copy is added there and replaces
    // nothing.
    fEngine->SetSelectionRange(TCharOffsetRange(11, 11), false, false, false);
    ASSERT_EQ(fEngine->Paste(), noErr);
    EXPECT_EQ(Text(), u"hello worldhello");
    // The range 0 to 6 is "hello " with its space. Cutting it leaves 10 of the 16 units, and the
    // run list checked below has to shrink with the text.
    fEngine->SetSelectionRange(TCharOffsetRange(0, 6), false, false, false);
    ASSERT_EQ(fEngine->Cut(), noErr);
    EXPECT_EQ(Text(), u"worldhello");
    EXPECT_EQ(fEngine->GetRunsRanges()->GetLastRangeEnd(), 10);
}

}

namespace {

TEST_F(EngineTest, TypingIntoALongTextBreaksOnlyItsParagraph)
{
    SetWidth(400);
    std::u16string text;
    for (int index = 0; index < 2000; ++index)
        text += u"Some words to fill a paragraph of fifty units, ok\r";
    ASSERT_EQ(SetText(text), noErr);
    const SInt32 lines = Lines().CountLines();
    // Ten units into the paragraph with index 1000, so about half of the text lies on either side
    // and work on either half would show in the time.
    const SInt32 at = Paragraphs().GetRangeStart(1000) + 10;
    const double seconds = Quickest([&] {
        for (SInt32 index = 0; index < 200; ++index)
            ASSERT_EQ(Replace(at + index, at + index, u"x"), noErr);
    });
    // Breaking the whole text again for each key would take minutes.
    EXPECT_LT(seconds, 2.0);
    // The letters go into one word and make the paragraph longer than its lines can take, so it
    // needs more of them.
    EXPECT_GT(Lines().CountLines(), lines);
    EXPECT_EQ(Lines().GetLineEnd(Lines().CountLines() - 1), fEngine->CountCharsBytes());
    RecordProperty("seconds", std::to_string(seconds));
}

}

namespace {

/// Every line's end and height, and every frame's lines.
struct LaidOutLines {
    // For each line its end, its height and its ascent, in that order.
    std::vector<std::tuple<SInt32, SInt16, SInt16>> lines;
    // The first and last line of each frame, as the frame formatter gives them.
    std::vector<std::pair<SInt32, SInt32>> frames;

    bool operator==(const LaidOutLines&) const = default;
};

// Copies what can be seen of a layout into plain values, so that a state before a step can still
// be compared after the engine has moved on.
LaidOutLines LaidOut(const CUnicodeDozazirudu& inEngine)
{
    LaidOutLines laidOut;
    const CFormatter& formatter = *inEngine.GetFormatter();
    CFrameFormatter& frames = *inEngine.GetFrameFormatter();
    for (SInt32 line = 0; line < formatter.CountLines(); ++line) {
        TLineHeightInfo height {};
        frames.GetLineHeightInfo(line, &height, false);
        laidOut.lines.emplace_back(formatter.GetLineEnd(line), height.lineHeight, height.lineAscent);
    }
    for (SInt32 frame = 0; frame < frames.GetCountFrames(); ++frame) {
        // The pair type is made for characters, but here it carries line numbers.
        TCharOffsetPair lines {};
        frames.GetFrameLineRange(frame, &lines);
        laidOut.frames.emplace_back(lines.firstOffset, lines.lastOffset);
    }
    return laidOut;
}

TEST_F(EngineTest, AReplaceOfManyRangesAndItsUndoLeaveTheLinesThatAFullPassGives)
{
    // More paragraphs than the layouts kept, some broken from their layouts and some without one: short ones, ones
    // that wrap, ones without a place, in two sizes, on one frame and on pages.
    const std::u16string paragraphs[] = {
        u"epsilon alpha beta\r",
        u"alpha epsilon gamma delta epsilon zeta eta theta alpha epsilon beta gamma delta zeta epsilon eta\r",
        u"no place in this one at all\r",
        u"epsilon\r",
    };
    std::u16string text;
    std::vector<SInt32> large;
    for (SInt32 index = 0; index < 3 * kMaxAllocatedLayouts; ++index) {
        // Every seventh paragraph is made large while the texts repeat every fourth. The two
        // counts share no factor, so in time each kind of text comes up in the large size.
        if (index % 7 == 1)
            large.push_back(static_cast<SInt32>(text.size()));
        text += paragraphs[static_cast<size_t>(index) % std::size(paragraphs)];
    }
    constexpr std::u16string_view kSought = u"epsilon";
    const std::u16string shorter = u"EPS";
    std::vector<TCharOffsetPair> places;
    // The search goes on after the place it found, so the places are in order and never overlap.
    for (size_t at = text.find(kSought); at != text.npos; at = text.find(kSought, at + kSought.size()))
        places.push_back({ static_cast<SInt32>(at), static_cast<SInt32>(at + kSought.size()) });
    const SInt16 largeSize = 24;
    for (const bool onPages : { false, true }) {
        SCOPED_TRACE(onPages ? "pages" : "one frame");
        Dispose();
        if (onPages) {
            auto* pages = new CColumnarFrames;
            pages->IColumnarFrames();
            MakeWith(pages);
            // Pages 260 wide, as the single frame is, and 300 high, so that the lines spread over
            // many frames and their ranges are compared too.
            pages->SetTextBoundsSize({ 300, 260 }, nullptr, 0);
        } else {
            Make(260);
        }
        ASSERT_EQ(SetText(text), noErr);
        // Each stretch is 20 units, which for the short texts runs on into the next paragraph.
        // Changes of size therefore also fall in the middle of a paragraph.
        for (const SInt32 start : large)
            ASSERT_EQ(fEngine->UpdateRangeRuns(TCharOffsetRange(start, start + 20),
                          AttrObjModifier(kAttrSize, &largeSize, sizeof largeSize, 0), false),
                noErr);
        // From 0 to the end, marked by -1: a full pass, so that the state kept as the original is
        // not itself the outcome of partial passes.
        ASSERT_EQ(Lines().Format(0, -1, nullptr, nullptr), noErr);
        const LaidOutLines original = LaidOut(*fEngine);
        // The undo puts the stretch back, with its runs, in one replace by longer text.
        const SInt32 start = places.front().firstOffset;
        CDozaziruduIOSuite stretch;
        ASSERT_EQ(stretch.IDozaziruduIOSuite(1, nullptr, true, 'utxt', 0), noErr);
        // One stretch from the first place to the end of the last, with all the text between them,
        // taken before any of it changes.
        TCharOffsetRange kept(start, places.back().lastOffset);
        ASSERT_EQ(fEngine->OutputRangeIOSuite(&kept, &stretch, kIOFlagsAll), noErr);
        // Compares what the edit left with what a full pass makes of the same text. The full pass
        // comes second because it overwrites the lines that the edit produced.
        const auto expectAsAFullPass = [&](const char* inStep) {
            const LaidOutLines edited = LaidOut(*fEngine);
            ASSERT_EQ(Lines().Format(0, -1, nullptr, nullptr), noErr);
            EXPECT_TRUE(LaidOut(*fEngine) == edited) << inStep;
        };

        ASSERT_TRUE(fEngine->CanReplaceRangesAtOnce(places, reinterpret_cast<const UniChar*>(shorter.data()), 3));
        ASSERT_EQ(
            fEngine->ReplaceRanges(places, reinterpret_cast<const UniChar*>(shorter.data()), 3, false, false), noErr);
        expectAsAFullPass("replaced");
        // Each place shrinks from 7 units to 3. The 384 paragraphs hold 576 places, so the end of
        // the stretch moves back by 576 * 4 = 2304 units.
        const SInt32 end =
            places.back().lastOffset - static_cast<SInt32>(places.size() * (kSought.size() - shorter.size()));
        // Longer text goes back over shorter in one replace, with the runs from the suite, so the
        // sizes that the first edit touched return as well.
        ASSERT_EQ(fEngine->ReplaceRange(start, end, TReplaceParams(&stretch), false, false), noErr);
        stretch.Free();
        ASSERT_EQ(Text(), text);
        expectAsAFullPass("undone");
        // The earlier check shows that the lines fit the text as it is now. This one shows that
        // text, sizes and frames are those of the beginning.
        EXPECT_TRUE(LaidOut(*fEngine) == original);
    }
}

}

namespace {

TEST_F(EngineTest, ADocumentBeingLoadedShowsItsWindowOnceTwoViewsOfTextAreLaidOut)
{
    const Rect bounds = MakeRect(100, 100, 500, 400);
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
    // A bare document with no more than a window and a view, which is what the formatter is given
    // here to tell when enough text is laid out. The view is 40 high, so 50 lines fill two views
    // well before the text ends.
    OpaqueRUVObject document;
    document.fWindow = window;
    document.fDocViewRect = MakeRect(0, 0, 400, 40);
    Lines().SetObject(&document);
    std::u16string text;
    for (int index = 0; index < 50; ++index)
        text += u"a line\r";
    ASSERT_EQ(SetText(text), noErr);
    EXPECT_TRUE(IsWindowVisible(window));
    // The pass forgets the document: later passes show nothing.
    HideWindow(window);
    // The window was hidden by hand. This edit lays lines out again, and if the formatter still
    // knew the document it would show the window once more.
    ASSERT_EQ(Replace(0, 0, u"more\r"), noErr);
    EXPECT_FALSE(IsWindowVisible(window));
    // The document lets go of the window before it is disposed of, so that it never holds a window
    // that is gone.
    document.fWindow = nullptr;
    DisposeWindow(window);
}

}

namespace {

TEST_F(EngineTest, ALayoutTakenOverFromTheParagraphBeforeTakesThisParagraphsRuler)
{
    // 1.0 as a Fract, which has 30 bits after the point: the whole of the free space goes before
    // the line.
    constexpr Fract kFlushRight = 0x40000000;
    constexpr SInt32 kParagraphs = 200;
    std::u16string text;
    for (int index = 0; index < kParagraphs; ++index)
        text += u"p\r";
    ASSERT_EQ(SetText(text), noErr);
    // Every other paragraph is flush right, so that each neighbour has another ruler.
    const char flushRight = kJustRight;
    const AttrObjModifier right(kAttrJustification, &flushRight, sizeof(flushRight), 0);
    // Each paragraph is two units, so paragraph n starts at 2 * n. The step of two leaves the odd
    // ones with the ruler they had.
    for (SInt32 paragraph = 0; paragraph < kParagraphs; paragraph += 2)
        ASSERT_EQ(fEngine->UpdateRangeRulers(TCharOffsetRange(paragraph * 2, paragraph * 2 + 1), right, true), noErr);
    // The rulers have already reached the layouts that were built. Emptying them all makes the
    // walk below build or take over each one anew.
    Paragraphs().MakeRoom(-1);
    // Walking in order past a full cache, each layout is the previous paragraph's, handed on.
    for (SInt32 paragraph = 0; paragraph < kParagraphs; ++paragraph) {
        SCOPED_TRACE(paragraph);
        RunaTextLayout layout = fEngine->GetIndexedTextLayout(paragraph, false, true);
        ASSERT_NE(layout, nullptr);
        Fract flush = 0;
        ByteCount size = 0;
        RunaGetLayoutControl(layout, kRunaLineFlushFactorTag, sizeof(flush), &flush, &size);
        // The even paragraphs must be flush right and the odd ones not. A layout handed on with
        // its old ruler would have exactly the neighbour's answer, so each step of the walk would
        // show it.
        EXPECT_EQ(flush == kFlushRight, paragraph % 2 == 0);
    }
    EXPECT_LE(Paragraphs().CountFilledLayouts(), kMaxAllocatedLayouts);
}

}

namespace {

std::u16string ShortParagraphs(int inCount)
{
    std::u16string text;
    for (int index = 0; index < inCount; ++index)
        text += u"p\r";
    return text;
}

/// The layouts that the objects of the paragraphs and the pending object hold, found by walking them all.
std::set<RunaTextLayout> HeldLayouts(const CTextLayoutRanges& inList)
{
    std::set<RunaTextLayout> held;
    for (SInt32 index = 0; index < inList.CountRanges(); ++index)
        if (const CTextLayoutObject* object = inList.LayoutAt(index); object != nullptr && object->GetTextLayout())
            held.insert(object->GetTextLayout());
    // The pending object belongs to no paragraph's index, so the loop above cannot find it.
    if (RunaTextLayout pending = inList.GetPendingLayoutObject()->GetTextLayout(); pending != nullptr)
        held.insert(pending);
    return held;
}

bool HasContext(RunaTextLayout inLayout, DwContextRef inContext)
{
    DwContextRef context = nullptr;
    ByteCount size = 0;
    // A context that is not set gives an error, and that counts as not having it, which is what
    // clearing may leave behind.
    return RunaGetLayoutControl(inLayout, kRunaDwContextTag, sizeof(context), &context, &size) == noErr
        && context == inContext;
}

TEST_F(EngineTest, ASettingReachesEveryBuiltLayoutThroughEveryChangeOfTheCache)
{
    Bitmap bitmap(4, 4);
    const auto build = [&](std::initializer_list<SInt32> inParagraphs, Boolean inDeletePrevious) {
        for (const SInt32 paragraph : inParagraphs)
            ASSERT_NE(fEngine->GetIndexedTextLayout(paragraph, false, inDeletePrevious), nullptr);
    };
    // Each step works on what the steps before left, so their order and their offsets belong
    // together. After "paragraphs joined", for one, the text is 74 units long, and offset 23 lies
    // between a p and its return.
    const struct {
        const char* step;
        std::function<void()> change;
    } steps[] = {
        { "text set", [&] { ASSERT_EQ(SetText(ShortParagraphs(40)), noErr); } },
        { "all emptied", [&] { Paragraphs().MakeRoom(-1); } },
        { "a few built",
            [&] {
                build({ 3, 20, 39 }, false);
            } },
        { "the bound reached and room made",
            [&] {
                // Three layouts are built already, and six more are asked for with a bound of six,
                // so room has to be made on the way.
                Paragraphs().SetMaxAllocatedLayouts(6);
                build({ 0, 1, 2, 4, 5, 30 }, false);
            } },
        { "layouts handed on",
            [&] {
                build({ 10, 11, 12, 13, 14, 15, 16 }, true);
            } },
        { "paragraphs joined", [&] { ASSERT_EQ(Replace(21, 27, u""), noErr); } },
        { "a paragraph split", [&] { ASSERT_EQ(Replace(23, 23, u"q\rr\r"), noErr); } },
        { "the end's pending layout",
            [&] {
                ASSERT_NE(
                    fEngine->GetTextLayout(TCharOffset(fEngine->CountCharsBytes(), false), false, false), nullptr);
            } },
        { "the text replaced", [&] { ASSERT_EQ(SetText(u"one\rtwo"), noErr); } },
        { "the text emptied", [&] { ASSERT_EQ(SetText(u""), noErr); } },
    };
    for (const auto& [step, change] : steps) {
        SCOPED_TRACE(step);
        change();
        const std::set<RunaTextLayout> held = HeldLayouts(Paragraphs());
        std::multiset<RunaTextLayout> visited;
        Paragraphs().ForEachBuiltLayout(true, [&](RunaTextLayout inLayout) { visited.insert(inLayout); });
        // The walk must meet exactly the layouts that are held. One missed would keep an old
        // setting, and one too many would be a layout that no paragraph owns any more.
        EXPECT_EQ(std::set(visited.begin(), visited.end()), held);

        ASSERT_EQ(Paragraphs().SetDwContextRef(bitmap), noErr);
        for (RunaTextLayout layout : held)
            EXPECT_TRUE(HasContext(layout, bitmap));
        // The setting has to reach the same layouts when it is taken back, or one of them would
        // still draw into a context that its owner has finished with.
        ASSERT_EQ(Paragraphs().SetDwContextRef(nullptr), noErr);
        for (RunaTextLayout layout : held)
            EXPECT_FALSE(HasContext(layout, bitmap));
    }
}

TEST_F(EngineTest, SettingTheContextCostsTheBuiltLayoutsNotTheParagraphs)
{
    constexpr int kFewParagraphs = 1'000, kManyParagraphs = 10'000, kRepaints = 100;
    const auto prepare = [&](int inParagraphs) {
        ASSERT_EQ(SetText(ShortParagraphs(inParagraphs)), noErr);
        Paragraphs().MakeRoom(-1);
        // Three layouts in either text, at the start, the middle and the end. The two engines
        // differ in their paragraphs alone, so a difference in time can come from nothing else.
        for (const SInt32 paragraph : { 0, inParagraphs / 2, inParagraphs - 1 })
            ASSERT_NE(fEngine->GetIndexedTextLayout(paragraph, false, false), nullptr);
    };
    prepare(kFewParagraphs);
    // Takes the first engine out of the fixture before Make puts a second in its place. TearDown
    // frees only the one in fEngine, so this one is freed by hand below, in the same two steps as
    // in Dispose.
    CUnicodeDozazirudu* const few = std::exchange(fEngine, nullptr);
    Make(kWideFrame);
    prepare(kManyParagraphs);
    Bitmap bitmap(4, 4);
    const auto repaints = [&](CUnicodeDozazirudu* inEngine) {
        return [&bitmap, inEngine] {
            for (int repaint = 0; repaint < kRepaints; ++repaint) {
                inEngine->GetLayoutRanges()->SetDwContextRef(bitmap);
                inEngine->GetLayoutRanges()->SetDwContextRef(nullptr);
            }
        };
    };
    const auto [fewSeconds, manySeconds] = QuickestInTurns(repaints(few), repaints(fEngine));
    few->Free();
    delete few;
    // Walking every paragraph would make ten times the paragraphs cost nearly ten times as much.
    EXPECT_LT(manySeconds, 3 * fewSeconds + 0.002);
    RecordProperty("few", std::to_string(fewSeconds));
    RecordProperty("many", std::to_string(manySeconds));
}

}

TEST_F(EngineTest, ANewBackgroundColourIsWhatUnhighlightedTextIsFilledWith)
{
    const PortTest::World world(200, 40);
    ASSERT_EQ(SetText(u"gap"), noErr);
    const RunaTextLayout layout = Paragraphs().LayoutAt(0)->GetTextLayout();
    ASSERT_NE(layout, nullptr);
    constexpr Fixed kX = 10 << 16;
    constexpr Fixed kBaseline = 28 << 16;
    OwnedRegion outline;
    // Asks where the highlight of the three characters would lie, so the point looked at below is
    // inside the area that is filled again.
    ASSERT_EQ(RunaGetTextHighlight(layout, kX, kBaseline, 0, 3, outline), noErr);
    Rect bounds {};
    GetRegionBounds(outline, &bounds);
    ASSERT_FALSE(EmptyRect(&bounds));
    const int h = (bounds.left + bounds.right) / 2;
    // Just under the top edge, which for these low letters is well clear of their ink, so the
    // colour there is the background's.
    const int v = bounds.top + 1;
    // Two greys one after the other: the second shows that a later colour takes the place of the
    // first and that the first is not kept with the layout.
    for (const UInt16 level : { UInt16(0x8080), UInt16(0x4040) }) {
        fEngine->GetDisplayHandler()->SetDisplayBackground(RGBColor { level, level, level });
        ASSERT_EQ(RunaUnhighlightText(layout, kX, kBaseline, 0, 3), noErr);
        // The colour has 16 bits a component and the pixel 8, so the upper byte is what remains:
        // 0x8080 becomes 0x80, and the pixel 0x808080.
        const UInt32 byte = level >> 8;
        EXPECT_EQ(PortTest::ColorAt(h, v), byte << 16 | byte << 8 | byte) << level;
    }
}

namespace {

// A Fract has 30 bits after the point, so 1 << 30 is one whole and half of that is one half.
constexpr Fract kFractOneWhole = 0x40000000;
constexpr Fract kFractOneHalf = 0x20000000;

/// A line control of the first paragraph's layout; 0 when it is not set.
template<typename T>
T FirstLayoutControl(CUnicodeDozazirudu* inEngine, RunaAttributeTag inTag)
{
    T value {};
    ByteCount size = 0;
    RunaGetLayoutControl(inEngine->GetIndexedTextLayout(0, true, false), inTag, sizeof(value), &value, &size);
    return value;
}

}

TEST_F(EngineTest, EachJustificationCodeGivesTheParagraphsLayoutsItsControls)
{
    constexpr UInt32 kNoOptions = 0;
    // The default code follows the direction, 0 from left to right and a whole from right to left,
    // while left, right and centre name a fixed place. The two full codes stretch the line as well
    // and differ in their options: 34 is 32 + 2, and the forced one asks for just the 2.
    const struct {
        char code;
        char direction;
        Fract flush;
        Fract justification;
        UInt32 options;
    } cases[] = {
        { kJustDefault, kDirectionLeftToRight, 0, 0, kNoOptions },
        { kJustDefault, kDirectionRightToLeft, kFractOneWhole, 0, kNoOptions },
        { kJustLeft, kDirectionLeftToRight, 0, 0, kNoOptions },
        { kJustRight, kDirectionLeftToRight, kFractOneWhole, 0, kNoOptions },
        { kJustCenter, kDirectionLeftToRight, kFractOneHalf, 0, kNoOptions },
        { kJustFull, kDirectionLeftToRight, 0, kFractOneWhole, 34 },
        { kJustFull, kDirectionRightToLeft, kFractOneWhole, kFractOneWhole, 34 },
        { kJustForcedFull, kDirectionLeftToRight, 0, kFractOneWhole, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " direction " << int(c.direction));
        ASSERT_EQ(SetText(u"one two three\rfour"), noErr);
        fEngine->SetDirection(c.direction, nullptr);
        const AttrObjModifier modifier(kAttrJustification, &c.code, sizeof(c.code), 0);
        ASSERT_EQ(fEngine->UpdateRangeRulers(TCharOffsetRange(0, 2), modifier, true), noErr);
        // The paragraph's ruler keeps the settings, so a layout built again from it has the same controls. Its
        // flush for the default and full justifications follows the system's line direction, not the engine's.
        const int layouts = c.direction == kDirectionLeftToRight ? 2 : 1;
        for (int layout = 0; layout < layouts; ++layout) {
            SCOPED_TRACE(layout == 0 ? "built" : "built again");
            EXPECT_EQ(FirstLayoutControl<Fract>(fEngine, kRunaLineFlushFactorTag), c.flush);
            EXPECT_EQ(FirstLayoutControl<Fract>(fEngine, kRunaLineJustificationFactorTag), c.justification);
            if (c.options != kNoOptions) {
                // Compared through the mask, because a layout may have other options set that are
                // not this setting's concern.
                EXPECT_EQ(FirstLayoutControl<UInt32>(fEngine, kRunaLineLayoutOptionsTag) & c.options, c.options);
            }
            // Empties the layouts, so the second round reads the controls of one made from the
            // ruler and not of the one that the setting was applied to.
            Paragraphs().MakeRoom(-1);
        }
    }
}

TEST_F(EngineTest, TurningTheDirectionSetsTheJustificationControlsAndAnUnsetJustificationLeavesThem)
{
    ASSERT_EQ(SetText(u"one two three\rfour"), noErr);
    const char right = kJustRight;
    ASSERT_EQ(fEngine->UpdateRangeRulers(
                  TCharOffsetRange(0, 2), AttrObjModifier(kAttrJustification, &right, sizeof(right), 0), true),
        noErr);
    fEngine->SetDirection(kDirectionRightToLeft, nullptr);
    // Flush right stays flush right when the direction turns, since this justification names a
    // side and not the start of the line.
    EXPECT_EQ(FirstLayoutControl<Fract>(fEngine, kRunaLineFlushFactorTag), kFractOneWhole);
    EXPECT_EQ(FirstLayoutControl<UInt8>(fEngine, kRunaLineDirectionTag), UInt8 { kRunaRightToLeft });

    // With no justification of its own, a paragraph's layout keeps what it had.
    ASSERT_EQ(SetText(u"five six"), noErr);
    // Read after the new text is in, because what matters is that the two turns below change
    // nothing, whatever the values are.
    const UInt8 before = FirstLayoutControl<UInt8>(fEngine, kRunaLineDirectionTag);
    const Fract flushBefore = FirstLayoutControl<Fract>(fEngine, kRunaLineFlushFactorTag);
    fEngine->SetDirection(kDirectionLeftToRight, nullptr);
    fEngine->SetDirection(kDirectionRightToLeft, nullptr);
    EXPECT_EQ(FirstLayoutControl<UInt8>(fEngine, kRunaLineDirectionTag), before);
    EXPECT_EQ(FirstLayoutControl<Fract>(fEngine, kRunaLineFlushFactorTag), flushBefore);
}

TEST_F(EngineTest, AnIllegalDirectionIsReportedLeavesTheLayoutsDirectionAndFreesTheParagraphList)
{
    ASSERT_EQ(SetText(u"one\rtwo"), noErr);
    // A direction other than the default is set first, so that a layout which fell back to a
    // default on the illegal value would be found out.
    fEngine->SetDirection(kDirectionRightToLeft, nullptr);
    ASSERT_EQ(FirstLayoutControl<UInt8>(fEngine, kRunaLineDirectionTag), UInt8 { kRunaRightToLeft });
    {
        // The log is opened just around the bad call and closed with the block, so the single
        // report counted here can have come from nothing else.
        const ReportLog reports;
        fEngine->SetDirection(7, nullptr);
        EXPECT_EQ(std::ranges::count(
                      reports.Reports(), std::string("Illegal Direction setting"), &ReportLog::Report::message),
            1);
    }
    EXPECT_EQ(FirstLayoutControl<UInt8>(fEngine, kRunaLineDirectionTag), UInt8 { kRunaRightToLeft });
    // The list's storage is no longer held: it still grows with new paragraphs.
    std::u16string many;
    for (int paragraph = 0; paragraph < 500; ++paragraph)
        many += u"p\r";
    ASSERT_EQ(Replace(0, 0, many), noErr);
    // The 500 new paragraphs and the two that were there. The list has to make room for them,
    // which it could not do while its storage was still locked by the failed setting.
    EXPECT_EQ(Paragraphs().CountRanges(), 502);
}

TEST_F(EngineTest, AFreshLayoutTakesItsRulersDirectionWidthAndOptionsAndTheEnginesBaselines)
{
    ASSERT_EQ(SetText(u"one two"), noErr);
    // Writes to the ruler directly and past the engine's own setters, so no built layout hears of
    // it. What the layouts below show can then have come only from the ruler, when they were made.
    const auto setRuler = [&](UInt32 inTag, const void* inValue, UInt32 inSize) {
        fEngine->GetRulersRanges()->UpdateRangeObjects(
            0, fEngine->CountCharsBytes(), AttrObjModifier(inTag, inValue, inSize, 0));
    };
    const SInt32 width = 300 << 16;
    const UInt32 options = 4;
    setRuler(kAttrLineWidth, &width, sizeof width);
    setRuler(kAttrLineLayoutOptions, &options, sizeof options);
    Fixed baselines[kRunaBaselineCount] {};
    baselines[3] = 5 << 16;
    fEngine->SetBaseLines(baselines, nullptr);
    // Throws away every layout before asking, so that the one returned was built after the latest
    // change to the ruler.
    const auto freshLayout = [&] {
        Paragraphs().MakeRoom(-1);
        return fEngine->GetIndexedTextLayout(0, true, false);
    };
    // Answers whether the control is set at all, which is a result of its own here: a direction
    // that is not set must leave the control untouched.
    const auto control = [](RunaTextLayout inLayout, RunaAttributeTag inTag, auto* outValue) {
        ByteCount size = 0;
        return RunaGetLayoutControl(inLayout, inTag, sizeof *outValue, outValue, &size) == noErr;
    };
    // Code 1 stands in the table for the system's own line direction, which is read here and not
    // assumed, so the test holds on systems of either direction.
    const UInt8 preferred = GetLineDirectionPreference() ? kRunaRightToLeft : kRunaLeftToRight;
    const struct {
        char direction;
        bool set;
        UInt8 control;
        bool illegal;
    } cases[] = {
        { kDirectionRightToLeft, true, kRunaRightToLeft, false },
        { kDirectionLeftToRight, true, kRunaLeftToRight, false },
        { 1, true, preferred, false },
        { kDirectionNotSet, false, 0, false },
        { 7, false, 0, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.direction));
        setRuler(kAttrBaseDirection, &c.direction, sizeof c.direction);
        // Opened for each case and before the layout is built, because building is when the
        // ruler's direction is looked at and an illegal one is reported.
        const ReportLog reports;
        RunaTextLayout layout = freshLayout();
        ASSERT_NE(layout, nullptr);
        UInt8 direction = 0;
        EXPECT_EQ(control(layout, kRunaLineDirectionTag, &direction), c.set);
        if (c.set) {
            EXPECT_EQ(direction, c.control);
        }
        EXPECT_EQ(
            std::ranges::count(reports.Reports(), std::string("Illegal Direction setting"), &ReportLog::Report::message)
                > 0,
            c.illegal);
        Fixed lineWidth = 0;
        EXPECT_TRUE(control(layout, kRunaLineWidthTag, &lineWidth));
        EXPECT_EQ(lineWidth, width);
        UInt32 layoutOptions = 0;
        EXPECT_TRUE(control(layout, kRunaLineLayoutOptionsTag, &layoutOptions));
        // The bit 2 is added here too, as it is when the option is set through the engine: 4 | 2 =
        // 6.
        EXPECT_EQ(layoutOptions, options | 2);
        Fixed layoutBaselines[kRunaBaselineCount] {};
        EXPECT_TRUE(control(layout, kRunaLineBaselineValuesTag, &layoutBaselines));
        EXPECT_EQ(layoutBaselines[3], baselines[3]);
    }
    // A single line that keeps a width of its own takes the width of its lines, not the ruler's.
    fEngine->SetSingleLineWithWidth(true);
    Fixed lineWidth = 0;
    EXPECT_TRUE(control(freshLayout(), kRunaLineWidthTag, &lineWidth));
    EXPECT_EQ(lineWidth, fEngine->GetFormatter()->LineFormatWidth() << 16);
    // The ruler asks for 300 and the frame is 2000 wide. If the two widths were equal, the check
    // above could not tell which one was taken.
    EXPECT_NE(lineWidth, width);
}

TEST_F(EngineTest, BreakingALineDropsTheWidthThatAnEarlierLayoutLeftOnIt)
{
    ASSERT_EQ(SetText(u"one two three"), noErr);
    auto* run = dynamic_cast<CUnicodeTextRun*>(fEngine->CharToRun(TCharOffset(0, false)));
    ASSERT_NE(run, nullptr);
    // Leaves a width of 50 on the line, as if an earlier pass had set it there. The check below
    // makes sure that it can be read back before the break.
    run->SetLineWidth(0, 0, 50 << 16);
    const auto lineWidth = [&] {
        Fixed width = 0;
        ByteCount size = 0;
        RunaTextLayout layout = fEngine->GetTextLayout(TCharOffset(0, false), false, false);
        RunaGetLineControlWrapper(layout, 0, kRunaLineWidthTag, sizeof(width), &width, &size);
        return width;
    };
    ASSERT_EQ(lineWidth(), 50 << 16);
    // The width goes in as a Fixed: 2000 pixels, ample for the text, so the old 50 is the one
    // thing that could get in the way.
    Fixed available = kWideFrame << 16;
    SInt32 length = 0;
    run->BreakLine(fEngine->GetCharPtr(0), fEngine->CountCharsBytes(), 0, &available, true, &length);
    // Zero, since the width is no longer set on the line. Had it stayed, the line would be drawn
    // or justified to a width that no longer applies.
    EXPECT_EQ(lineWidth(), 0);
}

namespace {

/// "abcdef" whose last three characters are in a font of Japanese, a run of that script.
class ScriptRunsTest : public UnicodeEngineFixture {
protected:
    // Builds on the fixture's own SetUp, which has to come first as it makes the engine. The last
    // check proves that the font really gave a run of the other script, without which the tests
    // below would mean nothing.
    void SetUp() override
    {
        UnicodeEngineFixture::SetUp();
        ASSERT_EQ(SetText(u"abcdef"), noErr);
        ASSERT_EQ(fEngine->UpdateRangeRuns(TCharOffsetRange(3, 6),
                      AttrObjModifier(kAttrFont, &fJapaneseFont, sizeof fJapaneseFont, 0), false),
            noErr);
        ASSERT_EQ(JapaneseRun()->GetRunScript(), smJapanese);
    }
    void TearDown() override
    {
        // The key script belongs to the process and not to the engine, so it is put back for the
        // tests that follow, also after a failed one.
        SetScriptManagerVariable(smKeyScript, fKeyScript);
        UnicodeEngineFixture::TearDown();
    }

    // Offset 4 is inside the run from 3 to 6, away from its edges, so the answer does not hang on
    // which side of a border is meant.
    CRunObject* JapaneseRun() const { return fEngine->CharToRun(TCharOffset(4, false)); }
    // Reads the font from the run's style, which is what is drawn, and not from the font family
    // that the run remembers. A run without a style, or a style without a font, gives 0.
    static RunaFontID RunaFontOf(const CRunObject* inRun)
    {
        RunaStyle style = nullptr;
        RunaFontID font = 0;
        ByteCount size = 0;
        if (!inRun->GetAttributeValue(kAttrRunaStyle, &style) || style == nullptr
            || RunaGetAttribute(style, kRunaFontTag, sizeof font, &font, &size) != noErr)
            return 0;
        return font;
    }

    /// The first of the font families that the script owns.
    SInt16 fJapaneseFont = 0x4000;
    // Read when the object is made, which is before SetUp and before a test can change it.
    const intptr_t fKeyScript = GetScriptManagerVariable(smKeyScript);
};

TEST_F(ScriptRunsTest, TheCaretInAnotherScriptsRunTakesTheFontOfTheNearestRunOfTheKeyScript)
{
    SetScriptManagerVariable(smKeyScript, smJapanese);
    fEngine->SetSelectionRange(TCharOffsetRange(1, 1), false, false, false);
    // Without this the pending run of an earlier caret could be answered again. Marked invalid, it
    // has to be worked out anew from the caret and the key script.
    fEngine->GetPendingRun()->Invalid();
    const CRunObject* pending = fEngine->UpdatePendingRun();
    SInt16 font = 0;
    ASSERT_TRUE(pending->GetAttributeValue(kAttrFont, &font));
    EXPECT_EQ(font, fJapaneseFont);
    // The family is not enough: the style that draws the typed text must have the same font as
    // well, or the attribute and the glyphs would disagree.
    EXPECT_EQ(RunaFontOf(pending), RunaFontOf(JapaneseRun()));
    // A caret in a run of the key script keeps its run's font.
    SetScriptManagerVariable(smKeyScript, smRoman);
    fEngine->GetPendingRun()->Invalid();
    ASSERT_TRUE(fEngine->UpdatePendingRun()->GetAttributeValue(kAttrFont, &font));
    EXPECT_NE(font, fJapaneseFont);
}

TEST_F(ScriptRunsTest, WithKeyboardSynchronisationOffAChangeOfKeyScriptLeavesThePendingFontAlone)
{
    // Turned off before the caret is placed, so the font noted first is already one that the
    // keyboard had no part in.
    fEngine->SetKbdSyncDisabledState(true);
    fEngine->SetSelectionRange(TCharOffsetRange(1, 1), false, false, false);
    fEngine->GetPendingRun()->Invalid();
    SInt16 before = 0;
    ASSERT_TRUE(fEngine->UpdatePendingRun()->GetAttributeValue(kAttrFont, &before));
    SetScriptManagerVariable(smKeyScript, smJapanese);
    fEngine->GetPendingRun()->Invalid();
    SInt16 after = 0;
    ASSERT_TRUE(fEngine->UpdatePendingRun()->GetAttributeValue(kAttrFont, &after));
    // The pending run is made twice, before and after the key script changes. Equal fonts show
    // that the script was not asked, and the next check that it is not the Japanese one by chance.
    EXPECT_EQ(after, before);
    EXPECT_NE(after, fJapaneseFont);
}

}

namespace {

TEST_F(ScriptRunsTest, ASuiteWithItsOwnRunsKeepsThemWhenScriptRunsAreAskedFor)
{
    // A size that no other run has serves as a mark: a run made anew from the one before it would
    // have the default size.
    const SInt16 large = 30;
    ASSERT_EQ(
        fEngine->UpdateRangeRuns(TCharOffsetRange(3, 6), AttrObjModifier(kAttrSize, &large, sizeof large, 0), false),
        noErr);
    CDozaziruduIOSuite suite;
    ASSERT_EQ(suite.IDozaziruduIOSuite(1, nullptr, true, 'utxt', 0), noErr);
    TCharOffsetRange range(0, 6);
    ASSERT_EQ(fEngine->OutputRangeIOSuite(&range, &suite, kIOFlagsAll), noErr);
    // An engine without paragraph formats takes the suite's with its text and runs.
    for (const bool empty : { true, false }) {
        SCOPED_TRACE(empty ? "text, runs and rulers" : "text and runs");
        // Frees the engine that filled the suite, or the one of the pass before. The suite goes on
        // without it, as its contents do not hang on the engine.
        Dispose();
        Make(kWideFrame);
        if (!empty) {
            ASSERT_EQ(SetText(u"x"), noErr);
        }
        TReplaceParams params(&suite);
        // Asks for runs to be worked out from the scripts of the text, which is meant for text
        // that comes without runs. The suite brings its own, and those must win.
        params.fCalcScriptRuns = true;
        ASSERT_EQ(fEngine->ReplaceRange(0, 0, params, false, false), noErr);
        // The copied Japanese run is still the suite's, not one remade from the run before it.
        const CRunObject* copied = fEngine->CharToRun(TCharOffset(4, false));
        SInt16 size = 0;
        ASSERT_TRUE(copied->GetAttributeValue(kAttrSize, &size));
        EXPECT_EQ(size, large);
        EXPECT_EQ(copied->GetRunScript(), smJapanese);
    }
    suite.Free();
}

TEST_F(EngineTest, ARunAskedAboutCharactersItCannotPlaceReportsWhatItLacks)
{
    ASSERT_EQ(SetText(u"Some text"), noErr);
    SInt32 length = 0;
    auto* run = dynamic_cast<CUnicodeTextRun*>(fEngine->GetNextRun(0, &length));
    ASSERT_NE(run, nullptr);
    // A run that no engine owns, so that a question which needs the owner has to be turned away.
    CUnicodeTextRun orphan;
    orphan.IUnicodeTextRun(nullptr);
    const ReportLog log;
    UInt32 relative = 7;
    // One unit before the text begins, a pointer that no offset matches. The run must answer 0 for
    // both the offset and the relative one, whose 7 is there to show that it was written.
    EXPECT_EQ(run->CalcUniCharOffset(fEngine->GetCharPtr(0) - 1, &relative), 0);
    EXPECT_EQ(relative, 0U);
    SInt16 ascent = 0, descent = 0, leading = 0;
    orphan.GetHeightInfo(TCharOffsetRange(0, 0), &ascent, &descent, &leading, nullptr);
    ASSERT_EQ(log.Reports().size(), 2U);
    EXPECT_EQ(log.Reports()[0].text, "Plexa: fromPtr >= (UniCharArrayPtr)fOwner->GetCharPtr(0)");
    EXPECT_EQ(log.Reports()[1].text, "Plexa: fOwner != NULL");
    for (const auto& report : log.Reports())
        EXPECT_EQ(report.label, "EXIT");
    // No engine owns this run, so nothing else will free what it holds.
    orphan.FreeData();
}

TEST_F(EngineTest, ARunBreaksNothingInLessThanAPixelAndAWordTooWideForALineInsideItself)
{
    const std::u16string word = u"Supercalifragilistic";
    ASSERT_EQ(SetText(word), noErr);
    SInt32 length = 0;
    auto* run = dynamic_cast<CUnicodeTextRun*>(fEngine->GetNextRun(0, &length));
    ASSERT_NE(run, nullptr);
    const UniChar* chars = fEngine->GetCharPtr(0);
    const auto size = static_cast<SInt32>(word.size());
    // One unit short of a pixel, as 0x10000 is a whole one. The width goes in as what is available
    // and comes back as what is left.
    Fixed width = 0xFFFF;
    SInt32 broken = -1;
    EXPECT_EQ(run->BreakLine(chars, size, 0, &width, true, &broken), kBreakForced);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(width, 0);
    width = 40 << 16;
    // Not all of the word fits into 40 pixels, and there is no space to break at. The run must
    // still take at least one character, or a caller breaking line after line would never get past
    // the word.
    EXPECT_EQ(run->BreakLine(chars, size, 0, &width, true, &broken), kBreakAtBoundary);
    EXPECT_GT(broken, 0);
    EXPECT_LT(broken, size);
    EXPECT_EQ(width, 0);
}

}

TEST_F(EngineTest, MeasuringACaretTellsOfALayoutControlLargerThanAPointerAndChangesNothing)
{
    ASSERT_EQ(SetText(u"controls"), noErr);
    fEngine->SetSelectionRange({ 0, 0 }, true, false);
    CDozaziruduDisplay* display = fEngine->GetDisplayHandler();
    // A log of its own for each measurement, so that the report of one cannot be counted for the
    // other. The position comes back with it, to show that a report does not cost the right
    // answer.
    const auto measure = [&] {
        const ReportLog log;
        const SInt16 h = display->CharToPoint({ 4, true }, nullptr).h;
        const bool told = std::ranges::count(log.Reports(), std::string("Got a big one."), &ReportLog::Report::message);
        return std::pair { h, told };
    };
    const auto [plain, toldOfPlain] = measure();
    EXPECT_FALSE(toldOfPlain);
    RunaTextLayout layout = fEngine->GetTextLayout({ 0, false }, true, false);
    ASSERT_NE(layout, nullptr);
    const RunaAttributeTag tag = kRunaLineBaselineValuesTag;
    // All deltas are zero, so setting them moves nothing, and the caret must stand where it stood
    // before. What matters is the size of the control, not its values.
    const RunaBaselineDeltas deltas {};
    const ByteCount size = sizeof deltas;
    const ConstRunaAttributeValuePtr value = &deltas;
    ASSERT_EQ(RunaSetLayoutControls(layout, 1, &tag, &size, &value), noErr);
    const auto [big, toldOfBig] = measure();
    EXPECT_TRUE(toldOfBig);
    EXPECT_EQ(big, plain);
}

TEST_F(EngineTest, WithoutWrappingEveryLayoutIsAsWideAsUnwrappedTextLessTheMargins)
{
    ASSERT_EQ(SetText(u"one\rtwo"), noErr);
    Lines().SetWordWrap(false);
    constexpr SInt16 kLeft = 5, kRight = 11;
    // The sides of a Rect come in the order top, left, bottom, right, so the margins across are 5
    // and 11.
    fFrames->SetFramesMargins(Rect { 3, kLeft, 7, kRight }, nullptr);
    SetWidth(500);
    TLongPoint size {};
    fEngine->GetTextBoundsSize(&size, false, 0);
    // The 500 just set may not show here: without wrapping, the width is the fixed one for
    // unwrapped text.
    EXPECT_EQ(size.h, kNoWrapTextWidth);
    for (const SInt32 paragraph : { 0, 1 }) {
        Fixed width = 0;
        ASSERT_EQ(RunaGetLayoutControl(fEngine->GetIndexedTextLayout(paragraph, true, false), kRunaLineWidthTag,
                      sizeof(width), &width, nullptr),
            noErr);
        // Both side margins come off, 5 + 11 = 16 pixels, and the rest is moved into a Fixed. Each
        // paragraph is asked, as each has a layout of its own.
        EXPECT_EQ(width, (kNoWrapTextWidth - kLeft - kRight) << 16) << "paragraph " << paragraph;
    }
}

TEST_F(EngineTest, FontSubstitutionReachesTheBuiltLayoutsAndTheLineDirectionIsReadFromThem)
{
    ASSERT_EQ(SetText(u"abc"), noErr);
    RunaTextLayout layout = fEngine->GetIndexedTextLayout(0, true, false);
    ASSERT_NE(layout, nullptr);
    CDisplayChanges on;
    fEngine->SetFontSubstitutionOptions(true, &on);
    EXPECT_EQ(on.GetChangesKind(), 1);
    Boolean transient = false;
    // Asked of the layout that was fetched before the setting, so it must have been reached in
    // place and not replaced by a new one.
    ASSERT_EQ(RunaGetTransientFontMatching(layout, &transient), noErr);
    EXPECT_TRUE(transient);
    CDisplayChanges again;
    fEngine->SetFontSubstitutionOptions(true, &again);
    EXPECT_EQ(again.GetChangesKind(), 0);

    EXPECT_FALSE(fEngine->GetLayoutLineDirection(0));
    const UInt8 rightToLeft = kRunaRightToLeft;
    const RunaAttributeTag tag = kRunaLineDirectionTag;
    const ByteCount size = sizeof(rightToLeft);
    const ConstRunaAttributeValuePtr value = &rightToLeft;
    // Written to the layout directly, behind the engine's back. The answer below can then be true
    // only if the engine reads the layout itself and not a setting that it keeps.
    ASSERT_EQ(RunaSetLayoutControls(layout, 1, &tag, &size, &value), noErr);
    EXPECT_TRUE(fEngine->GetLayoutLineDirection(0));
}

TEST_F(EngineTest, TheFontPanelIsToldTheOneFontThatStandsInForAWholeSelection)
{
    // The snowman needs a font other than the text's.
    ASSERT_EQ(SetText(u"ab\u2603c\rx\u2603"), noErr);
    for (const SInt32 paragraph : { 0, 1 })
        ASSERT_NE(fEngine->GetIndexedTextLayout(paragraph, true, false), nullptr);
    constexpr RunaFontID kCallersFont = 77;
    // The font goes in as 77, so a call that finds nothing to substitute can be seen to leave the
    // caller's font alone.
    const auto told = [&](SInt32 inStart, SInt32 inEnd, Boolean* outSubstituted) {
        RunaFontID font = kCallersFont;
        *outSubstituted = false;
        fEngine->DoRunaFontMatchingForTFP(TCharOffsetRange(inStart, inEnd), &font, outSubstituted);
        return font;
    };
    Boolean substituted = true;
    EXPECT_EQ(told(0, 2, &substituted), kCallersFont);
    EXPECT_FALSE(substituted);
    const RunaFontID standIn = told(2, 3, &substituted);
    EXPECT_TRUE(substituted);
    EXPECT_NE(standIn, kCallersFont);
    EXPECT_NE(standIn, kInvalidFont);
    // Offset 6 is the second unit of its paragraph. The right answer needs the range turned into
    // offsets of that paragraph, because its layout counts from its own start.
    EXPECT_EQ(told(6, 7, &substituted), standIn) << "in the second paragraph";
    // Where the stand-in covers only part of a paragraph's stretch, no one font stands for the selection.
    EXPECT_EQ(told(0, 4, &substituted), kInvalidFont);
    EXPECT_TRUE(substituted);
    EXPECT_EQ(told(2, 7, &substituted), kInvalidFont);
}
