// Linked frames: their positions and the union they cover, their sizes, and which lines each frame holds.

#include "Dozazirudu/Frames/VariableSizeFrames.h"

#include "Support/Report.h"

#include <new>

namespace {

constexpr SInt16 kFramesGrowth = 1;

}

// The formatter: the sizes and the distribution of lines.

void CVariableSizeFrameFormatter::IVariableSizeFrameFormatter()
{
    // The base is set up first, then the size table. If the table cannot be allocated the
    // formatter still stands: GetCountFrames answers 0 and AddFrame returns memFullErr.
    IMultiFrameFormatter();
    fFrames = new (std::nothrow) CArray;
    if (fFrames != nullptr)
        fFrames->IArray(sizeof(TFrameFormatInfo), kFramesGrowth);
}

void CVariableSizeFrameFormatter::Free()
{
    if (fFrames != nullptr) {
        fFrames->Free();
        delete fFrames;
        // The pointer is cleared before the inherited Free, so a count taken from there on is 0
        // and DeleteAllFrames does nothing.
        fFrames = nullptr;
    }
    CMultiFrameFormatter::Free();
}

void CVariableSizeFrameFormatter::FreeData()
{
    DeleteAllFrames();
    CMultiFrameFormatter::FreeData();
}

void CVariableSizeFrameFormatter::SetFrameHeight(SInt32 frameNo, SInt16 inHeight)
{
    // Changes the height alone and reports no lines to break again; SetFrameSize is the way to
    // learn which lines a new size affects.
    if (PX_CHECK(frameNo < this->GetCountFrames()))
        SizeAt(frameNo)->frameHeight = inHeight;
}

SInt16 CVariableSizeFrameFormatter::GetFrameHeight(SInt32 frameNo) const
{
    if (!PX_CHECK(frameNo < this->GetCountFrames()) || frameNo < 0)
        return 0;
    return SizeAt(frameNo)->frameHeight;
}

SInt16 CVariableSizeFrameFormatter::GetFrameWidth(SInt32 frameNo) const
{
    return frameNo >= 0 && frameNo < GetCountFrames() ? SizeAt(frameNo)->frameWidth : 0;
}

bool CVariableSizeFrameFormatter::GetFrameLineRange(SInt32 frameNo, TCharOffsetPair* outLines) const
{
    // A defined frame that the text has not reached holds no lines. With three frames defined and
    // two filled, frame 2 gives false and outLines stays as it was.
    if (frameNo >= GetCountFilledFrames())
        return false;
    return CMultiFrameFormatter::GetFrameLineRange(frameNo, outLines);
}

void CVariableSizeFrameFormatter::AllLinesFrom(SInt32 firstLine, TCharOffsetPair* outLines) const
{
    outLines->firstOffset = firstLine;
    outLines->lastOffset = CountLines() - 1;
}

OSErr CVariableSizeFrameFormatter::AddFrame(
    SInt32 frameNo, SInt16 inWidth, SInt16 inHeight, TCharOffsetPair* outLinesToFormat)
{
    // The record holds the height before the width, the reverse of the parameter order.
    const TFrameFormatInfo size { inHeight, inWidth };
    if (fFrames == nullptr || fFrames->InsertElements(1, &size, frameNo) == nullptr)
        return memFullErr;
    if (outLinesToFormat == nullptr)
        return noErr;
    // With nothing filled yet, the whole text has to be laid out. Otherwise FrameChangedSize
    // decides, and it needs the new size already in the table since it checks frameNo against the
    // count.
    if (GetCountFilledFrames() == 0)
        AllLinesFrom(0, outLinesToFormat);
    else
        FrameChangedSize(frameNo, outLinesToFormat);
    return noErr;
}

