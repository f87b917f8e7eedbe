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

/// A place between two groups of a line, and the offsets of the caret there: the left group's right edge and the right
/// group's left edge, each with its group's embedding level.
struct Stop {
    UInt32 left;
    UInt32 right;
    UInt8 leftLevel;
    UInt8 rightLevel;
};

/// Stop k stands at the left edge of group k, the one past the last at the right edge of the line. The levels are
/// those the line is shown in, the white space at its end at the base level.
std::vector<Stop> StopsOf(const std::vector<Group>& inGroups, const Analysis& inAnalysis, const LaidLine& inLine)
{
    std::vector<Stop> stops;
    const auto levelOf = [&](const Group& inGroup) {
        return inAnalysis.LineLevelAt(inLine.start, inLine.end, inGroup.start);
    };
    for (size_t index = 0; !inGroups.empty() && index <= inGroups.size(); ++index) {
        const Group& before = inGroups[index > 0 ? index - 1 : 0];
        const Group& after = inGroups[std::min(index, inGroups.size() - 1)];
        const UInt32 right = index < inGroups.size() ? after.LeftOffset() : before.RightOffset();
        const UInt32 left = index > 0 ? before.RightOffset() : right;
        stops.push_back({ left, right, levelOf(before), levelOf(after) });
    }
    return stops;
}

/// The stop where the caret of an offset stands, -1 for none. Where runs of two directions meet, an offset lies at two
/// stops, and it belongs to the one on the edge of the more deeply embedded run: so each stop is the home of one
/// offset at most, and a caret that moves one way passes each of them once. Otherwise the first stop that holds it in
/// the direction of the move.
ptrdiff_t HomeOf(const std::vector<Stop>& inStops, UInt32 inOffset, bool inRightward)
{
    ptrdiff_t home = -1;
    int homeLevel = -1;
    for (size_t index = 0; index < inStops.size(); ++index) {
        const Stop& stop = inStops[index];
        const int level =
            std::max(stop.left == inOffset ? stop.leftLevel : -1, stop.right == inOffset ? stop.rightLevel : -1);
        if (level > homeLevel || (level == homeLevel && level >= 0 && !inRightward)) {
            home = ptrdiff_t(index);
            homeLevel = level;
        }
    }
    return home;
}

/// The offset of the first stop from the left edge of a line, or from the right, where a caret that enters the line
/// stands: past the paragraph's terminator lies the next paragraph, and the offset of a soft break stands on the line
/// after it.
UInt32 EdgeOf(OpaqueRunaTextLayout& ioLayout, UInt32 inLine, RunaCursorMovementType inType, bool inFromLeft)
{
    const PlacedLine placed = PlaceLine(ioLayout, inLine);
    const auto stops = StopsOf(GroupsOf(placed.line, inType, true, placed.analysis), placed.analysis, placed.line);
    const UInt32 length = placed.analysis.Length();
    const bool endsWithTerminator = length > 0 && IsLineEnd(placed.analysis.Unit(length - 1));
    for (size_t count = 0; count < stops.size(); ++count) {
        const size_t index = inFromLeft ? count : stops.size() - 1 - count;
        for (const UInt32 offset : { stops[index].left, stops[index].right }) {
            if (!(endsWithTerminator && offset == length) && HomeOf(stops, offset, inFromLeft) == ptrdiff_t(index)
                && ioLayout.LineAt(placed.start + offset) == inLine)
                return placed.start + offset;
        }
    }
    return placed.start + placed.line.start;
}

/// The layout's line after a line, or before it, if there is one: the empty line after the last terminator does not
/// count. A line separator ends a paragraph of the layout, and the line after it is still the layout's.
std::optional<UInt32> LineBeside(OpaqueRunaTextLayout& ioLayout, UInt32 inLine, bool inAfter)
{
    const auto& lines = ioLayout.Lines();
    if (inAfter ? inLine + 1 >= lines.size() : inLine == 0)
        return std::nullopt;
    const UInt32 beside = inAfter ? inLine + 1 : inLine - 1;
    if (PlaceLine(ioLayout, beside).line.cells.empty())
        return std::nullopt;
    return beside;
}

