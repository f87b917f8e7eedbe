// Keys, the clipboard, styles and scrolling of edit records.

#include "TextEditTest.h"

#include "Foundation/FailingAllocations.h"
#include "Support/Growth.h"
#include "Support/ReportLog.h"

#include "TextEdit/StyleScrap.h"
#include "TextEdit/TextEditInternal.h"

#include <Plexa/Private/TextEditPrivate.h>
#include <Plexa/Scrap.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace {

// PutClipboard writes these two flavors side by side and ClipboardFlavor reads one back, so a test
// can tell a clipboard of bare text from one that also carries styles.
constexpr ScrapFlavorType kText = 'TEXT';
constexpr ScrapFlavorType kStyles = 'styl';

// Returns the bytes of one clipboard flavor. GetScrap answers with a negative number when the
// flavor is absent, which becomes "(none)"; a flavor that is there but has no bytes gives an empty
// string, so the two cases stay apart.
std::string ClipboardFlavor(ScrapFlavorType inFlavor)
{
    SInt32 offset = 0;
    // The handle starts at zero bytes because GetScrap resizes it to fit the flavor. It belongs to
    // this function, which copies the bytes out before disposing of it.
    const Handle data = NewHandle(0);
    const SInt32 size = GetScrap(data, inFlavor, &offset);
    std::string bytes = size >= 0 ? std::string(*data, static_cast<size_t>(size)) : std::string("(none)");
    DisposeHandle(data);
    return bytes;
}

void PutClipboard(std::string_view inText, const std::vector<UInt8>& inStyles = {})
{
    // PutScrap only adds flavors, so without this a style flavor left by an earlier copy would be
    // paired with the new text.
    ZeroScrap();
    PutScrap(static_cast<SInt32>(inText.size()), kText, inText.data());
    // An empty vector means no style flavor at all, not one of zero length.
    if (!inStyles.empty())
        PutScrap(static_cast<SInt32>(inStyles.size()), kStyles, inStyles.data());
}

// Builds the clipboard form of a style scrap: a two-byte count, then 20 bytes for each element (4
// + 2 + 2 + 2 + 1 + 1 + 2 + 6). The count is a separate argument so that a test can write one that
// disagrees with the elements that follow.
std::vector<UInt8> StyleFlavor(SInt16 inCount, const std::vector<std::pair<SInt32, Style>>& inElements)
{
    BigEndianWriter writer;
    writer.Write<SInt16>(inCount);
    for (const auto& [start, face] : inElements)
        writer.Write<SInt32>(start)
            .Write<SInt16>(16)
            .Write<SInt16>(12)
            .Write<SInt16>(0)
            .Write<UInt8>(face)
            .Write<UInt8>(0)
            .Write<SInt16>(12)
            .Write<RGBColor>({ 0, 0, 0 });
    return writer.Take();
}

// A style scrap as a caller builds it in memory.
StScrpHandle CallerScrap(std::initializer_list<std::pair<SInt32, Style>> inElements)
{
    const auto count = static_cast<SInt16>(inElements.size());
    // The size is the header up to the table plus exactly one entry for each element, so the
    // handle and scrpNStyles agree, as they need not in StyleFlavor. The caller owns the handle
    // and must dispose of it.
    const auto styles = reinterpret_cast<StScrpHandle>(
        NewHandleClear(static_cast<Size>(offsetof(StScrpRec, scrpStyleTab) + count * sizeof(ScrpSTElement))));
    (**styles).scrpNStyles = count;
    SInt16 index = 0;
    // Starts are stored as given, even negative or falling ones, because
    // StyleElementsAlwaysCoverTheNewText hands such lists to the calls it tests.
    for (const auto& [start, face] : inElements)
        (**styles).scrpStyleTab[index++] = { start, 16, 12, 0, face, 0, 12, { 0, 0, 0 } };
    return styles;
}

// Each byte's face as 'p' plain, 'B' bold or 'I' italic, after checking that the runs cover the text.
std::string FacesOf(TEHandle inTE)
{
    const TEStyleRec& styles = **TEGetStyleHandle(inTE);
    EXPECT_EQ(styles.runs[0].startChar, 0);
    // Comparing each run with the one after it also reaches the entry at nRuns, which closes the
    // list. Strictly rising starts mean that no run is empty.
    for (SInt16 run = 0; run < styles.nRuns; ++run)
        EXPECT_LT(styles.runs[run].startChar, styles.runs[run + 1].startChar);
    // The closing entry starts one past the text's length: for 12 bytes of text it must hold 13.
    EXPECT_EQ(styles.runs[styles.nRuns].startChar, (**inTE).teLength + 1);
    std::string faces;
    for (SInt16 offset = 0; offset < (**inTE).teLength; ++offset) {
        TextStyle style;
        TEGetStyle(offset, &style, nullptr, nullptr, inTE);
        // Only a face that is exactly bold or exactly italic gets its letter. Bold and italic
        // together would come out as 'p', so the tests that use this helper keep to single faces.
        faces += style.tsFace == kFaceBold ? 'B' : style.tsFace == kFaceItalic ? 'I' : 'p';
    }
    return faces;
}

}

TEST_F(TextEditTest, KeysInsertDeleteAndMove)
{
    const OwnedTE record = Make("");
    TEActivate(record);
    Type(record, "hello\tworld\r");
    EXPECT_EQ(TextOf(record), "hello\tworld\r");
    // Backspace takes the return off the end and leaves the caret at 11. Two left arrows bring it
    // to 9, where the forward delete removes the 'l' of "world", giving "word".
    TEKey(8, record);
    TEKey(28, record);
    TEKey(28, record);
    TEKey(127, record);
    EXPECT_EQ(TextOf(record), "hello\tword");
    TESetSelect(0, 0, record);
    // A backspace at offset 0 has nothing before it, and the forward delete at 10 below has
    // nothing after it, so both must leave the text alone.
    TEKey(8, record);
    EXPECT_EQ(TextOf(record), "hello\tword");
    TESetSelect(10, 10, record);
    TEKey(127, record);
    EXPECT_EQ(TextOf(record), "hello\tword");
    TESetSelect(1, 4, record);
    // With a range selected, an arrow collapses the selection to the edge on its side and does not
    // step on from there: 1..4 becomes 4 for the right arrow and 1 for the left arrow further
    // down.
    TEKey(29, record);
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(4), SInt16(4)));
    TESetSelect(1, 4, record);
    TEKey(28, record);
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(1), SInt16(1)));
}

