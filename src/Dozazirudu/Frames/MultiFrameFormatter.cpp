// The multi-frame formatter: per-frame line ranges and heights, and the reflow of lines from frame to frame.

#include "Dozazirudu/Frames/MultiFrameFormatter.h"

#include "Support/Report.h"

#include <algorithm>
#include <new>

namespace {

// Keeps a table with one entry per frame that holds lines: the line after its last one and the
// unscaled height of its lines. An entry stores no start, so moving one frame's end also moves the
// start of the next. Inserting, resizing or removing lines first updates the line heights and this
// table, then calls CheckReflow when a frame may no longer match its height. CheckReflow measures
// a frame, hands the surplus or shortage on to the next one, and appends a frame for what is left
// at the end. Scaled pixel counts go to the edit records only; the table itself stays unscaled.
constexpr SInt16 kFramesLinesGrowth = 1;
constexpr SInt16 kAllFramesAfter = 32767;
constexpr char kThirdPartyPrefix[] = "Third Party Client: ";

}

void CMultiFrameFormatter::IMultiFrameFormatter()
{
    IFrameFormatter();
    fFramesLines = new (std::nothrow) CRanges;
    // The allocation can fail without an exception, so the table may stay null; the count of
    // filled frames is then 0 and AppendFrame answers memFullErr.
    if (fFramesLines != nullptr)
        fFramesLines->IRanges(sizeof(TFrameLines), kFramesLinesGrowth);
    fCheckReflow = false;
}

void CMultiFrameFormatter::Free()
{
    CFrameFormatter::Free();
    if (fFramesLines != nullptr) {
        fFramesLines->Free();
        delete fFramesLines;
    }
    fFramesLines = nullptr;
}

void CMultiFrameFormatter::FreeData()
{
    CFrameFormatter::FreeData();
    if (fFramesLines != nullptr)
        fFramesLines->FreeData(true);
}

void CMultiFrameFormatter::Compact()
{
    CArray::Compact();
    if (fFramesLines != nullptr)
        fFramesLines->Compact();
}

bool CMultiFrameFormatter::GetFrameLineRange(SInt32 frameNo, TCharOffsetPair* outLines) const
{
    if (frameNo < 0 || frameNo >= GetCountFilledFrames())
        return false;
    outLines->firstOffset = fFramesLines->GetRangeStart(frameNo);
    outLines->lastOffset = fFramesLines->GetRangeEnd(frameNo) - 1;
    return true;
}

SInt32 CMultiFrameFormatter::LineToFrame(TCharOffset inLine) const
{
    if (GetCountFilledFrames() == 0)
        return -1;
    // The flag that came with the offset is replaced by false, so the search depends on the line
    // number alone.
    return fFramesLines->OffsetToRangeIndex(TCharOffset(inLine.offset, false));
}

SInt32 CMultiFrameFormatter::GetFrameTextHeight(SInt32 frameNo, Boolean inScaled) const
{
    if (frameNo < 0 || frameNo >= GetCountFilledFrames())
        return 0;
    // The unscaled height is kept in the table and costs nothing; under zoom the height is added
    // up again from the scaled lines.
    if (!inScaled || IsUnzoomed())
        return FrameAt(frameNo)->linesHeight;
    TCharOffsetPair lines {};
    if (!GetFrameLineRange(frameNo, &lines) || lines.lastOffset < lines.firstOffset)
        return 0;
    return GetLinesHeight(lines.firstOffset, lines.lastOffset, true);
}

SInt32 CMultiFrameFormatter::ScaledHeight(const TCharOffsetPair& inLines, SInt32 inUnscaled) const
{
    if (IsUnzoomed() || inLines.lastOffset < inLines.firstOffset)
        return inUnscaled;
    // The range may reach past the text while lines are moving, so its end is held to the last
    // line.
    return GetLinesHeight(inLines.firstOffset, std::min(inLines.lastOffset, CountLines() - 1), true);
}

void CMultiFrameFormatter::AddToEditRecord(SInt32 frameNo, SInt32 T1FrameEditInfo::*inField, SInt32 inPixels) const
{
    T1FrameEditInfo* record = nullptr;
    if (gFrameEditInfo->GetEditInfoPtr(frameNo, &record, kFrameEditNoBookkeeping))
        record->*inField += inPixels;
}

void CMultiFrameFormatter::AddToEditRecord(SInt32 frameNo, SInt16 T1FrameEditInfo::*inField, SInt32 inPixels) const
{
    T1FrameEditInfo* record = nullptr;
    if (gFrameEditInfo->GetEditInfoPtr(frameNo, &record, kFrameEditNoBookkeeping))
        record->*inField = static_cast<SInt16>(record->*inField + inPixels);
}

