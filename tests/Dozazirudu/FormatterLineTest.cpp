// Breaking one line on its own: the run that a break step takes, word breaks, the paragraph's control characters at
// the tab stops, text before a right or centred stop, long paragraphs taken in steps, and a line without word wrap.

#include "Support/ReportLog.h"
#include "UnicodeEngineFixture.h"

#include <string>
#include <vector>

namespace {

using FormatterLineTest = UnicodeEngineFixture;

constexpr SInt16 kLargeSize = 30;

TLineInfo BreakAt(CFormatter& ioLines, SInt32 inStart, SInt16 inWidth)
{
    TLineInfo line {};
    EXPECT_EQ(ioLines.BreakLine(inStart, inWidth, &line), noErr);
    return line;
}

TEST_F(FormatterLineTest, ABreakStepTakesTheFirstTextRunTheRestOfTheTextAndTheIndexOfTheLastRun)
{
    ASSERT_EQ(SetText(u"abc def ghi"), noErr);
    ASSERT_EQ(fEngine->UpdateRangeRuns(
                  TCharOffsetRange(4, 7), AttrObjModifier(kAttrSize, &kLargeSize, sizeof kLargeSize, 0), false),
        noErr);
    const struct {
        SInt32 start, index, length;
    } cases[] = { { 0, 2, 11 }, { 5, 2, 6 }, { 8, 2, 3 }, { 11, -1, 0 } };
    for (const auto& c : cases) {
        CRunObject* run = nullptr;
        SInt32 length = 0;
        SInt16 ascent = 0, descent = 0, leading = 0;
        EXPECT_EQ(Lines().CalculateAppropriateRunLength(c.start, &run, &length, &ascent, &descent, &leading), c.index)
            << c.start;
        if (c.index < 0)
            continue;
        EXPECT_EQ(length, c.length) << c.start;
        ASSERT_NE(run, nullptr);
        EXPECT_TRUE(run->IsTextRun());
        EXPECT_EQ(run, fEngine->CharToRun({ c.start, false })) << c.start;
        EXPECT_EQ(ascent, -1);
    }
}

TEST_F(FormatterLineTest, ALineEndsAtAWordOrAControlCharacterThatMissesItsStopAndAWidthOfNothingIsUnbounded)
{
    const std::u16string longParagraph(450, u'a');
    const struct {
        std::u16string text;
        SInt16 width;
        SInt32 end;
    } cases[] = {
        { u"aaaa bbbb cccc", 50, 5 },
        { u"aaaa bbbb cccc", 0, 14 },
        // Taken in steps of at most 200 characters, all on one line.
        { longParagraph, 0, 450 },
        { longParagraph + u"\rnext", -3, 451 },
        // The default stops lie every 30 pixels: after "a" the next one is out of a 20-pixel line's reach, but a
        // control character that starts the line is taken anyway.
        { u"a\vb", 20, 1 },
        { u"\vb", 20, 1 },
        { u"a\vb", 100, 3 },
        { u"a\vb\vc", 100, 5 },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(SetText(c.text), noErr);
        const TLineInfo line = BreakAt(Lines(), 0, c.width);
        EXPECT_EQ(line.lineEnd, c.end) << c.text.size() << " at " << c.width;
        EXPECT_GT(line.lineHeightInfo.lineHeight, 0);
    }
}

TEST_F(FormatterLineTest, WithoutWordWrapTheLineIsTheParagraphAsTallAsItsTallestPiece)
{
    ASSERT_EQ(SetText(u"ab\vcd\vef\rgh"), noErr);
    const TLineInfo plain = BreakAt(Lines(), 0, 10);
    ASSERT_EQ(fEngine->UpdateRangeRuns(
                  TCharOffsetRange(3, 5), AttrObjModifier(kAttrSize, &kLargeSize, sizeof kLargeSize, 0), false),
        noErr);
    Lines().SetWordWrap(false);
    const TLineInfo line = BreakAt(Lines(), 0, 10);
    EXPECT_EQ(line.lineEnd, 9);
    EXPECT_GT(line.lineHeightInfo.lineHeight, plain.lineHeightInfo.lineHeight);
    EXPECT_GT(line.lineHeightInfo.lineAscent, plain.lineHeightInfo.lineAscent);
}

TEST_F(FormatterLineTest, TextAfterARightOrCentredStopIsPlacedBeforeTheStopTakesItsWidth)
{
    // A stop at 100 in a line of 105: "bb" after a left stop runs past the line's end, and moves to the next line;
    // before a right or centred stop it ends at the stop, and the line ends at the next control character.
    const struct {
        char kind;
        SInt32 end;
    } cases[] = { { kTabLeft, 2 }, { kTabRight, 4 }, { kTabCenter, 4 } };
    for (const auto& c : cases) {
        ASSERT_EQ(SetText(u"a\vbb\vc"), noErr);
        CAdvancedRuler* ruler = CAdvancedRuler::Make();
        ruler->SetDefaults(0, nullptr);
        const Ttab stop { 100, c.kind, 0 };
        ruler->UpdateAttribute(kAttrTabs, &stop, kTabsInsertStop, nullptr);
        fEngine->GetRulersRanges()->ReplaceObject(0, ruler);
        EXPECT_EQ(BreakAt(Lines(), 0, 105).lineEnd, c.end) << int { c.kind };
        EXPECT_EQ(BreakAt(Lines(), 0, 140).lineEnd, 6) << int { c.kind };
    }
}

TEST_F(FormatterLineTest, TextAfterACharacterAlignedStopIsAlignedOnItsCharacterNotOnItsEnd)
{
    // Aligned on the '.', "12" ends at the stop at 100 and ".5" runs past it, out of a 105-pixel line; aligned on its
    // end, as at a right stop without the character, all of "12.5" ends at the stop and the line goes on to the next
    // control character.
    const struct {
        UInt8 alignChar;
        SInt32 end;
    } cases[] = { { '.', 4 }, { ',', 6 } };
    for (const auto& c : cases) {
        ASSERT_EQ(SetText(u"a\v12.5\vc"), noErr);
        CAdvancedRuler* ruler = CAdvancedRuler::Make();
        ruler->SetDefaults(0, nullptr);
        const Ttab stop { 100, kTabRight, c.alignChar };
        ruler->UpdateAttribute(kAttrTabs, &stop, kTabsInsertStop, nullptr);
        fEngine->GetRulersRanges()->ReplaceObject(0, ruler);
        EXPECT_EQ(BreakAt(Lines(), 0, 105).lineEnd, c.end) << c.alignChar;
    }
}

TEST_F(FormatterLineTest, OnlyAControlCharacterThatJoinsTheLineIsFollowedByABreakInTheLayout)
{
    ASSERT_EQ(SetText(u"a\vbbb"), noErr);
    RunaTextLayout layout = fEngine->GetTextLayout(TCharOffset(0, false), false, false);
    ASSERT_NE(layout, nullptr);
    const auto breaks = [&] {
        std::vector<UniCharArrayOffset> found(8);
        ItemCount count = 0;
        EXPECT_EQ(
            RunaGetSoftLineBreaks(layout, kRunaFromTextBeginning, kRunaToTextEnd, found.size(), found.data(), &count),
            noErr);
        found.resize(count);
        return found;
    };
    ASSERT_EQ(RunaClearSoftLineBreaks(layout, kRunaFromTextBeginning, kRunaToTextEnd), noErr);
    // The control character misses the next stop and starts the next line: nothing may cut that line after it.
    EXPECT_EQ(BreakAt(Lines(), 0, 20).lineEnd, 1);
    EXPECT_EQ(breaks(), std::vector<UniCharArrayOffset> {});
    // Starting the line, it joins it, and the text after it is a piece of its own.
    EXPECT_EQ(BreakAt(Lines(), 1, 100).lineEnd, 5);
    EXPECT_EQ(breaks(), std::vector<UniCharArrayOffset> { 2 });
}

/// A text run that places its break further back than the line's start, as no sound run does.
class BackwardsBreakingRun : public CUnicodeTextRun {
public:
    SInt16 BreakLine(const UniChar*, SInt32, SInt32 inOffset, Fixed* ioWidth, Boolean, SInt32* outBreakLength) override
    {
        *ioWidth = 0;
        *outBreakLength = -(inOffset + kBehind);
        return 0;
    }
    static constexpr SInt32 kBehind = 3;
};

TEST_F(FormatterLineTest, ABreakBeforeTheLinesStartIsReportedAndTheLineEndsWithItsParagraph)
{
    ASSERT_EQ(SetText(u"abcdefgh ijk\rnext"), noErr);
    auto* run = new BackwardsBreakingRun;
    run->IUnicodeTextRun(fEngine);
    run->SetDefaults(0, nullptr);
    fEngine->GetRunsRanges()->ReplaceObject(0, run);
    const ReportLog log;
    constexpr SInt32 kLineStart = 5;
    const TLineInfo line = BreakAt(Lines(), kLineStart, 100);
    EXPECT_TRUE(log.HasLabel("Breakline_Failure"));
    EXPECT_EQ(line.lineEnd, 13);
}

}
