// A table as the source and the target of drags: the drag of the selected cells with an image of them, and the cell
// under a drag that the client accepts, highlights and receives the drop on.
#include "DataBrowser/Table/TableCell.h"
#include "DataBrowser/Table/TableView.h"

#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/RenderContext.h"
#include "Support/Report.h"

#include <Platform/SketchaPixels.h>
#include <Platform/SketchaRegions.h>

namespace {

// Runs both ends of a drag through state that the drawing code also reads. As a source, DragItem
// sends the selected cells through DragRegionGenerator, which adds drag items and gathers a mask,
// and SetDragImageOfCells then paints the cells under that mask offscreen. As a target, DragWithin
// asks the cell under the mouse, keeps the answer in the browser's drag state flags and marks the
// cell through fLastClickCellIsDragTarget. DragLeaveCell undoes that mark and resets the flags,
// and DragReceive relies on the flags that the last DragWithin left.
constexpr UInt32 kNoRow = 0xFFFFFFFF;

/// Collects the drag items of the selected cells and the shape of the drag image: the visible accepted cells.
class DragRegionGenerator : public ICellCallback {
public:
    DragRegionGenerator(const TTableView& inTable, const Rect& inViewRect, DragRef inDrag, RgnHandle inDragRegion,
        RgnHandle inDragImageMask)
        : viewRect(inViewRect)
        , theDrag(inDrag)
        , table(const_cast<TTableView*>(&inTable))
        , dragRegion(inDragRegion)
        , dragImageMask(inDragImageMask)
    {
        // Partly visible cells count. The range is taken once, so the table must not scroll during
        // the walk.
        table->VisibleCells(visibleCells, viewRect, table->GetScrollPosition(), false);
    }

    bool operator()(const Cell32& inCell) override
    {
        PX_CHECK_AS(TableData().CellIsSelected(inCell), "TableData().CellIsSelected(cell)");
        if ((TableData().ColumnFlags(inCell.column) & kPropertyIsSelectionColumn) == 0)
            return true;
        const TTableCell cell(table.Get(), viewRect, inCell);
        lastRowQuerried = inCell.row;
        // Row-based data adds one item per accepted row. With row 5 selected in columns 0 and 2,
        // acceptance at column 0 sets lastRowAccepted to 5, so column 2 skips AddDragItem but
        // still adds its shape to the mask below.
        if (!(TableData().RowBasedData() && lastRowAccepted == lastRowQuerried) && table->AddDragItem(cell, theDrag)) {
            proceedWithDrag = true;
            lastRowAccepted = inCell.row;
        }
        const bool visible = inCell.row >= visibleCells.top && inCell.row <= visibleCells.bottom
            && inCell.column >= visibleCells.left && inCell.column <= visibleCells.right;
        // Cells scrolled out of view still travel as drag items; they are only left out of the
        // picture.
        if (visible && inCell.row == lastRowAccepted) {
            const TRegion shape;
            cell.GetDragRgn(shape);
            UnionRgn(dragImageMask, shape, dragImageMask);
        }
        return true;
    }

    bool ProceedWithDrag() const { return proceedWithDrag; }

private:
    const ITableData& TableData() const { return table->TableData(); }

    URect32 visibleCells {};
    // Starting at 0 instead would make row 0 look accepted already, and row-based data would never
    // offer it.
    UInt32 lastRowAccepted = kNoRow;
    UInt32 lastRowQuerried = kNoRow;
    bool proceedWithDrag = false;
    // Held by reference: the caller's rectangle must outlive the generator, as DragItem's local
    // does.
    const Rect& viewRect;
    DragRef theDrag;
    NonOwningSharedPtr_TTableView table;
    [[maybe_unused]] RgnHandle dragRegion;
    RgnHandle dragImageMask;
};

} // namespace

// The drag of the selection

bool TTableView::DragItem(DragRef inDrag, const EventRecord& inEvent, SInt32& outResult)
{
    const TRegion dragRegion;
    const TRegion dragImageMask;
    const Rect content = ContentBounds();
    DragRegionGenerator generator(*this, content, inDrag, dragRegion, dragImageMask);
    TableData().ForEachCell(kSelectedCellsOnly, generator, true);
    if (!generator.ProceedWithDrag())
        return false;
    SetDragImageOfCells(inDrag, dragImageMask, content);
    // The drag shows its image, so the outline region goes on empty.
    outResult = TBrowserView::DragItem(inDrag, inEvent, dragRegion);
    return true;
}

void TTableView::SetDragImageOfCells(DragRef inDrag, RgnHandle inMask, const Rect& inContent) const
{
    Rect bounds {};
    GetRegionBounds(inMask, &bounds);
    // The mask stays empty when the accepted cells are all scrolled out of view. The drag then
    // goes on without an image.
    if (EmptyRect(&bounds))
        return;
    const TGrafPortSaver savedWorld;
    const TOffscreenGWorld offscreen(bounds, false, kBrowserDrawingDepth);
    if (static_cast<CGrafPtr>(offscreen) == nullptr)
        return;
    offscreen.ClearAlpha();
    {
        CGrafPtr port = nullptr;
        GetPort(&port);
        const TDeviceRenderer::Context context(Browser().CompositingEnabled(), nullptr, inMask, port, true);
        // Without kDFDontDrawSelected, DrawCellSelf would pass the selected state and the image
        // would show the cells highlighted.
        TTableLayout::Draw(inContent, GetScrollPosition(), context,
            DBDrawFlags(kDFDontDrawBackground | kDFDontAssertWhenCompositing | kDFDontDrawSelected));
    }
    const PixMapHandle pixels = GetGWorldPixMap(offscreen);
    // The size comes from the mask: bounds from left 10, top 20 to right 110, bottom 60 give 100
    // by 40 pixels. The row length is passed separately, since it need not equal the width in
    // bytes.
    RGBA32Image image { GetPixBaseAddr(pixels), static_cast<UInt32>(bounds.right - bounds.left),
        static_cast<UInt32>(bounds.bottom - bounds.top), static_cast<UInt32>(GetPixRowBytes(pixels)) };
    Point offset { bounds.top, bounds.left };
    Browser().ViewToGlobalPoint(&offset);
    PX_VERIFY_AS(SetDragImageWithRGBA32(inDrag, &image, offset, kDragStandardTranslucency),
        "::SetDragImageWithRGBA32(theDrag, &image, offsetPt, kDragStandardTranslucency) == 0 ");
}

