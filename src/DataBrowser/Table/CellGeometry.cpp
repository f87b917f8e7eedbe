// The sizes of a table's rows and columns.
#include "DataBrowser/Table/CellGeometry.h"

#include "Support/Report.h"

#include <Platform/Clock.h>

#include <algorithm>
#include <new>

namespace {

// Both operands fit: the largest product of two UInt32 values plus another UInt32 still stays
// below 2^64, so the sum can't wrap before it is capped at kMaxTableEdge.
UInt32 SaturatedAdd(UInt32 inA, UInt64 inB)
{
    return static_cast<UInt32>(std::min<UInt64>(UInt64(inA) + inB, kMaxTableEdge));
}

UInt32 SaturatedProduct(UInt32 inA, UInt32 inB)
{
    return static_cast<UInt32>(std::min<UInt64>(UInt64(inA) * inB, kMaxTableEdge));
}

} // namespace

// Markers

UInt32 TCellGeometry::GeometryInfo::AddMarkers(UInt32 inCount, UInt32 inPosition, UInt32 inSize)
{
    // A position past the end appends. The count is cut to the room left, and callers must grow
    // their own count by the returned number, not by the one they asked for.
    const UInt32 numMarkers = NumMarkers();
    inPosition = std::min(inPosition, numMarkers);
    PX_CHECK_AS(inCount <= kMaxTableEdge - numMarkers, "count <= ULONG_MAX - fMarkers.NumElements()");
    inCount = std::min(inCount, UInt32(kMaxTableEdge - numMarkers));
    if (inCount == 0)
        return 0;
    // The zero offset is only a placeholder. The real edge is summed by SettleEdges, since the new
    // markers are marked stale below.
    const Marker fresh { 0, TickCount() };
    // Both or neither: memory that runs out for the markers takes their sizes out again.
    const auto sizes = fSizes.insert(fSizes.begin() + inPosition, inCount, inSize);
    try {
        fMarkers.AddElements(inCount, inPosition, fresh);
    } catch (const std::bad_alloc&) {
        fSizes.erase(sizes, sizes + inCount);
        throw;
    }
    // Updated only after both insertions succeeded, so fTotalSize stays the sum of fSizes even
    // when memory runs out.
    fTotalSize += UInt64(inCount) * inSize;
    MarkStaleFrom(inPosition);
    return inCount;
}

// A start past the end is pulled back to the last marker, so a call with a nonzero count removes
// something whenever there are markers. DeleteRows and DeleteColumns turn such a start away before
// they get here.
void TCellGeometry::GeometryInfo::DeleteMarkers(UInt32 inCount, UInt32 inStartMarker)
{
    const UInt32 numMarkers = NumMarkers();
    PX_CHECK_AS(inCount <= numMarkers, "count <= numMarkers");
    if (numMarkers == 0)
        return;
    inStartMarker = std::min(inStartMarker, numMarkers - 1);
    inCount = std::min(inCount, numMarkers - inStartMarker);
    fMarkers.RemoveElements(inCount, inStartMarker);
    // The sizes must be subtracted while they are still in fSizes; the erase comes after.
    for (UInt32 marker = inStartMarker; marker < inStartMarker + inCount; ++marker)
        fTotalSize -= fSizes[marker];
    fSizes.erase(fSizes.begin() + inStartMarker, fSizes.begin() + inStartMarker + inCount);
    MarkStaleFrom(inStartMarker);
}

// The new index is the marker's final position, counted after it has been taken out: moving 0 to 2
// in A B C D gives B C A D. Indexes past the end mean the last marker. False means that nothing
// moved.
bool TCellGeometry::GeometryInfo::MoveMarker(UInt32 inIndex, UInt32 inNewIndex)
{
    const UInt32 numMarkers = NumMarkers();
    if (numMarkers == 0)
        return false;
    inIndex = std::min(inIndex, numMarkers - 1);
    inNewIndex = std::min(inNewIndex, numMarkers - 1);
    if (inIndex == inNewIndex)
        return false;
    // Copied before the removal, so the time stamp travels with the marker. Its old offset travels
    // too, but is stale and gets summed again.
    const Marker moving = *fMarkers[inIndex];
    const UInt32 size = fSizes[inIndex];
    fMarkers.RemoveElements(1, inIndex);
    fMarkers.AddElements(1, inNewIndex, moving);
    fSizes.erase(fSizes.begin() + inIndex);
    fSizes.insert(fSizes.begin() + inNewIndex, size);
    // Edges are valid only as an unbroken run from the start, so everything from the lower of the
    // two positions on has to be summed again.
    MarkStaleFrom(std::min(inIndex, inNewIndex));
    return true;
}

