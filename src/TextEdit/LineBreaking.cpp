// Lines broken to the width of destRect, and recalculated after an edit from one line before it to the first line
// whose start the edit only moved.

#include "Support/Numeric.h"
#include "TextEdit/TextEditInternal.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Platform/Platform.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kFixedShift = 16;

/// Where the changed text ends in the new text, when the caller knows it better than the length change says.
SInt32 gChangedEnd = kNoRecalcChangedEnd;

void GetLineInfoFromStyles(SInt16 inStart, SInt16 inEnd, TEHandle inTE, SInt16* outHeight, SInt16* outAscent)
{
    if (!IsStyledText(Rec(inTE))) {
        *outHeight = -1;
        return;
    }
    const TEStyleRec& styles = StyleRec(inTE);
    const STElement* table = StyleTable(inTE);
    SInt16 run = GetStyleForOffset(inStart, inTE);
    *outHeight = table[styles.runs[run].styleIndex].stHeight;
    *outAscent = table[styles.runs[run].styleIndex].stAscent;
    do {
        const STElement& style = table[styles.runs[run].styleIndex];
        *outHeight = std::max(*outHeight, style.stHeight);
        *outAscent = std::max(*outAscent, style.stAscent);
        ++run;
    } while (run < styles.nRuns && styles.runs[run].startChar < inEnd);
}

}

namespace {

/// Where the line that starts at an offset ends: at the width, a return, or the text's end.
SInt16 DefaultTEFindLine(SInt16 inLineStart, TEHandle inTE)
{
    TERec& te = Rec(inTE);
    if (inLineStart >= te.teLength)
        return te.teLength;
    const auto* text = reinterpret_cast<const UInt8*>(*te.hText);
    Fixed width = static_cast<Fixed>(te.destRect.right - te.destRect.left - 1) << kFixedShift;
    SInt32 offset = 1;
    bool eolFound = true;
    bool callFindWord = false;
    if (te.crOnly < 0) {
        SInt16 found;
        offset = scanEOL(text, inLineStart, te.teLength, &found, inTE) ? std::min<SInt32>(found + 1, te.teLength)
                                                                       : te.teLength;
    } else if (IsStyledText(te)) {
        SInt16 run = GetStyleForOffset(inLineStart, inTE);
        TEStyleRec& styles = StyleRec(inTE);
        auto runEnd = [&](SInt16 inRun) {
            const SInt16 next = styles.runs[inRun + 1].startChar;
            return inRun + 1 >= styles.nRuns || next < 0 ? te.teLength : std::min(next, te.teLength);
        };
        SetStyle(StyleTable(inTE)[styles.runs[run].styleIndex]);
        bool broke = DoLineBreak(text, te.teLength, inLineStart, runEnd(run), &width, &offset, &eolFound, inTE);
        while (!broke && run + 1 < styles.nRuns) {
            offset = 0;
            ++run;
            SetStyle(StyleTable(inTE)[styles.runs[run].styleIndex]);
            broke = DoLineBreak(
                text, te.teLength, styles.runs[run].startChar, runEnd(run), &width, &offset, &eolFound, inTE);
        }
        if (!broke)
            offset = te.teLength;
        // A walk that took the last run to the end of the text reached the closing run, which is then repaired.
        if (run + 1 >= styles.nRuns && offset >= te.teLength) {
            StyleRun& closing = styles.runs[styles.nRuns];
            if (closing.startChar != te.teLength + 1)
                closing.startChar = static_cast<SInt16>(te.teLength + 1);
        }
        callFindWord = !eolFound;
    } else {
        DoLineBreak(text, te.teLength, inLineStart, te.teLength, &width, &offset, &eolFound, inTE);
        callFindWord = !eolFound;
    }
    // A line of styled runs that all fit ends with the text; so does the last line of any record.
    if (callFindWord && offset > 0 && offset < te.teLength) {
        Dispatch(inTE).fTEFindLineStart = inLineStart;
        Dispatch(inTE).fTEFindLineEnd = static_cast<SInt16>(offset);
        SInt16 wordStart, wordEnd;
        CallTEFindWord(static_cast<SInt16>(offset), teFindWordLineBreak, inTE, &wordStart, &wordEnd);
        if (wordStart > inLineStart && wordStart < offset)
            offset = wordStart;
    }
    return static_cast<SInt16>(std::clamp<SInt32>(offset, inLineStart + 1, std::max<SInt16>(te.teLength, 0)));
}

}