OSErr CMultiFrameFormatter::InsertLine(const TLineHeightInfo& inInfo, SInt32 lineNo, CFormatReflowLines* ioReflow)
{
    // The frame is looked up before the base class inserts the line, while table and line numbers
    // still agree. A negative lineNo appends, so the line goes to the last filled frame.
    const SInt32 frame = lineNo < 0 ? GetCountFilledFrames() - 1 : LineToFrame(TCharOffset(lineNo, false));
    PX_PROPAGATE(CLinesHeights::InsertLine(inInfo, lineNo, ioReflow));
    if (frame < 0)
        return AppendFrame(inInfo.lineHeight, 1);
    const SInt32 line = lineNo < 0 ? fLastLineIndex : lineNo;
    TLineHeightInfo scaled {};
    GetLineHeightInfo(line, &scaled, true);
    AddToEditRecord(frame, &T1FrameEditInfo::heightModif, scaled.lineHeight);
    // This frame and those after it end one line later: with ends 5 and 9, a line inserted at 3
    // gives 6 and 10.
    fFramesLines->OffsetRanges(1, frame, -1);
    TFrameLines* lines = FrameAt(frame);
    lines->linesHeight += inInfo.lineHeight;
    if (!fCheckReflow && lines->linesHeight <= GetFrameHeight(frame))
        return noErr;
    return CheckReflow(frame, ioReflow, false, 0, nullptr);
}

OSErr CMultiFrameFormatter::SetLineHeightInfo(
    const TLineHeightInfo& inInfo, SInt32 lineNo, CFormatReflowLines* ioReflow)
{
    TLineHeightInfo old {}, oldScaled {};
    GetLineHeightInfo(lineNo, &old, false);
    const SInt32 frame = LineToFrame(TCharOffset(lineNo, false));
    // An unchanged line normally needs no work, but a pending check or frames of variable size can
    // still call for a reflow.
    if (old.lineHeight == inInfo.lineHeight && old.lineAscent == inInfo.lineAscent) {
        if ((fCheckReflow || VariableSizeFrames()) && frame >= 0)
            CheckReflow(frame, ioReflow, true, 0, nullptr);
        return noErr;
    }
    if (frame < 0)
        return CLinesHeights::SetLineHeightInfo(inInfo, lineNo, ioReflow);
    // The old scaled height must be read before the base class overwrites it, since the edit
    // record gets the difference of the two scaled heights.
    GetLineHeightInfo(lineNo, &oldScaled, true);
    PX_PROPAGATE(CLinesHeights::SetLineHeightInfo(inInfo, lineNo, ioReflow));
    TLineHeightInfo newScaled {};
    GetLineHeightInfo(lineNo, &newScaled, true);
    const SInt32 delta = inInfo.lineHeight - old.lineHeight;
    AddToEditRecord(frame, &T1FrameEditInfo::heightModif, newScaled.lineHeight - oldScaled.lineHeight);
    TFrameLines* lines = FrameAt(frame);
    lines->linesHeight += delta;
    if (delta >= 0 && !fCheckReflow && lines->linesHeight <= GetFrameHeight(frame))
        return noErr;
    // A line that shrank may now fit at the end of the frame before, so that frame is checked too;
    // growth can only push lines onward.
    return CheckReflow(frame, ioReflow, delta < 0, 0, nullptr);
}

void CMultiFrameFormatter::RemoveLines(SInt32 countLines, SInt32 lineNo, CFormatReflowLines* ioReflow)
{
    if (countLines <= 0)
        return;
    if (GetCountFilledFrames() == 0) {
        CLinesHeights::RemoveLines(countLines, lineNo, ioReflow);
        return;
    }
    TSectRanges sect {};
    fFramesLines->SectRanges(lineNo, countLines, &sect);
    const SInt32 end = lineNo + countLines;
    const SInt32 lead = sect.leadIndex, trail = sect.trailIndex;
    // The trailing frame is handled before the leading one, because its first line comes from the
    // end of the entry before it, which SetRangeEnd may change below. A range that lies within one
    // frame is left to the leading branch, so its height is not subtracted twice.
    if (sect.trailCount != 0 && !(trail == lead && sect.leadCount != 0))
        RemoveFrameLines(trail, std::max(lineNo, fFramesLines->GetRangeStart(trail)), end - 1);
    if (sect.leadCount != 0) {
        RemoveFrameLines(lead, lineNo, std::min(end, fFramesLines->GetRangeEnd(lead)) - 1);
        if (trail != lead)
            fFramesLines->SetRangeEnd(lead, lineNo);
    }
    const SInt32 firstRenumbered = sect.trailCount == 0 && trail != lead ? trail + 1 : trail;
    fFramesLines->OffsetRanges(-countLines, firstRenumbered, -1);
    if (sect.insideCount > 0)
        RemoveFrames(sect.insideCount, sect.insideIndex);
    // The lines leave the height table last, because RemoveFrameLines above still had to measure
    // them.
    CLinesHeights::RemoveLines(countLines, lineNo, ioReflow);
    // The leading frame may have been removed itself, so the index is held to the last frame left.
    if (CountLines() > 0)
        CheckReflow(std::min(lead, GetCountFilledFrames() - 1), ioReflow, true, 0, nullptr);
}

