// The line formatter: the line table, formatting passes over whole paragraph layouts, and the lines they insert,
// overwrite and remove, kept in step with the frame formatter's line heights.

#include "Dozazirudu/Engine/Formatter.h"

#include "Dozazirudu/Common/FixedPoint.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/LineDirection.h"
#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Engine/EngineGlobals.h"
#include "Dozazirudu/Media/GraphicsRun.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Unicode/TextLayoutRanges.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Support/ScopeGuard.h"

#include <Plexa/Windows.h>

#include <algorithm>
#include <new>
#include <utility>

CParagCtrlChars* gParagCtrlChars = nullptr;

namespace {

constexpr UInt32 kWholeText = 0x7FFFFFFF;
/// The fewest lines that the table makes room for while lines are gathered.
constexpr SInt32 kGatheredRoomStep = 256;
/// The lines of a span of paragraphs besides one for each paragraph end in it: the line of its last paragraph and the
/// empty line after a final terminator.
constexpr SInt32 kLinesBesideParagraphs = 2;
/// The width of a line that is given none, as the line breaker takes it.
constexpr SInt32 kUnboundedLineWidth = 32767;

}

void CFormatter::IFormatter()
{
    fFormatLevel = 0;
    fWordWrap = true;
    fLayoutRanges = nullptr;
    fLastLineIndex = -1;
    fParagraphRuler = nullptr;
    fDirection = static_cast<char>(GetDefaultLineDirection());
    fObject = nullptr;
}

void CFormatter::SetHandlers(CStyledText* inStyledText, CFrames* inFrames, CRulersRanges* inRulers, SInt16 inSizeInfo)
{
    fLineEnds = new (std::nothrow) CRanges;
    PX_REQUIRE(fLineEnds != NULL, "SetHandlers_NoMemory");
    fLineEnds->IRanges(sizeof(SInt32), inSizeInfo == kLargeTablesHint ? kLargeLineTableGrowth : kSmallLineTableGrowth);
    fStyledText = inStyledText;
    fRunsRanges = inStyledText->GetRunsRanges();
    fRulersRanges = inRulers;
    fFrames = inFrames;
    fFrameFormatter = inFrames != nullptr ? inFrames->GetFrameFormatter() : nullptr;
    if (fFrameFormatter != nullptr)
        fFrameFormatter->SetLineEnds(fLineEnds);
    AppendEmptyLine();
}

void CFormatter::Free()
{
    if (fLineEnds == nullptr)
        return;
    fLineEnds->Free();
    delete fLineEnds;
    fLineEnds = nullptr;
}

void CFormatter::FreeData(Boolean inAppendEmptyLine)
{
    fLineEnds->FreeData(true);
    fLastLineIndex = -1;
    if (inAppendEmptyLine)
        AppendEmptyLine();
}

void CFormatter::Compact()
{
    fLineEnds->Compact();
    if (fFrameFormatter != nullptr)
        fFrameFormatter->Compact();
}

OSStatus CFormatter::ReserveLines(SInt32 inCount)
{
    return fLineEnds->Reserve(inCount);
}

void CFormatter::ReserveLinesForParagraphs(SInt32 inOffset, SInt32 inLength)
{
    if (fLayoutRanges == nullptr || inLength <= 0)
        return;
    // Where the room cannot be had, the lines still try to grow one step at a time.
    const SInt32 first = fLayoutRanges->OffsetToRangeIndex(TCharOffset(inOffset, false));
    const SInt32 last = fLayoutRanges->OffsetToRangeIndex(TCharOffset(inOffset + inLength, true));
    if (last > first)
        ReserveLines(last - first + kLinesBesideParagraphs);
}

// Lines saved aside.

CSavedLines::~CSavedLines()
{
    fEnds.Free();
    fHeights.Free();
}

OSStatus CFormatter::SaveLines(CSavedLines& outSaved) const
{
    if (fLineEnds == nullptr || dynamic_cast<const CMonoFrameFormatter*>(fFrameFormatter) == nullptr)
        return noErr;
    if (fLineEnds->CopyElementsTo(outSaved.fEnds) != noErr
        || fFrameFormatter->CopyHeightsTo(outSaved.fHeights) != noErr)
        return memFullErr;
    outSaved.fLastLineIndex = fLastLineIndex;
    outSaved.fHeld = true;
    return noErr;
}

void CFormatter::PutBackLines(CSavedLines& ioSaved)
{
    if (!ioSaved.fHeld)
        return;
    fGathered.clear();
    fGatheredRoom = 0;
    fLineEnds->SwapElements(ioSaved.fEnds);
    fFrameFormatter->SwapHeights(ioSaved.fHeights);
    std::swap(fLastLineIndex, ioSaved.fLastLineIndex);
    ioSaved.fHeld = false;
    // What was kept for the next replace belongs to the lines given up.
    ForgetKeptLines();
    ForgetTakenOutLines();
}

// Formatting.