// A drag over the table

bool TTableView::DragWithin(DragRef inDrag)
{
    bool passThrough = true;
    // The old flags and validity are read first, because the steps below overwrite both.
    const UInt32 oldDropFlags = Browser().GetDragStateFlags();
    DataBrowserDragFlags dropFlags = 0;
    const bool oldTargetValid = LastClickValid();
    // The browser view records the cell under the mouse and scrolls near the edges.
    TBrowserView::DragWithin(inDrag);
    Point mouse {};
    Point pinned {};
    if (GetDragMouse(inDrag, &mouse, &pinned) == noErr)
        Browser().GlobalToViewPoint(&mouse);
    else
        LastClickValid(false);
    // A selected cell is no target, so dropFlags stays 0 for it; DragReceive refuses it as well.
    const bool overUnselected = LastClickValid() && !TableData().CellIsSelected(fLastClickCell);
    if (overUnselected) {
        const TTableCell cell(this, ContentBounds(), fLastClickCell);
        if (HitTestCell(cell, mouse) != 0) {
            dropFlags = AcceptDrag(cell, inDrag);
            if ((dropFlags & kDropOnItemAccepted) == 0)
                passThrough = RedirectDrag(inDrag, dropFlags);
        } else {
            LastClickValid(false);
        }
    }
    const bool cellChanged = !(fPrevClickCell == fLastClickCell);
    // The old cell is cleared before the new one is marked. DragLeaveCell needs the browser's old
    // flags to know whether to redraw, and it resets the target mark that is set next for the new
    // cell.
    if (oldTargetValid && (!LastClickValid() || cellChanged))
        DragLeaveCell(inDrag, fPrevClickCell);
    // Moves within one cell with an unchanged answer redraw nothing, which avoids flicker.
    if (overUnselected && LastClickValid() && (dropFlags != oldDropFlags || cellChanged)) {
        fLastClickCellIsDragTarget = dropFlags != 0;
        DrawOrRefreshCellOrRow(fLastClickCell);
        if (!Browser().CompositingEnabled())
            RepaintDragHilightWithinCell(inDrag, Cell32(fLastClickCell.row, 0));
    }
    Browser().SetDragStateFlags(dropFlags);
    UpdateDragHilight(inDrag, passThrough);
    return true;
}

void TTableView::DragLeaveCell(DragRef inDrag, const Cell32& inCell)
{
    // Cleared before the redraw, since DrawCell reads it to decide on the target highlight.
    fLastClickCellIsDragTarget = false;
    // The recorded cell may lie past the end if the table has shrunk. Zero flags mean that the
    // cell was not highlighted, so it needs no redraw.
    if (inCell.row < GetNumRows() && inCell.column < GetNumColumns() && Browser().GetDragStateFlags() != 0) {
        DrawOrRefreshCellOrRow(inCell);
        if (!Browser().CompositingEnabled())
            RepaintDragHilightWithinCell(inDrag, inCell);
    }
    Browser().SetDragStateFlags(0);
}

bool TTableView::DragLeave(DragRef inDrag)
{
    if (LastClickValid())
        DragLeaveCell(inDrag, fLastClickCell);
    const bool left = TBrowserView::DragLeave(inDrag);
    PX_CHECK_AS(fLastClickCellIsDragTarget == 0, "fLastClickCellIsDragTarget == false");
    return left;
}

OSStatus TTableView::DragReceive(DragRef inDrag)
{
    if (!LastClickValid())
        return TBrowserView::DragReceive(inDrag);
    if (TableData().CellIsSelected(fLastClickCell))
        return dragNotAcceptedErr;
    const UInt32 flags = Browser().GetDragStateFlags();
    // A drop the cell did not accept goes on to the browser view only if the drag began elsewhere.
    if ((flags & kDropOnItemAccepted) != 0) {
        const TTableCell cell(this, ContentBounds(), fLastClickCell);
        if (!ReceiveDrag(cell, inDrag, flags))
            return dragNotAcceptedErr;
        // Runs while fLastClickCell is still valid, so that the highlight is removed from the
        // right cell.
        DragLeaveCell(inDrag, fLastClickCell);
        LastClickValid(false);
        return noErr;
    }
    return DragOriginatedElsewhere(inDrag) ? TBrowserView::DragReceive(inDrag) : OSStatus(dragNotAcceptedErr);
}

void TTableView::RepaintDragHilightWithinCell(DragRef inDrag, const Cell32& inCell)
{
    PX_CHECK_AS(!Browser().CompositingEnabled(), "not Browser().CompositingEnabled()");
    const Rect content = ContentBounds();
    const Rect item = TableData().RowBasedData() ? RowBounds(inCell.row, content, GetScrollPosition())
                                                 : CellBounds(inCell, content, GetScrollPosition());
    if (!SectRectEmptyIsValid(&item, &content, nullptr))
        return;
    const TRegion area(item);
    RepaintDragHilightWithinRegion(inDrag, area);
}
