// The styled text storage: caret steps, the text environment, script runs and paragraph control characters.

#include "Dozazirudu/Storage/StyledText.h"
#include "Dozazirudu/Engine/EngineGlobals.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"
#include "SampleRuns.h"
#include "Support/ScopeGuard.h"

#include <gtest/gtest.h>

#include <Platform/SketchaPorts.h>

#include <memory>

namespace {

/// The storage, filled directly: text and a run at once.
class SampleStorage : public CStyledText {
public:
    // The characters and the run go in at the same offset and for the same length, so the run
    // ranges keep ending where the text ends. ReplaceRange is told to replace zero old positions,
    // which makes it a plain insertion that pushes later runs along.
    void Insert(SInt32 inOffset, std::u16string_view inText, CRunObject* inRun)
    {
        fTextChars->InsertElements(static_cast<SInt32>(inText.size()), inText.data(), inOffset);
        fRunsRanges->ReplaceRange(inOffset, 0, static_cast<SInt32>(inText.size()), inRun, false);
    }
};

// Each test gets a storage of its own: it is initialised before the body inserts anything and
// released with Free afterwards, so no text or run carries over from one test to the next.
struct StyledTextFixture : ::testing::Test {
    void SetUp() override { fText.IStyledText(nullptr, SampleRun::Make(), nullptr, kLargeTablesHint); }
    void TearDown() override { fText.Free(); }
    SampleStorage fText;
};

}