TEST_F(TextEditTest, VerticalArrowsKeepTheirColumn)
{
    // The lines start at 0, 9 and 12, and the text ends at 20. The middle line is shorter than the
    // column the caret starts in, which is what puts the remembered column to the test.
    const OwnedTE record = Make("abcdefgh\rab\rabcdefgh");
    TEActivate(record);
    TESetSelect(6, 6, record);
    // From column 6 the caret can get no further than 11, the end of "ab" before its return. The
    // next press gives 18, which is 12 + 6, so the column comes from the first line and not from
    // 11.
    TEKey(31, record);
    EXPECT_EQ(Selection(record).first, 11);
    TEKey(31, record);
    EXPECT_EQ(Selection(record).first, 18);
    // There is no line below the last one, so the down arrow goes to the end of the text. In the
    // same way the up arrow on the first line, below, goes to offset 0.
    TEKey(31, record);
    EXPECT_EQ(Selection(record).first, 20);
    TESetSelect(3, 3, record);
    TEKey(30, record);
    EXPECT_EQ(Selection(record).first, 0);
}

TEST_F(TextEditTest, BufferedTypingWaitsForTheIdle)
{
    const OwnedTE record = Make("");
    TEFeatureFlag(teFeatureTextBuffering, kTEFeatureSet, record);
    TEActivate(record);
    Type(record, "abc");
    // The length is read straight from the record because the typed bytes are still held outside
    // it; they count only after the idle.
    EXPECT_EQ((**record).teLength, 0);
    TEIdle(record);
    EXPECT_EQ(TextOf(record), "abc");
    Type(record, "de");
    // The arrow must put "de" in before it moves: the caret goes to 5 and then back to 4. Moving
    // first would leave it at the wrong place.
    TEKey(28, record);
    EXPECT_EQ(TextOf(record), "abcde");
    EXPECT_EQ(Selection(record).first, 4);
}

TEST_F(TextEditTest, AKeyOfAnotherScriptPutsTheWaitingTypingInFirst)
{
    const OwnedTE record = Make("");
    TEFeatureFlag(teFeatureTextBuffering, kTEFeatureSet, record);
    TEActivate(record);
    Type(record, "ab");
    EXPECT_EQ((**record).teLength, 0);
    SetScriptManagerVariable(smKeyScript, smJapanese);
    // The waiting bytes were typed under another script, so this key first sends "ab" into the
    // record and then waits itself. That is why the text lacks the 'c' until the idle.
    TEKey('c', record);
    // The key script is shared by the whole process, so it goes back to Roman before later tests
    // type anything.
    SetScriptManagerVariable(smKeyScript, smRoman);
    EXPECT_EQ(TextOf(record), "ab");
    TEIdle(record);
    EXPECT_EQ(TextOf(record), "abc");
}

namespace {

// The draw hook is a plain function pointer and can capture nothing, so the pieces it sees are
// gathered here. A test must clear the list before it starts counting.
std::vector<std::string> sDrawn;

void RecordDrawing(UInt16 inOffset, UInt16 inLength, Ptr inText, TEPtr, TEHandle)
{
    // The hook gets the start of the text and an offset into it. The piece is copied at once, with
    // its length, because the text has no terminator and may move later.
    sDrawn.emplace_back(inText + inOffset, inLength);
}

}

TEST_F(TextEditTest, BufferedTypingIsDrawnInOneRedraw)
{
    const OwnedTE record = Make("");
    TEFeatureFlag(teFeatureTextBuffering, kTEFeatureSet, record);
    TEActivate(record);
    void* hook = reinterpret_cast<void*>(RecordDrawing);
    // TECustomHook swaps: the new hook goes in and the former one comes back in the same variable.
    // The second call, at the end of the test, therefore puts the former hook back.
    TECustomHook(teHookDraw, &hook, record);
    sDrawn.clear();
    Type(record, "abc");
    EXPECT_TRUE(sDrawn.empty());
    TEIdle(record);
    // One entry holding all three letters shows a single draw for the whole buffer. Drawing after
    // each key would have left several entries.
    EXPECT_EQ(sDrawn, (std::vector<std::string> { "abc" }));
    TECustomHook(teHookDraw, &hook, record);
}

TEST_F(TextEditTest, TextNeverPassesItsLimit)
{
    // The record starts at 32767 bytes, the most a signed 16-bit length can hold, so one more byte
    // would make teLength overflow.
    const std::string full(32767, 'a');
    const OwnedTE record = Make(full);
    TEKey('b', record);
    EXPECT_EQ((**record).teLength, 32767);
    TEInsert("xyz", 3, record);
    EXPECT_EQ((**record).teLength, 32767);
    PutClipboard("more");
    const OwnedTE styled = Make(full.substr(0, 32765), true);
    // 32765 + 4 is 32769, which is too long, so the paste is refused as a whole. Cutting the
    // clipboard short to fit would have given 32767.
    TEPaste(styled);
    EXPECT_EQ((**styled).teLength, 32765);
    TESetSelect(0, 2, styled);
    // The bytes a paste replaces count as room: 32765 - 2 + 4 is 32767, which just fits.
    TEPaste(styled);
    EXPECT_EQ((**styled).teLength, 32767);
}

TEST_F(TextEditTest, CopyPutsTextAndBigEndianStyles)
{
    const OwnedTE record = Make("plain bold", true);
    TESetSelect(6, 10, record);
    TextStyle style {};
    style.tsFace = kFaceBold;
    TESetStyle(kTEStyleFace, &style, true, record);
    // The selection begins two bytes before the bold word, so the copy holds two styles, and the
    // second must start at 2, counted from the selection and not at 6, counted from the text.
    TESetSelect(4, 10, record);
    TECopy(record);
    EXPECT_EQ(ClipboardFlavor(kText), "n bold");
    const std::string styles = ClipboardFlavor(kStyles);
    // Two bytes of count and two elements of 20 bytes. The second element therefore begins at byte
    // 22, and its face lies 10 bytes further on, after the start, height, ascent and font.
    ASSERT_EQ(styles.size(), 2u + 20u * 2);
    EXPECT_EQ(styles.substr(0, 2), std::string("\0\2", 2));
    EXPECT_EQ(styles.substr(22, 4), std::string("\0\0\0\2", 4));
    EXPECT_EQ(static_cast<UInt8>(styles[22 + 10]), kFaceBold);
    EXPECT_EQ(TEGetScrapLength(), 6);

    const OwnedTE plain = Make("abc");
    TESetSelect(0, 2, plain);
    TECopy(plain);
    // Copying from a record without styles must also remove the style flavor of the copy before
    // it; otherwise "ab" would stand beside the styles of "n bold".
    EXPECT_EQ(ClipboardFlavor(kStyles), "(none)");
    TESetSelect(0, 1, plain);
    // TEDelete leaves the clipboard alone, so it still holds "ab". The text is now "bc", and
    // pasting at 1 gives "b" + "ab" + "c".
    TEDelete(plain);
    EXPECT_EQ(ClipboardFlavor(kText), "ab");
    TESetSelect(1, 1, plain);
    TEPaste(plain);
    EXPECT_EQ(TextOf(plain), "babc");
}

