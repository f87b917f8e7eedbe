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
#include <limits>
#include <new>
#include <optional>
#include <vector>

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
    fMeasureFailed = false;
    if (fCachedWidth > 0 && fCacheLastStart == start && fCacheLastLength == inInfo.runLen)
        return fCachedWidth;
    fCachedWidth = 0;
    fCacheLastStart = fCacheLastLength = -1;
    fMeasureFailed = true;
    if (layout == nullptr)
        return 0;
    RunaTextMeasurement before = 0, after = 0;
    if (RunaGetUnjustifiedBoundsWrapper(
            layout, relative, static_cast<UniCharCount>(inInfo.runLen), &before, &after, nullptr, nullptr)
        != noErr)
        return 0;
    fMeasureFailed = false;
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

/// Where the layout sets the carets at either end of a stretch, as the edges of a stretch that has no glyphs to bound:
/// a piece that holds only the line's terminator stands where the piece before it ends. None when the layout cannot
/// say.
std::optional<std::pair<Fixed, Fixed>> CaretExtent(
    RunaTextLayout inLayout, UniCharArrayOffset inStart, UniCharCount inLength)
{
    std::pair<Fixed, Fixed> extent { std::numeric_limits<Fixed>::max(), std::numeric_limits<Fixed>::min() };
    for (const auto& [offset, leading] : { std::pair { inStart, true }, std::pair { inStart + inLength, false } }) {
        RunaCaret caret {}, second {};
        Boolean split = false;
        if (RunaOffsetToPositionWrapper(inLayout, offset, leading, &caret, &second, &split) != noErr)
            return std::nullopt;
        extent = { std::min(extent.first, caret.fX), std::max(extent.second, caret.fX) };
    }
    return extent;
}

/// The left and right edges of a piece's glyphs in the layout's measure, or of its carets where it has no glyphs; none
/// when the layout cannot say. The control character that ends the piece is left out unless asked for: the layout may
/// set it apart from the piece's letters.
std::optional<std::pair<Fixed, Fixed>> LayoutExtent(
    RunaTextLayout inLayout, const RunaRunInfo& inPiece, bool inWithControl = false)
{
    const UniCharCount length = !inWithControl && inPiece.runaRunCtrlChar != 0 && inPiece.runaRunLen > 1
        ? inPiece.runaRunLen - 1
        : inPiece.runaRunLen;
    ItemCount count = 0;
    const auto bounds = [&](ItemCount inMaximum, RunoTrapezoid* outBounds) {
        return RunaGetGlyphBoundsWrapper(
            inLayout, 0, 0, inPiece.runaRelRunOffset, length, kRunaUseFractionalOrigins, inMaximum, outBounds, &count);
    };
    if (bounds(0, nullptr) != noErr || count == 0)
        return CaretExtent(inLayout, inPiece.runaRelRunOffset, length);
    std::vector<RunoTrapezoid> shapes(count);
    if (bounds(count, shapes.data()) != noErr || count == 0)
        return CaretExtent(inLayout, inPiece.runaRelRunOffset, length);
    std::pair<Fixed, Fixed> extent { std::numeric_limits<Fixed>::max(), std::numeric_limits<Fixed>::min() };
    for (ItemCount index = 0; index < std::min<ItemCount>(count, shapes.size()); ++index) {
        const RunoTrapezoid& shape = shapes[index];
        extent.first = std::min({ extent.first, shape.upperLeft.x, shape.lowerLeft.x });
        extent.second = std::max({ extent.second, shape.upperRight.x, shape.lowerRight.x });
    }
    return extent;
}

}

TLinePiecePlaces::TLinePiecePlaces(
    RunaTextLayout inLayout, const RunaRunInfo* inPieces, SInt32 inCount, char inDirection)
{
    if (inLayout == nullptr || inPieces == nullptr || inCount <= 1)
        return;
    std::vector<std::optional<std::pair<Fixed, Fixed>>> extents;
    extents.reserve(static_cast<size_t>(inCount));
    for (SInt32 index = 0; index < inCount; ++index)
        extents.push_back(LayoutExtent(inLayout, inPieces[index]));
    if (std::any_of(extents.begin(), extents.end(), [](const auto& inExtent) { return !inExtent; }))
        return;
    fLineLeft = std::numeric_limits<Fixed>::max();
    Fixed lineRight = std::numeric_limits<Fixed>::min();
    for (const auto& extent : extents) {
        fLineLeft = std::min(fLineLeft, extent->first);
        lineRight = std::max(lineRight, extent->second);
    }
    // Each piece's edge that faces the start of the line is put where the pieces before it end.
    Fixed before = 0;
    for (SInt32 index = 0; index < inCount; ++index) {
        const auto [left, right] = *extents[static_cast<size_t>(index)];
        const Fixed width = inPieces[index].runaRunWidth;
        const Fixed shift =
            inDirection == kDirectionRightToLeft ? lineRight - before - right : fLineLeft + before - left;
        // A stretch is drawn from its leftmost character, which may be the control character that the layout sets
        // apart, as an enter character beside letters of the other direction.
        const auto whole = LayoutExtent(inLayout, inPieces[index], true);
        fPlaces.push_back({ left, right, shift, whole ? std::min(whole->first, left) : left });
        before += width;
    }
}

