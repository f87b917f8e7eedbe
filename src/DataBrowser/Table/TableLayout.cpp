// A table's geometry in view coordinates, and the loops that draw its cells.
#include "DataBrowser/Table/TableLayout.h"

#include "DataBrowser/Core/RenderContext.h"

#include <algorithm>
#include <limits>

namespace {

// Converts between the unsigned 32-bit offsets of TCellGeometry and 16-bit view rectangles, and
// draws the cells that fall in view. The edge methods place a table edge by the view's origin and
// the scroll offset, and the rectangle methods are built on them. VisibleCells looks up the rows
// and columns at the two ends of the view, and the draw methods loop over that inclusive range,
// clip, and call DrawBackgroundSelf and DrawCellSelf. An empty table also yields the range 0 to 0,
// so callers must check the row and column counts before they use it.
constexpr UInt32 kMaxSignedEdge = 0x7FFFFFFF;

/// A table edge in view coordinates: the edge, limited to 31 bits, moved by the view's origin and limited to 16.
SInt16 ViewEdge(UInt32 inEdge, SInt16 inViewOrigin, UInt32 inViewOffset)
{
    // An edge at 500 in a view that starts at 40 and is scrolled by 480 lands at 500 + (40 - 480)
    // = 60. The sum is made in 64 bits so that it cannot overflow.
    const SInt64 edge =
        SInt64(std::min(inEdge, kMaxSignedEdge)) + static_cast<SInt32>(SInt64(inViewOrigin) - SInt64(inViewOffset));
    using Limits = std::numeric_limits<SInt16>;
    // Clamped, not just cast: an edge at 40000 becomes 32767, while a bare cast would wrap to a
    // negative coordinate and put it above the view.
    return static_cast<SInt16>(std::clamp<SInt64>(edge, Limits::min(), Limits::max()));
}

bool IsEmpty(const Rect& inRect)
{
    return inRect.bottom <= inRect.top || inRect.right <= inRect.left;
}

} // namespace

// A null geometry is replaced by a plain TCellGeometry, so the methods here use CellGeometry()
// without a null test.
TTableLayout::TTableLayout(TCellGeometry* inGeometry)
    : fCellGeometry(inGeometry != nullptr ? inGeometry : new TCellGeometry)
{
}

TTableLayout::~TTableLayout() = default;

void TTableLayout::SetVariableHeightRows(bool inVariableHeights)
{
    CellGeometry().SetVariableHeightRows(inVariableHeights);
}

UInt16 TTableLayout::ColumnWidth(UInt32 inColumn) const
{
    return CellGeometry().ColumnWidth(inColumn);
}

SInt32 TTableLayout::ColumnWidth(UInt32 inColumn, UInt16 inWidth)
{
    return CellGeometry().ColumnWidth(inColumn, inWidth);
}

void TTableLayout::MoveRow(UInt32 inFrom, UInt32 inTo)
{
    CellGeometry().MoveRow(inFrom, inTo);
}

void TTableLayout::MoveColumn(UInt32 inFrom, UInt32 inTo)
{
    CellGeometry().MoveColumn(inFrom, inTo);
}

void TTableLayout::SetNumRows(UInt32 inRows)
{
    CellGeometry().SetNumRows(inRows);
    // Called after the geometry holds the new count, so the hook sees the table as it now is.
    RowCountChanged();
}

// Edges and rectangles

SInt16 TTableLayout::TopEdge(UInt32 inRow, const Rect& inViewRect, const UPoint32& inViewOffset) const
{
    return ViewEdge(CellGeometry().TopEdge(inRow), inViewRect.top, inViewOffset.v);
}

SInt16 TTableLayout::BottomEdge(UInt32 inRow, const Rect& inViewRect, const UPoint32& inViewOffset) const
{
    return ViewEdge(CellGeometry().BottomEdge(inRow), inViewRect.top, inViewOffset.v);
}

SInt16 TTableLayout::LeftEdge(UInt32 inColumn, const Rect& inViewRect, const UPoint32& inViewOffset) const
{
    return ViewEdge(CellGeometry().LeftEdge(inColumn), inViewRect.left, inViewOffset.h);
}

