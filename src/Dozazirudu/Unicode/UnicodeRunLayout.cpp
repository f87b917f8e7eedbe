// The Unicode run's part in line layout: it measures, draws, hit-tests and breaks its stretch of a line through the
// paragraph layout of its owner engine, reports heights, keeps soft breaks and line widths, and underlines inline
// input. The engine's layouts are shaped once per paragraph; every query here reads that shaping.

#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Common/FixedPoint.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"

#include <Platform/SketchaPorts.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <optional>

namespace {

constexpr SInt16 kDefaultRunAscent = 10;
constexpr SInt16 kDefaultRunDescent = 2;
/// The most controls of a line, and of a layout, that the caret's check reads back.
constexpr ItemCount kMaxAttributeInfo = 20;

Fixed FlipY(Fixed inY, const Rect& inBounds)
{
    return ClampedFixed(SInt64 { PixelsToFixed(inBounds.bottom - inBounds.top) } - inY);
}

/// The pieces of the line being laid out, as the display keeps them.
struct TLinePieces {
    const RunaRunInfo* pieces = nullptr;
    SInt32 count = 0;
};

TLinePieces LinePieces(const CUnicodeDozazirudu& inOwner)
{
    const CArray* array = inOwner.GetRunaRunsArray();
    if (array == nullptr || array->CountElements() == 0)
        return {};
    return { static_cast<const RunaRunInfo*>(array->GetElementPtr(0)), array->CountElements() };
}

OSStatus UnjustifiedWidth(RunaTextLayout inLayout, UInt32 inRelative, SInt32 inLength, Fixed* outWidth)
{
    RunaTextMeasurement before = 0;
    return RunaGetUnjustifiedBoundsWrapper(
        inLayout, inRelative, static_cast<UniCharCount>(inLength), &before, outWidth, nullptr, nullptr);
}

/// Reads back the controls of a line and of its layout, as a check that they can be listed: a layout control larger
/// than a pointer is worth a look. It changes nothing.
void DumpRunaControls(RunaTextLayout inLayout, UniCharArrayOffset inLineStart)
{
    std::array<RunaAttributeInfo, kMaxAttributeInfo> controls {};
    ItemCount actualCount = 0;
    OSStatus status = RunaGetAllLineControls(inLayout, inLineStart, controls.data(), kMaxAttributeInfo, &actualCount);
    PX_CHECK_AS(status == noErr && actualCount <= kMaxAttributeInfo,
        "status == noErr && actualCount <= (ItemCount)kMaxAttributeInfo");
    status = RunaGetAllLayoutControls(inLayout, controls.data(), kMaxAttributeInfo, &actualCount);
    if (!PX_CHECK_AS(status == noErr && actualCount <= kMaxAttributeInfo,
            "status == noErr && actualCount <= (ItemCount)kMaxAttributeInfo"))
        return;
    for (ItemCount index = 0; index < actualCount; ++index)
        if (controls[index].fValueSize > sizeof(void*))
            PX_DEBUG_MESSAGE("Got a big one.");
}

SInt16 UnderlineDistance(SInt16 inDescent, SInt16 inThickness)
{
    if (inDescent <= 3)
        return 1;
    if (inDescent <= 7)
        return 2;
    if (inDescent <= 11)
        return 3;
    return static_cast<SInt16>(inDescent / 2 + inThickness);
}

/// The line width control that leaves a line to its layout's own width.
constexpr Fixed kNoLineWidth = 0;

void SetLineWidthControl(RunaTextLayout inLayout, UniCharArrayOffset inLineStart, Fixed inWidth)
{
    const RunaAttributeTag tag = kRunaLineWidthTag;
    const ByteCount size = sizeof(Fixed);
    const ConstRunaAttributeValuePtr value = &inWidth;
    RunaSetLineControlsWrapper(inLayout, inLineStart, 1, &tag, &size, &value);
}

}