OSStatus CFormatter::Format(SInt32 inStart, SInt32 inEnd, SInt32* outFirstLine, SInt32* outLastLine)
{
    SInt32 scratchFirst = 0, scratchLast = 0;
    if (outFirstLine == nullptr) {
        outFirstLine = &scratchFirst;
        outLastLine = &scratchLast;
    }
    const SInt32 length = fStyledText->CountCharsBytes();
    if (inEnd < 0)
        inEnd = length;
    if (fFormatLevel < 0) {
        fSuspendedStart = fSuspendedStart <= fSuspendedEnd ? std::min(fSuspendedStart, inStart) : inStart;
        fSuspendedEnd = std::max(fSuspendedEnd, inEnd);
        *outFirstLine = *outLastLine = -1;
        return noErr;
    }
    if (gParagCtrlChars != nullptr)
        gParagCtrlChars->Invalid();
    fParagraphRuler = nullptr;
    TTextEnv savedEnv {};
    fStyledText->SetTextEnv(&savedEnv, false);
    const UniChar* chars = fStyledText->LockChars(false);
    // Breaking may run out of memory on the way: the port and the characters are given back all the same.
    const ScopeExit restore([&] {
        fStyledText->UnlockChars();
        fStyledText->RestoreTextEnv(savedEnv, false);
    });
    while (inEnd > 0 && inEnd < length && IsLineTerminatorChar(chars[inEnd - 1]))
        ++inEnd;
    OSStatus status = noErr;
    if (inStart == 0 && inEnd == length) {
        status = FormatAll();
        *outFirstLine = 0;
        *outLastLine = fLastLineIndex;
        if (status == paramErr && fFrames != nullptr && fFrames->GetLineFormatWidth(0) == 0)
            status = noErr;
    } else {
        status = FormatRange(inStart, inEnd, outFirstLine, outLastLine);
    }
    return status;
}

OSStatus CFormatter::ResumeFormatting(SInt32* outFirstLine, SInt32* outLastLine)
{
    *outFirstLine = *outLastLine = -1;
    if (fFormatLevel < 0 && ++fFormatLevel < 0)
        return noErr;
    if (fSuspendedStart > fSuspendedEnd)
        return noErr;
    const SInt32 length = fStyledText->CountCharsBytes();
    const SInt32 start = std::clamp<SInt32>(fSuspendedStart, 0, length);
    const SInt32 end = std::clamp<SInt32>(fSuspendedEnd, start, length);
    fSuspendedStart = 0;
    fSuspendedEnd = -1;
    return Format(start, end, outFirstLine, outLastLine);
}

void CFormatter::FollowSuspendedSpan(SInt32 inOffset, SInt32 inOldLen, SInt32 inNewLen)
{
    if (fSuspendedStart > fSuspendedEnd)
        return;
    const SInt32 oldEnd = inOffset + inOldLen;
    const SInt32 diff = inNewLen - inOldLen;
    // A bound inside the replaced span goes to the edge of the new text that keeps the whole span covered.
    if (fSuspendedStart > inOffset)
        fSuspendedStart = fSuspendedStart >= oldEnd ? fSuspendedStart + diff : inOffset;
    if (fSuspendedEnd > inOffset)
        fSuspendedEnd = fSuspendedEnd >= oldEnd ? fSuspendedEnd + diff : inOffset + inNewLen;
}

OSStatus CFormatter::FormatAll()
{
    ForgetTakenOutLines();
    if (fFrameFormatter != nullptr)
        fFrameFormatter->RemoveLines(fFrameFormatter->CountLines(), 0, nullptr);
    FreeData(false);
    ReserveLinesForParagraphs(0, fStyledText->CountCharsBytes());
    const OSStatus status = DoFormatting(0, fStyledText->CountCharsBytes(), nullptr, nullptr);
    if (status != noErr) {
        PX_REPORT("err == noErr", "FormatAll_Failure", status);
        return status;
    }
    AppendEmptyLine();
    Compact();
    return noErr;
}

OSStatus CFormatter::FormatRange(SInt32 inStart, SInt32 inEnd, SInt32* outFirstLine, SInt32* outLastLine)
{
    PX_CHECK(inStart <= inEnd);
    const SInt32 length = fStyledText->CountCharsBytes();
    const SInt32 line = OffsetToLine(TCharOffset(inStart, false));
    if (inStart >= length && GetLineStart(line) == GetLineEnd(line)) {
        *outFirstLine = *outLastLine = fLastLineIndex;
        if (inStart == 0 || CTextLayoutRanges::EndsParagraph(fStyledText->GetCharPtr(0), inStart - 1, length)) {
            FollowLineBeforeInEmptyLastLine(outLastLine);
            return noErr;
        }
        // The final terminator went, perhaps with the end of its paragraph: that paragraph is broken again, since
        // what is left of it may now fit on fewer lines.
        RemoveLines(line, 1, nullptr);
    }
    const OSStatus status = DoFormatting(inStart, inEnd, outFirstLine, outLastLine);
    if (status != noErr)
        PX_REPORT("err == noErr", "FormatRange_Failure", status);
    // Whichever line the pass began on, a pass that reached the last line keeps the empty line after a final
    // terminator.
    if (*outLastLine == fLastLineIndex && AppendEmptyLine())
        ++*outLastLine;
    RemoveEmptyLineAfterText();
    FollowLineBeforeInEmptyLastLine(outLastLine);
    return status;
}

void CFormatter::FollowLineBeforeInEmptyLastLine(SInt32* ioLastLine)
{
    // The empty line after a final terminator is as tall as the line before it, which a pass may have broken again
    // at another height, or which a removal may have made another line: it takes that height as a whole pass gives it.
    if (fFrameFormatter == nullptr || fLastLineIndex <= 0 || GetLineStart(fLastLineIndex) != GetLineEnd(fLastLineIndex))
        return;
    const SInt32 last = fLastLineIndex;
    TLineInfo empty { GetLineEnd(last), { 0, 0, 0 } };
    TLineHeightInfo own {};
    fFrameFormatter->GetLineHeightInfo(last - 1, &empty.lineHeightInfo, true);
    fFrameFormatter->GetLineHeightInfo(last, &own, false);
    if (own.lineHeight == empty.lineHeightInfo.lineHeight && own.lineAscent == empty.lineHeightInfo.lineAscent)
        return;
    TFormattingInfo pass { last, empty.lineEnd, empty.lineEnd };
    if (SetLineInfo(empty, &pass, true) == noErr)
        *ioLastLine = std::max(*ioLastLine, last);
}