SInt16 CallTEFindLine(SInt16 inLineStart, TEHandle inTE)
{
    return DefaultTEFindLine(inLineStart, inTE);
}

void SetRecalcChangedEnd(SInt32 inEnd)
{
    gChangedEnd = inEnd;
}

namespace {

constexpr SInt16 kRunRoom = 3;
constexpr SInt16 kRunGrowth = 128;
constexpr SInt16 kHeightBits = 0x7FFF;

/// A run of line breaks built apart from the record, to be pasted into its table.
struct TmpLineBreakRec {
    SInt16 numLines;
    SInt16 endOffset;   ///< the break that ends the run's last line
    Handle lineHeightH; ///< LHElement per line, styled records only
    SInt16 lineStarts[kRunRoom];
};
using TmpLineBreakHandle = TmpLineBreakRec**;
constexpr size_t kRunStartsOffset = offsetof(TmpLineBreakRec, lineStarts);

SInt16 HeightOf(const LHElement& inLine)
{
    return static_cast<SInt16>(inLine.lhHeight & kHeightBits);
}

Handle HeightsHandle(TEHandle inTE)
{
    return reinterpret_cast<Handle>(StyleRec(inTE).lhTab);
}

/// How many line starts the record holds room for; a styled record also needs a height for each.
SInt32 UsableLineCapacity(TEHandle inTE)
{
    const SInt32 capacity = LineCapacity(inTE);
    if (!IsStyledText(Rec(inTE)))
        return capacity;
    return std::min<SInt32>(capacity, GetHandleSize(HeightsHandle(inTE)) / static_cast<Size>(sizeof(LHElement)));
}

OSErr ResizeLineTable(TEHandle inTE, SInt32 inEntries)
{
    return ResizeKeepingState(
        reinterpret_cast<Handle>(inTE), static_cast<Size>(kLineStartsOffset + inEntries * sizeof(SInt16)));
}

OSErr ResizeHeightTable(TEHandle inTE, SInt32 inEntries)
{
    return ResizeKeepingState(HeightsHandle(inTE), static_cast<Size>(inEntries * sizeof(LHElement)));
}

SInt32 RunRoom(TmpLineBreakHandle inRun)
{
    return static_cast<SInt32>((GetHandleSize(reinterpret_cast<Handle>(inRun)) - kRunStartsOffset) / sizeof(SInt16));
}

LHElement* RunHeights(TmpLineBreakHandle inRun)
{
    return reinterpret_cast<LHElement*>(*(**inRun).lineHeightH);
}

void DestroyTmpLineBreaks(TmpLineBreakHandle inRun)
{
    if (inRun == nullptr)
        return;
    if ((**inRun).lineHeightH != nullptr)
        DisposeHandle((**inRun).lineHeightH);
    DisposeHandle(reinterpret_cast<Handle>(inRun));
}

OSErr GrowRun(TmpLineBreakHandle inRun)
{
    const SInt32 room = RunRoom(inRun) + kRunGrowth;
    SetHandleSize(reinterpret_cast<Handle>(inRun), static_cast<Size>(kRunStartsOffset + room * sizeof(SInt16)));
    if (const OSErr err = MemError(); err != noErr)
        return err;
    if (const Handle heights = (**inRun).lineHeightH) {
        SetHandleSize(heights, GetHandleSize(heights) + static_cast<Size>(kRunGrowth * sizeof(LHElement)));
        return MemError();
    }
    return noErr;
}

OSErr AllocationError()
{
    const OSErr err = MemError();
    return err != noErr ? err : OSErr { memFullErr };
}

OSErr NewRun(bool inStyled, TmpLineBreakHandle* outRun)
{
    *outRun = reinterpret_cast<TmpLineBreakHandle>(NewHandleClear(sizeof(TmpLineBreakRec)));
    if (*outRun == nullptr)
        return AllocationError();
    if (inStyled) {
        const Handle heights = NewHandleClear(static_cast<Size>(kRunRoom * sizeof(LHElement)));
        if (heights == nullptr) {
            DestroyTmpLineBreaks(*outRun);
            *outRun = nullptr;
            return AllocationError();
        }
        (***outRun).lineHeightH = heights;
    }
    return noErr;
}

/// Breaks the lines from one offset up to the first break at or after another, apart from the record.
OSErr BuildTempLineBreaks(
    SInt16 inFrom, SInt16 inTo, SInt16* outNumLines, TmpLineBreakHandle* outLineBreaks, TEHandle inTE)
{
    inTo = std::min(inTo, Rec(inTE).teLength);
    *outNumLines = 0;
    *outLineBreaks = nullptr;
    if (inTo <= inFrom)
        return noErr;
    const bool styled = IsStyledText(Rec(inTE));
    TmpLineBreakHandle run = nullptr;
    if (const OSErr err = NewRun(styled, &run); err != noErr)
        return err;
    (**run).lineStarts[0] = inFrom;
    SInt16 start = inFrom;
    SInt16 lineEnd = CallTEFindLine(inFrom, inTE);
    SInt16 count = 0;
    while (start < inTo) {
        if (count + 1 >= RunRoom(run)) {
            if (const OSErr err = GrowRun(run); err != noErr) {
                DestroyTmpLineBreaks(run);
                return err;
            }
        }
        if (styled) {
            LHElement& height = RunHeights(run)[count];
            GetLineInfoFromStyles(start, lineEnd, inTE, &height.lhHeight, &height.lhAscent);
        }
        (**run).lineStarts[count + 1] = lineEnd;
        start = lineEnd;
        if (lineEnd < inTo)
            lineEnd = CallTEFindLine(lineEnd, inTE);
        ++count;
    }
    (**run).numLines = count;
    (**run).endOffset = lineEnd;
    *outNumLines = count;
    *outLineBreaks = run;
    return noErr;
}

/// Makes the old lines inStartLine...inEndLine - 1 inNumLines lines, moving the entries after them and the end entry.
OSErr AdjustLineBreakSlots(SInt16 inStartLine, SInt16 inEndLine, SInt16 inNumLines, TEHandle inTE)
{
    const SInt32 shift = inNumLines - (inEndLine - inStartLine);
    if (shift == 0)
        return noErr;
    const bool styled = IsStyledText(Rec(inTE));
    const SInt32 capacity = UsableLineCapacity(inTE);
    const SInt32 free = capacity - Rec(inTE).nLines - 1;
    if (shift > free) {
        const SInt32 wanted = capacity + shift - free;
        const Size oldSize = GetHandleSize(reinterpret_cast<Handle>(inTE));
        if (const OSErr err = ResizeLineTable(inTE, wanted); err != noErr)
            return err;
        if (styled) {
            if (const OSErr err = ResizeHeightTable(inTE, wanted); err != noErr) {
                ResizeKeepingState(reinterpret_cast<Handle>(inTE), oldSize);
                return err;
            }
        }
    }
    TERec& te = Rec(inTE);
    const SInt16 oldLines = te.nLines;
    te.nLines = static_cast<SInt16>(te.nLines + shift);
    const auto moved = static_cast<size_t>(oldLines - inEndLine + 1);
    std::memmove(te.lineStarts + inEndLine + shift, te.lineStarts + inEndLine, moved * sizeof(SInt16));
    if (styled) {
        LHElement* heights = LineHeights(inTE);
        std::memmove(heights + inEndLine + shift, heights + inEndLine, moved * sizeof(LHElement));
    }
    return noErr;
}

/// Copies a run's line starts and heights into the table from a line on; answers the last line pasted.
SInt16 PasteTempLineBreaks(SInt16 inPasteLine, TmpLineBreakHandle inRun, SInt16* outEndOffset, TEHandle inTE)
{
    if (inRun == nullptr || (**inRun).numLines <= 0)
        return std::max<SInt16>(static_cast<SInt16>(inPasteLine - 1), 0);
    const SInt16 count = (**inRun).numLines;
    std::copy_n((**inRun).lineStarts, count, Rec(inTE).lineStarts + inPasteLine);
    if (IsStyledText(Rec(inTE)))
        std::copy_n(RunHeights(inRun), count, LineHeights(inTE) + inPasteLine);
    *outEndOffset = (**inRun).endOffset;
    return static_cast<SInt16>(inPasteLine + count - 1);
}

/// Adds the old heights of the lines a run replaces, and the run's own, to the two sums.
void AdjustCumLineHeights(SInt16 inOldCurLine, SInt16 inOldToNextLine, TmpLineBreakHandle inRun, SInt32* ioPrevSum,
    SInt32* ioCurrSum, TEHandle inTE)
{
    if (!IsStyledText(Rec(inTE)) || inRun == nullptr || inOldToNextLine <= inOldCurLine)
        return;
    const LHElement* old = LineHeights(inTE);
    const LHElement* built = RunHeights(inRun);
    const SInt32 count = std::min<SInt32>(inOldToNextLine - inOldCurLine, (**inRun).numLines);
    for (SInt32 k = 0; k < count; ++k) {
        *ioPrevSum += HeightOf(old[inOldCurLine + k]);
        *ioCurrSum += HeightOf(built[k]);
    }
}

/// The changed text in new offsets [outFrom, outTo) and in old offsets [outFrom, outOldTo); answers the length
/// change (0 for a change of styles only).
SInt16 DefineChangedTextRange(
    SInt16 inFromOffset, SInt16 inDeltaLength, SInt16* outFrom, SInt16* outTo, SInt16* outOldTo, TEHandle inTE)
{
    const SInt16 length = Rec(inTE).teLength;
    *outFrom = inFromOffset;
    if (!Dispatch(inTE).fRecalcTextInserted) {
        *outTo = *outOldTo = static_cast<SInt16>(std::min<SInt32>(inFromOffset + inDeltaLength, INT16_MAX));
        *outTo = std::min(*outTo, length);
        return 0;
    }
    // A replacement reports only its net change; where the edit knows the end of its new text, that end holds.
    SInt32 to = inFromOffset + std::max<SInt16>(inDeltaLength, 0);
    if (gChangedEnd != kNoRecalcChangedEnd)
        to = std::max<SInt32>(to, gChangedEnd);
    *outTo = static_cast<SInt16>(std::min<SInt32>(to, length));
    *outOldTo = static_cast<SInt16>(std::clamp<SInt32>(to - inDeltaLength, inFromOffset, INT16_MAX));
    return inDeltaLength;
}

/// Whether a paragraph end follows the change, and where the next paragraph starts in new and old offsets.
bool SetupEOLOptimize(SInt16 inFromOffset, SInt16 inDeltaLength, SInt32* outEOLPos, SInt32* outOldEOLPos, TEHandle inTE)
{
    SInt16 from, to, oldTo;
    const SInt16 change = DefineChangedTextRange(inFromOffset, inDeltaLength, &from, &to, &oldTo, inTE);
    const TERec& te = Rec(inTE);
    SInt16 found = 0;
    if (!scanEOL(reinterpret_cast<const UInt8*>(*te.hText), to, te.teLength, &found, inTE))
        return false;
    *outEOLPos = std::min<SInt32>(found + 1, te.teLength);
    *outOldEOLPos = std::min<SInt32>(found - change + 1, te.teLength);
    return true;
}

/// The first line from inFromLine on whose old start is not below inOldPos.
SInt16 ScanOldLineBreakAfter(SInt32 inOldPos, SInt16 inFromLine, SInt16* outOldLBNewPos, TEHandle inTE)
{
    const TERec& te = Rec(inTE);
    SInt16 line = inFromLine;
    while (line < te.nLines && te.lineStarts[line] < inOldPos)
        ++line;
    if (outOldLBNewPos != nullptr)
        *outOldLBNewPos = line < te.nLines ? te.lineStarts[line] : static_cast<SInt16>(-te.teLength);
    return line;
}

/// Re-breaks the lines the change touched as one run pasted over the old ones; answers the line to go on from.
SInt16 OptimChangedText(SInt16 inFromOffset, SInt16 inCurLine, SInt16 inLineStart, SInt16* ioLineEnd,
    SInt16* ioChangeLength, bool* outLinesShifted, SInt32* ioPrevSum, SInt32* ioCurrSum, TEHandle inTE)
{
    *outLinesShifted = false;
    SInt16 from, to, oldTo;
    const SInt16 change = DefineChangedTextRange(inFromOffset, *ioChangeLength, &from, &to, &oldTo, inTE);
    *ioChangeLength = change;
    const auto nextLine = static_cast<SInt16>(inCurLine + 1);
    const SInt16 oldToNext = ScanOldLineBreakAfter(oldTo, nextLine, nullptr, inTE);
    *outLinesShifted = true;
    // A deletion keeps the line it starts in; only the lines that began inside the deleted text go.
    SInt16 replacedFrom = nextLine;
    SInt16 count = 0;
    TmpLineBreakHandle run = nullptr;
    if (change < 0) {
        replacedFrom = std::min(ScanOldLineBreakAfter(inFromOffset + 1, nextLine, nullptr, inTE), oldToNext);
    } else {
        const SInt16* starts = Rec(inTE).lineStarts;
        const SInt32 bound = change == 0 ? starts[oldToNext] : starts[oldToNext - 1] + change;
        if (BuildTempLineBreaks(*ioLineEnd, static_cast<SInt16>(std::min<SInt32>(bound, INT16_MAX)), &count, &run, inTE)
            != noErr)
            return inCurLine;
    }
    *outLinesShifted = count != oldToNext - replacedFrom;
    if (AdjustLineBreakSlots(replacedFrom, oldToNext, count, inTE) != noErr) {
        DestroyTmpLineBreaks(run);
        return inCurLine;
    }
    if (IsStyledText(Rec(inTE)) && count > 0) {
        LHElement height {};
        GetLineInfoFromStyles(inLineStart, *ioLineEnd, inTE, &height.lhHeight, &height.lhAscent);
        LHElement& old = LineHeights(inTE)[inCurLine];
        if (!*outLinesShifted) {
            *ioPrevSum += HeightOf(old);
            *ioCurrSum += HeightOf(height);
            AdjustCumLineHeights(nextLine, oldToNext, run, ioPrevSum, ioCurrSum, inTE);
        }
        old = height;
    }
    const SInt16 line = PasteTempLineBreaks(nextLine, run, ioLineEnd, inTE);
    DestroyTmpLineBreaks(run);
    return line;
}

/// The line to start re-breaking from: the one before the change, whose words may now fit on it.
SInt16 FirstLineToBreak(SInt16 inFrom, TEHandle inTE)
{
    const TERec& te = Rec(inTE);
    const bool afterFinalReturn = te.nLines > 0 && inFrom == te.lineStarts[te.nLines] && inFrom > 0
        && CallEOLHook(inTE, static_cast<UInt8>((*te.hText)[inFrom - 1]));
    SInt16 line = afterFinalReturn ? te.nLines : std::min(Offset2LineIndex(inFrom, true, inTE), te.nLines);
    return line > 0 ? static_cast<SInt16>(line - 1) : line;
}

/// Ends the table at a line whose slot could not be had: the line before it takes the rest of the text.
void EndTableEarly(SInt16 inLine, TEHandle inTE)
{
    TERec& te = Rec(inTE);
    te.nLines = inLine;
    if (inLine > 0)
        te.lineStarts[inLine] = te.teLength;
}

bool GrowForSlot(SInt16 inSlot, TEHandle inTE)
{
    const SInt32 capacity = UsableLineCapacity(inTE);
    if (inSlot < capacity)
        return true;
    if (ResizeLineTable(inTE, capacity + kLineSlack) != noErr)
        return false;
    return !IsStyledText(Rec(inTE)) || ResizeHeightTable(inTE, capacity + kLineSlack) == noErr;
}

/// The state of one incremental recalculation.
struct Recalc {
    TEHandle te;
    SInt16 delta;
    SInt16 changedTo;
    bool styled;
    bool linesShifted = true;
    bool cumulMatch = false;
    bool eolOptimize = false;
    SInt32 eolPos = 0;
    SInt32 oldEOLPos = 0;
    SInt32 prevSum = 0;
    SInt32 currSum = 0;
    SInt16 line = 0;
    SInt16 lineStart = 0;
    SInt16 lineEnd = 0;
    SInt16 lastChar = 0;
};

void StoreLineHeight(Recalc& ioRun)
{
    LHElement height {};
    GetLineInfoFromStyles(ioRun.lineStart, ioRun.lineEnd, ioRun.te, &height.lhHeight, &height.lhAscent);
    LHElement& slot = LineHeights(ioRun.te)[ioRun.line];
    if (!ioRun.linesShifted) {
        ioRun.prevSum += HeightOf(slot);
        ioRun.currSum += HeightOf(height);
        ioRun.cumulMatch = ioRun.prevSum == ioRun.currSum;
    }
    slot = height;
}

/// The old breaks from here on hold once moved by the change: move them and stop.
bool Resynchronise(Recalc& ioRun, SInt16 inOldLineStart)
{
    TERec& te = Rec(ioRun.te);
    if (ioRun.line > te.nLines || ioRun.lineEnd >= te.teLength || ioRun.lineEnd < ioRun.changedTo
        || inOldLineStart + ioRun.delta != ioRun.lineEnd)
        return false;
    for (const SInt16 entry : Through<SInt16>(ioRun.line + 1, te.nLines))
        te.lineStarts[entry] = static_cast<SInt16>(te.lineStarts[entry] + ioRun.delta);
    ioRun.lastChar = !ioRun.linesShifted && ioRun.cumulMatch ? ioRun.lineEnd : te.teLength;
    ioRun.line = te.nLines;
    return true;
}

/// The changed paragraph now has fewer lines: close the slots up to the old start of the next paragraph.
bool CloseToNextParagraph(Recalc& ioRun, SInt16 inOldLineStart)
{
    const TERec& te = Rec(ioRun.te);
    if (!ioRun.eolOptimize || ioRun.line > te.nLines || inOldLineStart >= ioRun.oldEOLPos
        || ioRun.lineEnd != ioRun.eolPos || ioRun.lineEnd >= te.teLength)
        return false;
    ioRun.linesShifted = true;
    const SInt16 found = ScanOldLineBreakAfter(ioRun.oldEOLPos, ioRun.line, nullptr, ioRun.te);
    AdjustLineBreakSlots(ioRun.line, found, 0, ioRun.te);
    TERec& moved = Rec(ioRun.te);
    moved.lineStarts[ioRun.line] = ioRun.lineEnd;
    ioRun.lineStart = ioRun.lineEnd;
    ioRun.lineEnd = ioRun.line < moved.nLines ? static_cast<SInt16>(moved.lineStarts[ioRun.line + 1] + ioRun.delta)
                                              : CallTEFindLine(ioRun.lineStart, ioRun.te);
    if (ioRun.lineEnd <= ioRun.lineStart || ioRun.lineEnd > moved.teLength)
        ioRun.lineEnd = CallTEFindLine(ioRun.lineStart, ioRun.te);
    return true;
}

/// The changed paragraph now has more lines: break them as a run and open slots for it.
bool OpenToNextParagraph(Recalc& ioRun, SInt16 inOldLineStart)
{
    const TERec& te = Rec(ioRun.te);
    if (!ioRun.eolOptimize || ioRun.line > te.nLines || inOldLineStart != ioRun.oldEOLPos
        || ioRun.lineEnd >= ioRun.eolPos || ioRun.lineEnd >= te.teLength)
        return false;
    ioRun.linesShifted = true;
    SInt16 count = 0;
    TmpLineBreakHandle run = nullptr;
    if (BuildTempLineBreaks(ioRun.lineEnd, static_cast<SInt16>(ioRun.eolPos), &count, &run, ioRun.te) != noErr
        || run == nullptr)
        return false;
    Rec(ioRun.te).lineStarts[ioRun.line] = inOldLineStart;
    if (AdjustLineBreakSlots(ioRun.line, ioRun.line, count, ioRun.te) != noErr) {
        Rec(ioRun.te).lineStarts[ioRun.line] = ioRun.lineEnd;
        DestroyTmpLineBreaks(run);
        return false;
    }
    ioRun.line = PasteTempLineBreaks(ioRun.line, run, &ioRun.lineEnd, ioRun.te);
    DestroyTmpLineBreaks(run);
    ioRun.lineStart = Rec(ioRun.te).lineStarts[ioRun.line];
    return true;
}

/// An old line vanished, its text pulled up by the change: when an old break further on lines up with the new one,
/// close the slots between and move the rest.
bool CloseVanishedLines(Recalc& ioRun, SInt16 inOldLineStart)
{
    const TERec& te = Rec(ioRun.te);
    if (ioRun.line >= te.nLines || ioRun.lineEnd >= te.teLength || ioRun.lineEnd < ioRun.changedTo
        || inOldLineStart + ioRun.delta >= ioRun.lineEnd)
        return false;
    SInt16 oldBreak = 0;
    const SInt16 found =
        ScanOldLineBreakAfter(ioRun.lineEnd - ioRun.delta, static_cast<SInt16>(ioRun.line + 1), &oldBreak, ioRun.te);
    if (found >= te.nLines || oldBreak + ioRun.delta != ioRun.lineEnd
        || AdjustLineBreakSlots(ioRun.line, found, 0, ioRun.te) != noErr)
        return false;
    ioRun.linesShifted = true;
    Rec(ioRun.te).lineStarts[ioRun.line] = ioRun.lineEnd;
    return Resynchronise(ioRun, oldBreak);
}

/// Breaks lines from the current one until the text ends or the old breaks line up again.
void BreakRemainingLines(Recalc& ioRun)
{
    while (ioRun.lineStart < Rec(ioRun.te).teLength) {
        const auto slot = static_cast<SInt16>(ioRun.line + 1);
        if (!GrowForSlot(slot, ioRun.te)) {
            EndTableEarly(ioRun.line, ioRun.te);
            ioRun.line = Rec(ioRun.te).nLines;
            return;
        }
        if (ioRun.styled)
            StoreLineHeight(ioRun);
        SInt16* starts = Rec(ioRun.te).lineStarts;
        const SInt16 oldLineStart = starts[slot];
        starts[slot] = ioRun.lineEnd;
        ioRun.line = slot;
        if (Resynchronise(ioRun, oldLineStart) || CloseVanishedLines(ioRun, oldLineStart))
            return;
        if (CloseToNextParagraph(ioRun, oldLineStart) || OpenToNextParagraph(ioRun, oldLineStart))
            continue;
        ioRun.lineStart = ioRun.lineEnd;
        if (ioRun.lineEnd < Rec(ioRun.te).teLength)
            ioRun.lineEnd = CallTEFindLine(ioRun.lineEnd, ioRun.te);
    }
}

}