SInt16 TTableLayout::RightEdge(UInt32 inColumn, const Rect& inViewRect, const UPoint32& inViewOffset) const
{
    const SInt16 edge = ViewEdge(CellGeometry().RightEdge(inColumn), inViewRect.left, inViewOffset.h);
    const UInt32 numColumns = GetNumColumns();
    // A last column that ends short of the view is stretched to its right edge: with the view's
    // right at 400, an edge at 350 becomes 400 and one at 450 stays. A table's only column gets
    // 400 in both cases. The test for zero columns keeps numColumns - 1 from wrapping.
    if (StretchLastColumn() && numColumns > 0 && inColumn == numColumns - 1
        && (numColumns == 1 || inViewRect.right > edge))
        return inViewRect.right;
    return edge;
}

Rect TTableLayout::RowBounds(UInt32 inRow, const Rect& inViewRect, const UPoint32& inViewOffset) const
{
    // Left and right stay those of the view, so a row's rectangle also covers the space beside the
    // last column.
    Rect bounds = inViewRect;
    bounds.top = TopEdge(inRow, inViewRect, inViewOffset);
    bounds.bottom = BottomEdge(inRow, inViewRect, inViewOffset);
    return bounds;
}

Rect TTableLayout::ColBounds(UInt32 inColumn, const Rect& inViewRect, const UPoint32& inViewOffset) const
{
    // Top and bottom stay those of the view, so the rectangle reaches below the last row.
    Rect bounds = inViewRect;
    bounds.left = LeftEdge(inColumn, inViewRect, inViewOffset);
    bounds.right = RightEdge(inColumn, inViewRect, inViewOffset);
    return bounds;
}

Rect TTableLayout::CellBounds(const Cell32& inCell, const Rect& inViewRect, const UPoint32& inViewOffset) const
{
    return Rect { TopEdge(inCell.row, inViewRect, inViewOffset), LeftEdge(inCell.column, inViewRect, inViewOffset),
        BottomEdge(inCell.row, inViewRect, inViewOffset), RightEdge(inCell.column, inViewRect, inViewOffset) };
}

SInt16 TTableLayout::VisibleWidth(UInt32 inColumn, const Rect& inViewRect, const UPoint32& inViewOffset) const
{
    // The width is not cut to the view: a column from -30 to 70 gives 100. The subtraction is made
    // in 32 bits, as two 16-bit edges can lie further apart than 16 bits hold.
    const SInt32 width =
        SInt32(RightEdge(inColumn, inViewRect, inViewOffset)) - LeftEdge(inColumn, inViewRect, inViewOffset);
    // A stretched column can end left of its own start when the view's right edge lies there, for
    // example 40 against 50. The stored width is used then.
    if (width < 0)
        return static_cast<SInt16>(ColumnWidth(inColumn));
    return static_cast<SInt16>(width);
}

// Visible ranges

UInt32 TTableLayout::TopVisibleRow(const Rect& inViewRect, const UPoint32& inViewOffset, bool inEntirelyVisible) const
{
    const UInt32 numRows = GetNumRows();
    if (numRows == 0)
        return 0;
    // An offset past the last row is brought back to that row; numRows is known to be nonzero
    // here.
    UInt32 row = std::min(CellGeometry().RowAtOffset(inViewOffset.v), numRows - 1);
    if (inEntirelyVisible) {
        PX_CHECK_AS(BottomEdge(row, inViewRect, inViewOffset) >= inViewRect.top,
            "BottomEdge(topVisibleRow, viewRect, viewOffset) >= viewRect.top");
        // If row 1 spans 20 to 40 and the offset is 30, row 1 is cut and row 2 is returned. When
        // the cut row is the last one, the result equals the row count and is not a valid index.
        if (TopEdge(row, inViewRect, inViewOffset) < inViewRect.top)
            ++row;
    }
    return row;
}

