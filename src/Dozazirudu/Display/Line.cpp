/*
 * Lays out one line of text at a time, then measures, hit-tests, highlights and draws it from the
 * tables that the layout leaves. DoLineLayout cuts the line into runs and control characters in a
 * scratch table shared by all lines, copies them into the line's own ordered table and groups the
 * text into the records that are drawn. Positions are 16.16 fixed point, run offsets count from
 * fStart, and fLastRun is -1 for a line with no runs. The other methods rely on a layout made
 * before, and a change of zoom or direction discards it.
 */
#include "Dozazirudu/Display/Line.h"

#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Common/FixedPoint.h"
#include "Dozazirudu/Media/GraphicsRun.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaText.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

constexpr SInt16 kRunsGrowthLarge = 3;
constexpr SInt16 kRunsGrowthSmall = 1;
constexpr SInt32 kEchoPatternsAtFirst = 32;
constexpr SInt8 kHandleLocked = static_cast<SInt8>(0x80);

// Every layout fills the same scratch: the runs before they are ordered, and the control characters of the line.
CArray* gUnorderedRuns = nullptr;

// One cursor serves all lines: DefineRuns loads it and InsertRun advances it, so one layout must
// be done with it before another line's starts.
CParagCtrlChars& LineCtrlChars()
{
    // Held in place, so that the first layout has nothing to allocate for it.
    static CParagCtrlChars ctrlChars;
    return ctrlChars;
}

/// Saves the text environment and locks the characters for one measuring or drawing step.
class LineScope {
public:
    LineScope(CStyledText* inText, Boolean inForDraw)
        : fText(inText)
        , fForDraw(inForDraw)
    {
        fEnv.allowNesting = false;
        fText->SetTextEnv(&fEnv, fForDraw);
        fText->LockChars(false);
    }
    // Undone in the reverse order of the constructor on every way out of the scope, so early
    // returns in the methods that use it need no clean-up of their own.
    ~LineScope()
    {
        fText->UnlockChars();
        fText->RestoreTextEnv(fEnv, fForDraw);
    }
    LineScope(const LineScope&) = delete;
    LineScope& operator=(const LineScope&) = delete;

private:
    CStyledText* fText;
    Boolean fForDraw;
    TTextEnv fEnv {};
};

}

// The highlight list.

LineHilite CLineHilitesList::staticArray[kMaxLineHilites];

// Entries in the static block last only until the next list is made, which marks them all unused;
// a list that has not grown has to be read out before then.
CLineHilitesList::CLineHilitesList()
    : usingStaticArray(true)
    , numOfElem(kMaxLineHilites)
    , lineHilites(staticArray)
{
    for (auto& entry : staticArray)
        entry.pixWidth = kUnusedHilite;
}

CLineHilitesList::~CLineHilitesList()
{
    if (!usingStaticArray)
        std::free(lineHilites);
}

// Makes sure that index inIndex exists and returns its entry. One call adds kMaxLineHilites
// entries, so indexes are expected to rise one at a time. After growth earlier entry pointers are
// stale, and the caller must go on with the one returned. A null return leaves the list as it was.
LineHilite* CLineHilitesList::GrowIfNecessary(LineHilite* inEntry, SInt32 inIndex)
{
    if (inIndex <= numOfElem - 1)
        return inEntry;
    const SInt32 count = numOfElem + kMaxLineHilites;
    LineHilite* grown = nullptr;
    if (usingStaticArray) {
        grown = static_cast<LineHilite*>(std::malloc(sizeof(LineHilite) * count));
        if (grown != nullptr)
            std::memcpy(grown, staticArray, sizeof(staticArray));
    } else {
        grown = static_cast<LineHilite*>(std::realloc(lineHilites, sizeof(LineHilite) * count));
    }
    if (grown == nullptr)
        return nullptr;
    lineHilites = grown;
    usingStaticArray = false;
    numOfElem = count;
    for (SInt32 index = inIndex; index < std::min(inIndex + kMaxLineHilites, count); ++index)
        lineHilites[index].pixWidth = kUnusedHilite;
    return lineHilites + inIndex;
}

// The echo.

EchoCharInfo::~EchoCharInfo()
{
    DisposeHandle(buffer);
}

// Resizes the buffer, making it first if need be, and fills it again with pattern. When the resize
// fails the buffer is disposed of and set to null, so an error means that no echo buffer is left.
OSErr EchoCharInfo::GrowEchoBuffer(SInt32 inNewSize)
{
    if (buffer == nullptr) {
        SInt16 error = noErr;
        buffer = AllocateTempHandle(inNewSize, false, &error);
        if (!PX_CHECK(buffer != nullptr))
            return error != noErr ? error : static_cast<OSErr>(memFullErr);
    }
    const SInt8 state = HGetState(buffer);
    // A locked block may not be able to grow where it stands, so the lock bit is cleared for the
    // resize and the saved state put back after it. MemError is read before that, as a later
    // Memory Manager call can replace it.
    HSetState(buffer, static_cast<SInt8>(state & ~kHandleLocked));
    SetHandleSize(buffer, inNewSize);
    const OSErr error = MemError();
    HSetState(buffer, state);
    if (error != noErr) {
        DisposeHandle(buffer);
        buffer = nullptr;
        return error;
    }
    FillEchoBuffer();
    return noErr;
}

void EchoCharInfo::FillEchoBuffer()
{
    if (buffer == nullptr)
        return;
    auto* chars = reinterpret_cast<UniChar*>(*buffer);
    std::fill_n(chars, GetHandleSize(buffer) / static_cast<Size>(sizeof(UniChar)), pattern);
}

// The line object.

void CLine::Start()
{
    if (gUnorderedRuns != nullptr)
        return;
    gUnorderedRuns = new CArray;
    gUnorderedRuns->IArray(sizeof(LineRunInfo), kRunsGrowthLarge);
}

