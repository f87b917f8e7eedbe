// Carets, hit tests and cursor movement, from the cells of the laid-out lines: nothing here shapes.

#include "Text/RunaCarets.h"

#include "Support/CallGuard.h"
#include "Support/Numeric.h"

using namespace Text;

namespace {

/// Characters that a caret moves over together, at their place on the screen.
struct Group {
    UInt32 start;
    UInt32 end;
    float left;
    float right;
    bool isRightToLeft;
    /// Whether the group's first character in the text's order starts a cluster.
    bool startsCluster;

    /// The offsets of the caret at each edge.
    UInt32 LeftOffset() const { return isRightToLeft ? end : start; }
    UInt32 RightOffset() const { return isRightToLeft ? start : end; }
};

std::vector<Group> GroupsOf(
    const LaidLine& inLine, RunaCursorMovementType inType, bool inWithLineEnds, const Analysis& inAnalysis)
{
    std::vector<Group> groups;
    for (const Cell& cell : inLine.cells) {
        if (!inWithLineEnds && IsLineEnd(inAnalysis.Unit(cell.start)))
            continue;
        // Right to left, the cells come in reverse order: a cell is joined to the group at its left when that
        // group's own first character goes on the cluster, not when the cell does.
        const bool joins = inType != kRunaByCharacter && !groups.empty()
            && groups.back().isRightToLeft == cell.isRightToLeft
            && !(cell.isRightToLeft ? groups.back().startsCluster : cell.startsCluster);
        if (!joins) {
            groups.push_back({ cell.start, cell.end, cell.left, cell.right, cell.isRightToLeft, cell.startsCluster });
            continue;
        }
        Group& last = groups.back();
        if (cell.start < last.start)
            last.startsCluster = cell.startsCluster;
        last.start = std::min(last.start, cell.start);
        last.end = std::max(last.end, cell.end);
        last.right = cell.right;
    }
    return groups;
}

const Cell* CellHolding(const LaidLine& inLine, UInt32 inOffset)
{
    const auto found = std::ranges::find_if(
        inLine.cells, [&](const Cell& inCell) { return inOffset >= inCell.start && inOffset < inCell.end; });
    return found != inLine.cells.end() ? &*found : nullptr;
}

RunaCaret CaretAt(const PlacedLine& inLine, float inX, const ResolvedStyle& inStyle)
{
    const float top = inLine.baseline - inLine.line.ascent;
    const float bottom = inLine.baseline + inLine.line.descent;
    return { ToFixed(inX + inLine.line.ascent * inStyle.slant), ToFixed(top),
        ToFixed(inX - inLine.line.descent * inStyle.slant), ToFixed(bottom) };
}

bool Is(const Analysis& inAnalysis, UInt32 inOffset, RunaCursorMovementType inType)
{
    const Analysis::Flag flag = inType == kRunaByCharacter ? Analysis::kCharacterStart
        : inType == kRunaByWord                            ? Analysis::kWordBoundary
                                                           : Analysis::kClusterStart;
    return inAnalysis.Is(inOffset, flag);
}

bool IsMovementType(RunaCursorMovementType inType)
{
    return inType == kRunaByCharacter || inType == kRunaByWord || inType == kRunaByCharacterCluster;
}

UInt32 NextPosition(OpaqueRunaTextLayout& ioLayout, UInt32 inOffset, RunaCursorMovementType inType)
{
    if (inOffset >= ioLayout.End())
        return ioLayout.End();
    const UInt32 index = ioLayout.ParagraphAt(inOffset);
    const UInt32 start = ioLayout.Paragraphs()[index].start;
    const Analysis& analysis = ioLayout.AnalysisOf(index);
    UInt32 offset = inOffset - start + 1;
    while (offset < analysis.Length() && !Is(analysis, offset, inType))
        ++offset;
    return start + offset;
}

UInt32 PreviousPosition(OpaqueRunaTextLayout& ioLayout, UInt32 inOffset, RunaCursorMovementType inType)
{
    if (inOffset <= ioLayout.Start())
        return ioLayout.Start();
    const UInt32 index = ioLayout.ParagraphAt(inOffset - 1);
    const UInt32 start = ioLayout.Paragraphs()[index].start;
    const Analysis& analysis = ioLayout.AnalysisOf(index);
    UInt32 offset = inOffset - start - 1;
    while (offset > 0 && !Is(analysis, offset, inType))
        --offset;
    return start + offset;
}

/// One step to the right or left on the screen, within a line, or across to the line that comes next that way.
UInt32 VisualPosition(OpaqueRunaTextLayout& ioLayout, UInt32 inOffset, RunaCursorMovementType inType, bool inRightward)
{
    const bool entersFromFollowing = inOffset == kRunaFromFollowingLayout;
    if (entersFromFollowing || inOffset == kRunaFromPreviousLayout) {
        const auto& lines = ioLayout.Lines();
        const PlacedLine placed = PlaceLine(ioLayout, entersFromFollowing ? lines.size() - 1 : 0);
        const auto groups = GroupsOf(placed.line, inType, true, placed.analysis);
        if (groups.empty())
            return placed.start + placed.line.start;
        return placed.start + (inRightward ? groups.front().LeftOffset() : groups.back().RightOffset());
    }

    const PlacedLine placed = PlaceLine(ioLayout, ioLayout.LineAt(inOffset));
    const bool isRightToLeft = placed.analysis.IsRightToLeft();
    if (inType == kRunaByWord) {
        const bool forward = inRightward != isRightToLeft;
        return forward ? NextPosition(ioLayout, inOffset, inType) : PreviousPosition(ioLayout, inOffset, inType);
    }
    const auto groups = GroupsOf(placed.line, inType, true, placed.analysis);
    const UInt32 offset = inOffset - placed.start;
    // Stop k stands at the left edge of group k; the one past the last at the right edge of the line.
    std::vector<std::pair<UInt32, UInt32>> stops;
    for (size_t index = 0; !groups.empty() && index <= groups.size(); ++index) {
        const UInt32 left = index < groups.size() ? groups[index].LeftOffset() : groups.back().RightOffset();
        stops.emplace_back(left, index > 0 ? groups[index - 1].RightOffset() : left);
    }
    const auto holds = [&](size_t inStop) { return stops[inStop].first == offset || stops[inStop].second == offset; };
    ptrdiff_t stop = -1;
    for (size_t index = 0; index < stops.size(); ++index) {
        if (holds(index) && (stop < 0 || !inRightward))
            stop = index;
    }
    if (stop >= 0) {
        for (ptrdiff_t next = stop + (inRightward ? 1 : -1); next >= 0 && next < ptrdiff_t(stops.size());
             next += inRightward ? 1 : -1) {
            const UInt32 reached = inRightward ? stops[next].second : stops[next].first;
            if (reached != offset)
                return placed.start + reached;
        }
    }
    const bool forward = inRightward != isRightToLeft;
    return forward ? NextPosition(ioLayout, inOffset, kRunaByCharacterCluster)
                   : PreviousPosition(ioLayout, inOffset, kRunaByCharacterCluster);
}

template<typename Function>
OSStatus MoveCursor(RunaTextLayout ioLayout, UInt32 inOffset, RunaCursorMovementType inType, UInt32* outOffset,
    bool inTakesEntries, Function inMove)
{
    if (!IsLayout(ioLayout))
        return kRunaInvalidTextLayoutErr;
    const bool isEntry = inOffset == kRunaFromFollowingLayout || inOffset == kRunaFromPreviousLayout;
    if (!IsMovementType(inType) || outOffset == nullptr)
        return paramErr;
    if (!(isEntry && inTakesEntries) && !ioLayout->Holds(inOffset))
        return kRunaInvalidTextRangeErr;
    *outOffset = inMove(*ioLayout, inOffset, inType);
    return noErr;
}

}

