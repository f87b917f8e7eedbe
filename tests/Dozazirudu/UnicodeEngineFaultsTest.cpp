// The mended faults of the engine: a replace that cannot have its characters, or whose runs or paragraphs cannot grow,
// changes nothing, a line that the line tables cannot take ends the pass as a shortage, streamed text counts two bytes
// a character, glyph records are read no further than the last, the override scan stops at the text's end, a
// one-paragraph list tells its layout what was removed, a failed suite leaves the paragraphs over the text and the
// caret where its range began, a word whose bounds cannot be found says which step failed, a word that begins its line
// is broken inside, a click past a line's end stays on the line, a line that holds all of a shortening edit keeps a
// place within the text, a suite's restyling that is no edit ends no edit, and an echoed paragraph whose echo
// characters cannot be had is not laid out over its own; an engine whose paragraph list cannot start gives back its
// first paragraph's layout; a layout that the paragraph list has no room to note is neither lost nor missed by its
// settings.

#include "IOSuiteFixture.h"
#include "UnicodeEngineFixture.h"

#include "Foundation/FailingAllocations.h"
#include "Support/PortFixture.h"
#include "Support/ReportLog.h"

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Display/Line.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Dozazirudu/Unicode/GlyphInfo.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"

#include <cstring>
#include <string_view>

#include <Platform/Scripts.h>