void CFormatter::RemoveEmptyLineAfterText()
{
    // Text put over a final terminator leaves the empty line that followed it, though the text no longer ends there.
    const SInt32 length = fStyledText->CountCharsBytes();
    if (fLastLineIndex <= 0 || length == 0 || GetLineStart(fLastLineIndex) != GetLineEnd(fLastLineIndex)
        || GetLineEnd(fLastLineIndex) != length || IsLineTerminatorChar(*fStyledText->GetCharPtr(length - 1)))
        return;
    RemoveLines(fLastLineIndex, 1, nullptr);
}

OSStatus CFormatter::DoFormatting(SInt32 inStart, SInt32 inEnd, SInt32* outFirstLine, SInt32* outLastLine)
{
    return fWordWrap ? BatchBreakLines(inStart, inEnd, outFirstLine, outLastLine)
                     : DontBatchBreakLines(inStart, inEnd, outFirstLine, outLastLine);
}

OSStatus CFormatter::ReplaceRange(
    SInt32 inOffset, SInt32 inOldLen, SInt32 inNewLen, SInt32* outFirstLine, SInt32* outLastLine)
{
    SInt32 scratchFirst = 0, scratchLast = 0;
    if (outFirstLine == nullptr) {
        outFirstLine = &scratchFirst;
        outLastLine = &scratchLast;
    }
    // The lines of the paragraphs that the replace leaves as they were are taken before it changes the table.
    TakeKeptLines();
    const ScopeExit forget([this] { ForgetKeptLines(); });
    const SInt32 diff = inNewLen - inOldLen;
    SInt32 formatEnd = inOffset + inNewLen;
    FollowSuspendedSpan(inOffset, inOldLen, inNewLen);
    const SInt32 line = OffsetToLine(TCharOffset(inOffset, false));
    const SInt32 lineStart = GetLineStart(line) == inOffset ? inOffset : -1;
    // Only the insertion of text shifts the lines that it lands in. A replace by longer text first removes the lines
    // that lay wholly inside the old text, as a removal does, so that the new lines of a long stretch go into the
    // table in one move, not one at a time between old lines that each would move the rest of the table.
    if (diff > 0 && inOldLen == 0) {
        fLineEnds->OffsetRanges(diff, line, -1);
        ReserveLinesForParagraphs(inOffset, inNewLen);
        const OSStatus status = Format(inOffset, formatEnd, outFirstLine, outLastLine);
        KeepOneLineWhenShifted(line, lineStart, diff, outFirstLine, outLastLine);
        return status;
    }
    TSectRanges sect {};
    const bool intersects = fLineEnds->SectRanges(inOffset, inOldLen, &sect) >= 0;
    // A replace that takes the LF of a CR LF leaves the CR ending its paragraph alone: the line that ran on over the
    // LF is the last of that paragraph now, and is broken again with it.
    SInt32 formatStart = inOffset;
    if (intersects && sect.leadCount != 0 && inOffset > 0 && GetLineStart(sect.leadIndex) < inOffset
        && CTextLayoutRanges::EndsParagraph(fStyledText->GetCharPtr(0), inOffset - 1, fStyledText->CountCharsBytes()))
        formatStart = GetLineStart(sect.leadIndex);
    // A line that holds the whole span keeps what follows it too, so only the shift below moves its end.
    if (intersects && sect.leadCount != 0 && sect.trailIndex != sect.leadIndex)
        fLineEnds->SetRangeEnd(sect.leadIndex, inOffset);
    fLineEnds->OffsetRanges(diff, sect.trailIndex, -1);
    CFormatReflowLines reflow;
    if (sect.insideCount != 0)
        RemoveLines(sect.insideIndex, sect.insideCount, &reflow);
    const SInt32 adjusted = sect.trailIndex - sect.insideCount;
    if (adjusted > 0 && adjusted < fLastLineIndex && GetLineEnd(adjusted) == GetLineEnd(adjusted - 1))
        RemoveLines(adjusted, 1, &reflow);
    if (reflow.GetReflowType() != 0) {
        SInt32 reflowed = -1;
        if (reflow.GetFirst(&reflowed))
            formatStart = std::min(formatStart, GetLineStart(reflowed));
        if (reflow.GetLast(&reflowed))
            formatEnd = std::max(formatEnd, GetLineEnd(std::min(reflowed, fLastLineIndex)));
    }
    ReserveLinesForParagraphs(inOffset, inNewLen);
    const OSStatus status = Format(formatStart, formatEnd, outFirstLine, outLastLine);
    if (diff > 0)
        KeepOneLineWhenShifted(line, lineStart, diff, outFirstLine, outLastLine);
    else
        *outFirstLine = std::min(*outFirstLine, sect.leadIndex);
    return status;
}

