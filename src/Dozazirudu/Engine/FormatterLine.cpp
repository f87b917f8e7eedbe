// Breaking one line on its own, run by run: the text runs say where their text breaks, the paragraph's control
// characters go to the ruler's tab stops, and the line takes the height of its tallest run.

#include "Dozazirudu/Engine/Formatter.h"

#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Support/Report.h"

#include <algorithm>
#include <new>

namespace {

/// The most characters one break step hands to a run.
constexpr SInt32 kMaxLineLen = 200;
// The largest SInt16; shifted to 16.16 in BreakLine it gives 32767 * 65536 = 2147418112, which
// still fits a 32-bit Fixed.
constexpr SInt16 kUnboundedWidth = 32767;
/// The kind of a tab stop that aligns on a character.
constexpr char kTabAlignChar = 2;

}

// The control characters are made on first use and then shared. When memory is short this returns
// early with fParagraphRuler as it was, so a caller must test gParagCtrlChars before using either.
void CFormatter::LookupParagraphRuler(SInt32 inOffset)
{
    if (gParagCtrlChars == nullptr)
        gParagCtrlChars = new (std::nothrow) CParagCtrlChars;
    if (gParagCtrlChars == nullptr)
        return;
    gParagCtrlChars->Define(fStyledText->GetCharPtr(0), inOffset, fStyledText->CountCharsBytes());
    // Without a ruler BreakLine takes no blanks off the width, and BreakCtrlChar lets a control
    // character join without taking any width.
    fParagraphRuler = fRulersRanges != nullptr
        ? static_cast<CRulerObject*>(fRulersRanges->OffsetToObject(TCharOffset(inOffset, false)))
        : nullptr;
}

// Finds the paragraph and its ruler, then either takes the whole paragraph or feeds pieces to
// BreakRun until the width or the paragraph runs out. The height is worked out last, from the
// characters that stayed.
OSStatus CFormatter::BreakLine(SInt32 inLineStart, SInt16 inWidth, TLineInfo* outLine)
{
    if (inWidth <= 0)
        inWidth = kUnboundedWidth;
    // The paragraph found last serves as long as the line starts inside it; its end is exclusive,
    // so a line starting exactly there looks up the next one.
    if (gParagCtrlChars == nullptr || inLineStart >= gParagCtrlChars->GetParagEnd()
        || inLineStart < gParagCtrlChars->GetParagStart())
        LookupParagraphRuler(inLineStart);
    PX_REQUIRE(gParagCtrlChars != nullptr, "BreakLine_noMemory", OSStatus { memFullErr });
    const SInt32 paragraphEnd = gParagCtrlChars->GetParagEnd();
    // Without wrapping the width plays no part: the line ends where the paragraph does.
    if (!fWordWrap) {
        outLine->lineEnd = paragraphEnd;
        if (auto* engine = dynamic_cast<CUnicodeDozazirudu*>(fStyledText); engine != nullptr)
            engine->GetTextLayout(TCharOffset(inLineStart, false), false, false);
        TLineHeightInfo tallest { 0, 0, 0 };
        SInt32 pieceStart = inLineStart;
        // Each piece runs through its control character: with a paragraph of 0 to 10 and a control
        // at 4, the pieces measured are 0-5 and 5-10.
        for (gParagCtrlChars->Reset();; gParagCtrlChars->Next()) {
            const SInt32 control = gParagCtrlChars->GetCurrCtrlOffset();
            const SInt32 pieceEnd = control >= 0 && control < paragraphEnd ? control + 1 : paragraphEnd;
            TLineHeightInfo piece {};
            fRunsRanges->CalcRunsHeight(pieceStart, pieceEnd - pieceStart, &piece);
            // Height and ascent are maximised separately, so the two may come from different
            // pieces.
            tallest.lineHeight = std::max(tallest.lineHeight, piece.lineHeight);
            tallest.lineAscent = std::max(tallest.lineAscent, piece.lineAscent);
            pieceStart = pieceEnd;
            if (control < 0 || pieceStart >= paragraphEnd)
                break;
        }
        outLine->lineHeightInfo = tallest;
        return noErr;
    }
    // The offset is tested first, as there is no character before offset 0 to read.
    const bool paragraphStart = inLineStart == 0 || IsLineTerminatorChar(*fStyledText->GetCharPtr(inLineStart - 1));
    Fixed leftBlanks = 0, rightBlanks = 0;
    if (fParagraphRuler != nullptr) {
        leftBlanks = fParagraphRuler->GetLineLeftBlanks(fDirection, paragraphStart, 1, 1);
        rightBlanks = fParagraphRuler->GetLineRightBlanks(fDirection, paragraphStart, 1, 1);
    }
    // In 16.16 pixels: a width of 100 with blanks of 10 and 5 leaves 85 * 65536.
    fLineFormattingWidth = static_cast<Fixed>(inWidth) * 65536 - leftBlanks - rightBlanks;
    // The blanks on the side where the line begins; BreakCtrlChar adds them to turn the width used
    // into a position for the ruler's tabs.
    fLineStartBlanks = fDirection == 0 ? leftBlanks : rightBlanks;
    Fixed available = fLineFormattingWidth;
    SInt32 offset = inLineStart, lineLength = 0;
    // A pending tab belongs to one line, so one left over from the line before must not be settled
    // in this one.
    fPendingTab.valid = false;
    while (available > 0) {
        CRunObject* run = nullptr;
        SInt32 runLength = 0;
        SInt16 ascent = 0, descent = 0, leading = 0;
        if (CalculateAppropriateRunLength(offset, &run, &runLength, &ascent, &descent, &leading) < 0)
            break;
        run->SetRunEnv(false);
        // The cap keeps the count within SInt16. With 450 characters left in the paragraph and a
        // longer run, the steps are 200, 200 and 50; at the paragraph's end the step is 0 and the
        // loop stops.
        const auto step = static_cast<SInt16>(std::min({ paragraphEnd - offset, runLength, kMaxLineLen }));
        if (step <= 0)
            break;
        const SInt16 broken = BreakRun(inLineStart, offset, step, &available, run);
        if (broken == 0)
            break;
        // The count may be negative, taking back characters of earlier steps: a line from 100 that
        // holds 200 characters and then gets -6 ends at 294.
        lineLength += broken;
        if (broken < 0 || lineLength < 0) {
            // A break may shorten the line, but never take it back before its own start.
            if (!PX_CHECK_AS(lineLength >= 0, "lineLength >= 0", "Breakline_Failure"))
                lineLength = paragraphEnd - inLineStart;
            break;
        }
        offset += broken;
    }
    SInt16 ascent = 0, descent = 0, leading = 0;
    UInt32 options = 0;
    // Measured only after breaking, because a negative break can take a tall run off the line
    // again.
    GetHeightInfoFromRange(inLineStart, inLineStart + lineLength, &ascent, &descent, &leading, &options);
    outLine->lineHeightInfo = { static_cast<SInt16>(ascent + descent + leading), ascent, 0 };
    outLine->lineEnd = inLineStart + lineLength;
    return noErr;
}