TEST_F(TextEditTest, ACutThatMemoryFailsForKeepsItsTextAndAnswersTheShortageWithoutAnException)
{
    constexpr std::size_t kMostAllocations = 5000;
    const std::vector<UInt8> oldStyles = StyleFlavor(1, { { 0, kFaceItalic } });
    // The cut is repeated with the failing allocation in different places. Each run must end in
    // one of two states: the text is gone and the clipboard has all of it with its styles, or the
    // text is whole and no exception was reported.
    SweepFailingAllocations(
        "a cut", kMostAllocations,
        [&](FailingRun& inRun) {
            const OwnedTE record = Make("plain bold", true);
            TESetSelect(6, 10, record);
            TextStyle bold {};
            bold.tsFace = kFaceBold;
            TESetStyle(kTEStyleFace, &bold, false, record);
            TESetSelect(4, 10, record);
            // The old style flavor has one element, 22 bytes, and the new one has two, 42 bytes. A
            // leftover of the old flavor beside the new text therefore shows up in the size check.
            PutClipboard("old", oldStyles);
            // An exception that reaches the call is reported under the call's name.
            inRun.Watch("TECut");
            // The record and the clipboard are set up before this call, so the failures are aimed
            // at the cut alone and not at the setup.
            inRun.During([&] { TECut(record); });
            const std::string text = ClipboardFlavor(kText), styles = ClipboardFlavor(kStyles);
            // "plai" is what remains once 4..10 is cut. From here on the user's only copy is the
            // clipboard, so both flavors must be complete.
            if (TextOf(record) == "plai") {
                EXPECT_EQ(text, "n bold") << "after " << inRun.Allowed();
                EXPECT_EQ(styles.size(), 2u + 20u * 2) << "after " << inRun.Allowed();
                return;
            }
            EXPECT_EQ(TextOf(record), "plain bold") << "after " << inRun.Allowed();
            EXPECT_FALSE(inRun.WatchedWasReported()) << "an exception left the copy after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(TextEditTest, AStyleScrapHoldsTheStylesOfTheSelectionAndNoneThatBeginsAtItsEnd)
{
    const OwnedTE record = Make("plain bold", true);
    TESetSelect(6, 10, record);
    TextStyle bold {};
    bold.tsFace = kFaceBold;
    TESetStyle(kTEStyleFace, &bold, false, record);
    const struct {
        SInt16 start, end;
        Style face;
    } cases[] = {
        { 0, 6, 0 },
        { 8, 8, kFaceBold },
        { 7, 10, kFaceBold },
    };
    for (const auto& c : cases) {
        TESetSelect(c.start, c.end, record);
        const StScrpHandle styles = TEGetStyleScrapHandle(record);
        ASSERT_NE(styles, nullptr);
        EXPECT_EQ((**styles).scrpNStyles, 1) << c.start << ".." << c.end;
        // Starts count from the selection, so even 7..10, which begins inside the bold run, gives
        // a first element at 0.
        EXPECT_EQ((**styles).scrpStyleTab[0].scrpStartChar, 0);
        EXPECT_EQ((**styles).scrpStyleTab[0].scrpFace, c.face);
        EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(styles)),
            static_cast<Size>(offsetof(StScrpRec, scrpStyleTab) + sizeof(ScrpSTElement)));
        DisposeHandle(reinterpret_cast<Handle>(styles));
    }
    const OwnedTE plain = Make("abc");
    TESetSelect(0, 2, plain);
    EXPECT_EQ(TEGetStyleScrapHandle(plain), nullptr);
}

TEST_F(TextEditTest, StylePasteUsesTheClipboardsStyles)
{
    const OwnedTE record = Make("", true);
    // The middle element differs from both its neighbours, so no two runs can join and the record
    // must end with exactly three.
    PutClipboard("abc", StyleFlavor(3, { { 0, kFaceBold }, { 1, kFaceItalic }, { 2, kFaceBold } }));
    TEStylePaste(record);
    EXPECT_EQ(TextOf(record), "abc");
    EXPECT_EQ((**TEGetStyleHandle(record)).nRuns, 3);
    TextStyle style;
    TEGetStyle(1, &style, nullptr, nullptr, record);
    EXPECT_EQ(style.tsFace, kFaceItalic);
}

TEST_F(TextEditTest, BadStyleFlavorsPasteTheTextUnstyled)
{
    // The flavors are a negative count, counts of 5 and 1602 with fewer elements than they
    // promise, and a single byte that is too short even for the count. The text must still arrive,
    // in one run.
    const std::vector<UInt8> cases[] = {
        StyleFlavor(-1, { { 0, kFaceBold } }),
        StyleFlavor(5, { { 0, kFaceBold } }),
        StyleFlavor(1602, {}),
        { 0x00 },
    };
    for (const auto& flavor : cases) {
        const OwnedTE record = Make("", true);
        PutClipboard("abc", flavor);
        TEStylePaste(record);
        EXPECT_EQ(TextOf(record), "abc");
        EXPECT_EQ((**TEGetStyleHandle(record)).nRuns, 1);
    }
    // Elements that fall back or start before the text are dropped.
    const StScrpHandle styles =
        UnflattenStyleScrap(StyleFlavor(3, { { 0, kFaceBold }, { -4, kFaceItalic }, { 2, kFaceItalic } }));
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ((**styles).scrpNStyles, 2);
    DisposeHandle(reinterpret_cast<Handle>(styles));
}

TEST_F(TextEditTest, FromScrapRefusesLongText)
{
    PutClipboard(std::string(32001, 'x'));
    // Text that is too long is not cut short: the call reports the error and the private scrap is
    // left with length 0. The shorter text afterwards shows that the refusal does not stick.
    EXPECT_EQ(TEFromScrap(), kTEScrapTooLongErr);
    EXPECT_EQ(TEGetScrapLength(), 0);
    PutClipboard("short");
    EXPECT_EQ(TEFromScrap(), noErr);
    EXPECT_EQ(TEGetScrapLength(), 5);
}

TEST_F(TextEditTest, FaceToggleRemovesWhatAllHaveAndAddsWhatSomeLack)
{
    const OwnedTE record = Make("abcdef", true);
    TextStyle style {};
    style.tsFace = kFaceBold;
    TESetSelect(0, 6, record);
    TESetStyle(kTEStyleFace, &style, false, record);
    // The whole selection is bold by now, so the toggle takes bold away.
    TESetStyle(kTEStyleFace | kTEStyleToggleFace, &style, false, record);
    TextStyle now;
    TEGetStyle(2, &now, nullptr, nullptr, record);
    EXPECT_EQ(now.tsFace, 0);
    TESetSelect(0, 3, record);
    TESetStyle(kTEStyleFace, &style, false, record);
    TESetSelect(0, 6, record);
    // Only 0..3 is bold here, so the same toggle adds bold to the rest instead. Byte 4 lies in the
    // half that lacked it.
    TESetStyle(kTEStyleFace | kTEStyleToggleFace, &style, false, record);
    TEGetStyle(4, &now, nullptr, nullptr, record);
    EXPECT_EQ(now.tsFace, kFaceBold);
    // Once both halves look alike their runs must join, and the style that is no longer used must
    // leave the table as well.
    EXPECT_EQ((**TEGetStyleHandle(record)).nRuns, 1);
    EXPECT_EQ((**TEGetStyleHandle(record)).nStyles, 1);
}

TEST_F(TextEditTest, ReplacingAStyleChangesOnlyTheRunsThatHaveTheOldOne)
{
    const OwnedTE record = Make("aaaabbbbcccc", true);
    TextStyle original {};
    TEGetStyle(0, &original, nullptr, nullptr, record);
    TextStyle other {};
    // The fonts are derived from the record's own, so all three differ whatever the default font
    // is.
    other.tsFont = static_cast<SInt16>(original.tsFont + 1);
    TESetSelect(4, 8, record);
    TESetStyle(kTEStyleFont, &other, false, record);

    TextStyle replacement {};
    replacement.tsFont = static_cast<SInt16>(original.tsFont + 2);
    // The size is set but left out of the mode, so it must not reach the text; the loop below
    // compares the size with the original at each offset.
    replacement.tsSize = 30;
    TESetSelect(0, 12, record);
    TEReplaceStyle(kTEStyleFont, &original, &replacement, false, record);
    const struct {
        SInt16 offset;
        SInt16 font;
    } fonts[] = { { 0, replacement.tsFont }, { 5, other.tsFont }, { 11, replacement.tsFont } };
    for (const auto& [offset, font] : fonts) {
        TextStyle now {};
        TEGetStyle(offset, &now, nullptr, nullptr, record);
        EXPECT_EQ(now.tsFont, font) << offset;
        EXPECT_EQ(now.tsSize, original.tsSize) << offset << ": only the attributes of the mode change";
    }
    EXPECT_EQ(TENumStyles(0, 12, record), 3);
    EXPECT_EQ(TENumStyles(0, 4, record), 2) << "a range that ends where a run starts counts that run";
}

TEST_F(TextEditTest, AStyleSetAtTheInsertionPointChangesNoRunAndIsWhatTheNextCharacterTakes)
{
    const OwnedTE record = Make("abcd", true);
    // The copy takes nLines + 1 entries because the array closes with one for the end of the text.
    // It is compared later to show that the size of 40 has not caused a new layout.
    const std::vector<SInt16> lineStarts((**record).lineStarts, (**record).lineStarts + (**record).nLines + 1);
    TESetSelect(2, 2, record);
    TextStyle big {};
    big.tsSize = 40;
    big.tsFace = kFaceBold;
    TESetStyle(kTEStyleSize | kTEStyleFace, &big, false, record);
    EXPECT_EQ(TENumStyles(0, 4, record), 1);
    SInt16 mode = kTEStyleSize | kTEStyleFace;
    TextStyle pending {};
    // At an insertion point this call reports the style that is waiting, although TENumStyles
    // above still finds a single run in the text.
    EXPECT_TRUE(TEContinuousStyle(&mode, &pending, record));
    EXPECT_EQ(std::pair(pending.tsSize, pending.tsFace), std::pair(SInt16(40), Style(kFaceBold)));
    EXPECT_EQ(std::vector<SInt16>((**record).lineStarts, (**record).lineStarts + (**record).nLines + 1), lineStarts);

    // The key uses up the waiting style. "z" goes in at 2 with a run of its own and splits the old
    // run, giving "ab", "z" and "cd".
    TEKey('z', record);
    TextStyle typed {};
    TEGetStyle(2, &typed, nullptr, nullptr, record);
    EXPECT_EQ(std::pair(typed.tsSize, typed.tsFace), std::pair(SInt16(40), Style(kFaceBold)));
    EXPECT_EQ(TENumStyles(0, 5, record), 3);
}

TEST_F(TextEditTest, StyledTextGoesInBeforeTheSelectionAndLeavesTheInsertionPointAfterIt)
{
    const OwnedTE record = Make("0123456789", true);
    const StScrpHandle styles = CallerScrap({ { 0, kFaceBold } });
    TESetSelect(2, 7, record);
    // Unlike a paste, the insertion replaces nothing: "XY" goes in at 2, before the selected
    // "23456", and the selection collapses to 2 + 2 = 4.
    TEStyleInsert("XY", 2, styles, record);
    EXPECT_EQ(TextOf(record), "01XY23456789");
    EXPECT_EQ(std::pair((**record).selStart, (**record).selEnd), std::pair(SInt16(4), SInt16(4)));
    EXPECT_EQ(FacesOf(record), "ppBBpppppppp");
    EXPECT_EQ((**styles).scrpStyleTab[0].scrpFace, kFaceBold) << "the caller's scrap is left as it was";
    DisposeHandle(reinterpret_cast<Handle>(styles));
}

TEST_F(TextEditTest, RemovingARunBetweenTwoOfOneStyleJoinsThem)
{
    const struct {
        const char* text;
        std::vector<std::pair<SInt16, SInt16>> bold;
        std::pair<SInt16, SInt16> removed;
        // In the first, third and last case the deletion brings two runs of one style together, so
        // one run must be left. In the second the two plain runs join but the last bold run stays,
        // which makes two.
        SInt16 runs;
    } cases[] = {
        { "aaaBBBaaa", { { 3, 6 } }, { 3, 6 }, 1 },
        { "aaaBBBaaaBBB", { { 3, 6 }, { 9, 12 } }, { 3, 6 }, 2 },
        { "aaaBBBaaa", { { 3, 6 } }, { 2, 6 }, 1 },
        { "BBBaaaBBB", { { 0, 3 }, { 6, 9 } }, { 3, 6 }, 1 },
    };
    TextStyle style {};
    style.tsFace = kFaceBold;
    for (const auto& c : cases) {
        const OwnedTE record = Make(c.text, true);
        for (const auto& [start, end] : c.bold) {
            TESetSelect(start, end, record);
            TESetStyle(kTEStyleFace, &style, false, record);
        }
        TESetSelect(c.removed.first, c.removed.second, record);
        TEDelete(record);
        const TEStyleRec& styles = **TEGetStyleHandle(record);
        EXPECT_EQ(styles.nRuns, c.runs) << c.text;
        // The run count alone could hide neighbours that share a style, so each run is also
        // compared with the one before it.
        for (SInt16 run = 1; run < styles.nRuns; ++run)
            EXPECT_NE(styles.runs[run].styleIndex, styles.runs[run - 1].styleIndex) << c.text << " run " << run;
        // The range reaches far past the text, yet the answer is the record's own number of runs;
        // the entry that closes the list is not counted.
        EXPECT_EQ(TENumStyles(0, kTEMaxLength, record), c.runs) << c.text;
    }
}

TEST_F(TextEditTest, ContinuousStyleReportsWhatStaysTheSame)
{
    const OwnedTE record = Make("abcdef", true);
    TextStyle style {};
    style.tsFace = kFaceBold | kFaceItalic;
    TESetSelect(0, 3, record);
    TESetStyle(kTEStyleFace, &style, false, record);
    style.tsFace = kFaceBold;
    TESetSelect(3, 6, record);
    TESetStyle(kTEStyleFace, &style, false, record);
    TESetSelect(0, 6, record);
    SInt16 mode = kTEStyleFace;
    TextStyle common;
    EXPECT_TRUE(TEContinuousStyle(&mode, &common, record));
    // For the face, staying the same means the bits both halves share: bold and italic against
    // bold leaves bold, and the call still answers true.
    EXPECT_EQ(common.tsFace, kFaceBold);
    // The extra 16 makes the call answer false although the font is the same throughout. On return
    // the mode holds only the font bit.
    mode = 16 + kTEStyleFont;
    EXPECT_FALSE(TEContinuousStyle(&mode, &common, record));
    EXPECT_EQ(mode, kTEStyleFont);

    const OwnedTE plain = Make("abc");
    RGBColor red = { 0xFFFF, 0, 0 };
    // The port's colour is made red to show that a record without styles does not report it. Black
    // is put back at the end because the port's colour would affect later drawing.
    RGBForeColor(&red);
    TEGetStyle(0, &common, nullptr, nullptr, plain);
    EXPECT_EQ(common.tsColor.red, 0);
    RGBColor black = { 0, 0, 0 };
    RGBForeColor(&black);
}

TEST_F(TextEditTest, PinnedScrollingStopsAtTheTextsEnds)
{
    std::string text;
    for (int line = 0; line < 20; ++line)
        text += "line\r";
    text += "end";
    const OwnedTE record = Make(text);
    const SInt16 top = (**record).destRect.top;
    TEPinScroll(0, 1000, record);
    // The text already stands at its top, so pinned scrolling cannot push it further down.
    EXPECT_EQ((**record).destRect.top, top);
    TEPinScroll(0, -10000, record);
    const SInt16 textHeight = static_cast<SInt16>(21 * (**record).lineHeight);
    // There are 20 lines ending in a return and one more for "end", so the text is 21 lines high.
    // Scrolling up stops when its bottom edge meets the bottom of the view.
    EXPECT_EQ((**record).destRect.top + textHeight, kView.bottom);
    TEScroll(0, 0, record);
    // TEScroll has no such limits: from the pinned position it moves the text 7 further up, past
    // the end, and 3 to the right.
    TEScroll(3, -7, record);
    EXPECT_EQ((**record).destRect.top + textHeight, kView.bottom - 7);
    EXPECT_EQ((**record).destRect.left, kDest.left + 3);

    const OwnedTE shortText = Make("one line");
    // Text shorter than the view has nothing hidden to bring in, so it does not move at all.
    TEPinScroll(0, -50, shortText);
    EXPECT_EQ((**shortText).destRect.top, kDest.top);
}

TEST_F(TextEditTest, TheCaretBlinksAfterHalfItsTime)
{
    const OwnedTE record = Make("abc");
    TEActivate(record);
    const UInt32 half = GetCaretTime() / 2;
    (**record).caretTime = TickCount();
    TEIdle(record);
    // caretTime was set to the present just before, so this idle comes too early to blink. The
    // next one finds a time half + 1 ticks old and sets the high byte of the state.
    EXPECT_FALSE((**record).caretState & 0xFF00);
    (**record).caretTime = TickCount() - half - 1;
    TEIdle(record);
    EXPECT_TRUE((**record).caretState & 0xFF00);
    TESetSelect(0, 2, record);
    (**record).caretTime = 0;
    const SInt16 before = (**record).caretState;
    // A range has no caret to blink, so the state stays as it was even though a caretTime of zero
    // makes the blink long overdue.
    TEIdle(record);
    EXPECT_EQ((**record).caretState, before);
}

TEST_F(TextEditTest, AWordThatMemoryIsTooShortToFindIsEmptyAtTheOffset)
{
    constexpr std::size_t kMostAllocations = 200;
    using Word = std::pair<UInt16, UInt16>;
    const OwnedTE record = Make("alpha beta gamma");
    const TEFindWordHook findWord = TEGetFindWordHook();
    const auto wordAt = [&](UInt16 inPosition) {
        Word word;
        findWord(inPosition, teFindWordClick, *record.Get(), record, &word.first, &word.second);
        return word;
    };
    // With enough memory, offset 8 lies in "beta", 6..10. This makes sure that the full answer is
    // known before allocations start to fail.
    ASSERT_EQ(wordAt(8), Word(6, 10));
    SweepFailingAllocations("finding a word", kMostAllocations, [&](FailingRun& inRun) {
        const Word word = inRun.During([&] { return wordAt(8); });
        EXPECT_TRUE(word == Word(8, 8) || word == Word(6, 10))
            << "after " << inRun.Allowed() << ": " << word.first << ".." << word.second;
    });
}

TEST_F(TextEditTest, QuickClicksSelectAWordThenTheLine)
{
    const OwnedTE record = Make("one two three\rnext line");
    TEActivate(record);
    Point inTwo = TEGetPoint(5, record);
    // TEGetPoint gives the bottom of the line, so the point is raised by 3 to fall inside the line
    // and not on its edge.
    inTwo.v = static_cast<SInt16>(inTwo.v - 3);
    TEClick(inTwo, false, record);
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(5), SInt16(5)));
    TEClick(inTwo, false, record);
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(4), SInt16(7)));
    TEClick(inTwo, false, record);
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(0), SInt16(14)));
    _eteclick(&inTwo, false, record);
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(0), SInt16(14)));

    // A click elsewhere starts again; shift extends from the far end.
    Point inNext = TEGetPoint(18, record);
    inNext.v = static_cast<SInt16>(inNext.v - 3);
    TEClick(inNext, false, record);
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(18), SInt16(18)));
    (**record).clickTime = 0;
    // With clickTime zeroed this is not taken for a quick click. Shift keeps 18 as the fixed end
    // and moves the other one to 5.
    TEClick(inTwo, true, record);
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(5), SInt16(18)));
}

