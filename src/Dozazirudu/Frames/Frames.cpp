// Frame geometry: coordinate conversion, margins and sizes, lines to points and back, and the single frame.

#include "Dozazirudu/Frames/Frames.h"

#include "Dozazirudu/Common/TempRegions.h"
#include "Dozazirudu/Engine/EngineGlobals.h"

#include <algorithm>
#include <new>

namespace {

// Rect is a plain Toolbox struct with no comparison of its own, so the four sides are compared one
// by one.
bool EqualRects(const Rect& inFirst, const Rect& inSecond)
{
    return inFirst.top == inSecond.top && inFirst.left == inSecond.left && inFirst.bottom == inSecond.bottom
        && inFirst.right == inSecond.right;
}

}

// The stored range can grow but never shrink here: a range of 10 to 20 given 15 to 30 becomes 10
// to 30, so several changes add up to one range that covers them all.
void CDisplayChanges::SetFormatRange(const TCharOffsetPair& inRange)
{
    fFormatRange.firstOffset = std::min(fFormatRange.firstOffset, inRange.firstOffset);
    fFormatRange.lastOffset = std::max(fFormatRange.lastOffset, inRange.lastOffset);
}

// The two ways of listing frames share fCurrentFrame: a frame number here, an index into the list
// after AppendMultiform. The -1 put in it makes GetNextFrame start at the first frame, and the
// negative count drops any list built before.
void CSectFrames::SetUniform(SInt32 firstFrame, SInt16 countAcross, SInt32 lastFrame, SInt16 rowFrames)
{
    fUniformFrames = { firstFrame, countAcross, lastFrame, rowFrames, 0 };
    fCurrentFrame = -1;
    fMultiformFrames.fCountSected = -1;
}

void CSectFrames::AppendMultiform(SInt32 frameNo)
{
    if (fMultiformFrames.fCountSected < 0)
        fMultiformFrames.fCountSected = 0;
    // Once the array is full, further frames are dropped without notice.
    if (static_cast<size_t>(fMultiformFrames.fCountSected) < kMaxSectedFrames)
        fMultiformFrames.fSectedFrames[fMultiformFrames.fCountSected++] = frameNo;
    // Each append rewinds the iteration to the start of the list.
    fCurrentFrame = 0;
}

SInt32 CSectFrames::GetFirstFrame() const
{
    if (IsUniform())
        return fUniformFrames.fFirstFrame;
    return fMultiformFrames.fCountSected > 0 ? fMultiformFrames.fSectedFrames[0] : -1;
}

SInt32 CSectFrames::GetLastFrame() const
{
    if (IsUniform())
        return fUniformFrames.fLastFrame;
    return fMultiformFrames.fCountSected > 0 ? fMultiformFrames.fSectedFrames[fMultiformFrames.fCountSected - 1] : -1;
}

// Returns -1 at the end and does not rewind by itself; SetUniform or AppendMultiform starts the
// iteration again.
SInt32 CSectFrames::GetNextFrame()
{
    if (IsEmpty())
        return -1;
    if (!IsUniform()) {
        if (fCurrentFrame >= fMultiformFrames.fCountSected)
            return -1;
        return fMultiformFrames.fSectedFrames[fCurrentFrame++];
    }
    TUniformSectFrames& block = fUniformFrames;
    if (fCurrentFrame == -1) {
        fCurrentFrame = block.fFirstFrame;
    } else if (++block.fCurrentAcross >= block.fCountAcross) {
        // Jumps from the last column of the block to its first column one row down. With first
        // frame 2, 2 across, 5 to a row and last frame 8, the calls give 2, 3, then 3 + 5 - 2 + 1
        // = 7, then 8; the next step gives 12, past the last, hence -1.
        fCurrentFrame += block.fRowFrames - block.fCountAcross + 1;
        block.fCurrentAcross = 0;
    } else {
        ++fCurrentFrame;
    }
    return fCurrentFrame <= block.fLastFrame ? fCurrentFrame : -1;
}

// The formatter is made first and may come back null, as CMonoFrame::CreateFrameFormatter shows.
// With a zoom of 1/1 and empty margins, the scaled margins start out in step with the plain ones.
void CFrames::IFrames()
{
    CreateFrameFormatter();
    fMargins = fScaledMargins = {};
    fNumer = fDenom = { 1, 1 };
    fHScrolledPix = fVScrolledPix = 0;
    fDrawOrigin = fFramesOrigin = { 0, 0 };
    fFrameNeedsErase = false;
}