// Finds the lines that a new or resized frame makes stale. A filled frame gives all lines from its
// first one on; the first unfilled frame gives what its predecessor can now pass on; a frame
// further along gives none, as the text does not reach it.
void CVariableSizeFrameFormatter::FrameChangedSize(SInt32 frameNo, TCharOffsetPair* outLinesToFormat)
{
    outLinesToFormat->firstOffset = kNoLinesToFormat;
    outLinesToFormat->lastOffset = kNoLinesToFormat;
    if (!PX_CHECK(frameNo < GetCountFrames()))
        return;
    const SInt32 filled = GetCountFilledFrames();
    if (frameNo < filled) {
        TCharOffsetPair lines {};
        CMultiFrameFormatter::GetFrameLineRange(frameNo, &lines);
        AllLinesFrom(lines.firstOffset, outLinesToFormat);
        return;
    }
    // The frame before was the last one holding text and may have kept more than fits. With two
    // frames filled and frame 2 changed, frame 1 is measured and the lines moving out of it are
    // reported. Frame 0 has no predecessor to measure.
    if (frameNo == filled && frameNo != 0) {
        SInt32 pixReflow = 0;
        SInt32 newEnd = 0;
        TCharOffsetPair moved {};
        if (MeasureFrame(frameNo - 1, &pixReflow, &newEnd, &moved))
            *outLinesToFormat = moved;
    }
}

void CVariableSizeFrameFormatter::DeleteFrame(SInt32 frameNo, TCharOffsetPair* outLinesToFormat)
{
    TCharOffsetPair lines { kNoLinesToFormat, kNoLinesToFormat };
    const SInt32 filled = GetCountFilledFrames();
    // Without its sole frame the text has nowhere to go, so the line record is dropped and no
    // lines are reported.
    if (GetCountFrames() == 1) {
        if (filled > 0)
            RemoveFrames(1, 0);
    } else if (frameNo < filled) {
        TCharOffsetPair frameLines {};
        CMultiFrameFormatter::GetFrameLineRange(frameNo, &frameLines);
        AllLinesFrom(frameLines.firstOffset, &lines);
        if (filled == GetCountFrames() && filled > 1) {
            TFrameLines* last = FrameAt(filled - 1);
            TFrameLines* before = FrameAt(filled - 2);
            before->lastLine = last->lastLine;
            before->linesHeight += last->linesHeight;
            RemoveFrames(1, filled - 1);
        }
    }
    if (outLinesToFormat != nullptr)
        *outLinesToFormat = lines;
    // The size goes last, because the tests above compare the filled frames with a count that
    // still includes this frame.
    if (frameNo >= 0 && frameNo < GetCountFrames())
        fFrames->RemoveElements(frameNo, 1);
}

void CVariableSizeFrameFormatter::DeleteAllFrames()
{
    if (fFrames != nullptr)
        fFrames->SetElementsCount(0);
}

void CVariableSizeFrameFormatter::SetFrameSize(
    SInt32 frameNo, SInt16 inWidth, SInt16 inHeight, TCharOffsetPair* outLinesToFormat)
{
    // An unknown frame leaves outLinesToFormat untouched, so a caller has to set it to
    // kNoLinesToFormat beforehand, as SetTextBoundsSize does.
    if (frameNo < 0 || frameNo >= GetCountFrames())
        return;
    TFrameFormatInfo* size = SizeAt(frameNo);
    // Compared before the fields are overwritten; afterwards the old size is lost.
    const bool unchanged = size->frameWidth == inWidth && size->frameHeight == inHeight;
    size->frameWidth = inWidth;
    size->frameHeight = inHeight;
    if (outLinesToFormat == nullptr)
        return;
    if (unchanged)
        outLinesToFormat->firstOffset = outLinesToFormat->lastOffset = kNoLinesToFormat;
    else
        FrameChangedSize(frameNo, outLinesToFormat);
}