bool CMultiFrameFormatter::MeasureFrame(
    SInt32 frameNo, SInt32* outPixReflow, SInt32* outNewFrameEnd, TCharOffsetPair* outLines)
{
    const SInt32 first = fFramesLines->GetRangeStart(frameNo);
    const SInt32 end = fFramesLines->GetRangeEnd(frameNo);
    SInt32 fits = GetFrameHeight(frameNo);
    // PixelToLine takes the room in fits and leaves there the height of the lines that fit whole.
    // For a frame of 100 holding four lines of 30, fits becomes 90 and newEnd is the fourth line,
    // so 30 pixels must leave.
    SInt32 newEnd = first < CountLines() ? PixelToLine(&fits, first, false, nullptr, nullptr) : first;
    // A frame keeps at least one line, even one taller than itself: otherwise every reflow would push it on
    // into a new frame for ever.
    if (newEnd <= first && first < CountLines()) {
        newEnd = first + 1;
        fits = GetLinesHeight(first, first, false);
    }
    *outNewFrameEnd = newEnd;
    *outPixReflow = FrameAt(frameNo)->linesHeight - fits;
    // With nothing to move, outLines is left as the caller set it.
    if (*outPixReflow == 0)
        return false;
    *outLines = newEnd <= end ? TCharOffsetPair { newEnd, end - 1 } : TCharOffsetPair { end, newEnd - 1 };
    return true;
}

bool CMultiFrameFormatter::BreakFrame(
    SInt32 frameNo, SInt32* outPixReflow, TCharOffsetPair* outLines, CFormatReflowLines* /*ioReflow*/)
{
    SInt32 newEnd = 0;
    if (!MeasureFrame(frameNo, outPixReflow, &newEnd, outLines))
        return false;
    TFrameLines* lines = FrameAt(frameNo);
    // A negative reflow raises the height here, as the frame takes lines back. The neighbour's
    // height is not touched: CheckReflow must apply the same pixels to the next frame.
    lines->linesHeight -= *outPixReflow;
    fFramesLines->SetRangeEnd(frameNo, newEnd);
    return true;
}

// Walks forward from frameNo, or from the frame before it, carrying pixReflow: positive pixels are
// pushed into the next frame, negative ones are pulled out of it. A caller that has already moved
// a frame's end passes the pixels and lines itself, and that frame is then not measured.
OSErr CMultiFrameFormatter::CheckReflow(SInt32 frameNo, CFormatReflowLines* ioReflow, Boolean checkFrameBefore,
    SInt32 pixReflow, const TCharOffsetPair* linesReflow)
{
    fCheckReflow = false;
    SInt32 count = GetCountFilledFrames();
    if (count == 0 || frameNo >= count || (ioReflow != nullptr && !ioReflow->GetReflowFlag()))
        return noErr;
    SInt32 current = checkFrameBefore ? std::max<SInt32>(frameNo - 1, 0) : frameNo;
    TCharOffsetPair lines = linesReflow != nullptr ? *linesReflow : TCharOffsetPair { 0, -1 };
    const auto movedPixels = [&]() {
        if (IsUnzoomed())
            return static_cast<SInt32>(pixReflow);
        const SInt32 scaled = ScaledHeight(lines, pixReflow < 0 ? -pixReflow : pixReflow);
        return pixReflow < 0 ? -scaled : scaled;
    };
    fFramesLines->LockArray(false);
    while (true) {
        if (pixReflow == 0)
            BreakFrame(current, &pixReflow, &lines, ioReflow);
        SInt32 moved = 0;
        if (pixReflow != 0) {
            moved = movedPixels();
            AddToEditRecord(current, &T1FrameEditInfo::overflowOut, moved);
        }
        if (++current >= count)
            break;
        // Nothing was passed on. The walk continues only if it began one frame early and has yet
        // to check frameNo; otherwise the frames behind are unaffected.
        if (pixReflow == 0) {
            if (current <= frameNo)
                continue;
            break;
        }
        // The frame before has taken at least all the lines of this one, so the emptied entry
        // goes, with any further ones used up whole. The array is unlocked meanwhile, since its
        // elements are removed, and the scaled amount is worked out again for the lines that
        // remain.
        if (pixReflow < 0 && FrameAt(current)->linesHeight <= -pixReflow) {
            SInt32 pulled = -pixReflow;
            fFramesLines->UnlockArray();
            count -= RemoveFormattedFrames(current, &pulled, &lines);
            fFramesLines->LockArray(false);
            pixReflow = -pulled;
            moved = 0;
            if (current >= count)
                break;
        }
        if (pixReflow != 0)
            AddToEditRecord(current, &T1FrameEditInfo::overflowIn, moved != 0 ? moved : movedPixels());
        TFrameLines* frame = FrameAt(current);
        frame->linesHeight += pixReflow;
        // The pixels now belong to this frame, and zero makes the next round measure it with its
        // new lines.
        pixReflow = 0;
    }
    fFramesLines->UnlockArray();
    if (pixReflow < 0)
        ReportFailure(std::string(kThirdPartyPrefix).append("pixReflow >= 0").c_str(), nullptr, nullptr, __FILE__,
            __LINE__, noErr);
    // Lines pushed out of the last frame open a new one; the end of -1 makes AppendFrame use the
    // line count of the text.
    if (pixReflow > 0)
        return AppendFrame(pixReflow, -1);
    return noErr;
}