void CFrames::Free()
{
    if (fFrameFormatter == nullptr)
        return;
    // The formatter gives up its own data before it is deleted. The null stored afterwards makes a
    // second Free harmless.
    fFrameFormatter->Free();
    delete fFrameFormatter;
    fFrameFormatter = nullptr;
}

void CFrames::FreeData()
{
    if (fFrameFormatter != nullptr)
        fFrameFormatter->FreeData();
}

void CFrames::SetZoom(Point inNumer, Point inDenom)
{
    fNumer = inNumer;
    fDenom = inDenom;
    // The scaled margins are a cache of margins times zoom, so whatever changes either one must
    // recompute them, as SetFramesMargins also does.
    RecalcScaledMargins();
}

void CFrames::GetZoom(Point* outNumer, Point* outDenom) const
{
    *outNumer = fNumer;
    *outDenom = fDenom;
}

void CFrames::RecalcScaledMargins()
{
    fScaledMargins = { ScaleVal(fMargins.top, fNumer.v, fDenom.v, true),
        ScaleVal(fMargins.left, fNumer.h, fDenom.h, true), ScaleVal(fMargins.bottom, fNumer.v, fDenom.v, true),
        ScaleVal(fMargins.right, fNumer.h, fDenom.h, true) };
}

// The scroll counts as zero while gDozaziruduImaging is set, but the stored offset is kept and
// applies again once the flag is cleared.
SInt32 CFrames::HScroll() const
{
    return gDozaziruduImaging ? 0 : fHScrolledPix;
}

SInt32 CFrames::VScroll() const
{
    return gDozaziruduImaging ? 0 : fVScrolledPix;
}

void CFrames::AbsToDraw(const TLongRect& inRect, Rect* outRect) const
{
    *outRect = { VAbsToDraw(inRect.top), HAbsToDraw(inRect.left), VAbsToDraw(inRect.bottom), HAbsToDraw(inRect.right) };
}

void CFrames::DrawToAbs(const Rect& inRect, TLongRect* outRect) const
{
    *outRect = { VDrawToAbs(inRect.top), HDrawToAbs(inRect.left), VDrawToAbs(inRect.bottom), HDrawToAbs(inRect.right) };
}

void CFrames::GetDrawOrigin(SInt32* outH, SInt32* outV) const
{
    *outH = fDrawOrigin.h;
    *outV = fDrawOrigin.v;
}

void CFrames::GetFramesOrigin(SInt32* outH, SInt32* outV) const
{
    *outH = fFramesOrigin.h;
    *outV = fFramesOrigin.v;
}

// The rectangle is relative to the frame's own top left corner, margins included; origins and
// scroll enter when it is converted to draw coordinates.
void CFrames::GetAbsFrameBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const
{
    TLongPoint size {};
    GetTextBoundsSize(&size, inScaled, frameNo);
    *outRect = { 0, 0, size.v, size.h };
}

// Takes the margins off the frame's size: 200 wide by 100 high with margins of 10 gives top 10,
// left 10, bottom 90, right 190. Size and margins must both be scaled or both unscaled.
void CFrames::GetAbsTextBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const
{
    TLongPoint size {};
    GetTextBoundsSize(&size, inScaled, frameNo);
    const Rect& margins = inScaled ? fScaledMargins : fMargins;
    *outRect = { margins.top, margins.left, size.v - margins.bottom, size.h - margins.right };
}

void CFrames::SetFramesMargins(const Rect& inMargins, CDisplayChanges* ioChanges)
{
    SInt16 kind = 0;
    if (!EqualRects(inMargins, fMargins)) {
        kind = kChangeInvalidateDisplay | kChangeCheckScroll;
        // Text width depends on the sum of the side margins, so moving from 10 and 10 to 15 and 5
        // shifts the text without breaking lines again. The test must come before fMargins is
        // overwritten.
        if (inMargins.left + inMargins.right != fMargins.left + fMargins.right)
            kind |= kChangeRebreakAllLines;
        fMargins = inMargins;
        RecalcScaledMargins();
    }
    if (ioChanges != nullptr)
        ioChanges->SetChangesKind(kind);
}

void CFrames::GetFramesMargins(Rect* outMargins, Boolean inScaled) const
{
    *outMargins = inScaled ? fScaledMargins : fMargins;
}