TEST_F(TextEditTest, TextBoxDrawsEveryLineInsideTheBox)
{
    const Rect box { 20, 20, 60, 60 };
    // Each word is 26 letters and the box is 40 pixels wide, so breaking at the blank is not
    // enough and the words themselves must be split.
    const std::string text = "abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz";
    fWorld.Clear();
    TETextBox(text.data(), static_cast<SInt32>(text.size()), &box, teFlushLeft);
    const OwnedRegion marked = PortTest::Marked();
    Rect bounds;
    GetRegionBounds(marked, &bounds);
    // Rules out a box that draws nothing, which would leave no ink to measure.
    EXPECT_FALSE(EmptyRgn(marked));
    EXPECT_GE(bounds.left, box.left);
    EXPECT_LE(bounds.right, box.right);
    EXPECT_GE(bounds.top, box.top);
    EXPECT_LE(bounds.bottom, box.bottom);
    // A box narrower than any character still ends: every line takes a byte.
    const Rect sliver { 70, 70, 200, 71 };
    TETextBox("wide", 4, &sliver, teCenter);
}

TEST_F(TextEditTest, TextBoxPlacesEachLineByItsAlignment)
{
    const Rect box { 20, 20, 60, 121 };
    const std::string visible = "abc";
    const SInt16 width = TextWidth(visible.data(), 0, static_cast<SInt16>(visible.size()));
    // The room left over in a box 101 pixels wide. A width of 18, for example, leaves 83, and half
    // of that by the shift below is 41.
    const SInt16 blank = static_cast<SInt16>(box.right - box.left - width);
    std::string text = visible;
    // Draws the text on a cleared port and returns the left edge of the ink. It holds text by
    // reference, so the loop below changes what is drawn by assigning to text.
    const auto inkLeft = [&](SInt16 inJust) {
        fWorld.Clear();
        TETextBox(text.data(), static_cast<SInt32>(text.size()), &box, inJust);
        const OwnedRegion marked = PortTest::Marked();
        Rect bounds;
        GetRegionBounds(marked, &bounds);
        return bounds.left;
    };
    // Ink need not begin exactly at the pen. Flush left puts the pen at box.left, so this measures
    // the gap once, and each case adds it to its expected pen position.
    const SInt16 bearing = static_cast<SInt16>(inkLeft(teFlushLeft) - box.left);
    const struct {
        SInt16 just;
        SInt16 direction;
        SInt16 penLeft;
    } cases[] = {
        { teFlushRight, 0, static_cast<SInt16>(box.right - width) },
        // An odd blank leans left: the half is taken towards minus infinity.
        { teCenter, 0, static_cast<SInt16>(box.left + (blank >> 1)) },
        { teFlushDefault, 0, box.left },
        { teFlushDefault, -1, static_cast<SInt16>(box.right - width) },
        { teFlushLeft, -1, box.left },
    };
    // The system direction is global, so it is saved here and restored after the loop. The default
    // alignment follows it, with -1 for right to left, while teFlushLeft ignores it.
    const SInt16 direction = GetSysDirection();
    // The return that ends a line takes no room: the line stands where its visible text alone would.
    for (const std::string& line : { visible, visible + '\r' }) {
        text = line;
        for (const auto& item : cases) {
            SetSysDirection(item.direction);
            EXPECT_EQ(inkLeft(item.just), item.penLeft + bearing)
                << item.just << " direction " << item.direction << " bytes " << line.size();
        }
    }
    SetSysDirection(direction);
}