void CFormatter::KeepOneLineWhenShifted(
    SInt32 inLine, SInt32 inLineStart, SInt32 inDiff, const SInt32* inFirstLine, SInt32* ioLastLine) const
{
    // Text put in at the start of a line that then starts that much later went to the end of the line before, and
    // the lines after it are as they were: that line alone changed. It is the first line reported only when the
    // paragraph starts there; otherwise the lines from the paragraph's start are all reported, since the last one
    // set to the first would leave out the line that changed.
    if (inLineStart > 0 && inLine > 0 && inLine <= fLastLineIndex && *inFirstLine == inLine - 1
        && GetLineStart(inLine) == inLineStart + inDiff)
        *ioLastLine = *inFirstLine;
}

SInt32 CFormatter::DocumentViewHeight() const
{
    return fObject != nullptr ? fObject->fDocViewRect.bottom - fObject->fDocViewRect.top : 0;
}

void CFormatter::ShowDocumentProgressively(SInt32 inLaidOutHeight, SInt32 inViewHeight, Boolean* ioDraw)
{
    // A document being loaded is shown once two views of its text are laid out.
    if (fObject == nullptr || !*ioDraw || 2 * inViewHeight > inLaidOutHeight)
        return;
    PlaceGatheredLines();
    fObject->AdjustControls(true, true);
    if (fObject->fWindow != nullptr)
        ShowWindow(fObject->fWindow);
    *ioDraw = false;
}

void CFormatter::FinishDocumentShow(Boolean inDraw)
{
    if (fObject == nullptr)
        return;
    PlaceGatheredLines();
    fObject->AdjustControls(true, true);
    if (inDraw && fObject->fWindow != nullptr)
        ShowWindow(fObject->fWindow);
    fObject = nullptr;
}

SInt32 CFormatter::LineFormatWidth() const
{
    if (fFrames == nullptr)
        return 0;
    Rect margins {};
    fFrames->GetFramesMargins(&margins, false);
    return fFrames->GetLineFormatWidth(0) - margins.left - margins.right;
}

bool CFormatter::IsMonostyleWithoutFS() const
{
    const auto* engine = dynamic_cast<const CDozazirudu*>(fStyledText);
    return engine != nullptr && engine->GetMonostyledTextState() && !engine->GetFontSubstitutionOptions();
}

SInt32 CFormatter::FirstLayoutToBreak(SInt32 inStart) const
{
    const SInt32 layout = std::max<SInt32>(fLayoutRanges->OffsetToRangeIndex(TCharOffset(inStart, false)), 0);
    const SInt32 layoutStart = fLayoutRanges->GetRangeStart(layout);
    const SInt32 lineStart = GetLineStart(std::max<SInt32>(OffsetToLine(TCharOffset(layoutStart, false)), 0));
    // A line that begins before the paragraph still runs on from the paragraph before, which the edit ended sooner
    // (a character typed between a CR and its LF): that paragraph is broken again too.
    if (lineStart >= layoutStart)
        return layout;
    return std::max<SInt32>(fLayoutRanges->OffsetToRangeIndex(TCharOffset(lineStart, false)), 0);
}

OSStatus CFormatter::BatchBreakLines(SInt32 inStart, SInt32 inEnd, SInt32* outFirstLine, SInt32* outLastLine)
{
    if (fLayoutRanges == nullptr) {
        PX_REPORT("fLayoutRanges != NULL", "batchBreakLines_notAUnicodeDozazirudu", -1);
        return -1;
    }
    const SInt32 firstLayout = FirstLayoutToBreak(inStart);
    const SInt32 lastLayout = std::max<SInt32>(fLayoutRanges->OffsetToRangeIndex(TCharOffset(inEnd, true)), 0);
    const SInt32 firstLineOffset = fLayoutRanges->GetRangeStart(firstLayout);
    const SInt32 firstFormatLine = std::max<SInt32>(OffsetToLine(TCharOffset(firstLineOffset, false)), 0);
    BatchLineBreakRefCon context {};
    context.formatInfo = { firstFormatLine, firstLineOffset, inEnd };
    context.theFormatter = this;
    context.lineIndex = firstFormatLine;
    context.monostyleWithoutFS = IsMonostyleWithoutFS();
    const SInt32 width = LineFormatWidth();
    const SInt32 viewHeight = DocumentViewHeight();
    Boolean draw = true;
    SInt32 laidOut = 0;
    for (SInt32 index = firstLayout; index <= lastLayout; ++index) {
        context.layoutOffsetStart = fLayoutRanges->GetRangeStart(index);
        laidOut += context.layoutHeight;
        context.layoutHeight = 0;
        ShowDocumentProgressively(laidOut, viewHeight, &draw);
        if (fLayoutRanges->IsRangeEmpty(index))
            continue;
        OSStatus status = noErr;
        if (!StoreKeptLines(index, &context)) {
            FitObjectsToLineWidth(index, width);
            status = fLayoutRanges->BatchBreakLines(index, width, BatchBreakLineCallback, &context);
        }
        // A line that could not be stored stops the library's pass, which then answers no failure of its own.
        if (status == noErr)
            status = context.status;
        if (status != noErr) {
            PlaceGatheredLines();
            PX_REPORT("status == noErr", "batchBreakLines_batchBreakLines", status);
            return status;
        }
    }
    PlaceGatheredLines();
    FinishDocumentShow(draw);
    if (outFirstLine != nullptr)
        *outFirstLine = firstFormatLine;
    if (outLastLine != nullptr)
        *outLastLine = context.lineIndex - 1;
    return noErr;
}