SInt32 CUnicodeTextRun::CalcUniCharOffset(const UniChar* inFrom, UInt32* outRelativeOffset) const
{
    *outRelativeOffset = 0;
    PX_REQUIRE(fOwner != NULL, "EXIT", 0);
    const UniChar* first = fOwner->GetCharPtr(0);
    PX_REQUIRE_AS(inFrom >= first, "fromPtr >= (UniCharArrayPtr)fOwner->GetCharPtr(0)", "EXIT", 0);
    const auto offset = static_cast<SInt32>(inFrom - first);
    *outRelativeOffset = static_cast<UInt32>(fOwner->AbsOffsetToRelativeOffset(TCharOffset(offset, false)));
    return offset;
}

RunaTextLayout CUnicodeTextRun::StretchLayout(const UniChar* inChars, SInt32* outStart, UInt32* outRelative)
{
    *outStart = CalcUniCharOffset(inChars, outRelative);
    return fOwner->GetTextLayout(TCharOffset(*outStart, false), true, true);
}

Fixed CUnicodeTextRun::MeasureWidth(const LineRunDisplayInfo& inInfo)
{
    if (fOwner == nullptr)
        return 0;
    UInt32 relative = 0;
    SInt32 start = 0;
    RunaTextLayout layout = StretchLayout(inInfo.runChars, &start, &relative);
    if (fCachedWidth > 0 && fCacheLastStart == start && fCacheLastLength == inInfo.runLen)
        return fCachedWidth;
    fCachedWidth = 0;
    fCacheLastStart = fCacheLastLength = -1;
    if (layout == nullptr)
        return 0;
    RunaTextMeasurement before = 0, after = 0;
    if (RunaGetUnjustifiedBoundsWrapper(
            layout, relative, static_cast<UniCharCount>(inInfo.runLen), &before, &after, nullptr, nullptr)
        != noErr)
        return 0;
    fCachedWidth = after;
    fCacheLastStart = start;
    fCacheLastLength = inInfo.runLen;
    return after;
}

void DrawLayoutStretch(CUnicodeDozazirudu& inOwner, SInt32 inOffset, SInt32 inLength, Fixed inX, SInt32 inBaseline)
{
    const TCharOffset start(inOffset, false);
    RunaTextLayout layout = inOwner.GetTextLayout(start, true, true);
    if (layout == nullptr)
        return;
    const auto relative = static_cast<UniCharArrayOffset>(inOwner.AbsOffsetToRelativeOffset(start));
    // A line far down the text, or one of a very tall font, passes what a fixed coordinate can hold.
    const Fixed y = FlipY(PixelsToFixed(inBaseline), RunDrawingBounds(inOwner));
    PX_VERIFY_AS(RunaDrawTextWrapper(layout, relative, static_cast<UniCharCount>(inLength), inX, y, &inOwner),
        "status == noErr");
}