namespace {

using FaultsTest = UnicodeEngineFixture;

constexpr std::size_t kMostAllocations = 2000;

UniCharCount LayoutLength(RunaTextLayout inLayout)
{
    UniCharCount length = 0;
    RunaGetTextLocation(inLayout, nullptr, nullptr, nullptr, &length, nullptr);
    return length;
}

TEST_F(FaultsTest, AReplaceWhoseCharactersCannotBeHadChangesNothing)
{
    ASSERT_EQ(SetText(u"one\rtwo"), noErr);
    TReplaceParams huge(TTextDescriptor(nullptr, 0x40000000));
    EXPECT_EQ(fEngine->ReplaceRange(1, 2, huge, false, false), memFullErr);
    EXPECT_EQ(Text(), u"one\rtwo");
    EXPECT_EQ(fEngine->GetRunsRanges()->GetLastRangeEnd(), 7);
    EXPECT_EQ(fEngine->GetRulersRanges()->GetLastRangeEnd(), 7);
    EXPECT_EQ(Paragraphs().GetLastRangeEnd(), 7);
    EXPECT_EQ(Lines().CountLines(), 2);
}

TEST_F(FaultsTest, AReplaceWhoseRunsOrParagraphsCannotGrowChangesNothing)
{
    enum class Table {
        kRuns,
        kRulers
    };
    const struct {
        const char* name;
        bool throughTheBase;
        Table refusing;
        bool withRuns;
    } cases[] = {
        { "runs of their own", false, Table::kRuns, true },
        { "the run of the text", false, Table::kRuns, false },
        { "a paragraph", false, Table::kRulers, false },
        { "runs of their own, the base engine", true, Table::kRuns, true },
        { "a paragraph, the base engine", true, Table::kRulers, false },
    };
    const std::u16string inserted = u"XYZ";
    for (const auto& c : cases) {
        ASSERT_EQ(SetText(u"one\rtwo"), noErr);
        CObjectsRanges newRuns;
        newRuns.IObjectsRanges(nullptr, 1);
        ASSERT_EQ(newRuns.ReplaceRange(0, 0, 3, fEngine->CharToTextRun(TCharOffset(0, false)), true), noErr);
        TTextDescriptor text(reinterpret_cast<const UniChar*>(inserted.data()), 3);
        const TReplaceParams params = c.withRuns ? TReplaceParams(text, &newRuns, false) : TReplaceParams(text);
        CObjectsRanges& refusing = c.refusing == Table::kRuns ? static_cast<CObjectsRanges&>(*fEngine->GetRunsRanges())
                                                              : *fEngine->GetRulersRanges();
        ASSERT_EQ(refusing.Compact(), noErr);
        _RefuseHandleGrowth(refusing.GetElementHandle(), true);
        const OSStatus status = c.throughTheBase ? fEngine->CDozazirudu::ReplaceRange(1, 2, params, false, false)
                                                 : fEngine->ReplaceRange(1, 2, params, false, false);
        _RefuseHandleGrowth(refusing.GetElementHandle(), false);
        EXPECT_EQ(status, memFullErr) << c.name;
        EXPECT_EQ(Text(), u"one\rtwo") << c.name;
        EXPECT_EQ(fEngine->GetRunsRanges()->GetLastRangeEnd(), 7) << c.name;
        EXPECT_EQ(fEngine->GetRulersRanges()->GetLastRangeEnd(), 7) << c.name;
        EXPECT_EQ(Paragraphs().GetLastRangeEnd(), 7) << c.name;
        EXPECT_EQ(Lines().CountLines(), 2) << c.name;
        newRuns.Free();
    }
}

TEST_F(FaultsTest, AnEngineWhoseParagraphListCannotStartGivesBackItsFirstLayout)
{
    if (!CanMeasureFootprint())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
    Dispose();
    // Allocations fail from each count in turn: an engine whose list could not make its pending paragraph leaves the
    // heap as it found it once it is freed, the layout made for its text among the rest.
    int listRefused = 0;
    SweepFailingAllocations("an engine", kMostAllocations, [&](FailingRun& inRun) {
        const std::ptrdiff_t before = footprint_detail::BlocksInUse();
        auto* frames = new CMonoFrame;
        frames->IMonoFrame();
        fEngine = new CUnicodeDozazirudu;
        TDozaziruduHandlers handlers;
        handlers.framesHandler = frames;
        const OSStatus status = inRun.During([&] {
            try {
                return fEngine->IUnicodeDozazirudu(nullptr, nullptr, &handlers, nullptr, nullptr, kLargeTablesHint);
            } catch (const std::bad_alloc&) {
                return OSStatus { memFullErr };
            }
        });
        Dispose();
        if (!inRun.Refused()) {
            EXPECT_GT(listRefused, 0) << "the list's pending paragraph was always made";
            return;
        }
        if (inRun.LastLabel() != nullptr && std::string_view(inRun.LastLabel()) == "NoMemoryForPendingLayout") {
            ++listRefused;
            EXPECT_EQ(status, memFullErr);
            EXPECT_EQ(footprint_detail::BlocksInUse() - before, 0) << "after " << inRun.Allowed();
        }
    });
}

TEST_F(FaultsTest, ALineThatTheTablesCannotTakeEndsThePassAsAShortageWithTheTablesInStep)
{
    // Each paragraph is a line of another height than the one before, so each line's height is a group of its own.
    std::u16string text;
    for (int paragraph = 0; paragraph < 8; ++paragraph)
        text += u"line\r";
    ASSERT_EQ(SetText(text), noErr);
    constexpr SInt16 kLargeSize = 30;
    for (SInt32 start = 0; start < static_cast<SInt32>(text.size()); start += 10)
        ASSERT_EQ(fEngine->UpdateRangeRuns(TCharOffsetRange(start, start + 5),
                      AttrObjModifier(kAttrSize, &kLargeSize, sizeof kLargeSize, 0), false),
            noErr);
    const SInt32 lines = Lines().CountLines();
    ASSERT_EQ(lines, 9);
    SweepFailingAllocations(
        "a format", kMostAllocations,
        [&](FailingRun& inRun) {
            const OSStatus status = inRun.During([&] { return Lines().Format(0, -1, nullptr, nullptr); });
            EXPECT_EQ(Lines().CountLines(), fEngine->GetFrameFormatter()->CountLines()) << "after " << inRun.Allowed();
            if (status == noErr)
                EXPECT_EQ(Lines().CountLines(), lines) << "after " << inRun.Allowed();
            else
                EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(FaultsTest, TypingIntoAWrappingParagraphThatMemoryRunsShortForKeepsTheLineTablesAndLayoutInStep)
{
    SetWidth(80);
    const std::u16string text = u"the quick brown fox jumps over the lazy dog again and again\rand a second paragraph";
    const std::u16string typed = u"very many more words ";
    SweepFailingAllocations(
        "typing", kMostAllocations,
        [&](FailingRun& inRun) {
            ASSERT_EQ(SetText(text), noErr);
            const OSStatus status = inRun.During([&] { return Replace(10, 10, typed); });
            EXPECT_EQ(Lines().CountLines(), fEngine->GetFrameFormatter()->CountLines()) << "after " << inRun.Allowed();
            // A layout that could not take the typed characters is given its paragraph whole before the edit ends.
            const CTextLayoutObject* object = Paragraphs().LayoutAt(0);
            ASSERT_NE(object, nullptr);
            if (const RunaTextLayout layout = object->GetTextLayout(); layout != nullptr) {
                EXPECT_EQ(LayoutLength(layout), UniCharCount(Paragraphs().GetRangeLen(0)))
                    << "after " << inRun.Allowed();
            }
            if (status == noErr) {
                EXPECT_EQ(Lines().GetLineEnd(Lines().CountLines() - 1), fEngine->CountCharsBytes());
                for (SInt32 line = 1; line < Lines().CountLines(); ++line)
                    EXPECT_EQ(Lines().GetLineStart(line), Lines().GetLineEnd(line - 1)) << line;
            } else {
                EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(FaultsTest, StreamedTextIsReadTwoBytesACharacter)
{
    CHandleStream stream;
    stream.IHandleStream();
    const std::u16string text = u"streamed";
    stream.WriteBytes(text.data(), static_cast<SInt32>(text.size() * sizeof(char16_t)));
    stream.SetPosition(0);
    TTextDescriptor descriptor(nullptr, static_cast<SInt32>(text.size()));
    descriptor.fTextStream = &stream;
    ASSERT_EQ(fEngine->ReplaceRange(0, 0, TReplaceParams(descriptor), false, false), noErr);
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(stream.GetPosition(), static_cast<SInt32>(text.size() * sizeof(char16_t)));
    stream.Free();
}

TEST_F(FaultsTest, AStreamShorterThanItsTextFailsTheReplaceAndLeavesTheText)
{
    ASSERT_EQ(SetText(u"abcd"), noErr);
    CHandleStream stream;
    stream.IHandleStream();
    const std::u16string text = u"short";
    stream.WriteBytes(text.data(), static_cast<SInt32>(text.size() * sizeof(char16_t)));
    stream.SetPosition(0);
    // The descriptor promises more units than the stream holds.
    TTextDescriptor descriptor(nullptr, static_cast<SInt32>(text.size()) + 3);
    descriptor.fTextStream = &stream;
    EXPECT_NE(fEngine->ReplaceRange(1, 3, TReplaceParams(descriptor), false, false), noErr);
    EXPECT_EQ(Text(), u"abcd");
    EXPECT_EQ(fEngine->CountCharsBytes(), 4);
    stream.Free();
}

TEST_F(FaultsTest, GlyphRecordsAreReadNoFurtherThanTheLastAndTheRunsCoverTheText)
{
    ASSERT_EQ(SetText(u"abcd"), noErr);
    struct Case {
        std::vector<TSMGlyphInfo> records;
        SInt32 runs;
    };
    const Case cases[] = {
        { { { { 1, 1 }, 0, 0, 7 } }, 3 },
        { { { { 0, 3 }, 0, 0, 0 } }, 1 },
        { { { { -5, 1000 }, 0, 0, 9 }, { { 2, 1 }, 0, 0, 9 } }, 1 },
        { { { { 50, 1 }, 0, 0, 9 } }, 1 },
    };
    for (const Case& testCase : cases) {
        std::vector<UInt8> storage(sizeof(TSMGlyphInfoArray) + testCase.records.size() * sizeof(TSMGlyphInfo));
        auto* glyphs = reinterpret_cast<TSMGlyphInfoArray*>(storage.data());
        glyphs->numGlyphInfo = testCase.records.size();
        std::copy(testCase.records.begin(), testCase.records.end(), glyphs->glyphInfo);
        TKeyDownParams key {};
        key.countNewChars = 3;
        key.glyphInfoArrayPtr = glyphs;
        const UniChar units[] = { 'x', 'y', 'z' };
        TReplaceParams params(TTextDescriptor(units, 3), fEngine->UpdatePendingRun(), true);
        ASSERT_TRUE(fEngine->RunObjectsForGlyphInfo(key, &params));
        ASSERT_NE(params.fNewRuns, nullptr);
        EXPECT_EQ(params.fReplaceObj, nullptr);
        EXPECT_EQ(params.fNewRuns->GetLastRangeEnd(), 3);
        EXPECT_EQ(params.fNewRuns->CountRanges(), testCase.runs);
        params.fNewRuns->Free();
        delete params.fNewRuns;
    }
}

TEST_F(FaultsTest, GlyphRunsOfAKeyWhoseTextFindsNoRoomAreLetGo)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
    ASSERT_EQ(SetText(u"abcd"), noErr);
    std::vector<UInt8> storage(sizeof(TSMGlyphInfoArray) + sizeof(TSMGlyphInfo));
    auto* glyphs = reinterpret_cast<TSMGlyphInfoArray*>(storage.data());
    glyphs->numGlyphInfo = 1;
    glyphs->glyphInfo[0] = { { 1, 1 }, 0, 0, 7 };
    TKeyDownParams key {};
    key.rangeToReplace = TCharOffsetRange(4, 4);
    key.flags = static_cast<TKeyDownFlags>(kKeyDownInsert | kKeyDownUnicodeInput);
    const std::u16string typed = u"xyz";
    key.countNewChars = static_cast<SInt16>(typed.size());
    std::memcpy(key.newChars, typed.data(), typed.size() * sizeof(char16_t));
    key.glyphInfoArrayPtr = glyphs;
    CArray* characters = fEngine->GetCharArray();
    ASSERT_EQ(characters->Compact(), noErr);
    _RefuseHandleGrowth(characters->GetElementHandle(), true);
    // The first key makes what the engine keeps for typing; the second is measured.
    TKeyDownParams first = key;
    fEngine->KeyDown(EventRecord {}, &first);
    // Blocks, not bytes: the refused key may hand a block back for one of the same request, which the C allocator
    // rounds by what the heap held before.
    const std::ptrdiff_t before = footprint_detail::BlocksInUse();
    fEngine->KeyDown(EventRecord {}, &key);
    const std::ptrdiff_t after = footprint_detail::BlocksInUse();
    _RefuseHandleGrowth(characters->GetElementHandle(), false);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Text(), u"abcd");
    // With room the key's text goes in.
    fEngine->KeyDown(EventRecord {}, &key);
    EXPECT_EQ(Text(), u"abcdxyz");
}

TEST_F(FaultsTest, AGlyphRunCopyThatCannotBeMadeIsReportedForTheStretchItWasForAndChangesNothing)
{
    ASSERT_EQ(SetText(u"abcd"), noErr);
    // A record for the second of three typed characters: a copy for the text before it, one for it and one after.
    std::vector<UInt8> storage(sizeof(TSMGlyphInfoArray) + sizeof(TSMGlyphInfo));
    auto* glyphs = reinterpret_cast<TSMGlyphInfoArray*>(storage.data());
    glyphs->numGlyphInfo = 1;
    glyphs->glyphInfo[0] = { { 1, 1 }, 0, 0, 7 };
    TKeyDownParams key {};
    key.countNewChars = 3;
    key.glyphInfoArrayPtr = glyphs;
    const UniChar units[] = { 'x', 'y', 'z' };
    constexpr std::size_t kMostAllocations = 200;
    for (const char* text : { "Plexa: newRunObject != NULL", "Plexa: glyphRunObject != NULL" }) {
        SCOPED_TRACE(text);
        bool told = false;
        SweepFailingAllocations(
            "glyph runs", kMostAllocations,
            [&](FailingRun& inRun) {
                TReplaceParams params(TTextDescriptor(units, 3), fEngine->UpdatePendingRun(), true);
                CAttrObject* const replace = params.fReplaceObj;
                inRun.Watch(text);
                const Boolean made = inRun.During([&] { return fEngine->RunObjectsForGlyphInfo(key, &params); });
                told = told || inRun.WatchedWasReported();
                if (made) {
                    params.fNewRuns->Free();
                    delete params.fNewRuns;
                    return;
                }
                EXPECT_EQ(params.fReplaceObj, replace) << "after " << inRun.Allowed();
                EXPECT_EQ(params.fNewRuns, nullptr) << "after " << inRun.Allowed();
            },
            FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
        EXPECT_TRUE(told);
    }
}

TEST_F(FaultsTest, TheOverrideScanStopsAtEitherEndOfTheText)
{
    ASSERT_EQ(SetText(u"a\u202E\u202E"), noErr);
    TKeyDownParams key {};
    key.rangeToReplace = TCharOffsetRange(0, 1);
    SInt32 length = 1;
    fEngine->AdjustRangeForOverrideCharacters(0x7F, &key, &length);
    EXPECT_EQ(key.rangeToReplace, TCharOffsetRange(0, 1));
    EXPECT_EQ(length, 1);

    ASSERT_EQ(SetText(u"\u202Cab"), noErr);
    key.rangeToReplace = TCharOffsetRange(1, 2);
    fEngine->AdjustRangeForOverrideCharacters(8, &key, &length);
    EXPECT_EQ(key.rangeToReplace, TCharOffsetRange(1, 2));
}

TEST_F(FaultsTest, AOneParagraphListTellsItsLayoutTheCountRemoved)
{
    ASSERT_EQ(SetText(u"abcdef"), noErr);
    RunaTextLayout layout = fEngine->GetTextLayout(TCharOffset(0, false), true, true);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(LayoutLength(layout), 6u);
    Paragraphs().RemoveTextFromLayoutObject(1, 4);
    EXPECT_EQ(Paragraphs().GetRangeEnd(0), 2);
    EXPECT_EQ(LayoutLength(layout), 2u);
}

TEST_F(FaultsTest, AFailedSuiteLeavesTheParagraphsOverTheTextAndTheCaretWhereItsRangeBegan)
{
    ASSERT_EQ(SetText(u"one\rtwo\rthree"), noErr);
    fEngine->SetSelectionRange(TCharOffsetRange(10, 13), false, false, false);
    CHandleStream stream;
    stream.IHandleStream();
    const UInt8 junk[] = { 0, 0, 0, 40, 'j', 'u', 'n', 'k', 0xFF, 0xFF, 0xFF, 0xFF };
    stream.WriteBytes(junk, sizeof junk);
    CDozaziruduIOSuite suite;
    suite.IDozaziruduIOSuite(0, &stream, true, 'utxt', 0);
    const OSStatus status = fEngine->ReplaceRange(2, 6, TReplaceParams(&suite), false, false);
    EXPECT_NE(status, noErr);
    EXPECT_EQ(Paragraphs().GetLastRangeEnd(), fEngine->CountCharsBytes());
    EXPECT_EQ(fEngine->GetRunsRanges()->GetLastRangeEnd(), fEngine->CountCharsBytes());
    TCharOffsetRange selection {};
    fEngine->GetSelectionRange(&selection);
    EXPECT_EQ(std::pair(selection.Start(), selection.End()), std::pair(2, 2));
    suite.Free();
    stream.Free();
}

TEST_F(FaultsTest, AWordWhoseBoundsCannotBeFoundIsReportedByTheStepThatFailed)
{
    ASSERT_EQ(SetText(u"one two"), noErr);
    for (const bool trailing : { true, false }) {
        SCOPED_TRACE(trailing ? "trailing edge" : "leading edge");
        const ReportLog log;
        TCharOffsetRange word {};
        fEngine->CharToWord(TCharOffset(40, trailing), &word);
        ASSERT_EQ(log.Reports().size(), 1u);
        EXPECT_EQ(
            log.Reports()[0].label, trailing ? "RunaPreviousCursorPosition_Failed" : "RunaNextCursorPosition_Failed");
        EXPECT_EQ(word.Start(), 40);
        EXPECT_TRUE(word.IsEmpty());
    }
}

TEST_F(FaultsTest, AWordThatBeginsItsLineIsBrokenInsideItself)
{
    SetWidth(300);
    const std::u16string word(40, u'w');
    ASSERT_EQ(SetText(word), noErr);
    auto* run = dynamic_cast<CUnicodeTextRun*>(fEngine->GetRunsRanges()->RunAt(0));
    ASSERT_NE(run, nullptr);
    // The line is narrower than the frame, as an indent makes it.
    Fixed width = 60 << 16;
    SInt32 broken = 0;
    run->BreakLine(fEngine->GetCharPtr(0), static_cast<SInt32>(word.size()), 0, &width, true, &broken);
    EXPECT_GT(broken, 0);
    EXPECT_LT(broken, static_cast<SInt32>(word.size()));
}

TEST_F(FaultsTest, AClickPastALinesEndLandsBeforeItsTerminator)
{
    ASSERT_EQ(SetText(u"ab\rcd"), noErr);
    auto* run = dynamic_cast<CUnicodeTextRun*>(fEngine->GetRunsRanges()->RunAt(0));
    ASSERT_NE(run, nullptr);
    LineRunDisplayInfo info {};
    info.runChars = fEngine->GetCharPtr(0);
    info.runLen = 3;
    TCharOffsetRange hit {};
    run->PixelToCharacter(info, 500 << 16, &hit);
    EXPECT_EQ(hit.Start(), 2);
    run->PixelToCharacter(info, 0, &hit);
    EXPECT_EQ(hit.Start(), 0);
}

}

TEST_F(FaultsTest, ShorteningTextInsideOneLineKeepsEveryLineWithinTheText)
{
    struct Case {
        const char16_t* text;
        SInt32 start, end;
        const char16_t* replacement;
    };
    // The span lies inside one line and the new text is shorter than what it replaced before the span.
    for (const Case& each : { Case { u"abcdefghij\n", 2, 11, u"z" }, Case { u"abcdefghij\nk", 2, 11, u"" },
             Case { u"abcdefghij", 2, 8, u"" }, Case { u"abc\ndefghijklmn\nop", 5, 16, u"xy" } }) {
        SCOPED_TRACE(testing::Message() << each.start << ".." << each.end);
        ASSERT_EQ(SetText(each.text), noErr);
        ASSERT_EQ(Replace(each.start, each.end, each.replacement), noErr);
        std::u16string expected = each.text;
        expected.replace(each.start, each.end - each.start, each.replacement);
        EXPECT_EQ(Text(), expected);
        SInt32 start = 0;
        for (SInt32 line = 0; line < Lines().CountLines(); ++line) {
            EXPECT_EQ(Lines().GetLineStart(line), start) << line;
            EXPECT_GE(Lines().GetLineEnd(line), start) << line;
            start = Lines().GetLineEnd(line);
        }
        EXPECT_EQ(start, static_cast<SInt32>(expected.size()));
    }
}

namespace {

/// The engine's data for a range with its text chunk taken out: the runs alone, as data from outside may hold them.
std::vector<UInt8> RunsWithoutText(CDozazirudu& inEngine, TCharOffsetRange inRange)
{
    CDozaziruduIOSuite writer;
    writer.IDozaziruduIOSuite(false, nullptr, true, 0, 0);
    EXPECT_EQ(inEngine.OutputRangeIOSuite(&inRange, &writer, kIOFlagText | kIOFlagRuns), noErr);
    const std::vector<UInt8> bytes = StreamBytes(writer.GetStream());
    writer.Free();
    // The text is the first chunk, after the end mark.
    EXPECT_EQ(BigEndianLong(bytes, 4), static_cast<SInt32>(kIOUnicodeTextType));
    const auto runsAt = static_cast<std::ptrdiff_t>(4 + kDataHeaderSize + BigEndianLong(bytes, 8));
    return StreamBuilder().Long(0).Bytes(std::vector<UInt8>(bytes.begin() + runsAt, bytes.end())).Suite();
}

}

TEST_F(FaultsTest, ASuitesRestylingThatIsNoEditLeavesTheSelectionAndTheDrawingAsTheyWere)
{
    const PortTest::World world(200, 40);
    fEngine->SetTextPort(world.port);
    // A one-style text takes a suite's runs without text: the suite restyles and inserts nothing.
    fEngine->SetMonostyledTextState(true);
    ASSERT_EQ(SetText(u"abc"), noErr);
    BytesStream stream(RunsWithoutText(*fEngine, TCharOffsetRange(0, 3)));
    CDozaziruduIOSuite suite;
    ASSERT_EQ(suite.IDozaziruduIOSuite(false, &stream, true, 0, 0), noErr);
    CSelection* selection = fEngine->GetSelectionHandler();
    ASSERT_NE(selection, nullptr);
    selection->SetSelStat(kSelectionActive, true);

    const ReportLog log;
    ASSERT_EQ(fEngine->ReplaceRange(1, 1, TReplaceParams(&suite), false, true), noErr);
    EXPECT_EQ(Text(), u"abc");
    EXPECT_EQ(selection->GetSelStat(), kSelectionActive);
    // The edits that follow save and restore the drawing environment as ever.
    ASSERT_EQ(Replace(3, 3, u"d"), noErr);
    EXPECT_EQ(Text(), u"abcd");
    EXPECT_TRUE(log.Reports().empty()) << log.Reports().front().text;
    suite.Free();
}

TEST_F(FaultsTest, AnEchoedParagraphWhoseEchoCharactersCannotBeHadIsNotLaidOutOverItsOwn)
{
    constexpr UniChar kBullet = 0x2022;
    ASSERT_EQ(SetText(u"pin"), noErr);
    fEngine->SetEchoChar(kBullet, smUnicodeScript, true);
    ASSERT_NE(fEngine->GetTextLayout(TCharOffset(0, false), true, false), nullptr);
    EchoCharInfo* echo = fEngine->GetDisplayHandler()->GetEchoText();
    ASSERT_TRUE(echo != nullptr && echo->buffer != nullptr);
    const std::u16string secret = u"a secret that the echo buffer has no room for";
    ASSERT_GT(static_cast<Size>(secret.size() * sizeof(UniChar)), GetHandleSize(echo->buffer));
    _RefuseHandleGrowth(echo->buffer, true);
    {
        const ReportLog log;
        EXPECT_NE(SetText(secret), noErr);
        EXPECT_TRUE(log.HasLabel("getTextLayout_echoBuffer"));
    }
    if (echo->buffer != nullptr)
        _RefuseHandleGrowth(echo->buffer, false);
    EXPECT_EQ(Text(), secret);

    // Once the echo characters can be had again, they are all that the layout reads.
    const std::u16string typed = secret + u"!";
    ASSERT_EQ(Replace(static_cast<SInt32>(secret.size()), static_cast<SInt32>(secret.size()), u"!"), noErr);
    EXPECT_EQ(Lines().GetLineEnd(Lines().CountLines() - 1), static_cast<SInt32>(typed.size()));
    const RunaTextLayout layout = fEngine->GetTextLayout(TCharOffset(0, false), true, false);
    ASSERT_NE(layout, nullptr);
    void* text = nullptr;
    UniCharArrayOffset offset = 0;
    UniCharCount length = 0;
    ASSERT_EQ(RunaGetTextLocation(layout, &text, nullptr, &offset, &length, nullptr), noErr);
    ASSERT_EQ(length, typed.size());
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(text) + offset, length), std::u16string(length, kBullet));
}

TEST_F(FaultsTest, ATypedCharacterTakesAWholeCopyOfThePendingStyleOrIsRefused)
{
    const SInt16 big = 36;
    SweepFailingAllocations(
        "a typed character", kMostAllocations,
        [&](FailingRun& inRun) {
            ASSERT_EQ(SetText(u"abc"), noErr);
            fEngine->SetSelectionRange(TCharOffsetRange(3, 3), false, false, false);
            ASSERT_EQ(fEngine->UpdateRangeRuns(
                          TCharOffsetRange(3, 3), AttrObjModifier(kAttrSize, &big, sizeof big, 0), false),
                noErr);
            const OSStatus status = inRun.During([&] { return Replace(3, 3, u"d"); });
            if (status != noErr)
                return;
            ASSERT_EQ(Text(), u"abcd") << "after " << inRun.Allowed();
            auto* run = dynamic_cast<CUnicodeTextRun*>(fEngine->CharToRun(TCharOffset(3, false)));
            ASSERT_NE(run, nullptr) << "after " << inRun.Allowed();
            SInt16 size = 0;
            run->GetAttributeValue(kAttrSize, &size);
            EXPECT_EQ(size, big) << "after " << inRun.Allowed();
            EXPECT_NE(run->GetRunaiStyle(), nullptr) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(FaultsTest, SystemFontDefaultsThatCannotBeMadeLeaveThoseThereWere)
{
    fEngine->SetIsSystemClient(true);
    fEngine->SetSystemDefault();
    ASSERT_NE(fEngine->GetFontDefaults(), nullptr);
    const SInt32 whole = fEngine->GetFontDefaults()->CountElements();
    ASSERT_GT(whole, 0);
    SweepFailingAllocations(
        "the font defaults", kMostAllocations,
        [&](FailingRun& inRun) {
            inRun.During([&] { fEngine->SetSystemDefault(); });
            ASSERT_NE(fEngine->GetFontDefaults(), nullptr) << "after " << inRun.Allowed();
            EXPECT_EQ(fEngine->GetFontDefaults()->CountElements(), whole) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(FaultsTest, ALayoutThatTheParagraphListHasNoRoomToNoteIsNeitherLostNorMissedBySettings)
{
    if (!CanMeasureFootprint())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
    // Enough paragraphs that the list's note of the layouts it holds grows several times over.
    constexpr SInt32 kParagraphs = 12;
    std::u16string text;
    for (SInt32 index = 0; index < kParagraphs; ++index)
        text += u"caf\u00E9 \u4E2D\u6587\r";
    const auto layOut = [&] {
        for (SInt32 index = 0; index < kParagraphs; ++index)
            fEngine->GetIndexedTextLayout(index, false, true);
    };
    // What the process keeps once it has laid text out is made before anything is counted.
    ASSERT_EQ(SetText(text), noErr);
    layOut();
    Dispose();
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "laying out every paragraph", 20 * kMostAllocations,
        [&](FailingRun& inRun) {
            const std::ptrdiff_t before = footprint_detail::BlocksInUse();
            Make(kWideFrame);
            inRun.During([&] {
                try {
                    SetText(text);
                    layOut();
                } catch (const std::bad_alloc&) {
                    // The call of the interface around it answers memFullErr; what it leaves is counted below.
                }
            });
            // Whatever the shortage left built, a setting of the list reaches it.
            constexpr Fract kCentred = 0x20000000;
            Paragraphs().SetJustification(kCentred);
            for (SInt32 index = 0; index < Paragraphs().CountRanges(); ++index) {
                const CTextLayoutObject* object = Paragraphs().LayoutAt(index);
                if (object == nullptr || object->GetTextLayout() == nullptr)
                    continue;
                Fract flush = 0;
                RunaGetLayoutControl(object->GetTextLayout(), kRunaLineFlushFactorTag, sizeof flush, &flush, nullptr);
                EXPECT_EQ(flush, kCentred) << "paragraph " << index << " after " << inRun.Allowed();
            }
            Dispose();
            EXPECT_EQ(footprint_detail::BlocksInUse() - before, 0) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}