void CFormatter::FitObjectsToLineWidth(SInt32 inLayoutIndex, SInt32 inLineWidth)
{
    // The layout breaks the lines: it puts an object that does not fit after text on a line of its own, so each object
    // is broken here as the first thing on an empty line.
    const SInt32 start = fLayoutRanges->GetRangeStart(inLayoutIndex);
    const SInt32 end = start + fLayoutRanges->GetRangeLen(inLayoutIndex);
    const Fixed lineWidth = PixelsToFixed(inLineWidth > 0 ? inLineWidth : kUnboundedLineWidth);
    for (SInt32 position = start; position < end;) {
        CRunObject* run = nullptr;
        SInt32 length = 0;
        if (fRunsRanges->GetNextRun(position, &run, &length) < 0 || length <= 0)
            return;
        length = std::min(length, end - position);
        if (auto* object = dynamic_cast<CGraphicsRun*>(run); object != nullptr) {
            const SInt16 narrowedBefore = object->GetExtraWidth();
            Fixed available = lineWidth;
            SInt32 broken = 0;
            object->BreakLine(fStyledText->GetCharPtr(position), length, 0, &available, true, &broken);
            // Telling the layout of a box that did not change would only have it analyse the paragraph again.
            if (object->GetExtraWidth() != narrowedBefore)
                object->UpdateRunaiBounds();
        }
        position += length;
    }
}

OSStatus CFormatter::BatchBreakLineCallback(RunaLineBreakPB* ioParams, void* inRefCon)
{
    auto& context = *static_cast<BatchLineBreakRefCon*>(inRefCon);
    TLineInfo& line = context.lineInfo;
    if (!context.monostyleWithoutFS || ioParams->oLineCount == 1) {
        line.lineHeightInfo.lineAscent = WholePixels(ioParams->oLineAscent);
        line.lineHeightInfo.lineHeight =
            static_cast<SInt16>(line.lineHeightInfo.lineAscent + WholePixels(ioParams->oLineDescent));
        line.lineHeightInfo.lineFlags = 0;
        if (context.monostyleWithoutFS)
            ioParams->iDataRequestMask &= ~kRunaLineBreakWantsAscentAndDescent;
    }
    line.lineEnd = static_cast<SInt32>(ioParams->oLineEnd) + context.layoutOffsetStart;
    return StoreReportedLine(&context);
}

OSStatus CFormatter::StoreReportedLine(BatchLineBreakRefCon* ioContext)
{
    ioContext->formatInfo.lineIndex = ioContext->lineIndex;
    ioContext->layoutHeight =
        static_cast<SInt16>(ioContext->layoutHeight + ioContext->lineInfo.lineHeightInfo.lineHeight);
    // A line that the table cannot take ends the pass: the lines after it would stand at the wrong index.
    ioContext->status = ioContext->theFormatter->StoreLine(ioContext->lineInfo, &ioContext->formatInfo);
    if (ioContext->status != noErr)
        return ioContext->status;
    ++ioContext->lineIndex;
    return noErr;
}

void CFormatter::TakeKeptLines()
{
    const std::vector<TUntouchedParagraph> untouched = std::exchange(fUntouched, {});
    const std::vector<TUntouchedParagraph> givenBack = std::exchange(fGivenBack, {});
    const std::vector<TUntouchedParagraph> replaced = std::exchange(fReplaced, {});
    ForgetKeptLines();
    const std::vector<TKeptParagraph> takenOut = std::exchange(fTakenOut, {});
    const std::vector<TLineInfo> takenOutLines = std::exchange(fTakenOutLines, {});
    // Lines that the frames could move into a frame of another width are broken again there, with their ruler.
    if ((untouched.empty() && givenBack.empty() && replaced.empty()) || fFormatLevel < 0 || !fWordWrap
        || fFrameFormatter == nullptr || fFrameFormatter->GetCountFrames() != 1
        || fFrameFormatter->CountLines() != CountLines())
        return;
    const SInt32 width = LineFormatWidth();
    try {
        CopyLinesOf(untouched, fKept, fKeptLines);
        // Lines broken at another width are not those of this one.
        for (const TUntouchedParagraph& paragraph : givenBack) {
            const auto taken = std::ranges::lower_bound(takenOut, paragraph.start, {}, &TKeptParagraph::start);
            if (fTakenOutWidth != width || taken == takenOut.end() || taken->start != paragraph.start
                || taken->length != paragraph.end - paragraph.start)
                continue;
            const size_t first = fKeptLines.size();
            fKeptLines.insert(fKeptLines.end(), takenOutLines.begin() + static_cast<std::ptrdiff_t>(taken->firstLine),
                takenOutLines.begin() + static_cast<std::ptrdiff_t>(taken->firstLine + taken->lineCount));
            fKept.push_back({ paragraph.start + paragraph.moved, taken->length, first, taken->lineCount });
        }
        std::ranges::sort(fKept, {}, &TKeptParagraph::start);
        CopyLinesOf(replaced, fTakenOut, fTakenOutLines);
        fTakenOutWidth = width;
    } catch (const std::bad_alloc&) {
        // Without the room to keep them, the lines are broken again.
        ForgetKeptLines();
        fTakenOut.clear();
        fTakenOutLines.clear();
    }
}