namespace {

/// Where the layout puts the caret on the leading edge of the offset.
std::optional<Fixed> LeadingEdge(RunaTextLayout inLayout, UniCharArrayOffset inOffset)
{
    RunaCaret caret {}, second {};
    Boolean split = false;
    if (RunaOffsetToPositionWrapper(inLayout, inOffset, true, &caret, &second, &split) != noErr)
        return std::nullopt;
    return caret.fX;
}

/// Where the layout puts the caret on the trailing edge of the character before the offset.
std::optional<Fixed> TrailingEdge(RunaTextLayout inLayout, UniCharArrayOffset inOffset)
{
    RunaCaret caret {}, second {};
    Boolean split = false;
    if (RunaOffsetToPositionWrapper(inLayout, inOffset, false, &caret, &second, &split) != noErr)
        return std::nullopt;
    return caret.fX;
}

/// The left end of a piece of a left-to-right line in the layout's measure, where the piece is drawn from: its first
/// character, unless that reads right to left, when the letters of its stretch that follow it stand further left.
std::optional<Fixed> LeftToRightPieceStart(RunaTextLayout inLayout, const RunaRunInfo& inPiece)
{
    const std::optional<Fixed> leading = LeadingEdge(inLayout, inPiece.runaRelRunOffset);
    const std::optional<Fixed> trailing = TrailingEdge(inLayout, inPiece.runaRelRunOffset + 1);
    if (!leading || !trailing || *trailing >= *leading)
        return leading;
    // The layout gives the stretches of a range from the left: the first one's left edge is the piece's.
    RunoTrapezoid leftmost {};
    ItemCount count = 0;
    if (RunaGetGlyphBoundsWrapper(inLayout, 0, 0, inPiece.runaRelRunOffset, inPiece.runaRunLen,
            kRunaUseFractionalOrigins, 1, &leftmost, &count)
            != noErr
        || count == 0)
        return leading;
    return std::min(*leading, (leftmost.upperLeft.x + leftmost.lowerLeft.x) / 2);
}

/// The left end of a right-to-left line in the layout's measure: its last piece, which the layout sets there, ends
/// its width left of where that piece starts.
std::optional<Fixed> RightToLeftLineStart(RunaTextLayout inLayout, const RunaRunInfo* inPieces, SInt32 inCount)
{
    const RunaRunInfo& last = inPieces[inCount - 1];
    const std::optional<Fixed> start = LeadingEdge(inLayout, last.runaRelRunOffset);
    if (!start)
        return std::nullopt;
    return *start - last.runaRunWidth;
}

bool HasPiece(RunaTextLayout inLayout, const RunaRunInfo* inPieces, SInt32 inCount, SInt32 inIndex)
{
    return inLayout != nullptr && inPieces != nullptr && inCount > 1 && inIndex >= 0 && inIndex < inCount;
}

}

Fixed PieceStartInLayout(
    RunaTextLayout inLayout, const RunaRunInfo* inPieces, SInt32 inCount, SInt32 inIndex, char inDirection)
{
    if (!HasPiece(inLayout, inPieces, inCount, inIndex))
        return 0;
    if (inDirection == kDirectionRightToLeft) {
        if (inIndex == inCount - 1)
            return 0;
        const std::optional<Fixed> lineStart = RightToLeftLineStart(inLayout, inPieces, inCount);
        const std::optional<Fixed> end = LeadingEdge(inLayout, inPieces[inIndex + 1].runaRelRunOffset);
        return lineStart && end ? *end - *lineStart : 0;
    }
    if (inIndex == 0)
        return 0;
    const std::optional<Fixed> start = LeftToRightPieceStart(inLayout, inPieces[inIndex]);
    const std::optional<Fixed> first = LeftToRightPieceStart(inLayout, inPieces[0]);
    return start && first ? *start - *first : 0;
}

bool LiesBeyondPiece(RunaTextLayout inLayout, const RunaRunInfo* inPieces, SInt32 inCount, SInt32 inIndex,
    char inDirection, Fixed inPosition)
{
    if (inDirection != kDirectionRightToLeft || !HasPiece(inLayout, inPieces, inCount, inIndex)
        || inIndex == inCount - 1)
        return false;
    const std::optional<Fixed> end = LeadingEdge(inLayout, inPieces[inIndex].runaRelRunOffset);
    return end && inPosition >= *end;
}

void CUnicodeTextRun::Draw(const LineRunDisplayInfo& inInfo, Fixed inLeftEdge, const Rect& inLineRect, SInt16 inAscent)
{
    if (!PX_CHECK_AS(fOwner != nullptr, "fOwner != NULL"))
        return;
    UInt32 relative = 0;
    const SInt32 start = CalcUniCharOffset(inInfo.runChars, &relative);
    DrawLayoutStretch(*fOwner, start, inInfo.runLen, inLeftEdge, inLineRect.top + inAscent);
}