/// The last line of the layout, short of the empty one after its last terminator.
size_t LastLineWithCells(OpaqueRunaTextLayout& ioLayout)
{
    size_t index = ioLayout.Lines().size() - 1;
    while (index > 0 && PlaceLine(ioLayout, index).line.cells.empty())
        --index;
    return index;
}

/// Whether the paragraph of a line runs in the other direction than the caller's text, as far as the caller says
/// which way its text runs.
bool RunsAgainstFlow(OpaqueRunaTextLayout& ioLayout, UInt32 inLine)
{
    const auto flow = ioLayout.ControlAs<UInt8>(kRunaLineFlowDirectionTag);
    return flow && (*flow == kRunaRightToLeft) != PlaceLine(ioLayout, inLine).analysis.IsRightToLeft();
}

/// One step to the right or left on the screen, within a line, or across to the line that comes next that way.
UInt32 VisualPosition(OpaqueRunaTextLayout& ioLayout, UInt32 inOffset, RunaCursorMovementType inType, bool inRightward)
{
    const bool entersFromFollowing = inOffset == kRunaFromFollowingLayout;
    if (entersFromFollowing || inOffset == kRunaFromPreviousLayout) {
        // The empty line after the paragraph's terminator holds no caret but its start: one that comes from the
        // paragraph below stands on the line above it, at its right or left edge as any other line's.
        const size_t last = LastLineWithCells(ioLayout);
        const size_t near = entersFromFollowing ? last : 0;
        // A paragraph that runs against the caller's text is passed in its own order of lines, which leads the other
        // way: the caret comes in at its far line, so as to cross every line before it leaves on the side that the
        // caller's text goes on to.
        const bool fromLast = entersFromFollowing != RunsAgainstFlow(ioLayout, UInt32(near));
        return EdgeOf(ioLayout, UInt32(fromLast ? last : 0), inType, inRightward);
    }

    const UInt32 line = ioLayout.LineAt(inOffset);
    const PlacedLine placed = PlaceLine(ioLayout, line);
    const bool isRightToLeft = placed.analysis.IsRightToLeft();
    if (inType == kRunaByWord) {
        const bool forward = inRightward != isRightToLeft;
        return forward ? NextPosition(ioLayout, inOffset, inType) : PreviousPosition(ioLayout, inOffset, inType);
    }
    const auto stops = StopsOf(GroupsOf(placed.line, inType, true, placed.analysis), placed.analysis, placed.line);
    const UInt32 offset = inOffset - placed.start;
    const ptrdiff_t from = HomeOf(stops, offset, inRightward);
    const ptrdiff_t step = inRightward ? 1 : -1;
    for (ptrdiff_t next = from + step; from >= 0 && next >= 0 && next < ptrdiff_t(stops.size()); next += step) {
        // A stop that only shows the other caret of an offset at home elsewhere is passed over, as is the edge of a
        // soft break, whose offset stands on the next line; past the paragraph's end is the caller's to take.
        for (const UInt32 reached : { stops[next].left, stops[next].right }) {
            const bool onLine = ioLayout.LineAt(placed.start + reached) == line || reached == placed.analysis.Length();
            if (reached != offset && HomeOf(stops, reached, inRightward) == next && onLine)
                return placed.start + reached;
        }
    }
    const bool forward = inRightward != isRightToLeft;
    if (from < 0) {
        return forward ? NextPosition(ioLayout, inOffset, kRunaByCharacterCluster)
                       : PreviousPosition(ioLayout, inOffset, kRunaByCharacterCluster);
    }
    // At a line's edge the caret goes on at the near edge of the paragraph's line that comes next that way, or stays
    // at the edge of its first or last line, for the caller to take it into the paragraph on that side. A step in the
    // text's order instead would go back over a run of the other direction that ends the line.
    const std::optional<UInt32> beside = LineBeside(ioLayout, line, forward);
    if (!beside)
        return inOffset;
    return EdgeOf(ioLayout, *beside, inType, inRightward);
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