void CLine::ILine(CStyledText* inStyledText, char inDirection, CRulersRanges* inRulers, SInt16 inSizeInfo)
{
    Start();
    fStyledText = inStyledText;
    fEchoInfo = nullptr;
    fRulersRanges = inRulers;
    // No line starts at -1, so the first DoLineLayout cannot take the line for one already laid
    // out.
    fStart = -1;
    fDirection = inDirection;
    fNumer = fDenom = { 1, 1 };
    fRunsRanges = inStyledText->GetRunsRanges();
    const SInt16 growth = inSizeInfo == kLargeTablesHint ? kRunsGrowthLarge : kRunsGrowthSmall;
    fOrderedRuns = new CArray;
    fOrderedRuns->IArray(sizeof(LineRunInfo), growth);
    fRunaRuns = new CArray;
    fRunaRuns->IArray(sizeof(RunaRunInfo), growth);
    PX_CHECK(fRunaRuns->GetElementHandle() != nullptr);
}

void CLine::Free()
{
    for (CArray** array : { &fOrderedRuns, &fRunaRuns }) {
        if (*array == nullptr)
            continue;
        (*array)->Free();
        delete *array;
        *array = nullptr;
    }
    delete fEchoInfo;
    fEchoInfo = nullptr;
}

void CLine::SetZoom(Point inNumer, Point inDenom)
{
    fNumer = inNumer;
    fDenom = inDenom;
    // The ruler's blanks were scaled by the old zoom, and DoLineLayout returns early for a start
    // that it knows: without Invalid the old layout would stay in use.
    Invalid();
}

void CLine::SetDirection(char inDirection)
{
    fDirection = inDirection;
    Invalid();
}

// The range test comes first, so offsets such as -1 or the end of the text simply give false and
// no character is read there.
bool CLine::IsLineTerminatorAt(SInt32 inOffset) const
{
    return inOffset >= 0 && inOffset < fStyledText->CountCharsBytes()
        && IsLineTerminatorChar(*fStyledText->GetCharPtr(inOffset));
}

// Turns the ruler's setting into what this line gets. Full justification leaves the last line of a
// paragraph flush on the side where the line's direction begins, which is the right for
// right-to-left; forced full stretches that line too, unless it is empty. With no ruler the line
// is left-justified whatever its direction.
char CLine::LineJustification(SInt32 lineLength) const
{
    char just = kJustLeft;
    if (fLineRuler != nullptr) {
        std::array<char, 64> buffer {};
        fLineRuler->AttributeToBuffer(kAttrJustification, buffer.data());
        just = static_cast<char>(buffer[0] & ~kJustSettingsFlag);
    }
    const char flush = fDirection == kDirectionLeftToRight ? char { kJustLeft } : char { kJustRight };
    if (just == kJustForcedFull)
        return lineLength > 0 ? char { kJustFull } : flush;
    if (just == kJustFull) {
        const SInt32 last = fStart + lineLength - 1;
        if (lineLength == 0 || IsLineTerminatorAt(last) || last == fStyledText->CountCharsBytes() - 1)
            return flush;
    }
    return just;
}

void CLine::DoLineLayout(SInt32 lineStart, SInt32 lineLength, SInt16 maxWidth, SInt16 autoIndent, Boolean isDrawing)
{
    // Only lineStart is compared with the layout in hand: a new length, width or indent for the
    // same start takes effect only after Invalid.
    if (fStart == lineStart)
        return;
    fMaxWidth = ToFixed(maxWidth);
    LineScope scope(fStyledText, false);
    // Set before DefineRuns, which stores run offsets relative to fStart.
    fStart = lineStart;
    fLineRuler = fRulersRanges != nullptr
        ? static_cast<CRulerObject*>(fRulersRanges->OffsetToObject(TCharOffset(lineStart, false)))
        : nullptr;
    DefineRuns(lineStart, lineLength);
    // The index is an SInt16, so runs past its range are cut off; an empty table gives -1, which
    // the other methods take as no runs.
    fLastRun = static_cast<SInt16>(std::min<SInt32>(gUnorderedRuns->CountElements(), INT16_MAX) - 1);
    fNoDraw = lineLength == 0;
    const char just = LineJustification(lineLength);
    fVisLen = lineLength;
    const bool paragStart = lineStart == 0 || IsLineTerminatorAt(lineStart - 1);
    Fixed leftBlanks = 0;
    Fixed rightBlanks = 0;
    if (fLineRuler != nullptr) {
        leftBlanks = fLineRuler->GetLineLeftBlanks(fDirection, paragStart, fNumer.h, fDenom.h);
        rightBlanks = fLineRuler->GetLineRightBlanks(fDirection, paragStart, fNumer.h, fDenom.h);
    }
    fLeftEdge = ToFixed(autoIndent) + leftBlanks;
    const Fixed effectiveWidth = fMaxWidth - leftBlanks - rightBlanks;
    bool whole = true;
    // Records that share a flush-left line still need their widths to be drawn one after another.
    if (isDrawing && just == kJustLeft && fRunaRuns->CountElements() <= 1) {
        OrderRuns();
    } else {
        // Widths are written into the scratch table, so they must be known before OrderRuns copies
        // it; the extra widths go into the copy and come after. With a width of 400, blanks of 20
        // and 10 leave 370, and runs of 300 leave a blankWidth of 70: without an indent, fLeftEdge
        // becomes 90 for right and 55 for centre.
        const Fixed blankWidth = effectiveWidth - DefineRunWidths(&whole);
        OrderRuns();
        if (just == kJustFull)
            DefineRunsExtraWidths(blankWidth);
        else if (just == kJustRight)
            fLeftEdge += blankWidth;
        else if (just == kJustCenter)
            fLeftEdge += FixDiv(blankWidth, 2 * kFixedOne);
    }
    if ((!isDrawing || fRunaRuns->CountElements() > 1) && lineLength > 0)
        DefineRunaRunWidths(lineStart, lineLength, just);
    // A line that memory was too short to measure whole is laid out again at its next use: kept, it would measure
    // and draw without the widths that it lacks.
    if (!whole)
        Invalid();
}

