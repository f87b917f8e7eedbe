// The list's rows: the disclosure triangle's hit test, its press and its turn, the opening and closing that follow,
// the triangle's look through activation, and the room of labels and edit fields in the list's cells.
#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/List/ListView.h"
#include "DataBrowser/Table/IconObj.h"
#include "DataBrowser/Table/TableCell.h"
#include "Events/Tracking/MouseTracking.h"
#include "Support/Report.h"

#include <Platform/Clock.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Views.h>
#include <Plexa/Windows.h>

namespace {

constexpr UInt16 kOptionModifier = 0x0800;
/// How long the half-turned triangle shows.
constexpr UInt32 kTurnTicks = 4;
constexpr SInt16 kLabelInset = 4;
/// The label square around a disclosure triangle, and the one left of an icon-and-text content.
constexpr SInt16 kTriangleLabelSize = 16;
constexpr SInt16 kIconLabelSize = 6;
constexpr SInt16 kIconLabelGap = 8;

} // namespace

bool TListView::HasDisclosureTriangle(const TTableCell& inCell) const
{
    const UInt32 column = inCell.Coordinates().column;
    // The order matters: the range test guards the lookup of the column's style, and the client is
    // asked last, only for cells of the disclosure column.
    return column < GetNumColumns() && fListData.ColumnStyle(column) != 0 && column == fDisclosureColumn
        && ClientProxy()->ItemIsContainer(inCell.ItemID());
}

Flags_UInt32 TListView::HitTestCell(const TTableCell& inCell, const Rect& inMouseRect) const
{
    if (HasDisclosureTriangle(inCell)) {
        const Rect triangle = DisclosureTriangleRect(inCell);
        Rect meet {};
        // A Point holds its vertical coordinate first, hence top before left.
        const Point corner { inMouseRect.top, inMouseRect.left };
        // An empty mouse rectangle is a point.
        if (EmptyRect(&inMouseRect) ? PtInRect(corner, &triangle) : SectRect(&triangle, &inMouseRect, &meet))
            return Flags_UInt32(kTrackingNoDrag);
    }
    return TTableView::HitTestCell(inCell, inMouseRect);
}

// A press on the triangle is used up here, even when it is a contextual click, the cell is
// disabled or the mouse is let go outside; all other presses go to the table. The row is opened or
// closed only after the button was released inside and the turn was shown.
Flags_UInt32 TListView::TrackCell(const TTableCell& inCell, Point inWhere, SInt32 inWhen, UInt16 inModifiers,
    const TDeviceRenderer::Context* inContext)
{
    if (!HasDisclosureTriangle(inCell))
        return TTableView::TrackCell(inCell, inWhere, inWhen, inModifiers, inContext);
    const Rect triangle = DisclosureTriangleRect(inCell);
    if (!PtInRect(inWhere, &triangle))
        return TTableView::TrackCell(inCell, inWhere, inWhen, inModifiers, inContext);
    const Flags_UInt32 result(kTrackingDone);
    if (Browser().ContextualMenuClick() || !inCell.Enabled())
        return result;
    const UInt32 row = inCell.Coordinates().row;
    // Read before tracking, since the new state is the opposite of the one that the row had when
    // it was pressed.
    const bool wasOpen = fListData.RowIsDisclosed(row);
    fDisclosureButtonRow = row;
    if (TrackDisclosureTriangleForCell(inCell, inWhere)) {
        const bool open = !wasOpen;
        RefreshRows(row, row);
        // The turn is drawn while the rows are still as they were, so it is told the coming state
        // instead of reading it from the row.
        AnimateDisclosureTriangleForCell(inCell, open);
        const bool recurse = (inModifiers & kOptionModifier) != 0;
        ClientProxy()->NotifyItemEvent(inCell.ItemID(), kUserToggledContainerNotification, nullptr);
        const OSStatus status = fListData.DiscloseRow(row, open ? kTurnOn : kTurnOff, recurse);
        // When opening fails, the triangle has already been shown open, so it is turned back to
        // closed.
        if (!PX_CHECK(status == noErr) && open)
            AnimateDisclosureTriangleForCell(inCell, false);
    }
    fDisclosureButtonState = kDSNormal;
    return result;
}