void CFrames::InvalFramePart(SInt32 frameNo, UInt32 invalFlags, SInt32 /*invalMessage*/, RgnHandle inClip)
{
    if ((invalFlags & kFrameEditInvalBounds) != 0) {
        Rect bounds {};
        GetFrameBounds(frameNo, &bounds, true);
        InvalSectRect(&bounds, inClip);
    }
    // Erasing is just noted in a flag here, independently of the invalidation above.
    if ((invalFlags & kFrameEditErase) != 0)
        fFrameNeedsErase = true;
}

void CFrames::GetTextBounds(SInt32 frameNo, Rect* outRect, Boolean inScaled) const
{
    TLongRect bounds {};
    GetAbsTextBounds(frameNo, &bounds, inScaled);
    AbsToDraw(bounds, outRect);
}

void CFrames::GetLongTextBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const
{
    TLongRect bounds {};
    GetAbsTextBounds(frameNo, &bounds, inScaled);
    *outRect = { LongVAbsToDraw(bounds.top), LongHAbsToDraw(bounds.left), LongVAbsToDraw(bounds.bottom),
        LongHAbsToDraw(bounds.right) };
}

void CFrames::GetFrameBounds(SInt32 frameNo, Rect* outRect, Boolean inScaled) const
{
    TLongRect bounds {};
    GetAbsFrameBounds(frameNo, &bounds, inScaled);
    AbsToDraw(bounds, outRect);
}

// Places the scaled size of frame 0 at the frames' origin; neither the scroll nor the draw origin
// takes part.
void CFrames::GetDestinationBounds(TLongRect* outRect) const
{
    TLongPoint size {};
    GetTextBoundsSize(&size, true, 0);
    *outRect = { fFramesOrigin.v, fFramesOrigin.h, fFramesOrigin.v + size.v, fFramesOrigin.h + size.h };
}

void CFrames::LineToPoint(SInt32 lineNo, TLongPoint* outPoint) const
{
    const SInt32 frame = fFrameFormatter->LineToFrame(TCharOffset(lineNo, false));
    TCharOffsetPair lines {};
    // A frame that holds no lines has no first line to measure from: the line has no place in it either.
    if (frame < 0 || !fFrameFormatter->GetFrameLineRange(frame, &lines)) {
        *outPoint = { kNoLinePosition, kNoLinePosition };
        return;
    }
    TLongRect bounds {};
    GetAbsTextBounds(frame, &bounds, true);
    outPoint->h = bounds.left;
    outPoint->v = bounds.top;
    if (lineNo > lines.firstOffset)
        outPoint->v += fFrameFormatter->GetLinesHeight(lines.firstOffset, lineNo - 1, true);
}

// Gives the line's full strip, as wide as the text area and as high as the line. On false, outRect
// is left untouched.
bool CFrames::LineToPoint(SInt32 lineNo, TLongRect* outRect) const
{
    TLongPoint top {};
    LineToPoint(lineNo, &top);
    if (top.v == kNoLinePosition && top.h == kNoLinePosition)
        return false;
    GetAbsTextBounds(fFrameFormatter->LineToFrame(TCharOffset(lineNo, false)), outRect, true);
    outRect->top = top.v;
    outRect->bottom = top.v + fFrameFormatter->GetLinesHeight(lineNo, lineNo, true);
    return true;
}

Point CFrames::LineToPoint(SInt32 lineNo) const
{
    return AbsToDraw(LineToLongPoint(lineNo));
}

// A line without a place yields kNoLinePosition in both coordinates, which callers have to test
// for.
TLongPoint CFrames::LineToLongPoint(SInt32 lineNo) const
{
    TLongPoint point {};
    LineToPoint(lineNo, &point);
    return point;
}

// The nearest frame is returned even when the point misses its text, with outOutside set; a point
// in the margins counts as outside. A negative result means no frame was found.
SInt32 CFrames::PointToFrame(const TLongPoint& inPoint, Boolean* outOutside) const
{
    const SInt32 frame = PointToNearestFrame(inPoint);
    if (frame < 0) {
        *outOutside = true;
        return frame;
    }
    TLongRect bounds {};
    GetAbsTextBounds(frame, &bounds, true);
    *outOutside = !bounds.IsPointInside(inPoint);
    return frame;
}

SInt32 CFrames::PointToFrame(Point inPoint, Boolean* outOutside) const
{
    TLongPoint point {};
    DrawToAbs(inPoint, &point);
    return PointToFrame(point, outOutside);
}