// Takes the next piece of text during formatting. While a defined frame is still empty the piece
// opens it; once all are filled, the last one absorbs the piece and grows beyond its own height,
// which IsLastFrameOverflow detects later.
OSErr CVariableSizeFrameFormatter::AppendFrame(SInt32 framePix, SInt32 lastLine)
{
    const SInt32 defined = GetCountFrames();
    if (defined == 0)
        return noErr;
    const SInt32 filled = GetCountFilledFrames();
    if (filled < defined) {
        // The index of the frame about to be filled equals the count filled so far.
        if (gFrameEditInfo != nullptr)
            gFrameEditInfo->SetEditFlag(kFrameEditRedrawText, filled, 1);
        return CMultiFrameFormatter::AppendFrame(framePix, lastLine);
    }
    // At least one frame is defined and all are filled here, so filled - 1 is a valid index. A
    // negative lastLine stands for the end of the text.
    TFrameLines* last = FrameAt(filled - 1);
    last->lastLine = lastLine < 0 ? CountLines() : lastLine;
    last->linesHeight += framePix;
    return noErr;
}

bool CVariableSizeFrameFormatter::BreakFrame(
    SInt32 frameNo, SInt32* outPixReflow, TCharOffsetPair* outLines, CFormatReflowLines* ioReflow)
{
    // The last defined frame is never broken, since there is no next frame to take its lines; it
    // keeps them all.
    if (!PX_CHECK(frameNo < GetCountFrames()) || frameNo == GetCountFrames() - 1) {
        *outPixReflow = 0;
        return false;
    }
    if (!CMultiFrameFormatter::BreakFrame(frameNo, outPixReflow, outLines, ioReflow))
        return false;
    // Lines moving between frames of equal width keep their breaks. If the widths differ, say 200
    // and 150, the moved lines are handed to ioReflow to be broken again. Frame frameNo + 1
    // exists, as the last frame has returned above.
    if (ioReflow != nullptr && GetFrameWidth(frameNo) != GetFrameWidth(frameNo + 1)) {
        ioReflow->SetFirst(outLines->firstOffset);
        ioReflow->SetLast(outLines->lastOffset);
        ioReflow->SetReflowType(*outPixReflow >= 1 ? 1 : 2);
    }
    return true;
}

// The frames: positions and totals.

void CVariableSizeFrames::IVariableSizeFrames()
{
    IFrames();
    fFrames = new (std::nothrow) CArray;
    if (fFrames != nullptr)
        fFrames->IArray(sizeof(TLinkedFrameInfo), kFramesGrowth);
    fTotalWidth = fTotalHeight = 0;
}

void CVariableSizeFrames::CreateFrameFormatter()
{
    // Both pointers name one object: fVSFrameFormatter gives access to the methods the base type
    // lacks. Free therefore clears it without deleting it.
    fVSFrameFormatter = new (std::nothrow) CVariableSizeFrameFormatter;
    if (fVSFrameFormatter != nullptr)
        fVSFrameFormatter->IVariableSizeFrameFormatter();
    fFrameFormatter = fVSFrameFormatter;
}

void CVariableSizeFrames::Free()
{
    CFrames::Free();
    fVSFrameFormatter = nullptr;
    if (fFrames != nullptr) {
        fFrames->Free();
        delete fFrames;
        fFrames = nullptr;
    }
}

void CVariableSizeFrames::FreeData()
{
    CFrames::FreeData();
    if (fFrames != nullptr)
        fFrames->SetElementsCount(0);
}

void CVariableSizeFrames::GetTextBoundsSize(TLongPoint* outSize, Boolean inScaled, SInt32 frameNo) const
{
    *outSize = { 0, 0 };
    if (!PX_CHECK(frameNo < fFrames->CountElements()) || frameNo < 0)
        return;
    // Sizes live in the formatter and positions in this class, both under the same frame number.
    outSize->v = fVSFrameFormatter->GetFrameHeight(frameNo);
    outSize->h = fVSFrameFormatter->GetFrameWidth(frameNo);
    if (inScaled) {
        outSize->v = ScaleVal(static_cast<SInt16>(outSize->v), fNumer.v, fDenom.v, true);
        outSize->h = ScaleVal(static_cast<SInt16>(outSize->h), fNumer.h, fDenom.h, true);
    }
}

