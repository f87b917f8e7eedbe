// Drawing a table: the view's drawing entry, the background and cell hooks of the layout's walk, immediate
// drawing of rows, columns and cells in port-based windows, and the refresh that invalidates them instead.
#include "DataBrowser/Table/TableCell.h"
#include "DataBrowser/Table/TableView.h"

#include "DataBrowser/Core/RenderContext.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Plexa/ThemeColors.h>
#include <Plexa/WindowPainting.h>

namespace {

// Paints a table by one of two routes, chosen by whether the window is compositing. The
// DrawOrRefresh methods invalidate an area in a compositing window and draw at once in a
// port-based one. Immediate draws go through DrawNow, which prepares font, clip area and context
// and then enters the walk of TTableLayout; DrawView enters the same walk with the context it is
// given. The walk calls back DrawBackgroundSelf and DrawCellSelf, and the latter adds the
// selection state before DrawCell adds the drag target state. ActiveStateChanged only invalidates,
// and only in compositing windows.
bool IsFlagOn(DBDrawFlags inFlags, DBDrawFlags inFlag)
{
    return (inFlags & inFlag) != 0;
}

/// An explicit draw in a compositing window is a caller's mistake, unless the caller says it knows.
void CheckCompositingRule(const IBrowser& inBrowser, DBDrawFlags inFlags, const char* inMessage)
{
    // A draw without kDFDontAssertWhenCompositing passes in a port-based window and is reported in
    // a compositing one.
    PX_CHECK_MESSAGE(IsFlagOn(inFlags, kDFDontAssertWhenCompositing) || !inBrowser.CompositingEnabled(),
        "_IsFlagOn( inDrawFlags, kDFDontAssertWhenCompositing ) || not Browser().CompositingEnabled()", inMessage);
}

} // namespace

void TTableView::DrawView(UInt16 inPart, const TDeviceRenderer::Context& inContext)
{
    switch (inPart) {
    case kBrowserViewContentPart:
    case kBrowserViewEntireControlPart:
    case kBrowserViewScrolledVerticalPart:
    case kBrowserViewScrolledHorizontalPart:
    case kBrowserViewScrolledBothPart:
    case kBrowserViewWholeViewPart: {
        const Rect content = ContentBounds();
        // The content is taken out of the window's update region, as the draw below covers it;
        // otherwise it could be asked for again.
        if (!Browser().CompositingEnabled())
            ValidWindowRect(Browser().GetWindow(), &content);
        // This draw answers a request to draw the view, so it is legitimate in a compositing
        // window and carries the flag that silences the check.
        TTableLayout::Draw(content, GetScrollPosition(), inContext, kDFDontAssertWhenCompositing);
        break;
    }
    default: break;
    }
    TBrowserView::DrawView(inPart, inContext);
}

void TTableView::DrawBackgroundSelf(
    const Rect& inBounds, const TDeviceRenderer::Context& inContext, DBDrawFlags inDrawFlags) const
{
    // The layout tests this flag before each call, so arriving here with it set means a caller
    // skipped that test.
    PX_CHECK_AS(!IsFlagOn(inDrawFlags, kDFDontDrawBackground), "_IsFlagOff( inDrawFlags, kDFDontDrawBackground )");
    CheckCompositingRule(Browser(), inDrawFlags,
        "Somebody requested an explicit row draw in compositing mode. This isn't supposed to happen!");
    PX_CHECK_AS(PxThemeSetFill(Browser().BackgroundBrush(), nullptr, inContext.dwsContext(), kPxThemeOrientationNormal)
            == noErr,
        "::PxThemeSetFill( Browser().BackgroundBrush(), NULL, context.dwsContext(), kPxThemeOrientationNormal ) == 0 ");
    PxRect box;
    DwContextFillRect(inContext.dwsContext(), *PxRectFromSkRect(&inBounds, &box));
}

void TTableView::DrawCellSelf(const Cell32& inCell, const Rect& inBounds, const TDeviceRenderer::Context& inContext,
    DBDrawFlags inDrawFlags) const
{
    CheckCompositingRule(Browser(), inDrawFlags,
        "Somebody requested an explicit row draw in compositing mode. This isn't supposed to happen!");
    // kDFDontDrawSelected gives a selected cell the plain look, which the drag image depends on.
    const UInt32 state = !IsFlagOn(inDrawFlags, kDFDontDrawSelected) && TableData().CellIsSelected(inCell)
        ? UInt32(kBrowserItemIsSelected)
        : 0;
    const TTableCell cell(this, inCell, inBounds);
    DrawCell(cell, state, inContext);
}