// Resumes at the first stale marker, taking the edge before it as the starting sum. Const readers
// call this, which is why the arrays and totals it writes are mutable.
void TCellGeometry::GeometryInfo::SettleEdges() const
{
    const UInt32 numMarkers = NumMarkers();
    UInt32 edge = fSettledCount == 0 ? 0 : fMarkers[fSettledCount - 1]->offset;
    for (UInt32 marker = fSettledCount; marker < numMarkers; ++marker) {
        UInt32& size = fSizes[marker];
        // Comparing with the room left avoids an addition that could wrap. With the edge at
        // 4,294,967,290, a size of 14 is cut to 5 and later markers get 0. The cut size is written
        // back to fSizes, so it stays cut even if earlier markers shrink afterwards.
        if (size > kMaxTableEdge - edge) {
            PX_CHECK_MESSAGE(false, "size <= ULONG_MAX - edge", "Marker truncated to prevent overflow");
            size = kMaxTableEdge - edge;
        }
        edge += size;
        fMarkers[marker]->offset = edge;
    }
    fSettledCount = numMarkers;
    fTotalSize = edge;
}

// Markers past the last are treated as having the default size. With three markers ending at 60
// and a default of 14, marker 4 ends at 60 + 2 * 14 = 88. Without markers the answer is 0 for
// every index.
UInt32 TCellGeometry::GeometryInfo::MarkerEdge(UInt32 inMarker, UInt32 inDefaultSize) const
{
    const UInt32 numMarkers = NumMarkers();
    if (numMarkers == 0)
        return 0;
    SettleEdges();
    if (inMarker < numMarkers)
        return fMarkers[inMarker]->offset;
    return SaturatedAdd(fMarkers[numMarkers - 1]->offset, UInt64(inDefaultSize) * (inMarker - (numMarkers - 1)));
}

UInt16 TCellGeometry::GeometryInfo::MarkerSize(UInt32 inMarker) const
{
    PX_REQUIRE_AS(inMarker < NumMarkers(), "marker < NumMarkers()", nullptr, UInt16(0));
    SettleSizes();
    return static_cast<UInt16>(fSizes[inMarker]);
}

SInt32 TCellGeometry::GeometryInfo::MarkerSize(UInt32 inMarker, UInt16 inSize)
{
    PX_REQUIRE_AS(inMarker < NumMarkers(), "marker < NumMarkers()", nullptr, SInt32(0));
    // Settled first so that the old size is the one the marker really got; otherwise the change
    // could be measured from a size that saturation is about to cut.
    SettleSizes();
    const SInt32 change = SInt32(inSize) - SInt32(static_cast<UInt16>(fSizes[inMarker]));
    if (change != 0) {
        // Replaces the old size in the total, so it has to run before fSizes is overwritten.
        fTotalSize = fTotalSize - fSizes[inMarker] + inSize;
        fSizes[inMarker] = inSize;
        fMarkers[inMarker]->timeStamp = TickCount();
        MarkStaleFrom(inMarker);
    }
    return change;
}

// An index past the end gets the current tick, as though it had changed just now.
UInt32 TCellGeometry::GeometryInfo::MarkerTimeStamp(UInt32 inMarker) const
{
    return inMarker < NumMarkers() ? fMarkers[inMarker]->timeStamp : TickCount();
}

void TCellGeometry::GeometryInfo::UpdateMarkerTimeStamp(UInt32 inMarker)
{
    if (inMarker < NumMarkers())
        fMarkers[inMarker]->timeStamp = TickCount();
}

void TCellGeometry::GeometryInfo::Clear()
{
    fMarkers.RemoveElements();
    fSizes.clear();
    fSettledCount = 0;
    fTotalSize = 0;
}

// A marker's edge belongs to the next marker: with edges 20, 40 and 60, offset 19 gives 0, 20
// gives 1 and 60 gives 3, the number of markers. Markers of size 0 are passed over, because their
// edge equals the one before.
UInt32 TCellGeometry::GeometryInfo::MarkerAtOffset(UInt32 inOffset) const
{
    // The binary search needs offsets in ascending order, which holds only once the stale ones are
    // summed.
    SettleEdges();
    const Marker* const first = NumMarkers() == 0 ? nullptr : fMarkers[0];
    const Marker* const last = first + NumMarkers();
    const Marker* const found =
        std::upper_bound(first, last, inOffset, [](UInt32 offset, const Marker& m) { return offset < m.offset; });
    return static_cast<UInt32>(found - first);
}

// Counts and defaults