TEST_F(TextEditTest, TextBoxDrawsTheBytesBeyondASixteenBitOffset)
{
    // Lines of blanks draw nothing; the one line that shows lies past byte 32767, and the box reaches far up so that
    // it falls inside the port.
    constexpr int kBlankLines = 1700;
    // Each blank line is 20 bytes, so 1700 of them take 34000 and "XYZ" starts beyond 32767.
    const std::string blankLine = std::string(19, ' ') + '\r';
    std::string text;
    for (int line = 0; line < kBlankLines; ++line)
        text += blankLine;
    text += "XYZ";
    ASSERT_GT(text.size(), size_t { INT16_MAX });
    FontInfo info;
    GetFontInfo(&info);
    const int lineHeight = info.ascent + info.descent + info.leading;
    // Puts the line after the blank ones at 100. With a line height of 16 the top would be 100 -
    // 27200 = -27100; the check below makes sure that the result still fits a 16-bit coordinate.
    const int top = 100 - kBlankLines * lineHeight;
    ASSERT_GE(top, INT16_MIN);
    const Rect box { static_cast<SInt16>(top), 20, 200, 300 };
    fWorld.Clear();
    TETextBox(text.data(), static_cast<SInt32>(text.size()), &box, teFlushLeft);
    const OwnedRegion marked = PortTest::Marked();
    ASSERT_FALSE(EmptyRgn(marked));
    Rect bounds;
    GetRegionBounds(marked, &bounds);
    // All the ink must lie within the one line at 100. An offset cut to 16 bits would draw the
    // letters elsewhere or not at all.
    EXPECT_GE(bounds.top, 100);
    EXPECT_LE(bounds.bottom, 100 + lineHeight);
}

