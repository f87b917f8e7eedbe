// The line heights in runs of equal lines, the single frame's formatter, and the record of an edit's frames.

#include "Dozazirudu/Frames/FrameFormatter.h"

#include "Support/Report.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// One record serves all formatters, so only one edit can be under way: the next BeginEdit discards
// what was caught before.
CFrameEditInfo sFrameEditInfo;

}

CFrameEditInfo* gFrameEditInfo = &sFrameEditInfo;

// A last line index of -1 stands for no lines. The scale starts at 1 to 1, where scaled and
// unscaled heights agree.
void CLinesHeights::ILinesHeights()
{
    IArray(sizeof(TLineHeightGroup), 0);
    fTotalHeight = 0;
    fLastLineIndex = -1;
    fNumer = fDenom = 1;
    ForgetCursor();
}

OSErr CLinesHeights::CopyHeightsTo(CLinesHeights& outCopy) const
{
    // The elements go first, so a copy that fails has not yet taken over the scale and totals.
    if (CopyElementsTo(outCopy) != noErr)
        return memFullErr;
    outCopy.fNumer = fNumer;
    outCopy.fDenom = fDenom;
    outCopy.fTotalHeight = fTotalHeight;
    outCopy.fLastLineIndex = fLastLineIndex;
    outCopy.ForgetCursor();
    return noErr;
}

// The cursors are dropped, not exchanged: they only speed up lookups and are found again by the
// next one.
void CLinesHeights::SwapHeights(CLinesHeights& ioOther)
{
    SwapElements(ioOther);
    std::swap(fNumer, ioOther.fNumer);
    std::swap(fDenom, ioOther.fDenom);
    std::swap(fTotalHeight, ioOther.fTotalHeight);
    std::swap(fLastLineIndex, ioOther.fLastLineIndex);
    ForgetCursor();
    ioOther.ForgetCursor();
}

// The scale stays, so lines inserted later are scaled as the former ones were.
void CLinesHeights::FreeData()
{
    SetElementsCount(0);
    fTotalHeight = 0;
    fLastLineIndex = -1;
    ForgetCursor();
}

// Stands in front of the array's own routine so that a removal also drops the cursor, whose group
// number and first line may no longer match.
SInt32 CLinesHeights::RemoveElements(SInt32 removeIndex, SInt32 countToRemove)
{
    ForgetCursor();
    return CArray::RemoveElements(removeIndex, countToRemove);
}

OSErr CLinesHeights::InsertGroups(SInt32 inIndex, std::span<const TLineHeightGroup> inGroups)
{
    ForgetCursor();
    return InsertElements(static_cast<SInt32>(inGroups.size()), inGroups.data(), inIndex) != nullptr ? noErr
                                                                                                     : memFullErr;
}

void CLinesHeights::CalcScaledHeightInfo(TLineHeightGroup* ioGroup) const
{
    ioGroup->scaledHeight = ScaleVal(ioGroup->lineHeight, fNumer, fDenom, false);
    ioGroup->scaledAscent = ScaleVal(ioGroup->lineAscent, fNumer, fDenom, false);
}

TLineHeightGroup* CLinesHeights::LineToHeightGroup(SInt32* ioLineNo, SInt32* outGroupNo) const
{
    const SInt32 count = CountGroups();
    if (count == 0)
        return nullptr;
    // The last line is answered without a walk and without moving the cursor. This relies on the
    // last line index agreeing with the counts of the groups.
    if (*ioLineNo == fLastLineIndex) {
        TLineHeightGroup* last = GroupAt(count - 1);
        *ioLineNo = last->groupCountLines - 1;
        if (outGroupNo != nullptr)
            *outGroupNo = count - 1;
        return last;
    }
    SInt32 group = 0, firstLine = 0;
    // The walk resumes at the group found last unless the wanted line lies before it, so going
    // through the lines in order does not start over each time.
    if (fCursorGroup >= 0 && fCursorGroup < count && fCursorFirstLine <= *ioLineNo) {
        group = fCursorGroup;
        firstLine = fCursorFirstLine;
    }
    SInt32 line = *ioLineNo - firstLine;
    while (group < count && GroupAt(group)->groupCountLines <= line) {
        line -= GroupAt(group)->groupCountLines;
        firstLine += GroupAt(group)->groupCountLines;
        ++group;
    }
    // The groups ran out, so the line lies past the end of the table.
    if (!PX_CHECK_AS(group < count, "groupPtr - firstGroupPtr < this->CountElements()"))
        return nullptr;
    fCursorGroup = group;
    fCursorFirstLine = firstLine;
    *ioLineNo = line;
    if (outGroupNo != nullptr)
        *outGroupNo = group;
    return GroupAt(group);
}