Fixed CUnicodeTextRun::CharacterToPixel(const LineRunDisplayInfo& inInfo, SInt16 inOffset, void* ioCaretInfo)
{
    if (!PX_CHECK_AS(fOwner != nullptr, "fOwner != NULL"))
        return 0;
    UInt32 relative = 0;
    const SInt32 offset = CalcUniCharOffset(inInfo.runChars + inOffset, &relative);
    Boolean leading = inInfo.filler != 0;
    Fixed preceding = 0;
    SInt32 passed = 0;
    const TLinePieces line = LinePieces(*fOwner);
    if (line.count > 1 || (line.count == 1 && line.pieces[0].runaRunCtrlChar == '\t')) {
        for (; passed < line.count; ++passed) {
            const RunaRunInfo& piece = line.pieces[passed];
            const SInt32 end = piece.runaAbsRunOffset + static_cast<SInt32>(piece.runaRunLen);
            // The last piece holds the end of the line: its own caret already counts its width.
            if (end > offset || (end == offset && passed == line.count - 1))
                break;
            preceding += piece.runaRunWidth;
            if (end == offset)
                leading = true;
        }
    }
    RunaTextLayout layout = fOwner->GetTextLayout(TCharOffset(offset, !leading), true, true);
    if (layout == nullptr)
        return 0;
    if (offset >= fOwner->CountCharsBytes())
        leading = false;
    DumpRunaControls(layout, line.count > 0 ? line.pieces[0].runaRelRunOffset : relative);
    RunaCaret caret {}, second {};
    Boolean split = false;
    if (PX_VERIFY_AS(
            RunaOffsetToPositionWrapper(layout, relative, leading, &caret, &second, &split), "status == noErr", "EXIT")
        != noErr)
        return 0;
    preceding -= PieceStartInLayout(layout, line.pieces, line.count, passed, fOwner->GetDirection());
    caret.fX += preceding;
    caret.fDeltaX += preceding;
    if (ioCaretInfo != nullptr) {
        *static_cast<RunaCaret*>(ioCaretInfo) = caret;
        return caret.fX;
    }
    if (caret.fX != caret.fDeltaX)
        return CalculateXIntercept(caret.fY, caret.fDeltaY, caret.fX, caret.fDeltaX);
    return caret.fX;
}

void CUnicodeTextRun::PixelToCharacter(const LineRunDisplayInfo& inInfo, Fixed inPixel, TCharOffsetRange* outRange)
{
    if (!PX_CHECK_AS(fOwner != nullptr, "fOwner != NULL"))
        return;
    UInt32 relative = 0;
    SInt32 start = 0;
    RunaTextLayout layout = StretchLayout(inInfo.runChars, &start, &relative);
    if (layout == nullptr)
        return;
    UniCharArrayOffset found = relative, secondary = relative;
    Boolean isLeading = false;
    const TLinePieces line = LinePieces(*fOwner);
    if (line.count == 0) {
        RunaPositionToOffsetWrapper(layout, inPixel, 0, &found, &isLeading, &secondary);
    } else {
        for (SInt32 index = 0; index < line.count; ++index) {
            const RunaRunInfo& piece = line.pieces[index];
            found = piece.runaRelRunOffset;
            const char direction = fOwner->GetDirection();
            const Fixed position = inPixel + PieceStartInLayout(layout, line.pieces, line.count, index, direction);
            if (LiesBeyondPiece(layout, line.pieces, line.count, index, direction, position)) {
                found = piece.runaRelRunOffset + piece.runaRunLen;
                inPixel -= piece.runaRunWidth;
                continue;
            }
            RunaPositionToOffsetWrapper(layout, position, 0, &found, &isLeading, &secondary);
            if (found < piece.runaRelRunOffset + piece.runaRunLen)
                break;
            inPixel -= piece.runaRunWidth;
        }
    }
    const SInt32 paragraphStart = start - static_cast<SInt32>(relative);
    TCharOffsetRange lineRange {};
    fOwner->CharToLine(TCharOffset(start, false), &lineRange);
    // Only the line's own characters, and only those of the text, are looked at.
    const SInt32 count = fOwner->CountCharsBytes();
    const SInt32 scanEnd = std::min(lineRange.End(), count);
    bool terminated = false;
    for (SInt32 offset = std::max(start, lineRange.Start()); offset < scanEnd && !terminated; ++offset)
        terminated = IsLineTerminatorChar(*fOwner->GetCharPtr(offset));
    auto absolute = static_cast<SInt32>(found) + paragraphStart;
    if (terminated) {
        if (absolute >= lineRange.End() && lineRange.Len() > 1) {
            absolute = lineRange.End() - 1;
            isLeading = true;
        }
    } else if (lineRange.Len() == 1 && absolute != 0 && absolute > lineRange.Start()) {
        --absolute;
        isLeading = true;
    }
    outRange->Set(absolute, absolute, !isLeading, isLeading);
}