// Adds up the runs from the offset to the end of the text. The index returned is that of the last
// run visited, not of the run handed out, and BreakLine uses only its sign. The three heights stay
// -1.
SInt32 CFormatter::CalculateAppropriateRunLength(
    SInt32 inStart, CRunObject** outRun, SInt32* outLength, SInt16* outAscent, SInt16* outDescent, SInt16* outLeading)
{
    *outAscent = *outDescent = *outLeading = -1;
    const SInt32 length = fStyledText->CountCharsBytes();
    if (inStart >= length)
        return -1;
    SInt32 sum = 0, index = -1;
    CRunObject* textRun = nullptr;
    for (SInt32 offset = inStart; offset < length;) {
        CRunObject* run = nullptr;
        SInt32 runLength = 0;
        const SInt32 next = fRunsRanges->GetNextRun(offset, &run, &runLength);
        if (next < 0 || runLength <= 0)
            break;
        index = next;
        sum += runLength;
        offset += runLength;
        // The first text run stands for the whole span, so text of several styles is broken in one
        // go instead of style by style.
        if (textRun == nullptr && run != nullptr && run->IsTextRun())
            textRun = run;
    }
    if (textRun != nullptr) {
        *outRun = textRun;
        *outLength = sum;
        return index;
    }
    // With no text run ahead, the soft breaks over the span are cleared and only the run at the
    // offset is handed out, with its own length.
    UInt32 relative = 0;
    if (RunaTextLayout layout = fStyledText->GetRunaTextLayout(inStart, &relative, nullptr, false, false);
        layout != nullptr)
        RunaClearSoftLineBreaksWrapper(layout, relative, static_cast<UniCharCount>(sum));
    index = fRunsRanges->GetNextRun(inStart, outRun, outLength);
    return index;
}