// With compositing, invalidating only schedules a redraw, which would not come while a tracking
// loop or a delay holds up the event loop; a caller that must have the look on screen before going
// on passes true for inAtOnce. Without compositing the cell goes through DrawOrRefreshCellOnly and
// inAtOnce plays no part.
void TListView::ShowTriangleState(const TTableCell& inCell, DisclosureState inState, bool inAtOnce)
{
    fDisclosureButtonState = inState;
    const Rect triangle = DisclosureTriangleRect(inCell);
    if (!Browser().CompositingEnabled()) {
        DrawOrRefreshCellOnly(inCell.Coordinates());
        return;
    }
    Browser().InvalidateRect(triangle);
    if (inAtOnce)
        PxViewRender(reinterpret_cast<PxViewRef>(Browser().GetControlRef()));
}

// Answers whether the button came up inside the triangle. The state is back to normal on return
// either way: a release inside resets it after the loop, and a release outside was already reset
// when the mouse crossed the edge.
bool TListView::TrackDisclosureTriangleForCell(const TTableCell& inCell, Point inStartPt)
{
    const TMouseCoalescer coalescer;
    const Rect triangle = DisclosureTriangleRect(inCell);
    PX_CHECK(PtInRect(inStartPt, &triangle));
    bool inside = true;
    ShowTriangleState(inCell, kDSPressed, false);
    Point where = inStartPt;
    MouseTrackingResult result = kMouseTrackingMouseDown;
    while (StillDown() && result != kMouseTrackingMouseUp) {
        // A tracking error ends the loop with the last known side of the edge as the answer.
        if (TrackMouseLocation(kTrackMouseGlobalPort, &where, &result) != noErr)
            break;
        Browser().GlobalToViewPoint(&where);
        // Only a crossing of the edge changes the look, so moves within the triangle or outside it
        // redraw nothing.
        if (PtInRect(where, &triangle) != inside) {
            inside = !inside;
            ShowTriangleState(inCell, inside ? kDSPressed : kDSNormal, false);
        }
    }
    if (inside)
        ShowTriangleState(inCell, kDSNormal, false);
    return inside;
}

void TListView::AnimateDisclosureTriangleForCell(const TTableCell& inCell, bool inExpanding)
{
    // The turn starts from the normal state, which tracking leaves behind and which this method
    // restores at its end, so TrackCell can run it a second time after a failed opening.
    PX_CHECK(fDisclosureButtonState == kDSNormal);
    ShowTriangleState(inCell, kDSMiddle, true);
    // The half-turned triangle has to leave the window's buffer before the delay blocks, or it
    // might never be seen.
    if (const WindowRef window = GetControlOwner(Browser().GetControlRef()))
        SkFlushPortBuffer(GetWindowPort(window), nullptr);
    Delay(kTurnTicks, nullptr);
    ShowTriangleState(inCell, inExpanding ? kDSOpened : kDSClosed, true);
    // Only the field goes back to normal; nothing is redrawn, so the final look stays until the
    // next drawing.
    fDisclosureButtonState = kDSNormal;
}

bool TListView::ActiveStateChangedOnRow(UInt32 inRow, Rect& inContentAreaBounds, bool* outInvalidateWholeRow) const
{
    const bool result = TTableView::ActiveStateChangedOnRow(inRow, inContentAreaBounds, outInvalidateWholeRow);
    // With the whole row due for redrawing the triangle is covered already, and without a
    // disclosure column there is none.
    if ((outInvalidateWholeRow != nullptr && *outInvalidateWholeRow) || fDisclosureColumn == kNoDisclosureColumn)
        return result;
    const TTableCell cell(this, inContentAreaBounds, Cell32(inRow, fDisclosureColumn));
    if (!HasDisclosureTriangle(cell))
        return result;
    Rect triangle = DisclosureTriangleRect(cell);
    // SectRect may write its result over one of its sources; it answers false when the triangle
    // lies wholly outside the content area, and then nothing is invalidated.
    if (SectRect(&triangle, &inContentAreaBounds, &triangle))
        Browser().InvalidateRect(triangle);
    return result;
}