// Appends a run to the scratch table, split so that a control character stands alone. A run from
// 10 of length 8 with a control character at 13 gives pieces of 3, 1 and 4 characters at 10, 13
// and 14. The shared cursor moves on as control characters are used, so runs must come in text
// order.
void CLine::InsertRun(CRunObject* inRun, SInt32 inStart, SInt32 inLength)
{
    CParagCtrlChars& ctrl = LineCtrlChars();
    auto append = [this](CRunObject* run, SInt32 start, SInt32 length, char ctrlChar) {
        const LineRunInfo info { run, start - fStart, length, 0, 0, ctrlChar };
        gUnorderedRuns->InsertElements(1, &info, -1);
    };
    while (inLength > 0) {
        const SInt32 ctrlOffset = ctrl.GetCurrCtrlOffset();
        if (ctrlOffset < inStart || ctrlOffset >= inStart + inLength) {
            append(inRun, inStart, inLength, 0);
            return;
        }
        if (ctrlOffset > inStart)
            append(inRun, inStart, ctrlOffset - inStart, 0);
        append(inRun, ctrlOffset, 1, ctrl.GetCurrCtrlChar());
        ctrl.Next();
        inLength -= ctrlOffset + 1 - inStart;
        inStart = ctrlOffset + 1;
    }
}

// Goes over the line twice: first run by run into the scratch table, then record by record into
// fRunaRuns, where one record may span several runs. The scratch table holds no null run, because
// the loop stops at a missing one.
void CLine::DefineRuns(SInt32 lineStart, SInt32 lineLength)
{
    gUnorderedRuns->SetElementsCount(0);
    CParagCtrlChars& ctrl = LineCtrlChars();
    const UniChar* chars = fStyledText->GetCharPtr(0);
    const SInt32 paragEnd = ctrl.Define(chars, lineStart, lineStart + lineLength);
    // A line separator ends the scan, yet breaks the line inside its paragraph.
    const bool endsParagraph =
        paragEnd > 0 && paragEnd <= fStyledText->CountCharsBytes() && IsParagraphTerminatorChar(chars[paragEnd - 1]);
    OptionBits flags = endsParagraph ? OptionBits { kLineEndsParagraph } : 0;
    for (SInt32 offset = lineStart, remaining = lineLength; remaining > 0;) {
        CRunObject* run = nullptr;
        SInt32 runLen = 0;
        fRunsRanges->GetNextRun(offset, &run, &runLen);
        if (run == nullptr || runLen <= 0)
            break;
        runLen = std::min(runLen, remaining);
        if (!run->IsTextRun())
            flags |= kLineHasGraphic;
        InsertRun(run, offset, runLen);
        offset += runLen;
        remaining -= runLen;
    }
    // InsertRun has moved the cursor on, and the second pass needs it at the line's first control
    // character again.
    ctrl.Reset();
    fRunaRuns->SetElementsCount(0);
    for (SInt32 offset = lineStart, remaining = lineLength; remaining > 0;) {
        CRunObject* run = nullptr;
        SInt32 runLen = 0;
        fRunsRanges->GetNextRun(offset, &run, &runLen);
        if (run == nullptr)
            break;
        RunaRunInfo record {};
        const SInt32 ctrlOffset = ctrl.GetCurrCtrlOffset() - offset;
        SInt32 length = remaining;
        // A record ends with its control character: in a line of 10 with a tab at 3, the first
        // takes 4 characters and the second the other 6. A carriage return does not cut the
        // record, and a control character that is last in the line needs no cut, as the rest of
        // the line ends there anyway.
        if (ctrl.GetCurrCtrlOffset() >= 0 && ctrlOffset >= 0 && ctrlOffset < remaining - 1) {
            if (chars[offset + ctrlOffset] != kCarriageReturnChar)
                length = ctrlOffset + 1;
            record.runaRunCtrlChar = chars[offset + ctrlOffset];
        } else if (ctrl.GetCurrCtrlOffset() >= 0) {
            record.runaRunCtrlChar = chars[ctrl.GetCurrCtrlOffset()];
        }
        if (record.runaRunCtrlChar != 0)
            ctrl.Next();
        UInt32 relative = 0;
        fStyledText->GetRunaTextLayout(offset, &relative, nullptr, false, false);
        record.runaAbsRunOffset = offset;
        record.runaRelRunOffset = relative;
        record.runaRunLen = static_cast<UniCharCount>(length);
        record.runaFirstRunObj = run;
        fRunaRuns->InsertElements(1, &record, -1);
        offset += length;
        remaining -= length;
    }
    for (SInt32 index = 0; index < fRunaRuns->CountElements(); ++index)
        MutableRunaRunAt(index).runaFlagBits = flags;
}

// The copy frees the scratch table for the next line's layout and keeps this line's runs in text
// order.
void CLine::OrderRuns()
{
    const SInt32 count = gUnorderedRuns->CountElements();
    if (fOrderedRuns->SetElementsCount(count) != noErr) {
        // Without room for its runs the line has none: it draws nothing, and is laid out again next time.
        fOrderedRuns->SetElementsCount(0);
        fRunaRuns->SetElementsCount(0);
        fLastRun = -1;
        fNoDraw = true;
        Invalid();
        return;
    }
    if (count > 0)
        fOrderedRuns->SetElementsVal(0, gUnorderedRuns->GetElementPtr(0), count);
}

Fixed CLine::DefineRunWidths(bool* ioWhole)
{
    if (fLastRun < 0)
        return 0;
    Fixed used = 0;
    for (SInt32 index = 0; index <= fLastRun; ++index) {
        auto& run = *static_cast<LineRunInfo*>(gUnorderedRuns->GetElementPtr(index));
        if (run.runCtrlChar == 0)
            SetRunEnv(run.runObj, false);
        run.runWidth = RunMeasure(run);
        if (run.runObj != nullptr && run.runObj->LastMeasureFailed())
            *ioWhole = false;
        // A control character's width is no blank for alignment or justification to share out.
        if (run.runCtrlChar == 0)
            used += run.runWidth;
    }
    return used;
}

Fixed CLine::CalcFullJustifPortions(Fixed* outPortions)
{
    if (!PX_CHECK(fOrderedRuns != nullptr, "CalcFullJustifPortions_FAILED"))
        return 0;
    Fixed sum = 0;
    for (SInt32 index = fLastRun; index >= 0; --index) {
        const LineRunInfo& run = RunAt(index);
        if (run.runCtrlChar != 0)
            continue;
        LineRunDisplayInfo info {};
        GetRunDisplayInfo(run, &info);
        outPortions[index] = run.runObj->FullJustifPortion(info);
        sum += outPortions[index];
    }
    return sum;
}