UInt32 TCellGeometry::GetNumRows() const
{
    // With variable heights there is exactly one marker per row; the methods that add or delete
    // rows must change both together.
    PX_CHECK(!GetVariableHeightRows() || fNumRows == fRowInfo.NumMarkers());
    return fNumRows;
}

UInt32 TCellGeometry::GetNumColumns() const
{
    PX_CHECK(!GetVariableWidthColumns() || fNumColumns == fColumnInfo.NumMarkers());
    return fNumColumns;
}

// Rows are added or removed at the end, and new ones get the default height.
void TCellGeometry::SetNumRows(UInt32 inRows)
{
    if (inRows > fNumRows)
        AddRows(inRows - fNumRows, fNumRows);
    else if (inRows < fNumRows)
        DeleteRows(fNumRows - inRows, inRows);
}

void TCellGeometry::SetNumColumns(UInt32 inColumns)
{
    if (inColumns > fNumColumns)
        AddColumns(inColumns - fNumColumns, fNumColumns);
    else if (inColumns < fNumColumns)
        DeleteColumns(fNumColumns - inColumns, inColumns);
}

// Returns the number of rows really added, which is less than asked when the count would pass
// kMaxTableEdge. Position and height are used only with variable heights; otherwise just the count
// grows.
UInt32 TCellGeometry::AddRows(UInt32 inCount, UInt32 inPosition, UInt16 inHeight)
{
    inCount = std::min(inCount, kMaxTableEdge - fNumRows);
    if (fVariableHeightRows)
        inCount = fRowInfo.AddMarkers(inCount, inPosition, inHeight);
    fNumRows += inCount;
    return inCount;
}

UInt32 TCellGeometry::AddColumns(UInt32 inCount, UInt32 inPosition, UInt16 inWidth)
{
    inCount = std::min(inCount, kMaxTableEdge - fNumColumns);
    if (fVariableWidthColumns)
        inCount = fColumnInfo.AddMarkers(inCount, inPosition, inWidth);
    // Uses the count that AddMarkers returned, which keeps fNumColumns equal to the number of
    // markers.
    fNumColumns += inCount;
    return inCount;
}

void TCellGeometry::DeleteRows(UInt32 inCount, UInt32 inStartRow)
{
    // Without this return, DeleteMarkers would pull the start back and remove the last row's
    // marker.
    if (inStartRow >= fNumRows)
        return;
    inCount = std::min(inCount, fNumRows - inStartRow);
    if (fVariableHeightRows)
        fRowInfo.DeleteMarkers(inCount, inStartRow);
    fNumRows -= inCount;
}

void TCellGeometry::DeleteColumns(UInt32 inCount, UInt32 inStartColumn)
{
    // Also covers an empty table, as a start of 0 is then already past the end.
    if (inStartColumn >= fNumColumns)
        return;
    inCount = std::min(inCount, fNumColumns - inStartColumn);
    if (fVariableWidthColumns)
        fColumnInfo.DeleteMarkers(inCount, inStartColumn);
    fNumColumns -= inCount;
}

// Returns the change of the table's height: 10 rows going from 14 to 20 give 200 - 140 = 60, and a
// smaller height gives a negative number. With variable heights and at least one row the result is
// 0, since existing markers keep their sizes.
SInt32 TCellGeometry::SetDefaultRowHeight(UInt16 inHeight)
{
    if (inHeight == fDefaultRowHeight)
        return 0;
    const UInt32 oldHeight = Height();
    fDefaultRowHeight = inHeight;
    fRowsTimeStamp = TickCount();
    return static_cast<SInt32>(Height() - oldHeight);
}

SInt32 TCellGeometry::SetDefaultColumnWidth(UInt16 inWidth)
{
    if (inWidth == fDefaultColumnWidth)
        return 0;
    // Measured before the default changes, because Width computes from it.
    const UInt32 oldWidth = Width();
    fDefaultColumnWidth = inWidth;
    fColumnsTimeStamp = TickCount();
    return static_cast<SInt32>(Width() - oldWidth);
}

// Switching off drops the individual heights for good; switching on again starts every row at the
// default height.
void TCellGeometry::SetVariableHeightRows(bool inVariableHeights)
{
    if (inVariableHeights == fVariableHeightRows)
        return;
    fRowsTimeStamp = TickCount();
    fVariableHeightRows = inVariableHeights;
    if (!inVariableHeights) {
        fRowInfo.Clear();
        return;
    }
    const UInt32 rows = fNumRows;
    // The count is set back to the number of markers, which is 0 after a Clear, so that SetNumRows
    // sees all rows as missing and adds a marker for each. The flag must already be set, or
    // AddRows would add none.
    fNumRows = fRowInfo.NumMarkers();
    SetNumRows(rows);
}