TEST_F(TextEditTest, DebugPrintersDescribeTheRecord)
{
    const OwnedTE record = Make("ab\rcd", true);
    testing::internal::CaptureStderr();
    GDBShowTELines(*record.Get(), -1);
    GDBShowTEStyleRuns(*record.Get(), 0);
    GDBShowTENullScrap(*record.Get());
    GDBShowTELines(nullptr, -1);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("TERec.nLines = 2\n"), std::string::npos);
    EXPECT_NE(printed.find("Line     1, Offset=     3, Height="), std::string::npos);
    EXPECT_NE(printed.find("Last Line,  Offset=    5\n"), std::string::npos);
    EXPECT_NE(printed.find("StyleRun     0, startChar=     0, styleIndex=     0\n"), std::string::npos);
    EXPECT_NE(printed.find("    Style Face:  Normal\n"), std::string::npos);
    EXPECT_NE(printed.find("TE nullScrap scrpNStyles= 0\n"), std::string::npos);
    EXPECT_NE(printed.find("'wantLine' < 0 for info on ALL lines... Note TEPtr, not TEHandle.\n"), std::string::npos);
}

TEST_F(TextEditTest, TwoByteCharactersGoInWhole)
{
    const OwnedTE record = Make("");
    TEActivate(record);
    SetScriptManagerVariable(smKeyScript, smJapanese);
    // The first byte of a two-byte character is held back even without buffering, so the record
    // never holds half a character. The second byte sends both in together.
    TEKey(0x82, record);
    EXPECT_EQ((**record).teLength, 0);
    TEKey(0xA0, record);
    EXPECT_EQ(TextOf(record), "\x82\xA0");
    SetScriptManagerVariable(smKeyScript, smRoman);
}