// Leaves the output untouched when the line has no group, so a caller that needs a defined value
// sets one first.
void CLinesHeights::GetLineHeightInfo(SInt32 lineNo, TLineHeightInfo* outInfo, Boolean inScaled) const
{
    const TLineHeightGroup* group = LineToHeightGroup(&lineNo, nullptr);
    if (group == nullptr)
        return;
    outInfo->lineHeight = inScaled ? group->scaledHeight : group->lineHeight;
    outInfo->lineAscent = inScaled ? group->scaledAscent : group->lineAscent;
}

SInt32 CLinesHeights::GetLinesHeight(SInt32 firstLine, SInt32 lastLine, Boolean inScaled) const
{
    PX_CHECK(firstLine <= lastLine);
    if (CountLines() == 0 || firstLine > lastLine)
        return 0;
    // The whole text needs no walk, as its scaled height is kept up to date by each change.
    if (inScaled && firstLine == 0 && lastLine >= fLastLineIndex)
        return fTotalHeight;
    lastLine = std::min(lastLine, fLastLineIndex);
    SInt32 index = firstLine, group = 0;
    if (LineToHeightGroup(&index, &group) == nullptr)
        return 0;
    SInt32 remaining = lastLine - firstLine + 1, height = 0;
    // Only the first group can be entered in its middle; each later one is counted from its first
    // line.
    for (; remaining > 0 && group < CountGroups(); ++group, index = 0) {
        const TLineHeightGroup& current = *GroupAt(group);
        const SInt32 lines = std::min(remaining, current.groupCountLines - index);
        height += lines * GroupHeight(current, inScaled);
        remaining -= lines;
    }
    return height;
}

SInt32 CLinesHeights::GetTotalLinesHeight(Boolean inScaled) const
{
    // The kept total is the scaled one. It also serves for the unscaled height when the scale is 1
    // to 1; otherwise the groups are added up.
    if (inScaled || fNumer == fDenom)
        return fTotalHeight;
    SInt32 height = 0;
    for (SInt32 group = 0; group < CountGroups(); ++group)
        height += GroupAt(group)->groupCountLines * GroupAt(group)->lineHeight;
    return height;
}

// Counts the lines, from the given one to the end of the group, that it takes to use up the
// height, and subtracts them from it. A partly covered line counts: height 25 over lines of 10
// gives 3 lines and leaves -5. A positive rest means that the group was too short.
SInt32 CLinesHeights::HeightToCountLines(
    const TLineHeightGroup& inGroup, SInt32 groupLineNo, Boolean inScaled, SInt32* ioHeight) const
{
    const SInt32 linesRemain = inGroup.groupCountLines - groupLineNo;
    PX_CHECK(linesRemain > 0);
    const SInt32 height = GroupHeight(inGroup, inScaled);
    // Lines without height use up nothing, so the rest of the group is passed over, which also
    // avoids dividing by zero.
    if (height <= 0 || linesRemain <= 0)
        return std::max<SInt32>(linesRemain, 0);
    if (*ioHeight < linesRemain * height) {
        const SInt32 lines = (*ioHeight + height - 1) / height;
        *ioHeight -= lines * height;
        return lines;
    }
    *ioHeight -= linesRemain * height;
    return linesRemain;
}