void CFormatter::CopyLinesOf(const std::vector<TUntouchedParagraph>& inParagraphs, std::vector<TKeptParagraph>& ioKept,
    std::vector<TLineInfo>& ioLines) const
{
    for (const TUntouchedParagraph& paragraph : inParagraphs) {
        SInt32 line = OffsetToLine(TCharOffset(paragraph.start, false));
        if (line < 0 || GetLineStart(line) != paragraph.start)
            continue;
        const size_t first = ioLines.size();
        for (; line <= fLastLineIndex && GetLineEnd(line) <= paragraph.end; ++line) {
            TLineInfo kept { GetLineEnd(line) - paragraph.start, { 0, 0, 0 } };
            fFrameFormatter->GetLineHeightInfo(line, &kept.lineHeightInfo, false);
            ioLines.push_back(kept);
        }
        if (ioLines.size() == first || ioLines.back().lineEnd != paragraph.end - paragraph.start) {
            ioLines.resize(first);
            continue;
        }
        ioKept.push_back(
            { paragraph.start + paragraph.moved, paragraph.end - paragraph.start, first, ioLines.size() - first });
    }
}

bool CFormatter::StoreKeptLines(SInt32 inLayoutIndex, BatchLineBreakRefCon* ioContext)
{
    if (fKept.empty() || fParagraphRuler != nullptr)
        return false;
    const SInt32 start = ioContext->layoutOffsetStart;
    const auto kept = std::ranges::lower_bound(fKept, start, {}, &TKeptParagraph::start);
    const CTextLayoutObject* object = fLayoutRanges->LayoutAt(inLayoutIndex);
    if (kept == fKept.end() || kept->start != start || kept->length != fLayoutRanges->GetRangeLen(inLayoutIndex)
        || (object != nullptr && object->GetTextLayout() != nullptr))
        return false;
    for (size_t line = kept->firstLine; line < kept->firstLine + kept->lineCount; ++line) {
        ioContext->lineInfo = fKeptLines[line];
        ioContext->lineInfo.lineEnd += start;
        if (StoreReportedLine(ioContext) != noErr)
            break;
    }
    return true;
}

void CFormatter::ForgetKeptLines()
{
    fKept.clear();
    fKeptLines.clear();
}

void CFormatter::ForgetTakenOutLines()
{
    fTakenOut.clear();
    fTakenOutLines.clear();
}

OSStatus CFormatter::StoreLine(const TLineInfo& inLine, TFormattingInfo* ioPass)
{
    if (ioPass->lineIndex > fLastLineIndex || inLine.lineEnd <= ioPass->nextLineStart)
        return InsertLine(inLine, ioPass);
    return SetLineInfo(inLine, ioPass, true);
}

OSStatus CFormatter::LayoutLineHeight(RunaTextLayout inLayout, Boolean inMonostyle, TLineHeightInfo* outHeight) const
{
    Fixed ascent = 0, descent = 0;
    OSStatus status = RunaGetLineControlWrapper(inLayout, 0, kRunaLineAscentTag, sizeof(Fixed), &ascent, nullptr);
    if (status != noErr && status != kRunaNotSetErr) {
        PX_REPORT("status == noErr", "dontBatchBreakLines_getAscent", status);
        return status;
    }
    status = RunaGetLineControlWrapper(inLayout, 0, kRunaLineDescentTag, sizeof(Fixed), &descent, nullptr);
    if (status != noErr && status != kRunaNotSetErr) {
        PX_REPORT("status == noErr", "dontBatchBreakLines_getDescent", status);
        return status;
    }
    if (inMonostyle) {
        if (const auto* engine = dynamic_cast<const CUnicodeDozazirudu*>(fStyledText); engine != nullptr) {
            Fixed minimalAscent = 0, minimalDescent = 0;
            engine->GetCurrentMinimalLineHeightInfo(&minimalAscent, &minimalDescent);
            ascent = std::max(ascent, minimalAscent);
            descent = std::max(descent, minimalDescent);
        }
    }
    outHeight->lineAscent = WholePixels(ascent);
    outHeight->lineHeight = static_cast<SInt16>(outHeight->lineAscent + WholePixels(descent));
    outHeight->lineFlags = 0;
    return noErr;
}

OSStatus CFormatter::DontBatchBreakLines(SInt32 inStart, SInt32 inEnd, SInt32* outFirstLine, SInt32* outLastLine)
{
    auto* engine = dynamic_cast<CUnicodeDozazirudu*>(fStyledText);
    if (fLayoutRanges == nullptr || engine == nullptr) {
        PX_REPORT("fLayoutRanges != NULL", "dontBatchBreakLines_notAUnicodeDozazirudu", -1);
        return -1;
    }
    const Boolean monostyle = IsMonostyleWithoutFS();
    SInt32 first = fLayoutRanges->OffsetToRangeIndex(TCharOffset(inStart, false));
    if (first >= 0)
        first = FirstLayoutToBreak(inStart);
    const SInt32 last = fLayoutRanges->OffsetToRangeIndex(TCharOffset(inEnd, true));
    if (outFirstLine != nullptr)
        *outFirstLine = first;
    if (outLastLine != nullptr)
        *outLastLine = last;
    first = std::max<SInt32>(first, 0);
    TLineInfo line {};
    TFormattingInfo pass { first, fLayoutRanges->GetRangeStart(first), inEnd };
    const Fixed width = static_cast<Fixed>(std::clamp<SInt32>(LineFormatWidth(), 0, 32767) << 16);
    const SInt32 viewHeight = DocumentViewHeight();
    Boolean draw = true;
    SInt32 laidOut = 0;
    for (SInt32 index = first; index <= last; ++index) {
        RunaTextLayout layout = engine->GetIndexedTextLayout(index, false, true);
        ShowDocumentProgressively(laidOut, viewHeight, &draw);
        if (layout != nullptr) {
            const RunaAttributeTag tag = kRunaLineWidthTag;
            const ByteCount size = sizeof(Fixed);
            const ConstRunaAttributeValuePtr value = &width;
            RunaSetLayoutControlsWrapper(layout, 1, &tag, &size, &value);
        }
        if (layout == nullptr || fLayoutRanges->IsRangeEmpty(index))
            continue;
        if (!monostyle || index == first) {
            if (const OSStatus status = LayoutLineHeight(layout, monostyle, &line.lineHeightInfo); status != noErr) {
                PlaceGatheredLines();
                return status;
            }
        }
        line.lineEnd = fLayoutRanges->GetRangeEnd(index);
        pass.lineIndex = index;
        laidOut += line.lineHeightInfo.lineHeight;
        if (const OSStatus status = StoreLine(line, &pass); status != noErr) {
            PlaceGatheredLines();
            return status;
        }
    }
    PlaceGatheredLines();
    FinishDocumentShow(draw);
    return noErr;
}