void CLine::DefineRunsExtraWidths(Fixed inBlankWidth)
{
    // portions holds kMaxLineRuns entries, so a line with more runs is left unstretched rather
    // than written past the array.
    if (inBlankWidth == 0 || fLastRun < 0 || fLastRun >= kMaxLineRuns)
        return;
    if (fLastRun == 0) {
        MutableRunAt(0).runExtraWidth = inBlankWidth;
        return;
    }
    std::array<Fixed, kMaxLineRuns> portions {};
    const Fixed sum = CalcFullJustifPortions(portions.data());
    if (sum == 0)
        return;
    for (SInt32 index = fLastRun; index >= 0; --index) {
        LineRunInfo& run = MutableRunAt(index);
        // Portions of 3 and 1 with 40 pixels to share give 30 and 10. Dividing first keeps the
        // factor at a fraction of the whole, where a product of portion and blank could leave the
        // 16.16 range.
        if (run.runCtrlChar == 0)
            run.runExtraWidth = FixMul(FixDiv(portions[index], sum), inBlankWidth);
    }
}

// Gives the drawn records their widths. A single record without a control character takes the
// first run's width if that run fills the line, and otherwise the layout's bounds for the whole
// line; in the remaining cases the run widths are added up per record.
void CLine::DefineRunaRunWidths(SInt32 lineStart, SInt32 lineLength, char inJustification)
{
    const SInt32 count = fRunaRuns->CountElements();
    if (count == 0 || fLastRun < 0)
        return;
    RunaRunInfo& first = MutableRunaRunAt(0);
    if (count == 1 && first.runaRunCtrlChar == 0) {
        if (RunAt(0).runLen < lineLength) {
            UInt32 relative = 0;
            RunaTextLayout layout = fStyledText->GetRunaTextLayout(lineStart, &relative, nullptr, false, false);
            RunaTextMeasurement before = 0;
            RunaTextMeasurement after = 0;
            RunaTextMeasurement ascent = 0;
            RunaTextMeasurement descent = 0;
            if (layout != nullptr)
                PX_VERIFY(RunaGetUnjustifiedBoundsWrapper(layout, relative, static_cast<UniCharCount>(lineLength),
                              &before, &after, &ascent, &descent),
                    "status == noErr");
            first.runaRunWidth = after - before;
        } else {
            first.runaRunWidth = RunAt(0).runWidth;
        }
        return;
    }
    SInt32 runIndex = 0;
    for (SInt32 index = 0; index < count; ++index) {
        RunaRunInfo& record = MutableRunaRunAt(index);
        record.runaRunWidth = 0;
        record.runaCtrlWidth = 0;
        const SInt32 recordEnd = record.runaAbsRunOffset + static_cast<SInt32>(record.runaRunLen) - fStart;
        bool ended = false;
        // runIndex goes on from record to record, which works because runs and records both follow
        // the text. After a record's first control character its other runs are passed over
        // without adding their widths, as happens in a record that goes on past a carriage return.
        for (; runIndex <= fLastRun && RunAt(runIndex).runOffset < recordEnd; ++runIndex) {
            const LineRunInfo& run = RunAt(runIndex);
            if (ended)
                continue;
            record.runaRunWidth += run.runWidth + run.runExtraWidth;
            if (run.runCtrlChar != 0) {
                record.runaCtrlWidth = run.runWidth;
                ended = true;
            }
        }
        if (inJustification == kJustLeft || inJustification == kJustRight)
            record.runaFlagBits |= kLineIsFlushed;
    }
}

void CLine::GetLineWidth(Fixed* outWidth) const
{
    *outWidth = 0;
    if (!PX_CHECK(fOrderedRuns != nullptr, "GET_LINE_WIDTH_FAILED"))
        return;
    for (SInt32 index = 0; index <= fLastRun; ++index)
        *outWidth += RunAt(index).runWidth + RunAt(index).runExtraWidth;
}

// Makes the echo long enough to stand for a whole run. The ratio weighs the echo's character size
// against the run's: for single-byte echo over a two-byte run of 100, needed is 50; for two-byte
// echo over a one-byte run of 100 it is 200.
void CLine::GrowEchoForRun(const CRunObject* inRun, SInt32 inLength)
{
    EchoCharInfo& echo = *fEchoInfo;
    const bool twoBytes = inRun != nullptr && inRun->Is2Bytes();
    if (echo.isSingleByte)
        echo.sizeRatio = twoBytes ? 2.0f : 1.0f;
    else
        echo.sizeRatio = twoBytes ? 1.0f : 0.5f;
    const auto needed = static_cast<SInt32>(static_cast<float>(inLength) / echo.sizeRatio);
    echo.sizeRatio = 1.0f;
    if (echo.buffer == nullptr || echo.charBytes <= 0 || needed <= GetHandleSize(echo.buffer))
        return;
    const SInt32 patterns = (needed + echo.charBytes - 1) / echo.charBytes;
    SInt16 error = noErr;
    Handle grown = AllocateTempHandle(patterns * echo.charBytes, true, &error);
    if (grown == nullptr)
        return;
    for (SInt32 index = 0; index < patterns; ++index)
        std::memcpy(*grown + index * echo.charBytes, *echo.buffer, static_cast<size_t>(echo.charBytes));
    DisposeHandle(echo.buffer);
    echo.buffer = grown;
}

void CLine::GetRunDisplayInfo(const LineRunInfo& inRun, LineRunDisplayInfo* outInfo)
{
    if (fEchoInfo != nullptr)
        GrowEchoForRun(inRun.runObj, inRun.runLen);
    outInfo->runChars = fStyledText->GetCharPtr(fStart + inRun.runOffset);
    outInfo->runLen = inRun.runLen;
    outInfo->runWidth = inRun.runWidth;
    outInfo->runExtraWidth = inRun.runExtraWidth;
    outInfo->lineDirection = fDirection;
    outInfo->filler = 0;
    outInfo->zoomNumer = fNumer;
    outInfo->zoomDenom = fDenom;
    outInfo->runaLayoutOwner = nullptr;
    fStyledText->GetRunaTextLayout(fStart + inRun.runOffset, nullptr, &outInfo->runaLayoutOwner, false, false);
}

Fixed CLine::RunMeasure(const LineRunInfo& inRun)
{
    if (inRun.runObj == nullptr)
        return 0;
    LineRunDisplayInfo info {};
    GetRunDisplayInfo(inRun, &info);
    return inRun.runObj->MeasureWidth(info);
}