void TTableView::DrawCell(const TTableCell& inCell, UInt32 inItemState, const TDeviceRenderer::Context& inContext) const
{
    if (fLastClickCellIsDragTarget != 0) {
        PX_CHECK(LastClickValid());
        const Cell32& cell = inCell.Coordinates();
        // With row-based data the whole row lights up: if fLastClickCell is row 4, column 1, then
        // row 4, column 3 is a target too. Otherwise only the cell at row 4, column 1 is.
        const bool target = TableData().RowBasedData() ? cell.row == fLastClickCell.row : cell == fLastClickCell;
        if (target)
            inItemState |= kItemIsDragTarget;
    }
    inCell.Draw(inItemState, inContext);
}

void TTableView::ApplyBackgroundColorForCell(const Cell32&, DwContextRef inContext, bool inApplyToCurrentPort) const
{
    // The cell is ignored: each one gets the browser's background brush. The context and the
    // current port are set independently, and a null context is skipped.
    const ThemeBrush brush = Browser().BackgroundBrush();
    if (inContext != nullptr)
        PX_CHECK_AS(PxThemeSetFill(brush, nullptr, inContext, kPxThemeOrientationNormal) == noErr,
            "::PxThemeSetFill( brush, NULL, inContext, kPxThemeOrientationNormal ) == 0 ");
    if (inApplyToCurrentPort)
        PX_CHECK_AS(SetThemeBackground(brush, kBrowserDrawingDepth, true) == noErr,
            "::SetThemeBackground( brush, 32, true ) == 0 ");
}

// Immediate drawing

template<typename BoundsOf, typename DrawOf>
void TTableView::DrawNow(DBDrawFlags inDrawFlags, const char* inWhat, BoundsOf inBoundsOf, DrawOf inDrawOf) const
{
    CheckCompositingRule(Browser(), inDrawFlags, inWhat);
    // The colour and font savers are named objects, so they last until the draw at the end is
    // done.
    const StSaveColorPenState colors;
    const ControlFontStyleRec style = Browser().FontStyle();
    const SaveFontStateAsNeeded font(&style);
    const Rect content = ContentBounds();
    Rect area = inBoundsOf(content);
    if (!IsFlagOn(inDrawFlags, kDFDontClipToContent)) {
        // Keeps a partly scrolled row from painting outside the content. With the content top at
        // 40, a row from 25 to 45 is cut to 40 to 45.
        SectRect(&area, &content, &area);
        Rect constraint;
        if (!Browser().CompositingEnabled() && GetDrawConstrainRect(&constraint))
            SectRect(&area, &constraint, &area);
    }
    CGrafPtr port = nullptr;
    GetPort(&port);
    const TDeviceRenderer::Context context(Browser().CompositingEnabled(), nullptr, area, port, false);
    // The callback gets the whole content, not the cut area. Cell positions are worked out from
    // it, so passing the area would shift the cells.
    inDrawOf(content, context);
}

void TTableView::DrawRow(UInt32 inRow, DBDrawFlags inDrawFlags) const
{
    DrawNow(
        inDrawFlags, "Somebody requested an explicit row draw in compositing mode. This isn't supposed to happen!",
        [&](const Rect& inContent) { return RowBounds(inRow, inContent, GetScrollPosition()); },
        [&](const Rect& inContent, const TDeviceRenderer::Context& inContext) {
            // The qualified name selects the layout's walk, which checks visibility and calls back
            // into this class for the background and the cells.
            TTableLayout::DrawRow(inRow, inContent, GetScrollPosition(), inContext, inDrawFlags);
        });
}

void TTableView::DrawCol(UInt32 inColumn, DBDrawFlags inDrawFlags) const
{
    DrawNow(
        inDrawFlags, "Somebody requested an explicit column draw in compositing mode. This isn't supposed to happen!",
        [&](const Rect& inContent) { return ColBounds(inColumn, inContent, GetScrollPosition()); },
        [&](const Rect& inContent, const TDeviceRenderer::Context& inContext) {
            TTableLayout::DrawCol(inColumn, inContent, GetScrollPosition(), inContext, inDrawFlags);
        });
}

void TTableView::DrawCell(const Cell32& inCell, DBDrawFlags inDrawFlags) const
{
    DrawNow(
        inDrawFlags, "Somebody requested an explicit cell draw in compositing mode. This isn't supposed to happen!",
        [&](const Rect& inContent) { return CellBounds(inCell, inContent, GetScrollPosition()); },
        [&](const Rect& inContent, const TDeviceRenderer::Context& inContext) {
            TTableLayout::DrawCell(inCell, inContent, GetScrollPosition(), inContext, inDrawFlags);
        });
}

// Refresh