UInt32 TTableLayout::BottomVisibleRow(
    const Rect& inViewRect, const UPoint32& inViewOffset, bool inEntirelyVisible) const
{
    const UInt32 numRows = GetNumRows();
    if (numRows == 0)
        return 0;
    const UInt32 height = static_cast<UInt32>(std::max(0, inViewRect.bottom - inViewRect.top));
    // Added in 64 bits and limited to kMaxTableEdge, since a 32-bit sum near the top of the range
    // would wrap to a small offset.
    const UInt32 bottomOffset = static_cast<UInt32>(std::min<UInt64>(UInt64(inViewOffset.v) + height, kMaxTableEdge));
    UInt32 row = std::min(CellGeometry().RowAtOffset(bottomOffset), numRows - 1);
    // Row 0 is returned even if it does not fit, as there is no row before it and the unsigned
    // index would wrap.
    if (inEntirelyVisible && row != 0) {
        PX_CHECK_AS(TopEdge(row, inViewRect, inViewOffset) <= inViewRect.bottom,
            "TopEdge(botVisibleRow, viewRect, viewOffset) <= viewRect.bottom");
        if (BottomEdge(row, inViewRect, inViewOffset) > inViewRect.bottom)
            --row;
    }
    return row;
}

UInt32 TTableLayout::LeftVisibleColumn(
    const Rect& inViewRect, const UPoint32& inViewOffset, bool inEntirelyVisible) const
{
    const UInt32 numColumns = GetNumColumns();
    // Unlike the row methods, the column methods also answer 0 for a view without area.
    if (numColumns == 0 || IsEmpty(inViewRect))
        return 0;
    UInt32 column = std::min(CellGeometry().ColumnAtOffset(inViewOffset.h), numColumns - 1);
    if (inEntirelyVisible) {
        PX_CHECK_AS(RightEdge(column, inViewRect, inViewOffset) >= inViewRect.left,
            "RightEdge(leftVisibleColumn, viewRect, viewOffset) >= viewRect.left");
        if (LeftEdge(column, inViewRect, inViewOffset) < inViewRect.left)
            ++column;
    }
    return column;
}

UInt32 TTableLayout::RightVisibleColumn(
    const Rect& inViewRect, const UPoint32& inViewOffset, bool inEntirelyVisible) const
{
    const UInt32 numColumns = GetNumColumns();
    if (numColumns == 0 || IsEmpty(inViewRect))
        return 0;
    const UInt32 width = static_cast<UInt32>(inViewRect.right - inViewRect.left);
    const UInt32 rightOffset = static_cast<UInt32>(std::min<UInt64>(UInt64(inViewOffset.h) + width, kMaxTableEdge));
    UInt32 column = std::min(CellGeometry().ColumnAtOffset(rightOffset), numColumns - 1);
    if (inEntirelyVisible) {
        PX_CHECK_AS(LeftEdge(column, inViewRect, inViewOffset) <= inViewRect.right,
            "LeftEdge(rightVisibleColumn, viewRect, viewOffset) <= viewRect.right");
        // Column 0 stays the answer even when it is cut off, for the same reason as row 0 in
        // BottomVisibleRow.
        if (RightEdge(column, inViewRect, inViewOffset) > inViewRect.right && column != 0)
            --column;
    }
    return column;
}

Cell32 TTableLayout::TopLeftVisibleCell(
    const Rect& inViewRect, const UPoint32& inViewOffset, bool inEntirelyVisible) const
{
    return Cell32(TopVisibleRow(inViewRect, inViewOffset, inEntirelyVisible),
        LeftVisibleColumn(inViewRect, inViewOffset, inEntirelyVisible));
}

Cell32 TTableLayout::BotRightVisibleCell(
    const Rect& inViewRect, const UPoint32& inViewOffset, bool inEntirelyVisible) const
{
    return Cell32(BottomVisibleRow(inViewRect, inViewOffset, inEntirelyVisible),
        RightVisibleColumn(inViewRect, inViewOffset, inEntirelyVisible));
}