void RecalText(TEHandle inTE, SInt16 inDeltaLength, SInt16* outDrawLineStart, SInt16* outFirst, SInt16* outLast)
{
    const bool styleOnly = !Dispatch(inTE).fRecalcTextInserted;
    Recalc run { inTE, styleOnly ? inDeltaLength : static_cast<SInt16>(-inDeltaLength), 0, IsStyledText(Rec(inTE)) };
    PX_CHECK((GetHandleSize(reinterpret_cast<Handle>(inTE)) - kLineStartsOffset) % sizeof(SInt16) == 0,
        "RecalText_OddLineTable");
    if (run.styled)
        ResizeHeightTable(inTE, LineCapacity(inTE));
    run.lastChar = Rec(inTE).teLength;
    Rec(inTE).lineStarts[0] = 0;
    const SInt16 from = Rec(inTE).selStart;
    run.line = FirstLineToBreak(from, inTE);
    run.lineStart = Rec(inTE).lineStarts[run.line];
    run.lineEnd = run.lineStart < Rec(inTE).teLength ? CallTEFindLine(run.lineStart, inTE) : Rec(inTE).teLength;
    *outFirst = from < run.lineEnd ? from : run.lineEnd;
    SInt16 ignored = 0;
    run.changedTo = from;
    DefineChangedTextRange(from, run.delta, &ignored, &run.changedTo, &ignored, inTE);
    const bool genOptimize = run.delta != Rec(inTE).teLength;
    run.eolOptimize = SetupEOLOptimize(from, run.delta, &run.eolPos, &run.oldEOLPos, inTE);
    if (genOptimize)
        run.line = OptimChangedText(from, run.line, run.lineStart, &run.lineEnd, &run.delta, &run.linesShifted,
            &run.prevSum, &run.currSum, inTE);
    run.lineStart = Rec(inTE).lineStarts[run.line];
    // An unstyled record's lines all have one height, so only moved lines change what lies below.
    run.cumulMatch = !run.linesShifted && (!run.styled || run.prevSum == run.currSum);
    BreakRemainingLines(run);
    TERec& te = Rec(inTE);
    te.nLines = run.line;
    if (te.nLines == 0)
        te.lineStarts[0] = 0;
    *outLast = run.lastChar;
    *outDrawLineStart = te.lineStarts[Offset2LineIndex(*outFirst, true, inTE)];
    gChangedEnd = kNoRecalcChangedEnd;
}

void DefaultTERecalc(TEPtr inTE, UInt16 inChangeLength, SInt16* outLineStart, SInt16* outFirst, SInt16* outLast)
{
    const TEHandle hTE = RecoverTEHandle(inTE);
    PX_REQUIRE(hTE != nullptr, "DefaultTERecalc_UnknownRecord");
    // An application's hook calls this from its own frames, which no exception may cross.
    CallGuarded(
        __func__, [&] { RecalText(hTE, static_cast<SInt16>(inChangeLength), outLineStart, outFirst, outLast); });
}

void TECalText(TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TECalText_NoRecord");
    const TEEntry entry(inTE);
    const SInt16 saved = Rec(inTE).selStart;
    Rec(inTE).selStart = 0;
    Dispatch(inTE).fRecalcTextInserted = true;
    SInt16 first, last;
    CallTERecalc(inTE, static_cast<SInt16>(-Rec(inTE).teLength), &first, &last);
    Rec(inTE).selStart = saved;
    CalcGrowPointIndent(saved, inTE);
}
PX_CATCH()