void CFormatter::SetWordWrap(Boolean inWrap)
{
    ForgetTakenOutLines();
    fWordWrap = inWrap;
    if (!inWrap)
        CleanRunaBreaks();
}

void CFormatter::CleanRunaBreaks()
{
    if (!PX_CHECK(!fWordWrap))
        return;
    const SInt32 length = fStyledText->CountCharsBytes();
    for (SInt32 offset = 0; offset < length;) {
        UInt32 relative = 0;
        RunaTextLayout layout = fStyledText->GetRunaTextLayout(offset, &relative, nullptr, false, false);
        UniCharCount layoutLength = 0;
        const OSStatus status = layout != nullptr
            ? RunaGetTextLocationWrapper(layout, nullptr, nullptr, nullptr, &layoutLength, nullptr)
            : paramErr;
        if (status != noErr || layoutLength == 0) {
            PX_REPORT("status == noErr", "cleanRunaBreaks_getTextLocation", status);
            return;
        }
        RunaClearSoftLineBreaksWrapper(layout, kRunaFromTextBeginning, kRunaToTextEnd);
        const RunaAttributeTag tag = kRunaLineWidthTag;
        RunaClearLayoutControls(layout, 1, &tag);
        offset += static_cast<SInt32>(layoutLength) - static_cast<SInt32>(relative);
    }
}

// The line table.

OSStatus CFormatter::InsertLine(const TLineInfo& inLine, TFormattingInfo* ioPass)
{
    if (!GatherLine(inLine.lineEnd, ioPass->lineIndex)) {
        PX_DEBUG_MESSAGE("no mem to insert a line!");
        return memFullErr;
    }
    TLineHeightInfo height = inLine.lineHeightInfo;
    if (fParagraphRuler != nullptr)
        fParagraphRuler->AdjustLineHeight(&height);
    CFormatReflowLines reflow;
    if (fFrameFormatter != nullptr) {
        // The heights that cannot take the line leave the table as it was.
        if (const OSErr status = fFrameFormatter->InsertLine(height, ioPass->lineIndex, &reflow); status != noErr) {
            UngatherLine(ioPass->lineIndex);
            return status;
        }
    }
    ++fLastLineIndex;
    if (reflow.GetReflowType() != 0) {
        SInt32 next = inLine.lineEnd;
        CheckFramesReflow(&reflow, ioPass, &next);
    }
    return noErr;
}