Fixed TLinePiecePlaces::Shift(SInt32 inIndex) const
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= fPlaces.size())
        return 0;
    return fPlaces[static_cast<size_t>(inIndex)].shift;
}

Fixed TLinePiecePlaces::DrawOrigin(SInt32 inIndex) const
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= fPlaces.size())
        return 0;
    const Place& place = fPlaces[static_cast<size_t>(inIndex)];
    return place.drawLeft + place.shift - fLineLeft;
}

SInt32 TLinePiecePlaces::PieceAt(Fixed inPosition) const
{
    SInt32 nearest = 0;
    Fixed nearestDistance = std::numeric_limits<Fixed>::max();
    for (size_t index = 0; index < fPlaces.size(); ++index) {
        const Place& place = fPlaces[index];
        const Fixed left = place.layoutLeft + place.shift;
        const Fixed right = std::max(place.layoutRight + place.shift, left);
        const Fixed distance = inPosition < left ? left - inPosition : inPosition >= right ? inPosition - right + 1 : 0;
        if (distance < nearestDistance) {
            nearest = static_cast<SInt32>(index);
            nearestDistance = distance;
        }
    }
    return nearest;
}

void CUnicodeTextRun::Draw(const LineRunDisplayInfo& inInfo, Fixed inLeftEdge, const Rect& inLineRect, SInt16 inAscent)
{
    if (!PX_CHECK_AS(fOwner != nullptr, "fOwner != NULL"))
        return;
    UInt32 relative = 0;
    const SInt32 start = CalcUniCharOffset(inInfo.runChars, &relative);
    DrawLayoutStretch(*fOwner, start, inInfo.runLen, inLeftEdge, inLineRect.top + inAscent);
}

Fixed CUnicodeTextRun::CharacterToPixel(const LineRunDisplayInfo& inInfo, SInt32 inOffset, void* ioCaretInfo)
{
    if (!PX_CHECK_AS(fOwner != nullptr, "fOwner != NULL"))
        return 0;
    UInt32 relative = 0;
    const SInt32 offset = CalcUniCharOffset(inInfo.runChars + inOffset, &relative);
    Boolean leading = inInfo.filler != 0;
    SInt32 passed = 0;
    const TLinePieces line = LinePieces(*fOwner);
    if (line.count > 1 || (line.count == 1 && line.pieces[0].runaRunCtrlChar == '\t')) {
        for (; passed < line.count; ++passed) {
            const RunaRunInfo& piece = line.pieces[passed];
            const SInt32 end = piece.runaAbsRunOffset + static_cast<SInt32>(piece.runaRunLen);
            // The last piece holds the end of the line.
            if (end > offset || (end == offset && passed == line.count - 1))
                break;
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
    const Fixed shift = TLinePiecePlaces(layout, line.pieces, line.count, fOwner->GetDirection()).Shift(passed);
    caret.fX += shift;
    caret.fDeltaX += shift;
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
        const TLinePiecePlaces places(layout, line.pieces, line.count, fOwner->GetDirection());
        const SInt32 index = places.PieceAt(inPixel);
        const RunaRunInfo& piece = line.pieces[index];
        found = piece.runaRelRunOffset;
        RunaPositionToOffsetWrapper(layout, inPixel - places.Shift(index), 0, &found, &isLeading, &secondary);
        found =
            std::clamp<UniCharArrayOffset>(found, piece.runaRelRunOffset, piece.runaRelRunOffset + piece.runaRunLen);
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
    SInt32 passed = 0;
    const TLinePieces line = LinePieces(*fOwner);
    while (passed < line.count && line.pieces[passed].runaRelRunOffset + line.pieces[passed].runaRunLen <= relative)
        ++passed;
    // The glyph bounds are where the layout sets the run; the line places its piece elsewhere.
    const Fixed preceding = TLinePiecePlaces(layout, line.pieces, line.count, fOwner->GetDirection()).Shift(passed);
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