SInt16 CUnicodeTextRun::BreakLine(const UniChar* inChars, SInt32 inLength, SInt32 inOffset, Fixed* ioWidth,
    Boolean inForceBreak, SInt32* outBreakLength)
{
    if (!PX_CHECK_AS(fOwner != nullptr, "fOwner != NULL")) {
        *ioWidth = 0;
        return kBreakAtBoundary;
    }
    UInt32 relative = 0;
    const SInt32 start = CalcUniCharOffset(inChars + inOffset, &relative);
    RunaTextLayout layout = fOwner->GetTextLayout(TCharOffset(start, false), false, true);
    if (*ioWidth < kFixedOne || layout == nullptr) {
        *outBreakLength = 0;
        *ioWidth = 0;
        return kBreakForced;
    }
    // A width left on the line from an earlier layout would outlast the break.
    SetLineWidthControl(layout, relative, kNoLineWidth);
    UniCharArrayOffset lineBreak = relative;
    const OSStatus status = RunaBreakLineWrapper(layout, relative, *ioWidth, true, &lineBreak);
    if (status != noErr && status != kRunaLineBreakInWord) {
        PX_REPORT("status == noErr || status == kRunaLineBreakInWord", "EXIT", status);
        PX_CHECK(status != kRunaInvalidFontErr);
        *outBreakLength = inLength;
        *ioWidth = 0;
        return kBreakAtBoundary;
    }
    const bool insideWord = status == kRunaLineBreakInWord;
    if (insideWord && lineBreak == relative)
        ++lineBreak;
    if (lineBreak < relative) {
        *outBreakLength = insideWord ? inLength : 1;
        *ioWidth = 0;
        return kBreakAtBoundary;
    }
    // The layout breaks the whole paragraph, but the caller may hand over only part of it (the characters before a
    // tab's alignment character, or one step of a long line): when all of that part fits, the line goes on after it.
    const SInt32 handed = inLength - inOffset;
    if (handed > 0 && static_cast<SInt32>(lineBreak - relative) > handed) {
        RunaClearSoftLineBreaksWrapper(layout, relative + 1, lineBreak - relative - 1);
        return PlaceAndContinue(inChars + inOffset, handed, ioWidth, outBreakLength);
    }
    *outBreakLength = static_cast<SInt32>(lineBreak - relative);
    // A word that does not fit moves whole to the next line, unless the piece begins the line: then nothing else
    // could take its place, and it is broken inside.
    const bool startsLine = inOffset == 0 && inForceBreak;
    if (insideWord && !startsLine && fOwner->GetFrameFormatter() != nullptr && fOwner->GetFrames() != nullptr) {
        const SInt32 line = fOwner->GetFormatter()->OffsetToLine(TCharOffset(start, false));
        TLongRect bounds {};
        fOwner->GetFrames()->GetAbsTextBounds(
            fOwner->GetFrameFormatter()->LineToFrame(TCharOffset(line, false)), &bounds, false);
        if (bounds.Width() > (*ioWidth >> 16)) {
            RunaClearSoftLineBreaksWrapper(layout, relative, lineBreak - relative + 1);
            RunaSetSoftLineBreakWrapper(layout, relative);
            *outBreakLength = 0;
            *ioWidth = 0;
            return kBreakAtBoundary;
        }
    }
    const SInt32 control = gParagCtrlChars != nullptr ? gParagCtrlChars->GetCurrCtrlOffset() : -1;
    const SInt32 breakOffset = start + *outBreakLength;
    if (control >= start && control < breakOffset
        && !CTextLayoutRanges::EndsParagraph(fOwner->GetCharPtr(0), control, fOwner->CountCharsBytes())) {
        RunaClearSoftLineBreaksWrapper(layout, relative, lineBreak - relative);
        return PlaceAndContinue(inChars + inOffset, control - start, ioWidth, outBreakLength);
    }
    *ioWidth = 0;
    return kBreakAtBoundary;
}

