// A table's geometry seen through a view: edges, rectangles and visible cells in 16-bit view coordinates for a
// content rectangle and a scroll offset, the cell under a point, and the loops that draw a table's cells.
#pragma once

#include "DataBrowser/Table/CellGeometry.h"
#include "DataBrowser/Table/StackBasedRefCount.h"

namespace TDeviceRenderer {
class Context;
}

/// The flags passed down every draw loop.
enum DBDrawFlags : UInt32 {
    // The bits are independent, so flags combine with a bitwise or, which yields a plain integer
    // that must be cast back: 1 | 4 is passed as DBDrawFlags(5). The names are negative, so zero
    // asks for the full drawing.
    kDFNoDrawFlags = 0,
    kDFDontDrawBackground = 1,
    kDFDontAssertWhenCompositing = 2,
    kDFDontClipToContent = 4,
    kDFDontDrawSelected = 8,
};

/// An index that stands for the last place: adding there appends, refreshing up to it reaches the end.
inline constexpr UInt32 kTableEnd = 0xFFFFFFFF;

using StackBasedRefCount_TCellGeometry = StackBasedRefCount<TCellGeometry>;

// Adapts a TCellGeometry to a view. Sizes, counts and cell stepping are forwarded to the geometry,
// while the edge, bounds, visibility and draw methods take the view rectangle and scroll offset as
// arguments. The layout stores neither, so a caller must pass the same pair to calls whose results
// are to agree. The class is abstract: a subclass paints through DrawCellSelf and
// DrawBackgroundSelf.
class TTableLayout {
public:
    /// Without a geometry the layout makes its own and holds its only reference.
    explicit TTableLayout(TCellGeometry* inGeometry = nullptr);
    // With copying and assignment off, a layout passed by value cannot silently end up sharing
    // another layout's geometry.
    TTableLayout(const TTableLayout&) = delete;
    TTableLayout& operator=(const TTableLayout&) = delete;
    virtual ~TTableLayout();

    virtual void SetVariableHeightRows(bool inVariableHeights);
    // Reading and setting share one name and differ by the width argument. Both are virtual, so a
    // subclass can step in on column widths, whereas the RowHeight pair goes straight to the
    // geometry.
    virtual UInt16 ColumnWidth(UInt32 inColumn) const;
    virtual SInt32 ColumnWidth(UInt32 inColumn, UInt16 inWidth);
    virtual void MoveRow(UInt32 inFrom, UInt32 inTo);
    virtual void MoveColumn(UInt32 inFrom, UInt32 inTo);
    // Does nothing here; a subclass that keeps data per row overrides it.
    virtual void RowCountChanged() { }
    // Drawing is const throughout, from Draw down to this hook, so an override cannot change
    // ordinary members while it paints.
    virtual void DrawCellSelf(const Cell32& inCell, const Rect& inCellRect, const TDeviceRenderer::Context& inContext,
        DBDrawFlags inFlags) const = 0;
    virtual void DrawBackgroundSelf(
        const Rect& inRect, const TDeviceRenderer::Context& inContext, DBDrawFlags inFlags) const = 0;

    // Dereferences the holder without a test, so the geometry must be there for the layout's whole
    // life. The const overload hands out a const geometry, which keeps const methods from resizing
    // or recounting it.
    TCellGeometry& CellGeometry() { return *fCellGeometry; }
    const TCellGeometry& CellGeometry() const { return *fCellGeometry; }

    UInt32 Width() const { return CellGeometry().Width(); }
    UInt32 Height() const { return CellGeometry().Height(); }
    UInt32 GetNumRows() const { return CellGeometry().GetNumRows(); }
    void SetNumRows(UInt32 inRows);
    UInt32 GetNumColumns() const { return CellGeometry().GetNumColumns(); }
    void SetNumColumns(UInt32 inColumns) { CellGeometry().SetNumColumns(inColumns); }
    UInt32 AddColumns(UInt32 inCount, UInt32 inPosition) { return CellGeometry().AddColumns(inCount, inPosition); }
    void DeleteColumns(UInt32 inCount, UInt32 inStartColumn) { CellGeometry().DeleteColumns(inCount, inStartColumn); }
    UInt16 RowHeight(UInt32 inRow) const { return CellGeometry().RowHeight(inRow); }
    SInt32 RowHeight(UInt32 inRow, UInt16 inHeight) { return CellGeometry().RowHeight(inRow, inHeight); }
    UInt16 GetDefaultRowHeight() const { return CellGeometry().GetDefaultRowHeight(); }
    SInt32 SetDefaultRowHeight(UInt16 inHeight) { return CellGeometry().SetDefaultRowHeight(inHeight); }
    UInt16 GetDefaultColumnWidth() const { return CellGeometry().GetDefaultColumnWidth(); }
    SInt32 SetDefaultColumnWidth(UInt16 inWidth) { return CellGeometry().SetDefaultColumnWidth(inWidth); }
    bool GetVariableHeightRows() const { return CellGeometry().GetVariableHeightRows(); }
    bool GetVariableWidthColumns() const { return CellGeometry().GetVariableWidthColumns(); }
    void SetVariableWidthColumns(bool inVariable) { CellGeometry().SetVariableWidthColumns(inVariable); }
    bool StretchLastColumn() const { return CellGeometry().StretchLastColumn(); }
    void StretchLastColumn(bool inStretch) { CellGeometry().StretchLastColumn(inStretch); }
    UInt32 LeftMostColumn() const { return CellGeometry().LeftMostColumn(); }
    UInt32 RightMostColumn() const { return CellGeometry().RightMostColumn(); }
    // Horizontal and vertical stepping are asked for separately. An arrow key sets one of the two
    // and turns wrapping off, and takes a false result as the end of the walk.
    bool NextCell(Cell32& ioCell, bool inHNext, bool inVNext, bool inWrap) const
    {
        return CellGeometry().NextCell(ioCell, inHNext, inVNext, inWrap);
    }
    bool PrevCell(Cell32& ioCell, bool inHPrev, bool inVPrev, bool inWrap) const
    {
        return CellGeometry().PrevCell(ioCell, inHPrev, inVPrev, inWrap);
    }