void TTableView::RefreshBand(UInt32 inFirst, UInt32 inLast, bool inRows) const
{
    // A range whose first index is past its last is treated as empty.
    if (!Browser().Visible() || inFirst > inLast)
        return;
    Rect area = ContentBounds();
    Rect constraint;
    if (Browser().CompositingEnabled() && GetDrawConstrainRect(&constraint))
        area = constraint;
    URect32 visible;
    VisibleCells(visible, area, GetScrollPosition(), false);
    const UInt32 firstVisible = inRows ? visible.top : visible.left;
    const UInt32 lastVisible = inRows ? visible.bottom : visible.right;
    // A range wholly outside the visible one has nothing on screen to invalidate.
    if (inLast < firstVisible || inFirst > lastVisible)
        return;
    // Starts as the whole area and is narrowed only where the range begins or ends inside the
    // visible one. With rows 10 to 20 visible, refreshing 5 to 12 keeps the area's top and ends at
    // the bottom of row 12. Refreshing 15 to 20 runs to the area's bottom, including blank space
    // under the last row.
    Rect band = area;
    if (inRows) {
        if (inFirst > firstVisible)
            band.top = RowBounds(inFirst, area, GetScrollPosition()).top;
        if (inLast < lastVisible)
            band.bottom = RowBounds(inLast, area, GetScrollPosition()).bottom;
    } else {
        if (inFirst > firstVisible)
            band.left = ColBounds(inFirst, area, GetScrollPosition()).left;
        if (inLast < lastVisible)
            band.right = ColBounds(inLast, area, GetScrollPosition()).right;
    }
    Browser().InvalidateRect(band);
}

void TTableView::RefreshRows(UInt32 inFirstRow, UInt32 inLastRow) const
{
    RefreshBand(inFirstRow, inLastRow, true);
}

void TTableView::RefreshColumns(UInt32 inFirstCol, UInt32 inLastCol) const
{
    RefreshBand(inFirstCol, inLastCol, false);
}

void TTableView::RefreshCell(const Cell32& inCell) const
{
    const Rect content = ContentBounds();
    Rect area = content;
    if (Browser().CompositingEnabled())
        GetDrawConstrainRect(&area);
    Rect cell = CellBounds(inCell, content, GetScrollPosition());
    // SectRect returns false for an empty intersection, so a cell scrolled out of view invalidates
    // nothing.
    if (SectRect(&cell, &area, &cell))
        Browser().InvalidateRect(cell);
}

// Touches the one cell even when the data is row-based, unlike DrawOrRefreshCellOrRow.
void TTableView::DrawOrRefreshCellOnly(const Cell32& inCell) const
{
    if (Browser().CompositingEnabled())
        RefreshCell(inCell);
    else
        DrawCell(inCell, kDFNoDrawFlags);
}

// With row-based data, selection and drag highlight belong to the row, so changing one cell's
// state means repainting the whole row.
void TTableView::DrawOrRefreshCellOrRow(const Cell32& inCell) const
{
    const bool rows = TableData().RowBasedData();
    if (Browser().CompositingEnabled()) {
        if (rows)
            RefreshRows(inCell.row, inCell.row);
        else
            RefreshCell(inCell);
    } else if (rows) {
        DrawRow(inCell.row, kDFNoDrawFlags);
    } else {
        DrawCell(inCell, kDFNoDrawFlags);
    }
}

void TTableView::DrawOrRefreshColumn(UInt32 inColumn) const
{
    if (Browser().CompositingEnabled())
        RefreshColumns(inColumn, inColumn);
    else
        DrawCol(inColumn, kDFNoDrawFlags);
}

// Activation

bool TTableView::ActiveStateChangedOnRow(UInt32 inRow, Rect&, bool*) const
{
    // Column 0 stands for the row here. The rectangle and the whole-row flag are left as passed.
    return TableData().CellIsSelected(Cell32(inRow, 0));
}

void TTableView::ActiveStateChanged(bool inActive)
{
    TBrowserView::ActiveStateChanged(inActive);
    // The row count matters: for an empty table VisibleCells reports row 0 as both top and bottom,
    // and the loop would ask about a row that does not exist.
    if (!Browser().CompositingEnabled() || !Browser().Visible() || GetNumRows() == 0)
        return;
    Rect content = ContentBounds();
    URect32 visible;
    VisibleCells(visible, content, GetScrollPosition(), false);
    bool inBand = false;
    Rect band = content;
    // Neighbouring rows that need a redraw are merged into one band. With rows 0 to 5 visible and
    // 1, 2 and 4 selected, the first band runs from the top of row 1 to the top of row 3, the
    // second from the top of row 4 to the top of row 5.
    for (UInt32 row = visible.top; row <= visible.bottom; ++row) {
        bool wholeRow = false;
        const bool redraw = ActiveStateChangedOnRow(row, content, &wholeRow);
        if (redraw && !inBand) {
            band.top = RowBounds(row, content, GetScrollPosition()).top;
            inBand = true;
        } else if (!redraw && inBand) {
            band.bottom = RowBounds(row, content, GetScrollPosition()).top;
            Browser().InvalidateRect(band);
            inBand = false;
        }
    }
    // A band that includes the last visible row meets no unchanged row to close it, so it is
    // closed here.
    if (inBand) {
        band.bottom = RowBounds(visible.bottom, content, GetScrollPosition()).bottom;
        Browser().InvalidateRect(band);
    }
}