SInt32 CLinesHeights::PixelToLine(
    SInt32* ioVPix, SInt32 lineNo, Boolean inScaled, TLineHeightGroup** outGroup, SInt32* outGroupLineIndex) const
{
    SInt32 index = lineNo, group = 0;
    if (LineToHeightGroup(&index, &group) == nullptr) {
        if (outGroup != nullptr)
            *outGroup = nullptr;
        return lineNo;
    }
    SInt32 remaining = *ioVPix;
    SInt32 answer = lineNo;
    if (remaining != 0) {
        while (true) {
            const SInt32 lines = HeightToCountLines(*GroupAt(group), index, inScaled, &remaining);
            lineNo += lines;
            index += lines;
            // Goes on to the next group only while some height is left and there are lines to take
            // it.
            if (remaining > 0 && lineNo <= fLastLineIndex && group + 1 < CountGroups()) {
                ++group;
                index = 0;
                continue;
            }
            break;
        }
        // The count went past the point by a part of a line, so the point lies in the last line
        // counted. Taking off that line's height and the negative rest leaves the distance to its
        // top.
        if (remaining < 0) {
            answer = lineNo - 1;
            *ioVPix -= GroupHeight(*GroupAt(group), inScaled) + remaining;
            --index;
        } else if (remaining == 0) {
            answer = lineNo;
            // A boundary between two groups belongs to the first line of the next one. At the end
            // of the last group the index stays one past its lines.
            if (index == GroupAt(group)->groupCountLines && group + 1 < CountGroups()) {
                ++group;
                index = 0;
            }
        } else {
            // The point lies below the text: the answer is one past the last line, and the
            // distance shrinks to the height there was.
            answer = fLastLineIndex + 1;
            *ioVPix -= remaining;
        }
    }
    if (outGroup != nullptr)
        *outGroup = GroupAt(group);
    if (outGroupLineIndex != nullptr)
        *outGroupLineIndex = index;
    return answer;
}

// An index outside the table equals nothing, so callers can ask about the neighbours of the first
// and last group without checking. The scaled values need no comparison, as one scale applies to
// all groups.
bool CLinesHeights::EqualGroup(SInt32 groupIndex, const TLineHeightGroup& inGroup) const
{
    if (groupIndex < 0 || groupIndex >= CountGroups())
        return false;
    const TLineHeightGroup& group = *GroupAt(groupIndex);
    return group.lineHeight == inGroup.lineHeight && group.lineAscent == inGroup.lineAscent;
}

bool CLinesHeights::EqualGroup(SInt32 group1Index, SInt32 group2Index) const
{
    return group2Index >= 0 && group2Index < CountGroups() && EqualGroup(group1Index, *GroupAt(group2Index));
}

// Without a group of its own, this adds the second group's lines to the first when both have equal
// values. With one, its lines go to whichever of the two groups matches, the first being
// preferred. Only counts change: the caller removes the group that was absorbed. False means that
// no count changed.
bool CLinesHeights::Concat(SInt32 group1Index, SInt32 group2Index, const TLineHeightGroup* inGroup)
{
    ForgetCursor();
    if (inGroup == nullptr) {
        if (!EqualGroup(group1Index, group2Index))
            return false;
        GroupAt(group1Index)->groupCountLines += GroupAt(group2Index)->groupCountLines;
        return true;
    }
    for (const SInt32 index : { group1Index, group2Index })
        if (EqualGroup(index, *inGroup)) {
            GroupAt(index)->groupCountLines += inGroup->groupCountLines;
            return true;
        }
    return false;
}