void TTableLayout::VisibleCells(
    URect32& outCells, const Rect& inViewRect, const UPoint32& inViewOffset, bool inEntirelyVisible) const
{
    const Cell32 topLeft = TopLeftVisibleCell(inViewRect, inViewOffset, inEntirelyVisible);
    const Cell32 botRight = BotRightVisibleCell(inViewRect, inViewOffset, inEntirelyVisible);
    // Only the columns are put in order. If whole cells are asked for and the view lies inside row
    // 1, the top comes back as 2 and the bottom as 0, so a loop up to the bottom row runs zero
    // times.
    outCells = URect32(topLeft.row, std::min(topLeft.column, botRight.column), botRight.row,
        std::max(topLeft.column, botRight.column));
}

// Points

bool TTableLayout::PointInCell(
    Cell32& ioCell, Point inPoint, const Rect& inViewRect, const UPoint32& inViewOffset) const
{
    const UPoint32 local = MakeUPoint32(inPoint, true);
    // A point at 60 in a view that starts at 40 and is scrolled by 480 is at table offset 60 - 40
    // + 480 = 500. The origin is sign-extended before the unsigned cast, so a view top of -10
    // still adds 10 through wraparound.
    const UPoint32 tablePoint = MakeUPoint32(local.v - static_cast<UInt32>(SInt32(inViewRect.top)) + inViewOffset.v,
        local.h - static_cast<UInt32>(SInt32(inViewRect.left)) + inViewOffset.h);
    // The top and left edges belong to the view, the bottom and right edges do not.
    const bool inView = inPoint.v >= inViewRect.top && inPoint.v < inViewRect.bottom && inPoint.h >= inViewRect.left
        && inPoint.h < inViewRect.right;
    if (inView)
        return PointInCell(ioCell, tablePoint);
    // Outside the view at most one coordinate is looked up and the other keeps the caller's value,
    // so ioCell must be initialised. The result is false even though the cell may have changed.
    if (inPoint.v > inViewRect.top)
        ioCell.row = CellGeometry().RowAtOffset(tablePoint.v);
    else if (inPoint.h > inViewRect.left)
        ioCell.column = CellGeometry().ColumnAtOffset(tablePoint.h);
    if (StretchLastColumn() && GetNumColumns() > 0)
        ioCell.column = std::min(ioCell.column, RightMostColumn());
    return false;
}

bool TTableLayout::PointInCell(Cell32& outCell, const UPoint32& inPoint) const
{
    // Written before the range checks: on a false result the cell can hold indexes past the end of
    // the table.
    outCell.row = CellGeometry().RowAtOffset(inPoint.v);
    outCell.column = CellGeometry().ColumnAtOffset(inPoint.h);
    const UInt32 numColumns = GetNumColumns();
    if (numColumns == 0)
        return false;
    // A stretched last column is drawn beyond its stored edge, so a hit in that extra space must
    // count as that column.
    if (StretchLastColumn())
        outCell.column = std::min(outCell.column, RightMostColumn());
    return outCell.row < GetNumRows() && outCell.column <= RightMostColumn();
}

// Drawing

void TTableLayout::DrawCellIfNeeded(const Cell32& inCell, const Rect& inViewRect, const UPoint32& inViewOffset,
    const TDeviceRenderer::Context& inContext, DBDrawFlags inFlags) const
{
    const Rect cellRect = CellBounds(inCell, inViewRect, inViewOffset);
    // Cells outside the update region are skipped before the cost of setting a clip and drawing
    // them.
    if (!inContext.RectInUpdateRgn(cellRect))
        return;
    // Must be a named object: a temporary would be destroyed before DrawCellSelf runs, and the
    // cell would draw without its clip.
    const TClipRegionIntersector clip(inContext.port(), &cellRect, inContext.dwsContext());
    DrawCellSelf(inCell, cellRect, inContext, inFlags);
}