// Takes the piece as alternating control characters and visible text, relying on the current
// control character not lying before the piece. The result is the length less what remains, so a
// negative break lowers it: of 50 characters, 20 visible, a control and then -3 give 18.
SInt16 CFormatter::BreakRun(SInt32 inLineStart, SInt32 inPieceStart, SInt16 inLength, Fixed* ioWidth, CRunObject* inRun)
{
    SInt16 remaining = inLength;
    while (remaining != 0) {
        const SInt32 control = gParagCtrlChars->GetCurrCtrlOffset();
        const SInt32 controlOffset = control >= 0 ? control - inPieceStart : -1;
        if (controlOffset == 0) {
            const SInt16 broken = BreakCtrlChar(inLineStart, inPieceStart, ioWidth);
            // The control character stays the current one, so that the next line, which starts
            // with it, meets it first.
            if (broken == 0)
                break;
            // Only a control character that joined the line is followed by a break: one that did not starts the
            // next line, and a break after it would cut that line.
            if (remaining > 1)
                inRun->SetSoftLineBreaks(inPieceStart + 1, 0, 1);
            gParagCtrlChars->Next();
            ++inPieceStart;
            --remaining;
        } else {
            if (*ioWidth <= 0)
                break;
            SInt16 toBreak = remaining;
            // Visible text stops short of the next control character: in a piece of 40 starting at
            // 10, a control at 30 leaves 20 to break first.
            if (controlOffset > 0 && controlOffset < remaining) {
                toBreak = static_cast<SInt16>(controlOffset);
                if (auto* unicodeRun = dynamic_cast<CUnicodeTextRun*>(inRun); unicodeRun != nullptr)
                    unicodeRun->ClearSoftBreaks(inPieceStart, controlOffset, 1);
            }
            const Fixed before = *ioWidth;
            SInt16 broken = 0;
            if (fPendingTab.valid && fPendingTab.theTab.kind == kTabAlignChar) {
                broken = BreakAlignTabChars(inLineStart, inPieceStart, toBreak, ioWidth, inRun);
                // The rest of the piece starts with the alignment character itself: for "12.50"
                // aligned on the point, 2 characters are broken before the tab is settled and 3
                // after it.
                if (broken<toBreak&& * ioWidth> 0)
                    broken = static_cast<SInt16>(broken
                        + BreakVisibleChars(
                            inLineStart, inPieceStart + broken, static_cast<SInt16>(toBreak - broken), ioWidth, inRun));
            } else {
                broken = BreakVisibleChars(inLineStart, inPieceStart, toBreak, ioWidth, inRun);
            }
            // Text after a tab that is still pending is added up, since the tab's own width
            // depends on it. Once BreakAlignTabChars has settled the tab, it has counted the text
            // itself and nothing is added here.
            if (fPendingTab.valid)
                fTabMungedWidth += before - *ioWidth;
            inPieceStart += broken;
            remaining = static_cast<SInt16>(remaining - broken);
            if (broken <= 0 || *ioWidth <= 0)
                return static_cast<SInt16>(inLength - remaining);
        }
    }
    return static_cast<SInt16>(inLength - remaining);
}

// The run is handed text from before the piece, back to the start of its script range, so that it
// can choose a break among characters already on the line. That is how the result can be negative.
SInt16 CFormatter::BreakVisibleChars(
    SInt32 inLineStart, SInt32 inPieceStart, SInt16 inLength, Fixed* ioWidth, CRunObject* inRun)
{
    SInt32 textStart = inPieceStart;
    Boolean forceBreak = true;
    if (inPieceStart != inLineStart) {
        SInt32 scriptStart = inPieceStart, scriptCount = 0;
        if (inRun->IsTextRun())
            fRunsRanges->GetScriptRange(TCharOffset(inPieceStart, false), &scriptStart, &scriptCount);
        textStart = std::max(scriptStart, inLineStart);
        // A break is forced only when the text handed over reaches back to the line's start. For a
        // line from 0, a script range from 40 and a piece at 60, the text starts at 40 with 20
        // characters before the piece, and nothing is forced.
        forceBreak = textStart == inLineStart;
    }
    const SInt32 offset = inPieceStart - textStart;
    SInt32 breakLength = 0;
    const SInt16 result = inRun->BreakLine(
        fStyledText->GetCharPtr(textStart), inLength + offset, offset, ioWidth, forceBreak, &breakLength);
    // Using up the width is the signal that ends the loops of both BreakRun and BreakLine.
    if (result != kBreakFitsAndContinues)
        *ioWidth = 0;
    return static_cast<SInt16>(breakLength);
}