// Returns -1 when there is no frame or the frame holds no lines. Otherwise a point off the lines
// is still given a nearby line, and the two flags tell the caller so.
SInt32 CFrames::LongPointToLine(TLongPoint inPoint, Boolean* outOutsideFrame, Boolean* outOutsideLine) const
{
    const SInt32 frame = PointToFrame(inPoint, outOutsideFrame);
    *outOutsideLine = *outOutsideFrame;
    TCharOffsetPair lines {};
    if (frame < 0 || !fFrameFormatter->GetFrameLineRange(frame, &lines))
        return -1;
    TLongRect bounds {};
    GetAbsTextBounds(frame, &bounds, true);
    SInt32 pixel = inPoint.v - bounds.top;
    if (pixel < 0) {
        // A point above the text of a later frame belongs to the end of the frame before it, or to
        // no line if that frame is empty. In frame 0 it is pulled down to the first line.
        if (frame != 0) {
            *outOutsideLine = true;
            TCharOffsetPair previous {};
            return fFrameFormatter->GetFrameLineRange(frame - 1, &previous) ? previous.lastOffset : -1;
        }
        pixel = 0;
    }
    const SInt32 line = fFrameFormatter->PixelToLine(&pixel, lines.firstOffset, true, nullptr, nullptr);
    // The height table knows nothing of frames, so the lookup can run on into lines of the next
    // frame; those are brought back to this frame's last line.
    if (line <= lines.lastOffset)
        return line;
    *outOutsideLine = true;
    return lines.lastOffset;
}

SInt32 CFrames::PointToLine(Point inPoint, Boolean* outOutsideFrame, Boolean* outOutsideLine) const
{
    TLongPoint point {};
    DrawToAbs(inPoint, &point);
    return LongPointToLine(point, outOutsideFrame, outOutsideLine);
}

// Cuts the lines touched by a rectangle into elements, one for each run of equal height. ioRect is
// narrowed to the part shared with the frame's text area; if nothing is shared, it stays as it
// was, the list is empty and the result is false.
bool CFrames::SectLines(Rect* ioRect, SInt32 frameNo, SInt16* outCountLines, CArray* outSectedLines) const
{
    TLongRect textBounds {};
    GetAbsTextBounds(frameNo, &textBounds, true);
    // The side margins are given back so that the strips span the frame's full width; top and
    // bottom margins stay excluded.
    textBounds.left -= fScaledMargins.left;
    textBounds.right += fScaledMargins.right;
    TLongRect wanted {}, sect {};
    DrawToAbs(*ioRect, &wanted);
    *outCountLines = 0;
    outSectedLines->SetElementsCount(0);
    if (!wanted.Sect(textBounds, &sect))
        return false;
    AbsToDraw(sect, ioRect);

    TCharOffsetPair lines {};
    if (!fFrameFormatter->GetFrameLineRange(frameNo, &lines)) {
        // A frame without lines still yields one element covering the whole area, with a line
        // count of zero.
        const TSectLines whole { 0, *ioRect, 0, 0 };
        outSectedLines->InsertElements(1, &whole, -1);
        return true;
    }
    SInt32 pixel = sect.top - textBounds.top, index = 0;
    TLineHeightGroup* groupPtr = nullptr;
    SInt32 line = fFrameFormatter->PixelToLine(&pixel, lines.firstOffset, true, &groupPtr, &index);
    // Groups lie side by side in the array, so the pointer's distance from the first one is the
    // group's index.
    SInt32 group = groupPtr != nullptr ? static_cast<SInt32>(groupPtr - fFrameFormatter->GroupAt(0)) : 0;
    const SInt32 top = textBounds.top + pixel;
    SInt32 remaining = sect.bottom - top;
    Rect current { VAbsToDraw(top), HAbsToDraw(textBounds.left), 0, HAbsToDraw(textBounds.right) };
    do {
        TSectLines element { line, current, 0, 0 };
        // No lines are left but some area is: a last element with zero lines fills it down to the
        // bottom.
        if (line > lines.lastOffset || group >= fFrameFormatter->CountGroups()) {
            element.firstLineRect.bottom = ioRect->bottom;
            outSectedLines->InsertElements(1, &element, -1);
            break;
        }
        const TLineHeightGroup& heights = *fFrameFormatter->GroupAt(group);
        SInt32 last = line + fFrameFormatter->HeightToCountLines(heights, index, true, &remaining) - 1;
        // A height group can continue into the next frame, so the run is cut at this frame's last
        // line. One line's height is handed back to remaining, so that the space below can go to
        // the closing element.
        if (last > lines.lastOffset) {
            last = lines.lastOffset;
            remaining += heights.scaledHeight;
        }
        element.countLines = static_cast<SInt16>(last - line + 1);
        // The rectangle covers just the first line of the run; the others follow at the same
        // height. Three lines of 12 from 22 give a rectangle from 22 to 34, and the next run
        // starts at 58.
        element.firstLineRect.bottom = static_cast<SInt16>(current.top + heights.scaledHeight);
        element.lineAscent = heights.scaledAscent;
        outSectedLines->InsertElements(1, &element, -1);
        current.top = ClipToInt(current.top + element.countLines * heights.scaledHeight);
        line += element.countLines;
        *outCountLines = static_cast<SInt16>(*outCountLines + element.countLines);
        ++group;
        // Only the first group can be entered in the middle; later ones start at their first line.
        index = 0;
    } while (remaining > 0);
    return true;
}