void TCellGeometry::SetVariableWidthColumns(bool inVariableWidths)
{
    if (inVariableWidths == fVariableWidthColumns)
        return;
    fColumnsTimeStamp = TickCount();
    fVariableWidthColumns = inVariableWidths;
    if (!inVariableWidths) {
        fColumnInfo.Clear();
        return;
    }
    const UInt32 columns = fNumColumns;
    fNumColumns = fColumnInfo.NumMarkers();
    SetNumColumns(columns);
}

// Sizes and edges

UInt16 TCellGeometry::RowHeight(UInt32 inRow) const
{
    // Rows past the end report the default height.
    return fVariableHeightRows && inRow < fNumRows ? fRowInfo.MarkerSize(inRow) : fDefaultRowHeight;
}

UInt16 TCellGeometry::ColumnWidth(UInt32 inColumn) const
{
    return fVariableWidthColumns && inColumn < fNumColumns ? fColumnInfo.MarkerSize(inColumn) : fDefaultColumnWidth;
}

SInt32 TCellGeometry::RowHeight(UInt32 inRow, UInt16 inHeight)
{
    if (inRow >= fNumRows) {
        // The + 1 includes the row itself: with 3 rows, setting row 5 adds rows 3, 4 and 5.
        const UInt32 added = AddRows(inRow - fNumRows + 1, fNumRows, inHeight);
        return static_cast<SInt32>(UInt32(inHeight) * added);
    }
    if (fVariableHeightRows)
        return fRowInfo.MarkerSize(inRow, inHeight);
    return SetDefaultRowHeight(inHeight);
}

SInt32 TCellGeometry::ColumnWidth(UInt32 inColumn, UInt16 inWidth)
{
    if (inColumn >= fNumColumns) {
        const UInt32 added = AddColumns(inColumn - fNumColumns + 1, fNumColumns, inWidth);
        return static_cast<SInt32>(UInt32(inWidth) * added);
    }
    if (fVariableWidthColumns)
        return fColumnInfo.MarkerSize(inColumn, inWidth);
    // With fixed widths there is one width for all, so setting one column changes every column.
    return SetDefaultColumnWidth(inWidth);
}

Point TCellGeometry::CellSize(const Cell32& inCell) const
{
    return Point { static_cast<SInt16>(RowHeight(inCell.row)), static_cast<SInt16>(ColumnWidth(inCell.column)) };
}

void TCellGeometry::CellSize(const Cell32& inCell, Point inSize)
{
    RowHeight(inCell.row, static_cast<UInt16>(inSize.v));
    ColumnWidth(inCell.column, static_cast<UInt16>(inSize.h));
}

// With variable heights a row's top is the bottom of the row before; with fixed heights it is a
// product, 2 * 14 = 28 for row 2. BottomEdge leans on TopEdge only in the fixed case, so the two
// never call each other in a circle.
UInt32 TCellGeometry::TopEdge(UInt32 inRow) const
{
    if (fVariableHeightRows)
        return inRow == 0 ? 0 : BottomEdge(inRow - 1);
    return SaturatedProduct(inRow, fDefaultRowHeight);
}

UInt32 TCellGeometry::BottomEdge(UInt32 inRow) const
{
    if (fVariableHeightRows)
        return fRowInfo.MarkerEdge(inRow, fDefaultRowHeight);
    return SaturatedAdd(TopEdge(inRow), fDefaultRowHeight);
}

UInt32 TCellGeometry::LeftEdge(UInt32 inColumn, bool inL2R) const
{
    if (fVariableWidthColumns)
        return inColumn == 0 ? 0 : RightEdge(inColumn - 1, inL2R);
    return SaturatedProduct(inColumn, fDefaultColumnWidth);
}

UInt32 TCellGeometry::RightEdge(UInt32 inColumn, bool inL2R) const
{
    if (fVariableWidthColumns)
        return fColumnInfo.MarkerEdge(inColumn, fDefaultColumnWidth);
    return SaturatedAdd(LeftEdge(inColumn, inL2R), fDefaultColumnWidth);
}

UInt32 TCellGeometry::Height() const
{
    // The test for rows keeps fNumRows - 1 from wrapping; an empty table falls through to a
    // product of 0.
    if (fVariableHeightRows && fNumRows > 0)
        return BottomEdge(fNumRows - 1);
    return SaturatedProduct(fNumRows, fDefaultRowHeight);
}