SInt16 CUnicodeTextRun::PlaceAndContinue(
    const UniChar* inChars, SInt32 inLength, Fixed* ioWidth, SInt32* outBreakLength)
{
    *outBreakLength = inLength;
    LineRunDisplayInfo piece {};
    piece.runChars = inChars;
    piece.runLen = static_cast<SInt16>(inLength);
    piece.lineDirection = fOwner->GetDirection();
    piece.zoomNumer = piece.zoomDenom = { 1, 1 };
    *ioWidth -= MeasureWidth(piece);
    return kBreakFitsAndContinues;
}

Fixed CUnicodeTextRun::FullJustifPortion(const LineRunDisplayInfo& inInfo)
{
    if (fOwner == nullptr)
        return 0;
    UInt32 relative = 0;
    SInt32 start = 0;
    RunaTextLayout layout = StretchLayout(inInfo.runChars, &start, &relative);
    if (layout == nullptr)
        return 0;
    Rect image {};
    RunaMeasureTextImageWrapper(layout, relative, static_cast<UniCharCount>(inInfo.runLen), 0, 0, &image);
    Fixed after = 0;
    if (PX_VERIFY_AS(
            UnjustifiedWidth(layout, relative, inInfo.runLen, &after), "status == noErr", "RunaMeasureTextFailure")
        != noErr)
        return 0;
    return ClampedFixed(SInt64 { PixelsToFixed(image.right - image.left) } - after);
}

void CUnicodeTextRun::GetHeightInfo(
    const TCharOffsetRange& inRange, SInt16* outAscent, SInt16* outDescent, SInt16* outLeading, UInt32* outFlags)
{
    // Without an owner, or before it has lines, the run's own heights are all there is.
    if (inRange.Start() == -1 || !PX_CHECK_AS(fOwner != nullptr, "fOwner != NULL", "EXIT")
        || fOwner->GetFrameFormatter() == nullptr || fOwner->GetFormatter() == nullptr) {
        CRunObject::GetHeightInfo(inRange, outAscent, outDescent, outLeading, outFlags);
        return;
    }
    const SInt32 line = fOwner->GetFormatter()->OffsetToLine(inRange.rangeStart);
    TLineHeightInfo height {};
    fOwner->GetFrameFormatter()->GetLineHeightInfo(line, &height, false);
    *outAscent = height.lineAscent;
    *outDescent = static_cast<SInt16>(height.lineHeight - height.lineAscent);
    *outLeading = 0;
}

void CUnicodeTextRun::CalcHeightInfo(SInt16* outAscent, SInt16* outDescent, SInt16* outLeading)
{
    if (fRunoStyle == nullptr) {
        *outAscent = kDefaultRunAscent;
        *outDescent = kDefaultRunDescent;
        *outLeading = 0;
        return;
    }
    const auto read = [&](RunaAttributeTag inTag) {
        Fixed value = 0;
        RunaGetAttribute(fRunoStyle, inTag, sizeof(Fixed), &value, nullptr);
        return static_cast<SInt16>(value >> 16);
    };
    *outAscent = read(kRunaAscentTag);
    *outDescent = read(kRunaDescentTag);
    *outLeading = read(kRunaLeadingTag);
}

void CUnicodeTextRun::SetSoftLineBreaks(SInt32 inLineStart, SInt32 inRunStart, SInt32 /*inUnused*/)
{
    if (fOwner == nullptr)
        return;
    UInt32 relative = 0;
    RunaTextLayout layout = fOwner->GetRunaTextLayout(inLineStart + inRunStart, &relative, nullptr, false, false);
    if (layout != nullptr)
        PX_VERIFY(RunaSetSoftLineBreakWrapper(layout, relative));
}