OSErr CMultiFrameFormatter::ForceOverflow(SInt32 lineNo)
{
    const SInt32 frame = LineToFrame(TCharOffset(lineNo, false));
    if (frame < 0)
        return noErr;
    const SInt32 end = fFramesLines->GetRangeEnd(frame);
    if (lineNo >= end)
        return noErr;
    const SInt32 pix = GetLinesHeight(lineNo, end - 1, false);
    TFrameLines* lines = FrameAt(frame);
    lines->linesHeight -= pix;
    fFramesLines->SetRangeEnd(frame, lineNo);
    if (frame < GetCountFilledFrames() - 1) {
        CFormatReflowLines reflow;
        const TCharOffsetPair moved { lineNo, end - 1 };
        return CheckReflow(frame, &reflow, false, pix, &moved);
    }
    return AppendFrame(pix, -1);
}

SInt32 CMultiFrameFormatter::RemoveFormattedFrames(
    SInt32 frameNo, SInt32* ioPixToRemove, TCharOffsetPair* ioLinesToRemove)
{
    SInt32 frame = frameNo;
    // Only frames used up whole are counted. With 150 pixels to remove and frames of 60 each, two
    // go, 30 pixels remain for the third, and the line range is moved up to start at the third
    // frame's first line.
    while (*ioPixToRemove != 0 && frame < GetCountFilledFrames() && FrameAt(frame)->linesHeight <= *ioPixToRemove) {
        *ioPixToRemove -= FrameAt(frame)->linesHeight;
        ioLinesToRemove->firstOffset = FrameAt(frame)->lastLine;
        ++frame;
    }
    const SInt32 removed = frame - frameNo;
    if (removed > 0)
        RemoveFrames(removed, frameNo);
    return removed;
}

void CMultiFrameFormatter::RemoveFrames(SInt32 count, SInt32 frameNo)
{
    if (count <= 0) {
        ReportFailure(
            std::string(kThirdPartyPrefix).append("count > 0").c_str(), nullptr, nullptr, __FILE__, __LINE__, noErr);
        return;
    }
    fFramesLines->RemoveElements(frameNo, count);
    gFrameEditInfo->SetEditFlag(kFrameEditRemovedFrames, frameNo, kAllFramesAfter);
}

// Changes the height but not the frame's end, which the caller must adjust. The lines must still
// be in the height table when this runs.
void CMultiFrameFormatter::RemoveFrameLines(SInt32 frameNo, SInt32 firstLine, SInt32 lastLine)
{
    if (lastLine < firstLine)
        return;
    TFrameLines* lines = FrameAt(frameNo);
    lines->linesHeight -= GetLinesHeight(firstLine, lastLine, false);
    AddToEditRecord(frameNo, &T1FrameEditInfo::heightModif, -GetLinesHeight(firstLine, lastLine, true));
}

OSErr CMultiFrameFormatter::AppendFrame(SInt32 framePix, SInt32 lastLine)
{
    if (fFramesLines == nullptr)
        return memFullErr;
    // The end is one past the frame's last line, and a negative one means that the frame runs to
    // the end of the text.
    const TFrameLines frame { lastLine < 0 ? CountLines() : lastLine, framePix };
    return fFramesLines->InsertElements(1, &frame, -1) != nullptr ? noErr : memFullErr;
}