void TListView::AdjustLabelRectangleForCell(const TTableCell& inCell, Rect& ioRect) const
{
    const UInt32 column = inCell.Coordinates().column;
    // The indent grows with the row's depth: with a gap of 16, a row at depth 2 starts 2 * 16 + 4
    // = 36 further right, and a top-level row 4. A first column that is not the disclosure column
    // gets the inset alone.
    if (column == fDisclosureColumn)
        ioRect.left = static_cast<SInt16>(ioRect.left
            + GetDisclosureColumnPerDepthGap() * fListData.RowDepth(inCell.Coordinates().row) + kLabelInset);
    else if (column == 0)
        ioRect.left = static_cast<SInt16>(ioRect.left + kLabelInset);
    // Adding to the column rather than subtracting from the count avoids unsigned wraparound when
    // there are no columns. A sole column is inset on both sides.
    if (column + 1 == GetNumColumns())
        ioRect.right = static_cast<SInt16>(ioRect.right - kLabelInset);
}

void TListView::DrawLabelForUnselectedCell(
    const TTableCell& inCell, SInt32 inLabelIndex, const TDeviceRenderer::Context& inContext) const
{
    // A highlighted row shows its label as a small square beside the triangle or the icon.
    const DataBrowserPropertyType type = inCell.DataType();
    Rect r {};
    if (inCell.Coordinates().column == fDisclosureColumn && type != 0) {
        r = DisclosureTriangleRect(inCell);
        // Each far edge is set before the near one, because the width and height must still be the
        // triangle's own. A triangle from 20 to 32 is 12 wide, so right becomes 32 + 2 - 1 = 33
        // and left 17: centred, but for one pixel to the left. The vertical placing has no such
        // shift.
        r.right = static_cast<SInt16>(r.right + (kTriangleLabelSize - RectWidth(r)) / 2 - 1);
        r.left = static_cast<SInt16>(r.right - kTriangleLabelSize);
        r.bottom = static_cast<SInt16>(r.bottom + (kTriangleLabelSize - RectHeight(r)) / 2);
        r.top = static_cast<SInt16>(r.bottom - kTriangleLabelSize);
    } else if (type == kDataBrowserIconAndTextType) {
        if (CalcBounds(inCell, r, kBrowserWholeCellPart, false) != noErr)
            return;
        // The square ends 2 pixels before the content, 8 less its own 6. Vertically it is centred:
        // for content from 10 to 28, bottom becomes 28 + (6 - 18) / 2 = 22 and top 16.
        r.left = static_cast<SInt16>(r.left - kIconLabelGap);
        r.right = static_cast<SInt16>(r.left + kIconLabelSize);
        r.bottom = static_cast<SInt16>(r.bottom + (kIconLabelSize - RectHeight(r)) / 2);
        r.top = static_cast<SInt16>(r.bottom - kIconLabelSize);
    } else {
        // Cells of other types outside the disclosure column show no label.
        return;
    }
    PxRect box;
    DrawLabelInRect(inLabelIndex, *PxRectFromSkRect(&r, &box), true, true, inCell.Enabled(), inContext.dwsContext());
}

bool TListView::PrepEditText(const TTableCell& inCell) const
{
    // The cell's background colour is applied before the table prepares the edit field; the
    // table's answer alone is returned.
    ApplyBackgroundColorForCell(inCell.Coordinates(), nullptr, true);
    return TTableView::PrepEditText(inCell);
}