void CUnicodeTextRun::ClearSoftBreaks(SInt32 inRunStart, SInt32 inOffset, SInt32 inLength)
{
    if (fOwner == nullptr)
        return;
    UInt32 relative = 0;
    RunaTextLayout layout = fOwner->GetRunaTextLayout(inRunStart + inOffset, &relative, nullptr, false, false);
    if (layout != nullptr)
        RunaClearSoftLineBreaksWrapper(layout, relative, static_cast<UniCharCount>(inLength));
}

void CUnicodeTextRun::SetLineWidth(SInt32 inStart, SInt32 /*inLength*/, SInt32 inLineWidth)
{
    if (fOwner == nullptr)
        return;
    UInt32 relative = 0;
    RunaTextLayout layout = fOwner->GetRunaTextLayout(inStart, &relative, nullptr, false, false);
    if (layout == nullptr)
        return;
    // A line width of -1 leaves the line to the layout's own width.
    SetLineWidthControl(layout, relative, inLineWidth == -1 ? kNoLineWidth : inLineWidth);
}

void CUnicodeTextRun::DrawInlineHighlight(const LineRunDisplayInfo& inInfo, const Rect& inLineRect, SInt16 inAscent)
{
    if (!PX_CHECK_AS(fOwner != nullptr, "fOwner != NULL") || (fFace & kFaceInlineMask) == 0)
        return;
    DwContextRef context = fOwner->GetDwContextRef();
    SInt16 ascent = 0, descent = 0, leading = 0;
    if (fOwner->IsInlineInputActive()) {
        const TCharOffsetRange area(fOwner->GetActiveInputStart(), fOwner->GetActiveInputEnd(), false, true);
        GetHeightInfo(area, &ascent, &descent, &leading, nullptr);
    } else {
        CalcHeightInfo(&ascent, &descent, &leading);
    }
    UInt32 relative = 0;
    SInt32 start = 0;
    RunaTextLayout layout = StretchLayout(inInfo.runChars, &start, &relative);
    if (layout == nullptr)
        return;
    RunoTrapezoid* bounds = fOwner->GetRunoTrapezoidsPtr();
    ItemCount count = 0;
    const Fixed baseline = PixelsToFixed(inLineRect.top + inAscent);
    // The text is drawn from the line's left edge, and so is its underline.
    if (PX_VERIFY_AS(RunaGetGlyphBoundsWrapper(layout, PixelsToFixed(inLineRect.left), baseline, relative,
                         static_cast<UniCharCount>(inInfo.runLen), kRunaUseFractionalOrigins, kMaxRunoTrapezoids,
                         bounds, &count),
            "status == noErr", "EXIT")
            != noErr
        || count == 0)
        return;
    Fixed preceding = 0;
    SInt32 passed = 0;
    const TLinePieces line = LinePieces(*fOwner);
    for (; passed < line.count && line.pieces[passed].runaRelRunOffset + line.pieces[passed].runaRunLen <= relative;
         ++passed)
        preceding += line.pieces[passed].runaRunWidth;
    // The glyph bounds are the layout's, measured from the line's start.
    preceding -= PieceStartInLayout(layout, line.pieces, line.count, passed, fOwner->GetDirection());
    if (context == nullptr)
        return;
    const bool grey = (fFace & kFaceInlineGreyMask) != 0;
    const SInt16 thickness = (fFace & kFaceInlineThickMask) != 0 ? 2 : 1;
    const auto left =
        static_cast<SInt16>(((bounds[0].lowerLeft.x + kFixedOne / 2) >> 16) + ((preceding + kFixedOne / 2) >> 16));
    const auto width = static_cast<SInt16>(((bounds[0].lowerRight.x - bounds[0].lowerLeft.x + kFixedOne / 2) >> 16));
    const auto top = static_cast<SInt16>(inLineRect.top + inAscent + UnderlineDistance(descent, thickness));
    const Rect drawBounds = RunDrawingBounds(*fOwner);
    DwSaveGStateWrapper(context);
    DwSetLineWidthWrapper(context, thickness);
    DwDrawLine(context, Point { top, left }, static_cast<SInt16>(std::max(width - kInlineUnderlineShortening, 0)), 0,
        drawBounds, grey ? kDwLineGray : kDwLineBlack);
    DwRestoreGStateWrapper(context);
}