OSErr CLinesHeights::InsertLine(const TLineHeightInfo& inInfo, SInt32 lineNo, CFormatReflowLines* ioReflow)
{
    ++fLastLineIndex;
    if (CountGroups() == 0) {
        TLineHeightGroup group { 1, inInfo.lineHeight, inInfo.lineAscent, 0, 0 };
        CalcScaledHeightInfo(&group);
        if (InsertGroups(-1, { &group, 1 }) != noErr) {
            --fLastLineIndex;
            return memFullErr;
        }
        fTotalHeight = group.scaledHeight;
        return noErr;
    }
    // A line number out of range means the end. The last index already counts the new line, so it
    // is the place to append at.
    if (lineNo < 0 || lineNo > fLastLineIndex)
        lineNo = fLastLineIndex;
    // The new line first joins the group it lands in, then takes its own values.
    SInt32 index = lineNo, groupNo = 0;
    TLineHeightGroup* group = nullptr;
    if (lineNo == fLastLineIndex) {
        groupNo = CountGroups() - 1;
        group = GroupAt(groupNo);
    } else {
        // The groups do not hold the new line yet, so the lookup must see the last index that
        // matches them.
        --fLastLineIndex;
        group = LineToHeightGroup(&index, &groupNo);
        ++fLastLineIndex;
    }
    if (group == nullptr)
        return paramErr;
    ++group->groupCountLines;
    fTotalHeight += group->scaledHeight;
    // The groups up to this one keep their first lines, so that lines put in one after another find theirs at once.
    if (fCursorGroup > groupNo)
        ForgetCursor();
    // Called by class name, so that a derived formatter's own version is not run in the middle of
    // an insertion.
    const OSErr status = CLinesHeights::SetLineHeightInfo(inInfo, lineNo, ioReflow);
    if (status != noErr) {
        // A line that cannot take its own values leaves again, so that the table holds the lines it held.
        TLineHeightGroup& joined = *GroupAt(groupNo);
        --joined.groupCountLines;
        fTotalHeight -= joined.scaledHeight;
        --fLastLineIndex;
        ForgetCursor();
    }
    return status;
}

// Gives one line new values while keeping equal lines together: the line leaves its group and
// joins a neighbour with the same values, or becomes a group of its own. The total changes by the
// difference of the scaled heights.
OSErr CLinesHeights::SetLineHeightInfo(const TLineHeightInfo& inInfo, SInt32 lineNo, CFormatReflowLines* /*ioReflow*/)
{
    SInt32 line = lineNo, groupNo = 0;
    TLineHeightGroup* group = LineToHeightGroup(&line, &groupNo);
    if (group == nullptr)
        return paramErr;
    if (group->lineHeight == inInfo.lineHeight && group->lineAscent == inInfo.lineAscent)
        return noErr;
    TLineHeightGroup single { 1, inInfo.lineHeight, inInfo.lineAscent, 0, 0 };
    CalcScaledHeightInfo(&single);
    // Worked out before any group is inserted or removed, since the pointer to the group may not
    // hold after that.
    const SInt32 heightChange = single.scaledHeight - group->scaledHeight;
    const SInt32 count = group->groupCountLines;
    ForgetCursor();

    // The new groups go in before any count changes: a table that has no room for them keeps every line as it was.
    if (count == 1) {
        // A group of one line is overwritten in place unless a neighbour takes the line in. If one
        // does, the groups on either side meet and may be equal too: counts 3, 1 and 2 with
        // heights 10, 20 and 10 become one group of 6 when the middle line is set to 10.
        if (!Concat(groupNo - 1, groupNo + 1, &single)) {
            *group = single;
        } else {
            RemoveElements(groupNo, 1);
            if (Concat(groupNo - 1, groupNo, nullptr))
                RemoveElements(groupNo, 1);
        }
        fTotalHeight += heightChange;
        return noErr;
    }
    // A line at the edge of its group touches the neighbour on that side, so it can move over
    // there without splitting the group.
    if (line == 0 || line == count - 1) {
        const SInt32 neighbour = line == 0 ? groupNo - 1 : groupNo + 1;
        SInt32 shrinking = groupNo;
        if (EqualGroup(neighbour, single)) {
            ++GroupAt(neighbour)->groupCountLines;
        } else {
            PX_PROPAGATE(InsertGroups(line == 0 ? groupNo : groupNo + 1, { &single, 1 }));
            // The single line went in before the group, which has therefore moved up by one.
            if (line == 0)
                ++shrinking;
        }
        --GroupAt(shrinking)->groupCountLines;
        fTotalHeight += heightChange;
        return noErr;
    }
    TLineHeightGroup after = *group;
    after.groupCountLines = count - line - 1;
    const TLineHeightGroup pieces[] = { single, after };
    PX_PROPAGATE(InsertGroups(groupNo + 1, pieces));
    GroupAt(groupNo)->groupCountLines = line;
    fTotalHeight += heightChange;
    return noErr;
}