// The filler field carries which edge is asked for, 1 for the leading and 0 for the trailing one.
// A negative offset is taken as the run's start.
Fixed CLine::RunCharToPixel(const LineRunInfo& inRun, SInt32 inOffset, Boolean inLeading, RunaCaret* ioCaret)
{
    if (inRun.runObj == nullptr)
        return 0;
    LineRunDisplayInfo info {};
    GetRunDisplayInfo(inRun, &info);
    info.filler = inLeading ? 1 : 0;
    return inRun.runObj->CharacterToPixel(info, std::max<SInt32>(inOffset, 0), ioCaret);
}

void CLine::SetRunEnv(const CRunObject* inRun, Boolean inForDrawing) const
{
    if (inRun != nullptr)
        inRun->SetRunEnv(inForDrawing);
    // Comes after the run's own environment, since the echo's font and size must win.
    if (fEchoInfo != nullptr) {
        TextFont(fEchoInfo->runFont);
        TextSize(fEchoInfo->runSize);
    }
}

SInt16 CLine::GetRunDirection(const LineRunInfo& inRun) const
{
    if (inRun.runCtrlChar != 0 || inRun.runObj == nullptr)
        return fDirection;
    const char direction = inRun.runObj->GetRunDir();
    return direction == kNoRunDirection ? fDirection : direction;
}

// Finds the run that holds an offset; the loop stops short of the last run, which therefore takes
// whatever no earlier run holds. outLeftEdge gets fLeftEdge plus the widths before that run, and
// is left untouched when there are no runs and -1 is returned.
SInt16 CLine::CharToRun(TCharOffset inOffset, Fixed* outLeftEdge) const
{
    if (fLastRun < 0)
        return -1;
    SInt32 offset = inOffset.offset - fStart;
    // A trailing edge belongs to the character before it. With runs of 5 and 3 characters, offset
    // 5 is in the second run by its leading edge but in the first by its trailing edge.
    if (inOffset.trailEdge && offset > 0)
        --offset;
    offset = std::min(offset, fVisLen - 1);
    Fixed left = fLeftEdge;
    SInt16 index = 0;
    for (; index < fLastRun; ++index) {
        const LineRunInfo& run = RunAt(index);
        if (offset >= run.runOffset && offset < run.runOffset + run.runLen)
            break;
        left += run.runWidth + run.runExtraWidth;
    }
    if (outLeftEdge != nullptr)
        *outLeftEdge = left;
    return index;
}

SInt16 CLine::CharacterToPixel(TCharOffset inOffset, char /*inCaretDirection*/, RunaCaret* ioCaret)
{
    const SInt16 runIndex = CharToRun(inOffset, nullptr);
    if (runIndex < 0)
        return FixRound(fLeftEdge);
    LineScope scope(fStyledText, false);
    const LineRunInfo& run = RunAt(runIndex);
    if (!PX_CHECK(run.runObj != nullptr, "CHARACTER_TO_PIXEL_FAILED"))
        return FixRound(fLeftEdge);
    SetRunEnv(run.runObj, false);
    const SInt32 inRun = inOffset.offset - fStart - run.runOffset;
    // The run's answer already counts from the left of the line, so no left edge is added to it.
    return FixRound(RunCharToPixel(run, inRun, !inOffset.trailEdge, ioCaret));
}

CRunObject* CLine::PixelToCharacter(Fixed inHPixel, Fixed inVPixel, TCharOffsetRange* outRange)
{
    return UnicodePixelToCharacter(inHPixel, inVPixel, outRange);
}

CRunObject* CLine::UnicodePixelToCharacter(Fixed inHPixel, Fixed inVPixel, TCharOffsetRange* outRange)
{
    if (fLastRun < 0) {
        outRange->Set(fStart, fStart, false, false);
        return nullptr;
    }
    if (!PX_CHECK(fRunaRuns != nullptr, "UnicodePixelToCharacter_FAILED"))
        return nullptr;
    LineScope scope(fStyledText, false);
    SetRunEnv(RunAt(0).runObj, false);
    UInt32 relative = 0;
    RunaTextLayout layout = fStyledText->GetRunaTextLayout(fStart, &relative, nullptr, false, false);
    RunaPixelToChar(layout, inHPixel, inVPixel, outRange, relative);
    SInt32 runLen = 0;
    return fStyledText->GetNextRun(outRange->Start(), &runLen);
}