TEST_F(TextEditTest, DisposingForgetsWaitingTyping)
{
    OwnedTE record = Make("");
    TEFeatureFlag(teFeatureTextBuffering, kTEFeatureSet, record);
    TEActivate(record);
    Type(record, "lost");
    // Assigning an empty owner disposes of the record while "lost" still waits. The bytes must go
    // with it and not turn up in the next record that idles.
    record = OwnedTE();
    const OwnedTE other = Make("");
    TEActivate(other);
    TEIdle(other);
    EXPECT_EQ((**other).teLength, 0);
}

TEST_F(TextEditTest, TypingThatWaitsGoesIntoItsRecordWhenAnotherIsMadeOrDisposed)
{
    const OwnedTE record = Make("");
    TEFeatureFlag(teFeatureTextBuffering, kTEFeatureSet, record);
    TEActivate(record);
    Type(record, "abc");
    // Making a record puts the waiting "abc" into the one it was typed in, and not into the new
    // one.
    OwnedTE other(TENew(&kDest, &kView));
    EXPECT_EQ(TextOf(record), "abc");
    EXPECT_EQ((**other).teLength, 0);
    Type(record, "de");
    // Disposing of a different record must not throw away what waits for this one, so "de" goes in
    // here without an idle.
    other = OwnedTE();
    EXPECT_EQ(TextOf(record), "abcde");
    Type(record, "f");
    TEIdle(record);
    EXPECT_EQ(TextOf(record), "abcdef");
}

TEST_F(TextEditTest, TypingThatWaitsGoesIntoItsRecordWhenTheNextKeysGoToAnother)
{
    const OwnedTE first = Make("");
    const OwnedTE second = Make("");
    for (const TEHandle record : { first.Get(), second.Get() })
        TEFeatureFlag(teFeatureTextBuffering, kTEFeatureSet, record);
    // Each call on the second record that meets the bytes typed into the first: an idle, an arrow, a deletion and
    // a typed key.
    const struct {
        std::function<void(TEHandle)> meet;
        std::string second;
    } cases[] = {
        { [](TEHandle inRecord) { TEIdle(inRecord); }, "" },
        { [](TEHandle inRecord) { TEKey(kLeftArrowCharCode, inRecord); }, "" },
        { [](TEHandle inRecord) { TEKey(kBackspaceCharCode, inRecord); }, "" },
        { [](TEHandle inRecord) {
             TEKey('x', inRecord);
             TEIdle(inRecord);
         },
            "x" },
    };
    for (const auto& c : cases) {
        // Both records are used again for each case, so they are emptied first.
        TESetText("", 0, first);
        TESetText("", 0, second);
        TEActivate(first);
        Type(first, "ab");
        TEDeactivate(first);
        TEActivate(second);
        // Whatever the second record is asked to do, the waiting "ab" belongs to the first. The
        // backspace, for one, must not eat its 'b', and the typed 'x' must end up in the second
        // record only.
        c.meet(second);
        TEDeactivate(second);
        EXPECT_EQ(TextOf(first), "ab") << c.second;
        EXPECT_EQ(TextOf(second), c.second);
    }
}

TEST_F(TextEditTest, AutomaticScrollingKeepsTheCaretInView)
{
    const OwnedTE record = Make("");
    TEAutoView(true, record);
    TEActivate(record);
    for (int line = 0; line < 20; ++line)
        Type(record, "a line\r");
    const Point caret = TEGetPoint((**record).selStart, record);
    EXPECT_LT((**record).destRect.top, kDest.top);
    EXPECT_LE(caret.v, kView.bottom);
    // TEGetPoint gives the bottom of the caret's line, so one line height is taken off to check
    // that its top is in view too.
    EXPECT_GE(caret.v - (**record).lineHeight, kView.top);

    // Selecting text at the top brings it back; with an end of the selection in view nothing moves.
    TESetSelect(0, 3, record);
    EXPECT_EQ((**record).destRect.top, kDest.top);
    TESelView(record);
    EXPECT_EQ((**record).destRect.top, kDest.top);
    TEAutoView(false, record);
    TEScroll(0, -40, record);
    // With automatic scrolling off this call does nothing, so the text stays 40 pixels up although
    // the selection may be out of view.
    TESelView(record);
    EXPECT_EQ((**record).destRect.top, kDest.top - 40);
}

TEST_F(TextEditTest, SetSelectScrollsWithoutLeavingTheOldHighlight)
{
    std::string text;
    for (int line = 0; line < 20; ++line)
        text += "a line\r";
    constexpr Rect kShortView { 10, 10, 70, 210 };
    // From the whole text to an insertion point that lies outside the view, above it or below it.
    const struct {
        SInt16 scroll, insertion;
    } cases[] = { { -1000, 10 }, { 0, 130 } };
    for (const auto& c : cases) {
        const OwnedTE record = Make(text, false, kDest, kShortView);
        TEAutoView(true, record);
        TEActivate(record);
        TESetSelect(0, static_cast<SInt32>(text.size()), record);
        // Scrolling by -1000 stops at the end of the text, so offset 10 then lies above the view.
        // With no scrolling, offset 130 of the 140 bytes lies below it.
        TEPinScroll(0, c.scroll, record);
        const SInt16 top = (**record).destRect.top;
        TESetSelect(c.insertion, c.insertion, record);
        // If nothing scrolled, the comparison of pixels below would prove nothing.
        ASSERT_NE((**record).destRect.top, top) << c.insertion;
        const std::vector<UInt32> shown = PortTest::ColorsIn(kShortView);
        EraseRect(&kShortView);
        // The view is erased and drawn afresh as the standard to compare with. Any highlight that
        // the scroll carried along would be in the first picture and not in this one.
        TEUpdate(&kShortView, record);
        const std::vector<UInt32> redrawn = PortTest::ColorsIn(kShortView);
        size_t differing = 0;
        for (size_t pixel = 0; pixel < shown.size(); ++pixel)
            differing += shown[pixel] != redrawn[pixel] ? 1 : 0;
        EXPECT_EQ(differing, 0U) << "scrolled to " << c.insertion;
    }
}