void CLinesHeights::RemoveLines(SInt32 countLines, SInt32 lineNo, CFormatReflowLines* /*ioReflow*/)
{
    if (countLines <= 0)
        return;
    // Covers a count that reaches or exceeds the number of lines, wherever the removal starts.
    if (fLastLineIndex - countLines < 0) {
        // Only the heights go: a formatter's own data, such as the frames that text flows into, stays.
        CLinesHeights::FreeData();
        return;
    }
    SInt32 index = lineNo, first = 0;
    if (LineToHeightGroup(&index, &first) == nullptr)
        return;
    // Lowered only after the lookup, which compares the line with the last index that the groups
    // still match.
    fLastLineIndex -= countLines;
    ForgetCursor();
    SInt32 remaining = countLines, group = first, firstEmptied = -1, emptied = 0;
    for (; remaining > 0 && group < CountGroups(); ++group, index = 0) {
        TLineHeightGroup& current = *GroupAt(group);
        const SInt32 taken = std::min(remaining, current.groupCountLines - index);
        current.groupCountLines -= taken;
        fTotalHeight -= taken * current.scaledHeight;
        remaining -= taken;
        if (current.groupCountLines == 0) {
            if (firstEmptied < 0)
                firstEmptied = group;
            ++emptied;
        }
    }
    // Without an emptied group no two groups became new neighbours, so there is nothing to join.
    if (emptied == 0)
        return;
    RemoveElements(firstEmptied, emptied);
    // The group after the gap now has the index of the first emptied one, and joins the group
    // before it if their values are equal.
    if (Concat(firstEmptied - 1, firstEmptied, nullptr))
        RemoveElements(firstEmptied, 1);
}

// Scales afresh from the unscaled values, so rounding does not build up over several changes of
// scale. The counts stay the same, so the cursor remains good.
void CLinesHeights::SetVScale(SInt16 inNumer, SInt16 inDenom)
{
    fNumer = inNumer;
    fDenom = inDenom;
    fTotalHeight = 0;
    for (SInt32 index = 0; index < CountGroups(); ++index) {
        TLineHeightGroup* group = GroupAt(index);
        CalcScaledHeightInfo(group);
        fTotalHeight += group->scaledHeight * group->groupCountLines;
    }
}

void CFrameEditInfo::BeginEdit()
{
    fCount = 0;
    fIterateIndex = 0;
}

// The first records lie in a fixed array and need no memory of their own; later ones are numbered
// from 0 in the growing list. The index is not checked here.
T1FrameEditInfo& CFrameEditInfo::RecordAt(SInt32 inIndex) const
{
    if (inIndex < kKeptRecords)
        return fEditInfo[static_cast<size_t>(inIndex)];
    return fMoreEditInfo[static_cast<size_t>(inIndex - kKeptRecords)];
}