// Turns a click into a range: empty beside text, one character wide when it takes an embedded
// object. Offsets from the layout count from the layout's own start, which lies
// inRelativeLineStart before the line: for a line at 120 that begins 20 into its layout, a primary
// of 25 means offset 125.
void CLine::RunaPixelToChar(
    RunaTextLayout inLayout, Fixed inHPixel, Fixed inVPixel, TCharOffsetRange* outRange, UInt32 inRelativeLineStart)
{
    UniCharArrayOffset primary = inRelativeLineStart;
    UniCharArrayOffset secondary = 0;
    Boolean leading = true;
    const Fixed click = inHPixel;
    const SInt32 count = fRunaRuns->CountElements();
    if (count > 0) {
        // The layout is asked where it sets the piece that the line places under the click.
        const TLinePiecePlaces places(inLayout, &RunaRunAt(0), count, fDirection);
        const SInt32 index = places.PieceAt(inHPixel);
        const RunaRunInfo& record = RunaRunAt(index);
        primary = record.runaRelRunOffset;
        if (inLayout != nullptr) {
            RunaPositionToCursorOffset(inLayout, inHPixel - places.Shift(index), inVPixel, kRunaByCharacterCluster,
                &primary, &leading, &secondary);
            // The layout can answer with a character of a neighbouring piece; the clamp holds the
            // hit within the piece that was clicked, its end included.
            primary = std::clamp<UniCharArrayOffset>(
                primary, record.runaRelRunOffset, record.runaRelRunOffset + record.runaRunLen);
        }
    }
    const SInt32 layoutStart = fStart - static_cast<SInt32>(inRelativeLineStart);
    const SInt32 lineEnd = fStart + fVisLen;
    SInt32 hit = layoutStart + static_cast<SInt32>(primary);
    // A hit behind the line's terminator is the start of the next line, so it steps back one to
    // stay on this line. A line of just a terminator is dealt with further on.
    if (fVisLen > 0 && IsLineTerminatorAt(lineEnd - 1) && hit == lineEnd && fVisLen > 1)
        --hit;
    SInt32 first = hit;
    SInt32 second = hit;
    CRunObject* run = nullptr;
    SInt32 runLen = 0;
    // On a trailing hit the character clicked is the one before hit, so its run decides: text
    // gives an empty range at hit, an object the range from hit - 1 to hit.
    if (!leading) {
        if (first > 0)
            --first;
        run = fStyledText->GetNextRun(first, &runLen);
        // In a line that holds only its terminator, a hit behind it is turned into a leading hit
        // in front of it, so the caret stays on this line.
        if (fVisLen == 1 && IsLineTerminatorAt(fStart)) {
            if (hit - fStart == 1)
                leading = !leading;
            second = hit = first;
        } else if (run == nullptr || run->IsTextRun()) {
            first = hit;
        }
    } else {
        run = fStyledText->GetNextRun(first, &runLen);
        if (run != nullptr && !run->IsTextRun())
            second = hit + 1;
    }
    // IndivisiblePixelToChar decides whether the click takes the object or only a place beside it;
    // an empty answer puts both ends back on hit.
    if (first != second && run != nullptr && !run->IsTextRun()) {
        Fixed relativeClick = click;
        const SInt16 runIndex = RunaPixelToRun(&relativeClick, first);
        LineRunDisplayInfo info {};
        GetRunDisplayInfo(RunAt(runIndex), &info);
        TCharOffsetRange objectRange {};
        IndivisiblePixelToChar(info, relativeClick, &objectRange);
        if (objectRange.IsEmpty())
            first = second = hit;
    }
    outRange->Set(first, second, !leading, leading);
    // Only a leading hit at fStart keeps its leading edge: a trailing edge there would tie the
    // offset to the character before, which is on the previous line. Other ranges start with a
    // trailing edge.
    if (!(leading && outRange->rangeStart == TCharOffset(fStart, false)))
        outRange->Set(first, second, true, false);
}

SInt16 CLine::RunaPixelToRun(Fixed* ioPosition, SInt32 inOffset)
{
    // The run is the one that holds the character hit, and the position is made relative to where that run is drawn:
    // the line's runs stand in the order of the text, which a stretch of the other direction turns round on the
    // screen, so their widths added up from the line's left edge find another run there.
    const SInt16 index = std::max<SInt16>(CharToRun(TCharOffset(inOffset, false), nullptr), 0);
    if (fLastRun < 0)
        return index;
    const LineRunInfo& run = RunAt(index);
    Fixed left = 0;
    if (run.runObj != nullptr && !run.runObj->IsTextRun()) {
        LineRunDisplayInfo info {};
        GetRunDisplayInfo(run, &info);
        left = GraphicLeftEdge(run, info);
    } else {
        // A right-to-left run has its start on the right, so the smaller of the two end positions
        // is its left edge.
        left = std::min(RunCharToPixel(run, 0, true, nullptr), RunCharToPixel(run, run.runLen, false, nullptr));
    }
    *ioPosition = std::max<Fixed>(*ioPosition - left, 0);
    return index;
}

// Moves an offset that sits on the border between two runs of opposite direction over to the
// neighbour, and returns true if it set a new one. It returns false inside a run, when the run
// already reads in inDirection, or when the neighbour reads the same way as the run.
bool CLine::VisibleToBackOrder(TCharOffset* ioOffset, char inDirection) const
{
    const SInt16 index = CharToRun(*ioOffset, nullptr);
    if (!PX_CHECK(index >= 0, "VISIBLE_TO_BACKORDER_FAILED"))
        return false;
    const LineRunInfo& run = RunAt(index);
    const SInt16 direction = GetRunDirection(run);
    const SInt32 runStart = fStart + run.runOffset;
    const SInt32 runEnd = runStart + run.runLen;
    if (direction == inDirection || (ioOffset->offset != runStart && ioOffset->offset != runEnd))
        return false;
    const bool atEnd = ioOffset->offset == runEnd;
    const bool leftToRight = direction == kDirectionLeftToRight;
    // Runs are kept in text order: the end of a left-to-right run and the start of a right-to-left
    // one lead to the next entry, the other two cases to the one before.
    const bool towardsNext = (atEnd && leftToRight) || (!atEnd && !leftToRight);
    const SInt16 neighbour = static_cast<SInt16>(towardsNext ? index + 1 : index - 1);
    if (neighbour >= 0 && neighbour <= fLastRun) {
        const LineRunInfo& other = RunAt(neighbour);
        if (GetRunDirection(other) == direction)
            return false;
        // The second argument works out as true in both cases where the offset was the run's end,
        // and as false in both where it was its start.
        ioOffset->Set(fStart + other.runOffset, (towardsNext && leftToRight) || (!towardsNext && !leftToRight));
        return true;
    }
    if (inDirection != fDirection)
        return false;
    ioOffset->Set(runStart, ioOffset->offset == runStart);
    return true;
}

// Drawing.

void CLine::Draw(const Rect& inLineRect, SInt16 inAscent)
{
    if (!fNoDraw)
        UniDraw(inLineRect, inAscent);
}

void CLine::UniDraw(const Rect& inLineRect, SInt16 inAscent)
{
    const auto y = static_cast<SInt16>(inLineRect.top + inAscent);
    const SInt32 count = fRunaRuns->CountElements();
    UInt32 relative = 0;
    RunaTextLayout layout =
        count > 1 ? fStyledText->GetRunaTextLayout(fStart, &relative, nullptr, false, false) : nullptr;
    // Each piece is drawn where the line places it, where its carets stand.
    const TLinePiecePlaces places(layout, count > 0 ? &RunaRunAt(0) : nullptr, count, fDirection);
    for (SInt32 index = 0; index < count; ++index) {
        const RunaRunInfo& record = RunaRunAt(index);
        // A record is passed on as if it were a run: its absolute offset is made relative to
        // fStart, since GetRunDisplayInfo adds fStart back.
        const LineRunInfo run { record.runaFirstRunObj, record.runaAbsRunOffset - fStart,
            static_cast<SInt32>(record.runaRunLen), record.runaRunWidth, 0,
            static_cast<char>(record.runaRunCtrlChar & 0xFF) };
        const Fixed x = ToFixed(inLineRect.left) + places.DrawOrigin(index);
        DrawUnicodeTextInLine(run, x, y, run.runLen, inLineRect, inAscent);
    }
    // Comes after the text, so that underlines and embedded objects end up on top of it.
    AdornRunaLine(inLineRect, inAscent);
}