TEST_F(TextEditTest, AnInactiveSelectionIsOutlined)
{
    // The selection covers only the four leading blanks, so any colour found there comes from the
    // highlight and not from a letter.
    const OwnedTE record = Make("    wide blank start");
    TEFeatureFlag(teFeatureOutlineHilite, kTEFeatureSet, record);
    TEUpdate(&kView, record);
    TESetSelect(0, 4, record);
    TEActivate(record);
    const Point end = TEGetPoint(4, record);
    const SInt16 top = static_cast<SInt16>(end.v - (**record).lineHeight);
    const SInt16 middle = static_cast<SInt16>((top + end.v) / 2);
    const SInt16 inside = static_cast<SInt16>((kDest.left + end.h) / 2);
    EXPECT_NE(PortTest::ColorAt(inside, middle), PortTest::kWhite);
    TEDeactivate(record);
    // Once inactive, the middle of the selection is white again while its top edge keeps its
    // colour: an outline instead of a filled area.
    EXPECT_EQ(PortTest::ColorAt(inside, middle), PortTest::kWhite);
    EXPECT_NE(PortTest::ColorAt(inside, top), PortTest::kWhite);
    TEActivate(record);
    EXPECT_NE(PortTest::ColorAt(inside, middle), PortTest::kWhite);
}

TEST_F(TextEditTest, StyleElementsAlwaysCoverTheNewText)
{
    using Elements = std::initializer_list<std::pair<SInt32, Style>>;
    // The first usable element covers the text from its start, even if it says 1 or 0x7F00. Those
    // with a negative start or one lower than the last are dropped: in 0, 5, 2 the 5 lies past
    // "abc" and the 2 falls back, so bold covers all three bytes.
    const struct {
        Elements elements;
        const char* faces;
    } cases[] = {
        { { { 0x7F00, kFaceBold } }, "BBBppp" },
        { { { 1, kFaceBold } }, "BBBppp" },
        { { { 1, kFaceBold }, { 2, kFaceItalic } }, "BBIppp" },
        { { { -4, kFaceItalic }, { 1, kFaceBold } }, "BBBppp" },
        { { { 0, kFaceBold }, { 5, kFaceItalic }, { 2, kFaceItalic } }, "BBBppp" },
        { { { 0, kFaceBold }, { 1, kFaceItalic }, { 0, kFaceBold } }, "BIIppp" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.faces);
        const OwnedTE pasted = Make("xyz", true);
        PutClipboard("abc", StyleFlavor(static_cast<SInt16>(test.elements.size()), test.elements));
        TESetSelect(0, 0, pasted);
        TEStylePaste(pasted);
        EXPECT_EQ(FacesOf(pasted), test.faces);

        // The same elements go through three paths: the clipboard's flat form, an insertion with a
        // scrap in memory, and restyling text already there. All must give the same faces and
        // leave "xyz" plain.
        const StScrpHandle styles = CallerScrap(test.elements);
        const OwnedTE inserted = Make("xyz", true);
        TESetSelect(0, 0, inserted);
        TEStyleInsert("abc", 3, styles, inserted);
        EXPECT_EQ(FacesOf(inserted), test.faces);

        const OwnedTE restyled = Make("abcxyz", true);
        TEUseStyleScrap(0, 3, styles, true, restyled);
        EXPECT_EQ(FacesOf(restyled), test.faces);
        DisposeHandle(reinterpret_cast<Handle>(styles));
    }
}

TEST_F(TextEditTest, TenTimesThePastedStylesCostAtMostTheirShareOfTimeAndMemory)
{
    constexpr SInt32 kRuns = 150, kRunLength = 20;
    static_assert(kRuns * kTenTimes <= kTEMaxScrapStyles, "ten times the runs fit in a style scrap");
    constexpr int kTimedRuns = 3;
    const auto styledText = [](SInt32 inRuns) {
        std::vector<std::pair<SInt32, Style>> elements;
        for (SInt32 run = 0; run < inRuns; ++run)
            elements.emplace_back(run * kRunLength, run % 2 == 0 ? kFaceBold : kFacePlain);
        return std::pair { std::string(size_t(inRuns * kRunLength), 'a'), StyleFlavor(SInt16(inRuns), elements) };
    };
    const auto paste = [this](const std::pair<std::string, std::vector<UInt8>>& inScrap, SInt32 inRuns) {
        // The returned function refers to the scrap and does not copy it, so few and many must
        // outlive it. They are named variables for that reason, not temporaries.
        return [this, &inScrap, inRuns] {
            const OwnedTE record = Make("", true);
            PutClipboard(inScrap.first, inScrap.second);
            TEStylePaste(record);
            // A refused or unstyled paste would be quick and cheap, so each run first proves that
            // all the text and all the runs arrived.
            ASSERT_EQ((**record).teLength, SInt32(inScrap.first.size()));
            ASSERT_EQ((**TEGetStyleHandle(record)).nRuns, inRuns);
            ZeroScrap();
        };
    };
    const auto few = styledText(kRuns), many = styledText(kRuns * kTenTimes);
    ExpectLinearGrowth(GrowthOf<kTimedRuns>(paste(few, kRuns), paste(many, kRuns * kTenTimes)), "pasted styles");
}

TEST_F(TextEditTest, APasteWithAStyleListThatDoesNotMatchItsCountOrABadKeyScriptIsReported)
{
    const OwnedTE record = Make("ab");
    TESetSelect(1, 1, record);
    ScrpSTElement element {};
    constexpr ScriptCode kBadScript = -5;
    const ReportLog log;
    // A count of 0 with a list that is not null breaks the first condition, and a script of -5
    // breaks the second. Both are only reported: the "x" still goes in at offset 1.
    EXPECT_EQ(PasteText("x", 1, 0, &element, kBadScript, record), 1);
    EXPECT_EQ(std::string_view(*TEGetText(record), static_cast<size_t>((**record).teLength)), "axb");
    ASSERT_EQ(log.Reports().size(), 2u);
    EXPECT_EQ(log.Reports()[0].text,
        "Plexa: ((numOfStyles == 0) && (newStyleList == NULL)) || ((numOfStyles > 0) && (newStyleList != NULL))");
    EXPECT_EQ(log.Reports()[1].text, "Plexa: (theKeyScript >= smRoman) || (theKeyScript == kIgnoreKeyScript)");
}

TEST_F(TextEditTest, PasteGivesTheTextTheNullScrapsOneStyle)
{
    const OwnedTE record = Make("aaBB", true);
    TESetSelect(2, 4, record);
    TextStyle bold {};
    bold.tsFace = kFaceBold;
    TESetStyle(kTEStyleFace, &bold, false, record);
    TESetSelect(0, 4, record);
    TECopy(record);
    // The clipboard holds two styles after the copy, but TEPaste gives all the text a single one,
    // so even the bold half comes back plain. TEStylePaste is the call that applies the copied
    // styles.
    TEPaste(record);
    EXPECT_EQ(TextOf(record), "aaBB");
    EXPECT_EQ(FacesOf(record), "pppp");
}