namespace Text {

PlacedLine PlaceLine(OpaqueRunaTextLayout& ioLayout, UInt32 inLine, std::optional<UInt32> inOrigin)
{
    const auto& slot = ioLayout.Lines()[inLine];
    const LaidLine& line = ioLayout.LaidOut(slot);
    const float origin = ioLayout.Lines()[inOrigin.value_or(inLine)].baseline;
    return { line, ioLayout.AnalysisOf(slot.paragraph), ioLayout.Paragraphs()[slot.paragraph].start,
        slot.baseline - origin };
}

}

OSStatus RunaOffsetToPosition(RunaTextLayout iTextLayout, UniCharArrayOffset iOffset, Boolean iIsLeading,
    RunaCaret* oMainCaret, RunaCaret* oSecondCaret, Boolean* oCaretIsSplit)
try {
    if (!IsLayout(iTextLayout))
        return kRunaInvalidTextLayoutErr;
    if (!iTextLayout->Holds(iOffset))
        return kRunaInvalidTextRangeErr;
    UInt32 lineIndex = iTextLayout->LineAt(iOffset);
    const auto& lines = iTextLayout->Lines();
    // The trailing edge at a soft break is the end of the line before it.
    if (!iIsLeading && lineIndex > 0 && lines[lineIndex].start == iOffset
        && lines[lineIndex].paragraph == lines[lineIndex - 1].paragraph)
        --lineIndex;
    const PlacedLine placed = PlaceLine(*iTextLayout, lineIndex);
    const LaidLine& line = placed.line;
    const UInt32 offset = iOffset - placed.start;
    const Cell* before = offset > line.start ? CellHolding(line, offset - 1) : nullptr;
    const Cell* after = offset < line.end ? CellHolding(line, offset) : nullptr;
    const auto edgeOf = [&](const Cell* inCell, bool inLeading) {
        if (inCell == nullptr)
            return line.left;
        return inLeading == inCell->isRightToLeft ? inCell->right : inCell->left;
    };
    const auto caretOf = [&](const Cell* inCell, bool inLeading) {
        const Cell* cell = inCell != nullptr ? inCell : (inLeading ? before : after);
        const UInt32 styleOffset = cell != nullptr ? cell->start : std::min(offset, placed.analysis.Length());
        return CaretAt(placed, edgeOf(inCell, inLeading), placed.analysis.StyleAt(styleOffset));
    };
    const bool leading = iIsLeading ? after != nullptr : before == nullptr;
    const RunaCaret main = caretOf(leading ? after : before, leading);
    const RunaCaret second = before != nullptr && after != nullptr ? caretOf(leading ? before : after, !leading) : main;
    StoreIfWanted(oMainCaret, main);
    StoreIfWanted(oSecondCaret, second);
    StoreIfWanted(oCaretIsSplit, main.fX != second.fX);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaPositionToCursorOffset(RunaTextLayout iTextLayout, RunaTextMeasurement iLocationX, RunaTextMeasurement,
    RunaCursorMovementType iMovementType, UniCharArrayOffset* ioPrimaryOffset, Boolean* oIsLeading,
    UniCharArrayOffset* oSecondaryOffset)
try {
    if (!IsLayout(iTextLayout))
        return kRunaInvalidTextLayoutErr;
    if (ioPrimaryOffset == nullptr || !IsMovementType(iMovementType))
        return paramErr;
    if (!iTextLayout->Holds(*ioPrimaryOffset))
        return kRunaInvalidTextRangeErr;
    const PlacedLine placed = PlaceLine(*iTextLayout, iTextLayout->LineAt(*ioPrimaryOffset));
    const auto groups = GroupsOf(placed.line, iMovementType, false, placed.analysis);
    const float x = FromFixed(iLocationX);
    if (groups.empty()) {
        *ioPrimaryOffset = placed.start + placed.line.start;
        StoreIfWanted(oIsLeading, true);
        StoreIfWanted(oSecondaryOffset, *ioPrimaryOffset);
        return noErr;
    }
    size_t hit = std::ranges::find_if(groups, [&](const Group& inGroup) { return x < inGroup.right; }) - groups.begin();
    hit = std::min(hit, groups.size() - 1);
    const Group& group = groups[hit];
    const bool onLeft = x < (group.left + group.right) / 2;
    const UInt32 primary = onLeft ? group.LeftOffset() : group.RightOffset();
    const Group* neighbour =
        onLeft ? (hit > 0 ? &groups[hit - 1] : nullptr) : (hit + 1 < groups.size() ? &groups[hit + 1] : nullptr);
    const UInt32 secondary = neighbour == nullptr ? primary
        : onLeft                                  ? neighbour->RightOffset()
                                                  : neighbour->LeftOffset();
    *ioPrimaryOffset = placed.start + primary;
    StoreIfWanted(oIsLeading, onLeft != group.isRightToLeft);
    StoreIfWanted(oSecondaryOffset, placed.start + secondary);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaNextCursorPosition(RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset,
    RunaCursorMovementType iMovementType, UniCharArrayOffset* oNewOffset)
try {
    return MoveCursor(iTextLayout, iOldOffset, iMovementType, oNewOffset, false, NextPosition);
}
PX_CATCH(memFullErr)

OSStatus RunaPreviousCursorPosition(RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset,
    RunaCursorMovementType iMovementType, UniCharArrayOffset* oNewOffset)
try {
    return MoveCursor(iTextLayout, iOldOffset, iMovementType, oNewOffset, false, PreviousPosition);
}
PX_CATCH(memFullErr)

OSStatus RunaGetWordBoundaries(RunaTextLayout iTextLayout, UniCharArrayOffset iOffset, ItemCount iMaximumCount,
    UniCharArrayOffset* oBoundaries, ItemCount* oCount)
try {
    if (!IsLayout(iTextLayout))
        return kRunaInvalidTextLayoutErr;
    if (oCount == nullptr || (iMaximumCount > 0 && oBoundaries == nullptr))
        return paramErr;
    if (!iTextLayout->Holds(iOffset))
        return kRunaInvalidTextRangeErr;
    const UInt32 index = iTextLayout->ParagraphAt(iOffset);
    const UInt32 start = iTextLayout->Paragraphs()[index].start;
    const Analysis& analysis = iTextLayout->AnalysisOf(index);
    ItemCount count = 0;
    const auto add = [&](UInt32 inOffset) {
        if (count < iMaximumCount)
            oBoundaries[count] = start + inOffset;
        ++count;
    };
    add(0);
    for (UInt32 offset = 1; offset < analysis.Length(); ++offset) {
        if (analysis.Is(offset, Analysis::kWordBoundary))
            add(offset);
    }
    if (analysis.Length() > 0)
        add(analysis.Length());
    *oCount = count;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaRightwardCursorPosition(RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset,
    RunaCursorMovementType iMovementType, UniCharArrayOffset* oNewOffset)
try {
    return MoveCursor(iTextLayout, iOldOffset, iMovementType, oNewOffset, true,
        [](OpaqueRunaTextLayout& ioLayout, UInt32 inOffset, RunaCursorMovementType inType) {
            return VisualPosition(ioLayout, inOffset, inType, true);
        });
}
PX_CATCH(memFullErr)

OSStatus RunaLeftwardCursorPosition(RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset,
    RunaCursorMovementType iMovementType, UniCharArrayOffset* oNewOffset)
try {
    return MoveCursor(iTextLayout, iOldOffset, iMovementType, oNewOffset, true,
        [](OpaqueRunaTextLayout& ioLayout, UInt32 inOffset, RunaCursorMovementType inType) {
            return VisualPosition(ioLayout, inOffset, inType, false);
        });
}
PX_CATCH(memFullErr)