void CMonoSizeFrames::IMonoSizeFrames()
{
    IFrames();
    fTextBoundsSize = fScaledTextBoundsSize = { 0, 0 };
}

void CMonoSizeFrames::RecalcScaledSize()
{
    // An axis whose zoom is 1 keeps its exact size, since only the axes with unequal terms go
    // through scaling.
    fScaledTextBoundsSize = fTextBoundsSize;
    if (fNumer.v != fDenom.v)
        fScaledTextBoundsSize.v = LongScaleVal(fTextBoundsSize.v, fNumer.v, fDenom.v, true);
    if (fNumer.h != fDenom.h)
        fScaledTextBoundsSize.h = LongScaleVal(fTextBoundsSize.h, fNumer.h, fDenom.h, true);
}

void CMonoSizeFrames::SetZoom(Point inNumer, Point inDenom)
{
    // The base call must come first: it stores the ratios that RecalcScaledSize reads.
    CFrames::SetZoom(inNumer, inDenom);
    RecalcScaledSize();
}

void CMonoSizeFrames::GetTextBoundsSize(TLongPoint* outSize, Boolean inScaled, SInt32 /*frameNo*/) const
{
    *outSize = inScaled ? fScaledTextBoundsSize : fTextBoundsSize;
}

void CMonoSizeFrames::SetTextBoundsSize(const TLongPoint& inSize, CDisplayChanges* ioChanges, SInt32 frameNo)
{
    SInt16 kind = 0;
    if (!(inSize == fTextBoundsSize)) {
        // Frame records keep 16-bit heights: a taller frame is held at the largest one, never wrapped.
        fFrameFormatter->SetFrameHeight(frameNo, ClipToInt(inSize.v));
        // A new height alone leaves the line breaks valid, so lines are just mapped to frames
        // again; a new width breaks them all again. This compares with the old size, so it must
        // precede the assignment.
        kind = inSize.h == fTextBoundsSize.h ? kChangeRemapLinesToFrames : kChangeRebreakAllLines;
        fTextBoundsSize = inSize;
        RecalcScaledSize();
    }
    if (ioChanges != nullptr)
        ioChanges->SetChangesKind(kind);
}

void CMonoFrame::SetTextBoundsSize(const TLongPoint& inSize, CDisplayChanges* ioChanges, SInt32 frameNo)
{
    TLongPoint size = inSize;
    // A height of zero asks for no limit. It is replaced before the base compares sizes, so
    // setting zero twice reports no change the second time.
    if (size.v == 0)
        size.v = kUnlimitedHeight;
    CMonoSizeFrames::SetTextBoundsSize(size, ioChanges, frameNo);
}

SInt32 CMonoFrame::GetTotalHeight() const
{
    const SInt32 text = fFrameFormatter->GetTotalLinesHeight(true) + fScaledMargins.top + fScaledMargins.bottom;
    // The text's height with its margins, capped by the frame: 300 of text and margins of 10 and
    // 10 in a frame of 250 gives 250.
    return std::min(text, fScaledTextBoundsSize.v);
}

SInt32 CMonoFrame::GetTotalWidth() const
{
    return fScaledTextBoundsSize.h;
}

void CMonoFrame::SectFrames(const Rect& /*inRect*/, CSectFrames* outSected) const
{
    // The one frame is reported whatever the rectangle, even one that misses it. GetNextFrame then
    // gives 0, steps to 1 and ends with -1.
    outSected->SetUniform(0, 1, 0, 1);
}

void CMonoFrame::CreateFrameFormatter()
{
    // When memory runs out the formatter stays null rather than throwing. Free and FreeData test
    // for that, while the geometry methods use the pointer directly and need it made.
    auto* formatter = new (std::nothrow) CMonoFrameFormatter;
    if (formatter != nullptr)
        formatter->IMonoFrameFormatter();
    fFrameFormatter = formatter;
}