UInt32 TCellGeometry::Width() const
{
    if (fVariableWidthColumns && fNumColumns > 0)
        return RightEdge(fNumColumns - 1);
    return SaturatedProduct(fNumColumns, fDefaultColumnWidth);
}

void TCellGeometry::CellBounds(URect32& outBounds, const Cell32& inCell) const
{
    outBounds = URect32(TopEdge(inCell.row), LeftEdge(inCell.column), BottomEdge(inCell.row), RightEdge(inCell.column));
}

// With fixed heights the result is not held to the number of rows, so an offset below the table
// gives a row past the end. A default height of 0 answers fNumRows instead of dividing by zero.
UInt32 TCellGeometry::RowAtOffset(UInt32 inVOffset) const
{
    if (!fVariableHeightRows)
        return fDefaultRowHeight == 0 ? fNumRows : inVOffset / fDefaultRowHeight;
    return fRowInfo.MarkerAtOffset(inVOffset);
}

UInt32 TCellGeometry::ColumnAtOffset(UInt32 inHOffset) const
{
    if (!fVariableWidthColumns)
        return fDefaultColumnWidth == 0 ? fNumColumns : inHOffset / fDefaultColumnWidth;
    return fColumnInfo.MarkerAtOffset(inHOffset);
}

// Steps in reading order when both directions are given: with 3 columns, row 0 column 2 goes to
// row 1 column 0. With only the horizontal one, wrapping stays in the same row. The cell is
// changed even when the result is false, which means it now lies outside the table.
bool TCellGeometry::NextCell(Cell32& ioCell, bool inHNext, bool inVNext, bool inWrap) const
{
    const UInt32 lastColumn = RightMostColumn();
    bool stepRow = inVNext;
    if (inHNext) {
        if (ioCell.column < lastColumn || !inVNext) {
            if (!inVNext && inWrap && ioCell.column == lastColumn)
                ioCell.column = 0;
            else
                ++ioCell.column;
            stepRow = false;
        } else {
            ioCell.column = 0;
        }
    }
    if (stepRow) {
        ++ioCell.row;
        if (ioCell.row >= fNumRows && inWrap)
            ioCell.row = 0;
    }
    return ioCell.row < fNumRows && ioCell.column < fNumColumns;
}

bool TCellGeometry::PrevCell(Cell32& ioCell, bool inHPrev, bool inVPrev, bool inWrap) const
{
    // A cell far outside is first brought to just past the end, so that one step back lands on the
    // last row or column: with 3 columns, column 9 becomes 3 and then 2.
    ioCell.row = std::min(ioCell.row, fNumRows);
    ioCell.column = std::min(ioCell.column, fNumColumns);
    const UInt32 lastColumn = RightMostColumn();
    bool stepRow = inVPrev;
    if (inHPrev) {
        if (ioCell.column != 0 || !inVPrev) {
            if (!inVPrev && inWrap && ioCell.column == 0)
                ioCell.column = lastColumn;
            else
                --ioCell.column;
            stepRow = false;
        } else {
            ioCell.column = lastColumn;
        }
    }
    if (stepRow) {
        if (ioCell.row != 0)
            --ioCell.row;
        else
            ioCell.row = inWrap ? fNumRows - 1 : fNumRows;
    }
    return ioCell.row < fNumRows && ioCell.column < fNumColumns;
}

// Time stamps and moves

UInt32 TCellGeometry::RowTimeStamp(UInt32 inRow) const
{
    // The later of two changes counts: one to the default or the mode, which affects all rows, and
    // one to this row alone.
    return fVariableHeightRows ? std::max(fRowsTimeStamp, fRowInfo.MarkerTimeStamp(inRow)) : fRowsTimeStamp;
}

UInt32 TCellGeometry::ColumnTimeStamp(UInt32 inColumn) const
{
    return fVariableWidthColumns ? std::max(fColumnsTimeStamp, fColumnInfo.MarkerTimeStamp(inColumn))
                                 : fColumnsTimeStamp;
}

void TCellGeometry::UpdateColumnTimeStamp(UInt32 inColumn)
{
    // With fixed widths there are no markers, and this does nothing.
    fColumnInfo.UpdateMarkerTimeStamp(inColumn);
}

void TCellGeometry::MoveRow(UInt32 inFrom, UInt32 inTo)
{
    // Rows of one fixed height have no sizes to reorder, so there is nothing to move.
    if (fVariableHeightRows)
        fRowInfo.MoveMarker(inFrom, inTo);
}

void TCellGeometry::MoveColumn(UInt32 inFrom, UInt32 inTo)
{
    if (fVariableWidthColumns)
        fColumnInfo.MoveMarker(inFrom, inTo);
}