SInt16 CFormatter::BreakCtrlChar(SInt32 inLineStart, SInt32 inCtrlOffset, Fixed* ioWidth)
{
    UInt32 relative = 0;
    fStyledText->GetRunaTextLayout(inLineStart, &relative, nullptr, false, false);
    if (*ioWidth <= 0)
        return 0;
    if (fParagraphRuler == nullptr)
        return 1;
    // This control character ends the text that followed the pending tab, so that tab's width is
    // now known and must come off before the new position is worked out.
    if (fPendingTab.valid)
        *ioWidth -= fParagraphRuler->CalcPendingTabWidth(fPendingTab, fTabMungedWidth, *ioWidth);
    // With a line width of 85 pixels, 60 of them left and 10 of blanks, the position is 35.
    const Fixed position = fLineFormattingWidth - *ioWidth + fLineStartBlanks;
    const Fixed tabWidth = fParagraphRuler->GetTabWidth(position, fDirection, &fPendingTab, 1, 1);
    if (fPendingTab.valid) {
        // A pending tab takes no width yet; it is only checked for room. The width is zeroed on
        // refusal so that BreakLine stops even when characters before the tab joined.
        if (tabWidth > *ioWidth) {
            *ioWidth = 0;
            return 0;
        }
        fTabMungedWidth = 0;
        return 1;
    }
    *ioWidth -= tabWidth;
    // A tab too wide for the rest goes to the next line, unless it is the line's first character:
    // refusing it there would leave an empty line and no progress.
    if (*ioWidth < 0)
        return inCtrlOffset == inLineStart ? 1 : 0;
    return 1;
}

SInt16 CFormatter::BreakAlignTabChars(
    SInt32 inLineStart, SInt32 inPieceStart, SInt16 inLength, Fixed* ioWidth, CRunObject* inRun)
{
    const SInt32 align = SearchUniChar(fPendingTab.theTab.alignChar, fStyledText->GetCharPtr(inPieceStart), inLength);
    // The tab stays pending, and the caller breaks the whole piece as ordinary text.
    if (align < 0)
        return 0;
    SInt16 broken = 0;
    // When the alignment character comes first there is no text to break, but the tab is still
    // settled below.
    if (align > 0) {
        const Fixed before = *ioWidth;
        broken = BreakVisibleChars(inLineStart, inPieceStart, static_cast<SInt16>(align), ioWidth, inRun);
        fTabMungedWidth += before - *ioWidth;
    }
    if (fParagraphRuler != nullptr)
        *ioWidth -= fParagraphRuler->CalcPendingTabWidth(fPendingTab, fTabMungedWidth, *ioWidth);
    fPendingTab.valid = false;
    return broken;
}

// Takes the largest ascent, descent and leading separately over the runs of the range. An empty
// range, or one where no run is found, leaves all three at 0.
void CFormatter::GetHeightInfoFromRange(SInt32 inLineStart, SInt32 inLineEnd, SInt16* outAscent, SInt16* outDescent,
    SInt16* outLeading, UInt32* ioHeightOptions)
{
    *outAscent = *outDescent = *outLeading = 0;
    CRunObject* run = nullptr;
    SInt32 runLength = 0;
    if (fRunsRanges->GetNextRun(inLineStart, &run, &runLength) < 0 || run == nullptr)
        return;
    if (auto* unicodeRun = dynamic_cast<CUnicodeTextRun*>(run); unicodeRun != nullptr && unicodeRun->GetOwner())
        unicodeRun->GetOwner()->GetTextLayout(TCharOffset(inLineStart, false), false, false);
    else
        fStyledText->GetRunaTextLayout(inLineStart, nullptr, nullptr, false, false);
    for (SInt32 position = inLineStart; position < inLineEnd;) {
        if (fRunsRanges->GetNextRun(position, &run, &runLength) < 0 || run == nullptr || runLength <= 0)
            break;
        // The last run is cut at the line's end: a run of 30 from 10 on a line ending at 25 is
        // measured over 10 to 25.
        const TCharOffsetRange part(position, std::min(position + runLength, inLineEnd), false, true);
        SInt16 ascent = 0, descent = 0, leading = 0;
        run->GetHeightInfo(part, &ascent, &descent, &leading, ioHeightOptions);
        *outAscent = std::max(*outAscent, ascent);
        *outDescent = std::max(*outDescent, descent);
        *outLeading = std::max(*outLeading, leading);
        position += runLength;
    }
}