TEST_F(StyledTextFixture, ACaretStepIsOneCharacterOrAWholeObject)
{
    fText.Insert(0, u"ab", SampleRun::Make());
    // U+FFFC is the Unicode object replacement character. The run made for it is marked as not
    // being text, so offset 2 stands for a whole embedded object between two stretches of letters.
    fText.Insert(2, u"\uFFFC", SampleRun::Make(20, false));
    fText.Insert(3, u"cd", SampleRun::Make());
    // The storage holds five positions: a, b, the object, c and d. Stepping back from 0 or forward
    // from 5 has nowhere to go and gives 0. Offset 2 forward and offset 3 backward cross the same
    // object from its two sides, and both give 1.
    const struct {
        SInt32 offset;
        bool forward;
        SInt32 step;
    } cases[] = {
        { 0, false, 0 },
        { 5, true, 0 },
        { 0, true, 1 },
        { 2, true, 1 },
        { 3, false, 1 },
        { 1, true, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(fText.AdvanceOffset(c.offset, c.forward, false), c.step) << c.offset << " " << c.forward;
    // Position 2 lies in the object's run, which is no text run, so the expected answer is the run
    // of "ab" in front of it.
    EXPECT_EQ(fText.CharToTextRun({ 2, false }), fText.GetRunsRanges()->RunAt(0));
}

TEST_F(StyledTextFixture, AWordIsFoundAroundACharacterOnEitherEdge)
{
    fText.Insert(0, u"one two, three", SampleRun::Make());
    // In the text, "one" covers 0 to 3, "two" 4 to 7, the comma 7 to 8 and "three" 9 to 14. Offset
    // 7 is tested twice: as a trailing edge it belongs to the "o" before it and gives 4 to 7, as a
    // leading edge it belongs to the comma and gives 7 to 8.
    const struct {
        SInt32 offset;
        bool trailing;
        SInt32 start, end;
    } cases[] = {
        { 5, false, 4, 7 },
        { 7, true, 4, 7 },
        { 0, false, 0, 3 },
        { 7, false, 7, 8 },
        { 9, false, 9, 14 },
    };
    for (const auto& c : cases) {
        TCharOffsetRange word;
        fText.CharToWord({ c.offset, c.trailing }, &word);
        EXPECT_EQ(word, TCharOffsetRange(c.start, c.end, false, true)) << c.offset << " " << c.trailing;
    }
}

TEST_F(StyledTextFixture, AWordInAVeryLongRunOfLettersIsLookedForNoFurtherThanItsLimitOnEitherSide)
{
    // Three limits of letters put the middle one and a half limits from either end, so the search
    // is stopped by its limit on both sides and not by the ends of the text.
    const std::u16string letters(3 * kMaxWordSearch, u'a');
    fText.Insert(0, letters, SampleRun::Make());
    const SInt32 middle = static_cast<SInt32>(letters.size() / 2);
    TCharOffsetRange word;
    fText.CharToWord({ middle, false }, &word);
    EXPECT_EQ(word, TCharOffsetRange(middle - kMaxWordSearch, middle + kMaxWordSearch, false, true));
    // Here the start of the text cuts the search short on the left. On the right the limit is
    // counted from offset 10 itself, although a trailing edge belongs to the character at 9.
    fText.CharToWord({ 10, true }, &word);
    EXPECT_EQ(word, TCharOffsetRange(0, 10 + kMaxWordSearch, false, true));
}

TEST_F(StyledTextFixture, NestedTextEnvironmentsSwitchThePortOnce)
{
    const CGrafPtr textPort = CreateNewPort(), otherPort = CreateNewPort();
    fText.SetTextPort(textPort);
    SetPort(otherPort);
    TTextEnv outer {}, inner {};
    // The other port is current at this moment, so the outer call has to make the text port
    // current and keep the other one in its record for the matching restore.
    fText.SetTextEnv(&outer, false);
    GrafPtr current = nullptr;
    GetPort(&current);
    EXPECT_EQ(current, textPort);
    // Changing the port by hand makes the nested call's behaviour visible: had it switched again,
    // the text port would be current at the next check.
    SetPort(otherPort);
    fText.SetTextEnv(&inner, false);
    GetPort(&current);
    EXPECT_EQ(current, otherPort);
    // The environments are restored in the reverse of the order in which they were set, each with
    // the record that its own call filled.
    fText.RestoreTextEnv(inner, false);
    // With the text port current again, only the outer restore can bring the other port back, so
    // the last check can't pass by chance.
    SetPort(textPort);
    fText.RestoreTextEnv(outer, false);
    GetPort(&current);
    EXPECT_EQ(current, otherPort);
    DisposePort(textPort);
    DisposePort(otherPort);
}

TEST_F(StyledTextFixture, RebuildingRunsCountsTheirDirections)
{
    // The variable starts at 0, so the 1 expected for an empty storage must have been written by
    // the call. The run inserted afterwards must bring it back to 0.
    char direction = 0;
    EXPECT_EQ(fText.CalcScriptRuns(nullptr, &direction), noErr);
    EXPECT_EQ(direction, 1);

    fText.Insert(0, u"abc", SampleRun::Make(10, true, 0, 0));
    EXPECT_EQ(fText.CalcScriptRuns(nullptr, &direction), noErr);
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(fText.GetRunsRanges()->CountRanges(), 1);
    EXPECT_EQ(fText.GetRunsRanges()->GetLastRangeEnd(), 3);

    SInt32 length = 0;
    // The run covers three characters, yet the length that comes back is 1: the stretch is cut to
    // what the caller asked about and does not reach to the run's end.
    EXPECT_EQ(fText.CalcNextScriptRun(1, 1, &length), 0);
    EXPECT_EQ(length, 1);
}

TEST_F(StyledTextFixture, AnInsertedRunIsSplitWhereItsTextTurnsToAnotherScript)
{
    // The height tells the runs apart: 10 for the surrounding text, 20 for the run inserted in the
    // middle, 30 for the defaults. The static cast relies on the storage holding runs from
    // SampleRun::Make and copies of them.
    const auto heightAt = [&](SInt32 inOffset) {
        return static_cast<SampleRun*>(fText.CharToRun({ inOffset, false }))->fHeight;
    };
    fText.Insert(0, u"ab", SampleRun::Make(10, true, 0));
    fText.Insert(2, u"cd", SampleRun::Make(20, true, 1));
    fText.Insert(4, u"ef", SampleRun::Make(10, true, 0));
    // The defaults are for script 1, the script of the middle stretch. The test keeps this run for
    // all three calls and frees it itself at the end.
    SampleRun* defaults = SampleRun::Make(30, true, 1);
    // The engine's start sets the flag once for the process: the tests after this one find it as it was.
    const ScopeExit restored([hadManyScripts = gHasManyScripts] { gHasManyScripts = hadManyScripts; });

    // With one script there is nothing to split.
    gHasManyScripts = false;
    EXPECT_EQ(fText.RunToScriptRuns(0, 6, defaults), noErr);
    EXPECT_EQ(heightAt(2), 20);

    // The stretch of the other script takes a copy of the inserted run with that script's defaults, and the default
    // run's attributes when it is the default script; the stretches of the run's own script keep it.
    gHasManyScripts = true;
    EXPECT_EQ(fText.RunToScriptRuns(0, 6, defaults), noErr);
    EXPECT_EQ(heightAt(0), 10);
    EXPECT_EQ(heightAt(2), 30);
    EXPECT_EQ(heightAt(4), 10);
    // The six characters now fall into the ranges 0 to 2, 2 to 4 and 4 to 6.
    EXPECT_EQ(fText.GetRunsRanges()->CountRanges(), 3);

    // A run that is not text is not split.
    fText.Insert(6, u"\uFFFC", SampleRun::Make(10, false));
    EXPECT_EQ(fText.RunToScriptRuns(6, 1, defaults), paramErr);
    defaults->Free();
}

TEST(ParagCtrlCharsTest, RecordsControlCharactersUpToTheParagraphEnd)
{
    // The literal is written in two pieces because a hexadecimal escape takes every hex digit that
    // follows: in one piece, the "c" would be read as part of the escape.
    const std::u16string text = u"a\vb\x03"
                                u"c\r\nd\re";
    CParagCtrlChars controls;
    // The first paragraph has controls at 1, 3, 5 and 6. The carriage return and line feed count
    // as two control characters but end the paragraph together, so the result is 7, the start of
    // "d".
    EXPECT_EQ(controls.Define(text.data(), 0, static_cast<SInt32>(text.size())), 7);
    EXPECT_EQ(controls.ControlCharCount(), 4);
    EXPECT_EQ(controls.GetCurrCtrlOffset(), 1);
    EXPECT_EQ(controls.GetCurrCtrlChar(), 11);
    // The cursor begins on the control at offset 1. Three steps pass those at 3 and 5 and reach
    // the line feed at 6; a fourth runs off the list, which shows as offset -1.
    for (int step = 0; step < 3; ++step)
        controls.Next();
    EXPECT_EQ(controls.GetCurrCtrlChar(), 10);
    controls.Next();
    EXPECT_EQ(controls.GetCurrCtrlOffset(), -1);
    // From 7, a lone carriage return at 8 ends the paragraph, giving 9. From 9 there is only "e"
    // and no terminator, so the end of the text, 10, is returned.
    EXPECT_EQ(controls.Define(text.data(), 7, static_cast<SInt32>(text.size())), 9);
    EXPECT_EQ(controls.Define(text.data(), 9, static_cast<SInt32>(text.size())), 10);

    // A vertical tab is recorded without ending the paragraph. When the list of controls is full,
    // Define stops there, at 500 of the 600 characters, so a caller must go on from the returned
    // offset.
    const std::u16string many(600, u'\v');
    EXPECT_EQ(controls.Define(many.data(), 0, 600), 500);
    EXPECT_EQ(controls.ControlCharCount(), kMaxParagraphControlChars);
}

TEST(StyledTextFontsTest, TheStorageKeepsItsOwnCopyOfTheScriptFontMap)
{
    CScriptFontMappingArray::InitScriptMappings();
    const auto shared = std::make_unique<CScriptFontMappingArray>();
    ASSERT_EQ(shared->IScriptFontMappingArray(Boolean(false)), noErr);
    const RUVKivOSPreferredFontDescription added { 3, 30 << 16, 0x0C01, 0 };
    // The addition makes the shared map differ from a freshly initialised one, and font 3 in its
    // last entry is what the copy is recognised by further down.
    shared->AddFontDescriptions(&added, 1);
    // The map of an earlier start of the library comes back when the test ends.
    const ScopedValue mapped(gFontMappings, shared.get());

    CStyledText text;
    // The storage takes its font defaults during initialisation, so the global must already point
    // to the shared map here.
    ASSERT_EQ(text.IStyledText(nullptr, SampleRun::Make(), nullptr, kLargeTablesHint), noErr);
    CScriptFontMappingArray* own = text.GetFontDefaults();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(own->CountElements(), shared->CountElements());
    RUVKivOSPreferredFontDescription last {};
    // Equal counts alone would not show that the entries were copied, so the last one, the entry
    // added above, is read back from the storage's own map.
    own->GetElementsVal(own->CountElements() - 1, &last, 1);
    EXPECT_EQ(last.fontID, 3);
    text.Free();
}