    // These edges are 16-bit and relative to the view. Scrolling code that needs table coordinates
    // asks CellGeometry() for the edge instead, as ScrollToRow does.
    SInt16 TopEdge(UInt32 inRow, const Rect& inViewRect, const UPoint32& inViewOffset) const;
    SInt16 BottomEdge(UInt32 inRow, const Rect& inViewRect, const UPoint32& inViewOffset) const;
    SInt16 LeftEdge(UInt32 inColumn, const Rect& inViewRect, const UPoint32& inViewOffset) const;
    SInt16 RightEdge(UInt32 inColumn, const Rect& inViewRect, const UPoint32& inViewOffset) const;
    Rect RowBounds(UInt32 inRow, const Rect& inViewRect, const UPoint32& inViewOffset) const;
    Rect ColBounds(UInt32 inColumn, const Rect& inViewRect, const UPoint32& inViewOffset) const;
    Rect CellBounds(const Cell32& inCell, const Rect& inViewRect, const UPoint32& inViewOffset) const;
    SInt16 VisibleWidth(UInt32 inColumn, const Rect& inViewRect, const UPoint32& inViewOffset) const;

    UInt32 TopVisibleRow(const Rect& inViewRect, const UPoint32& inViewOffset, bool inEntirelyVisible) const;
    UInt32 BottomVisibleRow(const Rect& inViewRect, const UPoint32& inViewOffset, bool inEntirelyVisible) const;
    UInt32 LeftVisibleColumn(const Rect& inViewRect, const UPoint32& inViewOffset, bool inEntirelyVisible) const;
    UInt32 RightVisibleColumn(const Rect& inViewRect, const UPoint32& inViewOffset, bool inEntirelyVisible) const;
    Cell32 TopLeftVisibleCell(const Rect& inViewRect, const UPoint32& inViewOffset, bool inEntirelyVisible) const;
    Cell32 BotRightVisibleCell(const Rect& inViewRect, const UPoint32& inViewOffset, bool inEntirelyVisible) const;
    /// Rows in top and bottom, columns in left and right, all inclusive.
    void VisibleCells(
        URect32& outCells, const Rect& inViewRect, const UPoint32& inViewOffset, bool inEntirelyVisible) const;

    bool PointInCell(Cell32& ioCell, Point inPoint, const Rect& inViewRect, const UPoint32& inViewOffset) const;
    // Takes a point already in table coordinates, hence no view rectangle or offset. The marquee
    // finds its corner cells this way, so it can reach beyond the visible part.
    bool PointInCell(Cell32& outCell, const UPoint32& inPoint) const;

    void Draw(const Rect& inViewRect, const UPoint32& inViewOffset, const TDeviceRenderer::Context& inContext,
        DBDrawFlags inFlags) const;
    void DrawRow(UInt32 inRow, const Rect& inViewRect, const UPoint32& inViewOffset,
        const TDeviceRenderer::Context& inContext, DBDrawFlags inFlags) const;
    void DrawCol(UInt32 inColumn, const Rect& inViewRect, const UPoint32& inViewOffset,
        const TDeviceRenderer::Context& inContext, DBDrawFlags inFlags) const;
    void DrawCell(const Cell32& inCell, const Rect& inViewRect, const UPoint32& inViewOffset,
        const TDeviceRenderer::Context& inContext, DBDrawFlags inFlags) const;

private:
    void DrawCellIfNeeded(const Cell32& inCell, const Rect& inViewRect, const UPoint32& inViewOffset,
        const TDeviceRenderer::Context& inContext, DBDrawFlags inFlags) const;

    // Counts the layout's reference to the geometry, which may be shared with whoever passed it to
    // the constructor. The forwarding methods above all go through it.
    StackBasedRefCount_TCellGeometry fCellGeometry;
};