void TTableLayout::Draw(const Rect& inViewRect, const UPoint32& inViewOffset, const TDeviceRenderer::Context& inContext,
    DBDrawFlags inFlags) const
{
    const TClipRegionIntersector clip(inContext.port(), &inViewRect, inContext.dwsContext());
    // Comes before the test for an empty table, so a table without rows or columns still gets its
    // background.
    if ((inFlags & kDFDontDrawBackground) == 0)
        DrawBackgroundSelf(inViewRect, inContext, inFlags);
    if (GetNumRows() == 0 || GetNumColumns() == 0)
        return;
    URect32 cells;
    // Partly visible cells are included; the clip cuts off what lies outside the view.
    VisibleCells(cells, inViewRect, inViewOffset, false);
    for (UInt32 row = cells.top; row <= cells.bottom; ++row)
        for (UInt32 column = cells.left; column <= cells.right; ++column)
            DrawCellIfNeeded(Cell32(row, column), inViewRect, inViewOffset, inContext, inFlags);
}

void TTableLayout::DrawRow(UInt32 inRow, const Rect& inViewRect, const UPoint32& inViewOffset,
    const TDeviceRenderer::Context& inContext, DBDrawFlags inFlags) const
{
    if (GetNumRows() == 0 || GetNumColumns() == 0)
        return;
    URect32 cells;
    VisibleCells(cells, inViewRect, inViewOffset, false);
    // A row out of view gets no background either.
    if (inRow < cells.top || inRow > cells.bottom)
        return;
    const Rect rowRect = RowBounds(inRow, inViewRect, inViewOffset);
    const TClipRegionIntersector clip(inContext.port(), &rowRect, inContext.dwsContext());
    // The fill spans the view's width, so it also clears the space beside the last column, which
    // no cell covers.
    if ((inFlags & kDFDontDrawBackground) == 0)
        DrawBackgroundSelf(rowRect, inContext, inFlags);
    for (UInt32 column = cells.left; column <= cells.right; ++column)
        DrawCellIfNeeded(Cell32(inRow, column), inViewRect, inViewOffset, inContext, inFlags);
}

void TTableLayout::DrawCol(UInt32 inColumn, const Rect& inViewRect, const UPoint32& inViewOffset,
    const TDeviceRenderer::Context& inContext, DBDrawFlags inFlags) const
{
    if (GetNumRows() == 0 || GetNumColumns() == 0)
        return;
    URect32 cells;
    VisibleCells(cells, inViewRect, inViewOffset, false);
    if (inColumn < cells.left || inColumn > cells.right)
        return;
    const Rect columnRect = ColBounds(inColumn, inViewRect, inViewOffset);
    const TClipRegionIntersector clip(inContext.port(), &columnRect, inContext.dwsContext());
    // The fill runs the full height of the view and so clears the space below the last row too.
    if ((inFlags & kDFDontDrawBackground) == 0)
        DrawBackgroundSelf(columnRect, inContext, inFlags);
    for (UInt32 row = cells.top; row <= cells.bottom; ++row)
        DrawCellIfNeeded(Cell32(row, inColumn), inViewRect, inViewOffset, inContext, inFlags);
}

void TTableLayout::DrawCell(const Cell32& inCell, const Rect& inViewRect, const UPoint32& inViewOffset,
    const TDeviceRenderer::Context& inContext, DBDrawFlags inFlags) const
{
    if (GetNumRows() == 0 || GetNumColumns() == 0)
        return;
    URect32 cells;
    VisibleCells(cells, inViewRect, inViewOffset, false);
    if (inCell.row < cells.top || inCell.row > cells.bottom || inCell.column < cells.left
        || inCell.column > cells.right)
        return;
    const Rect cellRect = CellBounds(inCell, inViewRect, inViewOffset);
    // Tested before the background is filled, so a cell outside the update region is left wholly
    // untouched.
    if (!inContext.RectInUpdateRgn(cellRect))
        return;
    const TClipRegionIntersector clip(inContext.port(), &cellRect, inContext.dwsContext());
    if ((inFlags & kDFDontDrawBackground) == 0)
        DrawBackgroundSelf(cellRect, inContext, inFlags);
    // Calls the hook directly, since the region test and the clip that DrawCellIfNeeded would add
    // are already done here.
    DrawCellSelf(inCell, cellRect, inContext, inFlags);
}