void CVariableSizeFrames::GetAbsTextBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const
{
    *outRect = { 0, 0, 0, 0 };
    if (frameNo < 0 || frameNo >= CountDefinedFrames())
        return;
    TLongPoint size {};
    GetTextBoundsSize(&size, inScaled, frameNo);
    // Only the size follows the scale; the stored top and left are used as they are, so scaling
    // moves the right and bottom edges.
    const TLinkedFrameInfo& position = PositionAt(frameNo);
    *outRect = { position.top, position.left, position.top + size.v, position.left + size.h };
}

void CVariableSizeFrames::ReportLines(const TCharOffsetPair& inLines, CDisplayChanges* ioChanges)
{
    if (ioChanges == nullptr)
        return;
    // A negative first line means no text is affected, and the change kind is then 0.
    if (inLines.firstOffset >= 0) {
        ioChanges->SetChangesKind(kChangeRebreakLineRange);
        ioChanges->SetFormatRange(inLines);
    } else {
        ioChanges->SetChangesKind(0);
    }
}

void CVariableSizeFrames::SetTextBoundsSize(const TLongPoint& inSize, CDisplayChanges* ioChanges, SInt32 frameNo)
{
    TLongPoint current {};
    GetTextBoundsSize(&current, false, frameNo);
    // Both sizes are unscaled. A size beyond 16 bits never matches here, but SetFrameSize compares
    // the clipped values and then reports no lines.
    if (current == inSize) {
        if (ioChanges != nullptr)
            ioChanges->SetChangesKind(0);
        return;
    }
    TCharOffsetPair lines { kNoLinesToFormat, kNoLinesToFormat };
    // Frame records keep 16-bit sizes: a larger frame is held at the largest one, never wrapped.
    fVSFrameFormatter->SetFrameSize(
        frameNo, ClipToInt(inSize.h), ClipToInt(inSize.v), ioChanges != nullptr ? &lines : nullptr);
    ReportLines(lines, ioChanges);
    CalcTotalDimensions();
}

void CVariableSizeFrames::SetAbsTextBounds(SInt32 frameNo, const TLongRect& inRect, CDisplayChanges* ioChanges)
{
    // The point takes height first, then width. Only a change of size can ask for lines to be
    // broken again; a move leaves the text as it is.
    SetTextBoundsSize(TLongPoint(inRect.Height(), inRect.Width()), ioChanges, frameNo);
    if (frameNo < 0 || frameNo >= CountDefinedFrames())
        return;
    auto* position = static_cast<TLinkedFrameInfo*>(fFrames->GetElementPtr(frameNo));
    *position = { inRect.top, inRect.left };
    // Needed again, since the totals taken during the size change still used the old position.
    CalcTotalDimensions();
}

void CVariableSizeFrames::SetFramesMargins(const Rect& inMargins, CDisplayChanges* ioChanges)
{
    CFrames::SetFramesMargins(inMargins, ioChanges);
    CalcTotalDimensions();
}

// Refreshes the cached totals from the scaled bounds. It has to follow a change to the number,
// position or size of the frames, or GetTotalWidth and GetTotalHeight return old values.
void CVariableSizeFrames::CalcTotalDimensions()
{
    TLongRect total { 0, 0, 0, 0 };
    for (SInt32 frame = 0; frame < CountDefinedFrames(); ++frame) {
        TLongRect placed {};
        GetAbsTextBounds(frame, &placed, true);
        total.Union(placed, &total);
    }
    fTotalWidth = total.Width();
    fTotalHeight = total.Height();
}

SInt16 CVariableSizeFrames::GetLineFormatWidth(SInt32 lineNo) const
{
    if (CountDefinedFrames() == 0)
        return 0;
    const SInt32 filled = fVSFrameFormatter->GetCountFilledFrames();
    SInt32 frame = 0;
    if (filled > 0) {
        frame = lineNo >= fVSFrameFormatter->CountLines() ? filled - 1
                                                          : fVSFrameFormatter->LineToFrame(TCharOffset(lineNo, false));
        frame = std::max<SInt32>(frame, 0);
    }
    return fVSFrameFormatter->GetFrameWidth(frame);
}