T1FrameEditInfo* CFrameEditInfo::CatchFrame(SInt32 frameNo)
{
    // The number of records needed beyond the fixed ones once this frame is added, or 0 while
    // those suffice. The list is not shrunk by a new edit, so its records are used again.
    const auto more = static_cast<size_t>(std::max(fCount + 1 - kKeptRecords, 0));
    if (more > fMoreEditInfo.size()) {
        // The edit is under way and its drawing set up: a record that cannot be had leaves the frame uncaught.
        try {
            fMoreEditInfo.resize(more);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    // The first and last frame bound the search in GetEditInfoPtr, which therefore expects frames
    // to be caught in ascending order.
    if (fCount == 0)
        fFirstFrame = frameNo;
    fLastFrame = frameNo;
    T1FrameEditInfo& record = RecordAt(fCount++);
    record = { frameNo, 0, 0, 0, 0, 0 };
    return &record;
}

// Has three outcomes: no record gives false and null, a record with a flag of the mask gives false
// but still its pointer, and a record without one gives true.
bool CFrameEditInfo::GetEditInfoPtr(SInt32 frameNo, T1FrameEditInfo** outInfo, UInt32 inMask) const
{
    *outInfo = nullptr;
    if (fCount == 0 || frameNo < fFirstFrame || frameNo > fLastFrame)
        return false;
    for (SInt32 index = 0; index < fCount; ++index) {
        T1FrameEditInfo& record = RecordAt(index);
        if (record.frameNo == frameNo) {
            *outInfo = &record;
            return (record.flags & inMask) == 0;
        }
    }
    return false;
}

// Marks the caught frames among inCount frames from startFrame on: a start of 3 and a count of 2
// cover frames 3 and 4. Frames that were not caught are passed over.
void CFrameEditInfo::SetEditFlag(UInt32 inFlag, SInt32 startFrame, SInt16 inCount)
{
    const SInt32 last = inCount == 1 ? startFrame : startFrame + inCount - 1;
    for (SInt32 index = 0; index < fCount; ++index)
        if (T1FrameEditInfo& record = RecordAt(index); record.frameNo >= startFrame && record.frameNo <= last)
            record.flags |= inFlag;
}

// Null ends the walk and also rewinds it, so the next call starts again at the first record. A
// walk broken off early resumes where it stopped, until BeginEdit.
T1FrameEditInfo* CFrameEditInfo::GetNext()
{
    if (fIterateIndex < fCount)
        return &RecordAt(fIterateIndex++);
    fIterateIndex = 0;
    return nullptr;
}

void CFrameFormatter::BeginEdit()
{
    gFrameEditInfo->BeginEdit();
}

bool CFrameFormatter::CatchFrame(SInt32 frameNo)
{
    return gFrameEditInfo->CatchFrame(frameNo) != nullptr;
}

T1FrameEditInfo* CFrameFormatter::GetNextFrameEditInfo()
{
    return gFrameEditInfo->GetNext();
}

void CFrameFormatter::EndEdit()
{
    gFrameEditInfo->EndEdit();
}

// Goes through the line that holds the character. Without line ends there is no such line, and the
// answer is -1.
SInt32 CFrameFormatter::CharToFrame(TCharOffset charOffset) const
{
    if (fLineEnds == nullptr)
        return -1;
    return LineToFrame(TCharOffset(fLineEnds->OffsetToRangeIndex(charOffset), false));
}

// The last offset is that of the frame's last character and not the one after it, hence the 1
// taken off the end of the last line.
bool CFrameFormatter::GetFrameCharRange(SInt32 frameNo, TCharOffsetPair* outChars) const
{
    TCharOffsetPair lines {};
    if (fLineEnds == nullptr || !GetFrameLineRange(frameNo, &lines))
        return false;
    outChars->firstOffset = fLineEnds->GetRangeStart(lines.firstOffset);
    outChars->lastOffset = fLineEnds->GetRangeEnd(lines.lastOffset) - 1;
    return true;
}

// Puts the new height in place of the line's present one, all unscaled. In a frame of 100 with 95
// of text, a line going from 12 to 18 gives 101 and overflows; exactly 100 still fits.
bool CFrameFormatter::TestFrameOverflow(SInt32 lineNo, SInt16 newHeight) const
{
    const SInt32 frame = LineToFrame(TCharOffset(lineNo, false));
    TLineHeightInfo line {};
    GetLineHeightInfo(lineNo, &line, false);
    return GetFrameTextHeight(frame, false) - line.lineHeight + newHeight > GetFrameHeight(frame);
}

// The single frame holds all lines, whatever number is asked for. An empty text gives false.
bool CMonoFrameFormatter::GetFrameLineRange(SInt32 /*frameNo*/, TCharOffsetPair* outLines) const
{
    outLines->firstOffset = 0;
    outLines->lastOffset = CountLines() - 1;
    return CountLines() > 0;
}

bool CMonoFrameFormatter::CatchFrame(SInt32 frameNo)
{
    T1FrameEditInfo* record = gFrameEditInfo->CatchFrame(frameNo);
    if (record == nullptr)
        return false;
    // While the edit runs the record keeps the height before it.
    record->heightModif = GetTotalLinesHeight(true);
    return true;
}

// Turns the height kept by CatchFrame into the change: 120 before and 150 now give 30. It must run
// after the lines have their new heights, and once for each record, as a second walk would take
// the change for the old height.
T1FrameEditInfo* CMonoFrameFormatter::GetNextFrameEditInfo()
{
    T1FrameEditInfo* record = gFrameEditInfo->GetNext();
    if (record != nullptr)
        record->heightModif = GetTotalLinesHeight(true) - record->heightModif;
    return record;
}