void CLine::DrawUnicodeTextInLine(
    const LineRunInfo& inRun, Fixed inX, SInt16 inY, SInt32 inLength, const Rect& inLineRect, SInt16 inAscent)
{
    LineRunDisplayInfo info {};
    GetRunDisplayInfo(inRun, &info);
    info.runLen = inLength;
    MoveTo(WholePixels(inX), inY);
    if (inRun.runObj == nullptr)
        return;
    if (inRun.runObj->IsTextRun()) {
        SetRunEnv(inRun.runObj, true);
        inRun.runObj->Draw(info, inX, inLineRect, inAscent);
        return;
    }
    // An embedded object holds a placeholder in the layout; the text that follows it in the record is drawn with
    // it. The object itself is drawn over the placeholder with the adornments.
    auto* owner = static_cast<CUnicodeDozazirudu*>(info.runaLayoutOwner);
    if (owner != nullptr && LayoutStyleOf(inRun.runObj) != nullptr)
        DrawLayoutStretch(*owner, fStart + inRun.runOffset, inLength, inX, inLineRect.top + inAscent);
}

void CLine::AdornRunaLine(const Rect& inLineRect, SInt16 inAscent)
{
    Fixed x = ToFixed(inLineRect.left) + fLeftEdge;
    SInt32 length = 0;
    for (SInt32 index = 0; index <= fLastRun; ++index) {
        const LineRunInfo& run = RunAt(index);
        if (run.runObj != nullptr && run.runObj->IsUnicodeTextRun()) {
            // Inline input is underlined after the text.
            LineRunDisplayInfo info {};
            GetRunDisplayInfo(run, &info);
            static_cast<CUnicodeTextRun*>(run.runObj)->DrawInlineHighlight(info, inLineRect, inAscent);
        } else if (run.runObj != nullptr && !run.runObj->IsTextRun()) {
            LineRunDisplayInfo info {};
            GetRunDisplayInfo(run, &info);
            const Fixed position = FixGraphicDrawSpot(run, info, inLineRect);
            const auto baseline = static_cast<SInt16>(inLineRect.top + inAscent);
            MoveTo(WholePixels(position), baseline);
            // The port's pen and the Dw context keep separate positions, so both are moved before
            // the object draws.
            if (auto* owner = static_cast<CUnicodeDozazirudu*>(info.runaLayoutOwner);
                owner != nullptr && owner->IsDwContextAvailable())
                DwMoveToPointWrapper(owner->GetDwContextRef(), WholePixels(position), baseline);
            run.runObj->Draw(info, position, inLineRect, inAscent);
        }
        x += run.runWidth + run.runExtraWidth;
        length += run.runLen;
    }
    if (length > 0)
        fStyledText->ExtraAdornment(KyRange { fStart, length });
}

Fixed CLine::FixGraphicDrawSpot(const LineRunInfo& inRun, const LineRunDisplayInfo& inInfo, const Rect& inLineRect)
{
    return ToFixed(inLineRect.left) + GraphicLeftEdge(inRun, inInfo);
}

Fixed CLine::GraphicLeftEdge(const LineRunInfo& inRun, const LineRunDisplayInfo& inInfo) const
{
    // The object stands where the layout put its placeholder, from the left of the line's rectangle, and reads the way
    // of the letters around it, whichever way its line reads.
    const Fixed leading = inRun.runObj->CharacterToPixel(inInfo, 0, nullptr);
    const Fixed next = inRun.runObj->CharacterToPixel(inInfo, 1, nullptr);
    const Fixed width = inRun.runObj->MeasureWidth(inInfo);
    std::optional<bool> placeholder;
    if (auto* owner = static_cast<CUnicodeDozazirudu*>(inInfo.runaLayoutOwner); owner != nullptr) {
        const TCharOffset offset(fStart + inRun.runOffset, false);
        placeholder = CharacterReadsRightToLeft(owner->GetTextLayout(offset, true, false),
            static_cast<UniCharArrayOffset>(owner->AbsOffsetToRelativeOffset(offset)));
    }
    const bool readsRightToLeft =
        ObjectReadsRightToLeft(placeholder, leading, next, width, fDirection == kDirectionRightToLeft);
    // For an object that reads right to left, leading is its right side: at 50 with a width of 20,
    // the left edge is 30.
    return readsRightToLeft ? leading - width : leading;
}

// Compares the two edges of one character: a trailing edge left of the leading one means right to
// left. No layout, a failed lookup or edges at the same place give no answer, which the caller
// must keep apart from false.
std::optional<bool> CharacterReadsRightToLeft(RunaTextLayout inLayout, UniCharArrayOffset inOffset)
{
    RunaCaret leading {}, trailing {}, second {};
    Boolean split = false;
    if (inLayout == nullptr || RunaOffsetToPositionWrapper(inLayout, inOffset, true, &leading, &second, &split) != noErr
        || RunaOffsetToPositionWrapper(inLayout, inOffset + 1, false, &trailing, &second, &split) != noErr
        || trailing.fX == leading.fX)
        return std::nullopt;
    return trailing.fX < leading.fX;
}

// An answer from the layout wins. Without it the position after the object is tried against both
// sides: leading 100 and width 30 make 130 left-to-right and 70 right-to-left, with up to one
// pixel of difference allowed. If neither fits, the line's direction is used.
bool ObjectReadsRightToLeft(
    std::optional<bool> inPlaceholder, Fixed inLeading, Fixed inNext, Fixed inWidth, bool inLineReadsRightToLeft)
{
    if (inPlaceholder)
        return *inPlaceholder;
    const auto near = [](Fixed inOne, Fixed inOther) { return std::abs(inOne - inOther) <= kFixedOne; };
    if (near(inNext, inLeading + inWidth))
        return false;
    if (near(inNext, inLeading - inWidth))
        return true;
    return inLineReadsRightToLeft;
}