bool CFormatter::GatherLine(SInt32 inLineEnd, SInt32 inLineIndex)
{
    const auto gathered = static_cast<SInt32>(fGathered.size());
    const bool follows = gathered > 0 && inLineIndex == fGatheredAt + gathered;
    if (!follows) {
        PlaceGatheredLines();
        // A line at the end moves nothing.
        if (inLineIndex < 0 || inLineIndex >= fLineEnds->CountElements())
            return fLineEnds->InsertElements(1, &inLineEnd, inLineIndex) != nullptr;
        fGatheredAt = inLineIndex;
    }
    // A line that the table could not make room for is not taken. Room is made for twice the lines at a time.
    if (gathered + 1 > fGatheredRoom) {
        SInt32 room = std::max(2 * gathered, kGatheredRoomStep);
        if (fLineEnds->Reserve(room) != noErr) {
            room = gathered + 1;
            if (fLineEnds->Reserve(room) != noErr)
                return false;
        }
        fGatheredRoom = room;
    }
    try {
        fGathered.push_back(inLineEnd);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CFormatter::UngatherLine(SInt32 inLineIndex)
{
    if (!fGathered.empty()) {
        fGathered.pop_back();
        return;
    }
    // A line taken at once went in at its index, or at the end for an index past it.
    const SInt32 last = fLineEnds->CountElements() - 1;
    fLineEnds->RemoveElements(inLineIndex < 0 || inLineIndex > last ? last : inLineIndex, 1);
}

void CFormatter::PlaceGatheredLines()
{
    if (fGathered.empty())
        return;
    // The room was reserved as the lines were gathered.
    const void* placed =
        fLineEnds->InsertElements(static_cast<SInt32>(fGathered.size()), fGathered.data(), fGatheredAt);
    PX_CHECK(placed != nullptr, "placeGatheredLines_noRoom");
    fGathered.clear();
    fGatheredRoom = 0;
}

OSStatus CFormatter::SetLineInfo(const TLineInfo& inLine, TFormattingInfo* ioPass, Boolean inAllowReflow)
{
    PlaceGatheredLines();
    const SInt32 line = ioPass->lineIndex;
    const SInt32 oldEnd = GetLineEnd(line);
    ioPass->nextLineStart = oldEnd;
    fLineEnds->SetRangeEnd(line, inLine.lineEnd);
    TLineHeightInfo height = inLine.lineHeightInfo;
    if (fParagraphRuler != nullptr)
        fParagraphRuler->AdjustLineHeight(&height);
    CFormatReflowLines reflow;
    reflow.SetReflowFlag(inAllowReflow);
    if (fFrameFormatter != nullptr) {
        // A height that the heights cannot take leaves the line as it was.
        if (const OSErr status = fFrameFormatter->SetLineHeightInfo(height, line, &reflow); status != noErr) {
            fLineEnds->SetRangeEnd(line, oldEnd);
            return status;
        }
    }
    if (oldEnd != inLine.lineEnd) {
        if (const SInt32 removedEnd = RemoveFormattedLines(line, &reflow); removedEnd >= 0)
            ioPass->nextLineStart = removedEnd;
    }
    if (reflow.GetReflowType() != 0) {
        SInt32 next = inLine.lineEnd;
        CheckFramesReflow(&reflow, ioPass, &next);
    }
    return noErr;
}

SInt32 CFormatter::RemoveFormattedLines(SInt32 inLine, CFormatReflowLines* ioReflow)
{
    PlaceGatheredLines();
    const SInt32 end = GetLineEnd(inLine);
    SInt32 count = 0;
    while (inLine + count + 1 <= fLastLineIndex && GetLineEnd(inLine + count + 1) <= end)
        ++count;
    if (count == 0)
        return -1;
    const SInt32 lastEnd = GetLineEnd(inLine + count);
    RemoveLines(inLine + 1, count, ioReflow);
    return lastEnd;
}

void CFormatter::RemoveLines(SInt32 inFirstLine, SInt32 inCount, CFormatReflowLines* ioReflow)
{
    if (inCount <= 0)
        return;
    PlaceGatheredLines();
    fLineEnds->RemoveElements(inFirstLine, inCount);
    if (fFrameFormatter != nullptr)
        fFrameFormatter->RemoveLines(inCount, inFirstLine, ioReflow);
    fLastLineIndex -= inCount;
    AppendEmptyLine();
}

bool CFormatter::AppendEmptyLine()
{
    PlaceGatheredLines();
    TLineInfo candidate { -1, { -1, -1, 0 } };
    if (fLineEnds->CountElements() == 0) {
        candidate.lineEnd = 0;
    } else {
        const SInt32 last = fLineEnds->CountElements() - 1;
        if (GetLineStart(last) == GetLineEnd(last))
            return false;
        // While a replace is under way the last line may still end past the shortened text: nothing to look at yet.
        const SInt32 end = GetLineEnd(last);
        if (end <= 0 || end > fStyledText->CountCharsBytes()
            || !IsLineTerminatorChar(*fStyledText->GetCharPtr(end - 1)))
            return false;
        candidate.lineEnd = end;
        if (fFrameFormatter != nullptr && fFrameFormatter->CountLines() > last)
            fFrameFormatter->GetLineHeightInfo(last, &candidate.lineHeightInfo, true);
    }
    if (candidate.lineHeightInfo.lineHeight < 0)
        candidate.lineHeightInfo.lineHeight = candidate.lineHeightInfo.lineAscent = fStyledText->GetDefaultLineHeight();
    TFormattingInfo pass { -1, 0, 0 };
    return InsertLine(candidate, &pass) == noErr;
}

void CFormatter::CheckFramesReflow(CFormatReflowLines* ioReflow, TFormattingInfo* ioPass, SInt32* ioNextFormatOffset)
{
    PlaceGatheredLines();
    SInt32 line = -1;
    if (ioReflow->GetLast(&line)) {
        line = std::min(line, fLastLineIndex);
        ioPass->lastFormatChar = std::max(ioPass->lastFormatChar, GetLineEnd(line));
    }
    if (!ioReflow->GetFirst(&line) || line > ioPass->lineIndex || fFrames == nullptr)
        return;
    TLineInfo broken {};
    BreakLine(GetLineStart(line), fFrames->GetLineFormatWidth(line), &broken);
    const char type = ioReflow->GetReflowType();
    if (type != 1 && fFrameFormatter != nullptr
        && fFrameFormatter->TestFrameOverflow(line, broken.lineHeightInfo.lineHeight)) {
        fFrameFormatter->ForceOverflow(line);
        return;
    }
    *ioNextFormatOffset = broken.lineEnd;
    ioPass->lineIndex = line;
    SetLineInfo(broken, ioPass, type != 1);
}

// Queries.

SInt32 CFormatter::CountLines(UInt32 inContainerStart, UInt32 inContainerEnd) const
{
    const auto length = static_cast<UInt32>(fStyledText->CountCharsBytes());
    if (inContainerStart == 0 && (inContainerEnd == kWholeText || inContainerEnd == length))
        return CountLines();
    return OffsetToLine(TCharOffset(static_cast<SInt32>(inContainerEnd), false))
        - OffsetToLine(TCharOffset(static_cast<SInt32>(inContainerStart), false)) + 1;
}

bool CFormatter::IsLineFeed(SInt32 inOffset) const
{
    const SInt32 length = fStyledText->CountCharsBytes();
    if (inOffset < 0 || inOffset >= length)
        return false;
    const UniChar* chars = fStyledText->GetCharPtr(inOffset);
    if (chars[0] == kCarriageReturnChar)
        return true;
    return IsLineTerminatorChar(chars[0]);
}