SInt16 CVariableSizeFrames::GetLineMaxWidth(SInt32 lineNo) const
{
    return ScaleVal(GetLineFormatWidth(lineNo), fNumer.h, fDenom.h, true);
}

SInt32 CVariableSizeFrames::PointToNearestFrame(const TLongPoint& inPoint) const
{
    // Finds a frame that contains the point, not the closest one: a point in a gap gives -1. Where
    // frames overlap, the lowest number wins.
    for (SInt32 frame = 0; frame < CountDefinedFrames(); ++frame) {
        TLongRect placed {};
        GetAbsTextBounds(frame, &placed, true);
        if (placed.IsPointInside(inPoint))
            return frame;
    }
    return -1;
}

void CVariableSizeFrames::SectFrames(const Rect& inRect, CSectFrames* outSected) const
{
    const TLongRect area(inRect);
    for (SInt32 frame = 0; frame < CountDefinedFrames(); ++frame) {
        TLongRect placed {};
        GetAbsTextBounds(frame, &placed, true);
        Rect drawn {};
        // The area is in drawing coordinates, so the absolute bounds are converted before the two
        // are compared.
        AbsToDraw(placed, &drawn);
        TLongRect overlap {};
        if (TLongRect(drawn).Sect(area, &overlap))
            outSected->AppendMultiform(frame);
    }
}

bool CVariableSizeFrames::IsLastFrameOverflow() const
{
    const SInt32 count = CountDefinedFrames();
    // While a defined frame is still empty, the text has ended before the last one, so nothing can
    // overflow.
    if (count == 0 || fVSFrameFormatter->GetCountFilledFrames() < count)
        return false;
    return fVSFrameFormatter->GetFrameTextHeight(count - 1, false) > fVSFrameFormatter->GetFrameHeight(count - 1);
}

OSErr CVariableSizeFrames::AddFrame(SInt32 frameNo, const TLongRect& inRect, CDisplayChanges* ioChanges)
{
    // A number equal to the count appends; a smaller one inserts and shifts the later frames up by
    // one.
    if (!PX_CHECK(frameNo <= fFrames->CountElements()) || frameNo < 0)
        return paramErr;
    const TLinkedFrameInfo position { inRect.top, inRect.left };
    if (fFrames->InsertElements(1, &position, frameNo) == nullptr)
        return memFullErr;
    TCharOffsetPair lines { kNoLinesToFormat, kNoLinesToFormat };
    const OSErr error = fVSFrameFormatter->AddFrame(
        frameNo, ClipToInt(inRect.Width()), ClipToInt(inRect.Height()), ioChanges != nullptr ? &lines : nullptr);
    // A frame whose size finds no room leaves no place behind: the two tables keep one entry per frame.
    if (error != noErr) {
        fFrames->RemoveElements(frameNo, 1);
        return error;
    }
    ReportLines(lines, ioChanges);
    CalcTotalDimensions();
    return noErr;
}

void CVariableSizeFrames::DeleteFrame(SInt32 frameNo, CDisplayChanges* ioChanges)
{
    if (!PX_CHECK(frameNo < fFrames->CountElements()) || frameNo < 0)
        return;
    fFrames->RemoveElements(frameNo, 1);
    TCharOffsetPair lines { kNoLinesToFormat, kNoLinesToFormat };
    // The lines are requested even without ioChanges, which ReportLines accepts as null.
    fVSFrameFormatter->DeleteFrame(frameNo, &lines);
    ReportLines(lines, ioChanges);
    CalcTotalDimensions();
}

void CVariableSizeFrames::DeleteAllFrames()
{
    // Both tables are emptied together so that their counts agree; the totals then fall to 0.
    fFrames->SetElementsCount(0);
    fVSFrameFormatter->DeleteAllFrames();
    CalcTotalDimensions();
}