// Equal heights at both ends, as in a caret that was not filled in, leave the entry with its
// whole-pixel values. Otherwise leftEdge and pixWidth take the x of the caret's two ends, which
// differ when the caret is slanted.
void CLine::RunaiziseLineHilties(LineHilite* ioHilite, const RunaCaret& inCaret) const
{
    if (inCaret.fY == inCaret.fDeltaY)
        return;
    ioHilite->leftEdge = inCaret.fX;
    ioHilite->pixWidth = inCaret.fDeltaX;
}

void CLine::GetLineHilites(
    TCharOffsetRange inRange, CLineHilitesList* ioHilites, Boolean inLineBounds, char inCaretDirection)
{
    LineHilite* entry = ioHilites->LineHilites();
    // For an empty range the entry holds a caret, and pixWidth is then a second x position, not a
    // width. The rounded position is held between 0 and the last pixel of the line's width before
    // RunaiziseLineHilties puts in the exact caret, if there is one.
    if (inRange.IsEmpty()) {
        RunaCaret caret {};
        const SInt16 lastPixel = static_cast<SInt16>(std::max<SInt32>(WholePixels(fMaxWidth) - 1, 0));
        const SInt16 x =
            std::clamp<SInt16>(CharacterToPixel(inRange.rangeStart, inCaretDirection, &caret), 0, lastPixel);
        entry->leftEdge = entry->pixWidth = ToFixed(x);
        entry->runaHiliteStart = entry->runaHiliteEnd = static_cast<UniCharArrayOffset>(inRange.Start() - fStart);
        if (CharToRun(inRange.rangeStart, nullptr) >= 0)
            RunaiziseLineHilties(entry, caret);
        return;
    }
    const SInt32 start = std::clamp<SInt32>(inRange.Start() - fStart, 0, fVisLen);
    const SInt32 end = std::clamp<SInt32>(inRange.End() - fStart, 0, fVisLen);
    SInt32 remaining = end - start;
    LineScope scope(fStyledText, false);
    Fixed runLeft = fLeftEdge;
    SInt32 filled = -1;
    for (SInt16 index = 0; index <= fLastRun && remaining > 0; ++index) {
        Fixed startPixel = 0;
        Fixed width = 0;
        const SInt32 count = CalcRunHilite(start, end, index, &startPixel, &width, &runLeft, inLineBounds);
        if (count == 0)
            continue;
        remaining -= count;
        // A run that begins exactly where the last highlight ends only widens it; a gap, as can
        // occur where the direction changes, starts a new entry.
        if (filled >= 0 && entry->leftEdge + entry->pixWidth == startPixel) {
            entry->pixWidth += width;
        } else {
            LineHilite* next = filled < 0 ? entry : ioHilites->GrowIfNecessary(entry + 1, filled + 1);
            if (next == nullptr)
                continue;
            entry = next;
            ++filled;
            entry->leftEdge = startPixel;
            entry->pixWidth = width;
        }
        // An entry carries the whole selected range within the line and not just its own run's
        // share.
        entry->runaHiliteStart = static_cast<UniCharArrayOffset>(start);
        entry->runaHiliteEnd = static_cast<UniCharArrayOffset>(end);
    }
}

// Returns how many of the range's characters lie in this run. A range of 8 to 20 against a run at
// 5 with 10 characters gives 3 to 10, so 7. ioRunLeft moves past the run even if none of the range
// lies in it.
SInt32 CLine::CalcRunHilite(SInt32 inStart, SInt32 inEnd, SInt16 inRun, Fixed* outStartPixel, Fixed* outWidth,
    Fixed* ioRunLeft, Boolean /*inLineBounds*/)
{
    if (!PX_CHECK(inRun >= 0 && inRun <= fLastRun))
        return 0;
    const LineRunInfo& run = RunAt(inRun);
    *ioRunLeft += run.runWidth + run.runExtraWidth;
    const SInt32 start = std::max<SInt32>(inStart - run.runOffset, 0);
    const SInt32 end = std::min<SInt32>(inEnd - run.runOffset, run.runLen);
    if (end <= start)
        return 0;
    SetRunEnv(run.runObj, false);
    Fixed startPixel = RunCharToPixel(run, start, true, nullptr);
    Fixed endPixel = RunCharToPixel(run, end, false, nullptr);
    if (endPixel == 0)
        endPixel = fMaxWidth;
    if (endPixel < startPixel)
        std::swap(startPixel, endPixel);
    *outStartPixel = startPixel;
    *outWidth = endPixel - startPixel;
    return end - start;
}

OSErr CLine::SetEchoText(
    const UInt8* inPattern, SInt32 inPatternLength, SInt16 inFont, SInt16 inSize, Boolean inSingleByte, Boolean inOn)
{
    if (!inOn || inPattern == nullptr || inPatternLength <= 0) {
        delete fEchoInfo;
        fEchoInfo = nullptr;
        return noErr;
    }
    // The new echo is made whole before it takes the place of the one there is: echo that memory is too short for
    // leaves the text shown as it was and says so, rather than turning echo off and showing what it hides.
    SInt16 error = noErr;
    Handle buffer = AllocateTempHandle(inPatternLength * kEchoPatternsAtFirst, true, &error);
    if (buffer == nullptr)
        return memFullErr;
    if (fEchoInfo == nullptr)
        fEchoInfo = new (std::nothrow) EchoCharInfo;
    if (fEchoInfo == nullptr) {
        DisposeHandle(buffer);
        return memFullErr;
    }
    DisposeHandle(fEchoInfo->buffer);
    fEchoInfo->buffer = buffer;
    fEchoInfo->runFont = inFont;
    fEchoInfo->runSize = inSize;
    fEchoInfo->isSingleByte = inSingleByte;
    fEchoInfo->charBytes = inPatternLength;
    UniChar pattern = inPattern[0];
    // A pattern of one byte is widened to a UniChar; a longer one gives its first two bytes,
    // copied because the pointer need not be aligned for a UniChar.
    if (inPatternLength >= static_cast<SInt32>(sizeof(UniChar)))
        std::memcpy(&pattern, inPattern, sizeof(UniChar));
    fEchoInfo->pattern = pattern;
    for (SInt32 index = 0; index < kEchoPatternsAtFirst; ++index)
        std::memcpy(*fEchoInfo->buffer + index * inPatternLength, inPattern, static_cast<size_t>(inPatternLength));
    return noErr;
}
