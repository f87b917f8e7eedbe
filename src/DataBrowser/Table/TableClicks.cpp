// Clicks in a table: the cell under the mouse-down, its hit test and tracking, and how the selection follows;
// the cell part bounds; the inline edit session on a cell; and the drag hooks.
#include "DataBrowser/Table/TableCell.h"
#include "DataBrowser/Table/TableView.h"

#include "DataBrowser/Core/RenderContext.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/Windows.h>

namespace {

constexpr UInt32 kClickOnDisabledCellNotification = 1000;
constexpr UInt16 kCommandKey = 0x0100;
constexpr UInt16 kShiftKey = 0x0200;
constexpr BrowserSelectionFlags kResetSelectionFlag = 0x04;
constexpr BrowserSelectionFlags kCommandTogglesFlag = 0x08;
constexpr ControlPartCode kCellContentPart = 25;
constexpr ControlPartCode kDeselectingClickPart = -1;

enum : UInt32 {
    kTrackingNotSelectedBefore = 0x0400,
};

} // namespace

ControlPartCode TTableView::HitTest(Point inWhere, UInt16 inModifiers) const
{
    const ControlPartCode part = TBrowserView::HitTest(inWhere, inModifiers);
    if (part != kBrowserViewContentHitPart)
        return part;
    const Rect content = ContentBounds();
    PX_CHECK_AS(PtInRect(inWhere, &content), "::PtInRect(where, &viewRect)");
    Cell32 cell;
    if (!PointInCell(cell, inWhere, content, GetScrollPosition()))
        return kBrowserViewContentHitPart;
    const TTableCell worker(this, content, cell);
    if (HitTestCell(worker, inWhere) == 0)
        return kBrowserViewContentHitPart;
    if (TableData().CellIsSelected(cell) && (inModifiers & kCommandKey) != 0
        && DataProxy().SelectionFlags.IsFlagOn(kCommandTogglesFlag))
        return kDeselectingClickPart;
    return kCellContentPart;
}

void TTableView::ClickItem(Point inWhere)
{
    fPrevClickCell = fLastClickCell;
    LastClickValid(PointInCell(fLastClickCell, inWhere, ContentBounds(), GetScrollPosition()));
}

Flags_UInt32 TTableView::HitTestCell(const TTableCell& inCell, const Rect& inMouseRect) const
{
    Rect scratch;
    return inCell.HitTest(scratch, inMouseRect, nullptr);
}

Flags_UInt32 TTableView::HitTestCell(const TTableCell& inCell, const Point& inPoint) const
{
    return HitTestCell(inCell, Rect { inPoint.v, inPoint.h, inPoint.v, inPoint.h });
}

Flags_UInt32 TTableView::TrackCell(const TTableCell& inCell, Point inWhere, SInt32 inWhen, UInt16 inModifiers,
    const TDeviceRenderer::Context* inContext)
{
    return inCell.Track(inWhere, inWhen, inModifiers, inContext);
}

TrackingResult TTableView::TrackItem(Point inWhere, SInt32 inWhen, UInt16 inModifiers)
{
    TrackingResult result;
    const bool fillHilite = TableData().FillHilite();
    if (!LastClickValid()) {
        ClearSelection();
        result.flags = Flags_UInt32(fillHilite ? UInt32(kTrackingDone) : UInt32(kTrackingDrawMarquee));
        return result;
    }
    const Rect content = ContentBounds();
    const TTableCell cell(this, content, fLastClickCell);
    const Cell32 coordinates = cell.Coordinates();
    result.flags = TrackCellInPlace(cell, inWhere, inWhen, inModifiers);
    result.clickedItem = cell.ItemID();
    Flags_UInt32& flags = result.flags;
    if (flags.data != kTrackingDone) {
        if (!cell.Enabled())
            ClientProxy()->NotifyItemEvent(cell.ItemID(), kClickOnDisabledCellNotification, nullptr);
        if (fillHilite || flags.IsFlagOn(kTrackingItemHit)) {
            const bool doubleClick = Browser().DoubleClick(inWhere, inWhen);
            const bool wasSelected = TableData().CellIsSelected(coordinates);
            if (fillHilite && !wasSelected)
                flags.SetFlag(kTrackingMayAutoEdit, false);
            const bool cmdKeyDown = (inModifiers & kCommandKey) != 0 && !(wasSelected && doubleClick);
            const bool shiftKeyDown = (inModifiers & kShiftKey) != 0;
            const bool changed = SelectCellAndRedraw(coordinates, cmdKeyDown, shiftKeyDown);
            if (!doubleClick && flags.IsFlagOff(kTrackingItemHit) && !changed)
                ClearSelection(&coordinates, nullptr);
            if (TableData().CellIsSelected(coordinates)) {
                flags.SetFlag(kTrackingDraggable, true);
                flags.SetFlag(kTrackingNotSelectedBefore, !wasSelected);
            }
        } else {
            const Flags_BrowserSelectionFlags& selection = DataProxy().SelectionFlags;
            if (!((inModifiers & kCommandKey) != 0 && selection.IsFlagOn(kCommandTogglesFlag)
                    && selection.IsFlagOff(kResetSelectionFlag)))
                ClearSelection();
        }
    }
    if (flags.IsFlagOn(kTrackingMayAutoEdit) && !ClientProxy()->ItemIsEditable(cell.ItemID(), cell.Property()))
        flags.SetFlag(kTrackingMayAutoEdit, false);
    if (!fillHilite)
        flags.SetFlag(kTrackingDrawMarquee, true);
    return result;
}

Flags_UInt32 TTableView::TrackCellInPlace(const TTableCell& inCell, Point inWhere, SInt32 inWhen, UInt16 inModifiers)
{
    if (Browser().CompositingEnabled())
        return TrackCell(inCell, inWhere, inWhen, inModifiers, nullptr);
    Rect trackRect;
    CalcBounds(inCell, trackRect, 0, false);
    const Rect content = ContentBounds();
    SectRectEmptyIsValid(&trackRect, &content, &trackRect);
    CGrafPtr port = nullptr;
    GetPort(&port);
    const TDeviceRenderer::Context context(false, nullptr, trackRect, port, false);
    ApplyBackgroundColorForCell(inCell.Coordinates(), context.dwsContext(), true);
    return TrackCell(inCell, inWhere, inWhen, inModifiers, &context);
}

OSStatus TTableView::CalcBounds(const TTableCell& inCell, Rect& ioBounds, DataBrowserPropertyPart inPart, bool) const
{
    ioBounds = inCell.Bounds();
    const DataBrowserPropertyType type = inCell.DataType();
    if (type == 0)
        return noErr;
    return CalcHorizontalLayout(
        &ioBounds, type, inPart, static_cast<UInt16>(GetCellContentInset()), static_cast<UInt16>(GetIconAndTextGap()));
}

void TTableView::HelpContent(Point inWhere, HelpContentRequest& ioHelp) const
{
    const Rect content = ContentBounds();
    Cell32 cell;
    if (!PointInCell(cell, inWhere, content, GetScrollPosition())) {
        TBrowserView::HelpContent(inWhere, ioHelp);
        return;
    }
    if (Browser().EditingText() && cell == fPrevClickCell && ioHelp.request != 1)
        return;
    GetCellHelp(TTableCell(this, content, cell), inWhere, ioHelp);
}

void TTableView::GetCellHelp(const TTableCell& inCell, Point inWhere, HelpContentRequest& ioHelp) const
{
    inCell.GetHelpContent(inWhere, ioHelp);
}

bool TTableView::RightToLeftSys()
{
    return !LeftToRightSys();
}

// Single cells, for accessibility. None checks the row or the column against the table's size.

void TTableView::GetCellPartBounds(UInt32 inRow, UInt32 inColumn, DataBrowserPropertyPart inPart, Rect* outBounds) const
{
    PX_REQUIRE(outBounds != nullptr, nullptr);
    const TTableCell cell(this, ContentBounds(), Cell32(inRow, inColumn));
    CalcBounds(cell, *outBounds, inPart, false);
}

void TTableView::GetCellIndicatorBounds(UInt32 inRow, UInt32 inColumn, Rect* outBounds) const
{
    PX_REQUIRE(outBounds != nullptr, nullptr);
    TTableCell(this, ContentBounds(), Cell32(inRow, inColumn)).GetIndicatorBounds(outBounds);
}

void TTableView::GetCellValueMinMax(
    UInt32 inRow, UInt32 inColumn, SInt32* outValue, SInt32* outMin, SInt32* outMax) const
{
    TTableCell(this, ContentBounds(), Cell32(inRow, inColumn)).GetValueMinMax(outValue, outMin, outMax);
}

void TTableView::AdjustCellValue(UInt32 inRow, UInt32 inColumn, UInt32 inAccessibilityActionID) const
{
    TTableCell(this, ContentBounds(), Cell32(inRow, inColumn)).AdjustValue(inAccessibilityActionID);
}

void TTableView::SetCellValue(UInt32 inRow, UInt32 inColumn, SInt32 inValue) const
{
    TTableCell(this, ContentBounds(), Cell32(inRow, inColumn)).SetValue(inValue);
}

void TTableView::PressCell(UInt32 inRow, UInt32 inColumn) const
{
    TTableCell(this, ContentBounds(), Cell32(inRow, inColumn)).Press();
}

KyStringRef TTableView::CopyCellText(UInt32 inRow, UInt32 inColumn) const
{
    return TTableCell(this, ContentBounds(), Cell32(inRow, inColumn)).CopyTitle();
}

Flags_UInt32 TTableView::HitTestCell(UInt32 inRow, UInt32 inColumn, Point inPoint) const
{
    return HitTestCell(TTableCell(this, ContentBounds(), Cell32(inRow, inColumn)), inPoint);
}

// Edit sessions.

bool TTableView::CancelEditSession(bool inForceEditCellRedraw)
{
    bool ended = true;
    if (!Browser().EditingText() || ClearingEditText())
        return ended;
    ClearingEditText(true);
    const Cell32 edited = fPrevClickCell;
    ended = PrepEditText(TTableCell(this, ContentBounds(), edited));
    ClearingEditText(false);
    if (!ended) {
        StartEditSession(edited);
        return ended;
    }
    // A session that ends as its window is disposed of leaves nothing to draw.
    if (IsValidWindowPtr(Browser().GetWindow())) {
        if (Browser().CompositingEnabled()) {
            RefreshCell(edited);
        } else if (inForceEditCellRedraw) {
            DrawCell(edited, kDFNoDrawFlags);
        } else {
            const Rect content = ContentBounds();
            Rect cell {};
            const Rect row = RowBounds(edited.row, content, GetScrollPosition());
            const Rect column = ColBounds(edited.column, content, GetScrollPosition());
            SectRect(&row, &column, &cell);
            const SavedPort port(GetWindowPort(Browser().GetWindow()));
            Rect portBounds {};
            GetPortBounds(GetSkGlobalsThePort(), &portBounds);
            SetOrigin(0, 0);
            Browser().InvalidateRect(cell);
            SetOrigin(portBounds.left, portBounds.top);
        }
    }
    LastClickValid(false);
    return ended;
}

OSStatus TTableView::StartEditSession(BrowserItemID inItem, BrowserPropertyID inProperty)
{
    if (inItem == kDataBrowserNoItem || inProperty == 0)
        return CancelEditSession(false) ? OSStatus(noErr) : OSStatus(kMessageNotSupportedErr);
    if (ClearingEditText())
        return noErr;
    const Cell32 cell(TableData().ItemRow(inItem), TableData().ColumnIndex(inProperty));
    if (cell.row >= GetNumRows())
        return errDataBrowserItemNotFound;
    if (cell.column >= GetNumColumns())
        return errDataBrowserPropertyNotFound;
    return StartEditSession(cell);
}

OSStatus TTableView::StartEditSession(const Cell32& inCell)
{
    if (ClearingEditText())
        return kMessageNotSupportedErr;
    const DataBrowserPropertyFlags flags = TableData().ColumnFlags(inCell.column);
    if (!CancelEditSession(false) || (flags & kPropertyIsEditable) == 0)
        return noErr;
    const BrowserItemID item = TableData().RowID(inCell.row);
    const BrowserPropertyID property = TableData().ColumnID(inCell.column);
    if (!ClientProxy()->ItemIsEditable(item, property)) {
        PX_CHECK_MESSAGE(false, "", "Client denied edit");
        return errDataBrowserPropertyNotSupported;
    }
    ExposeCellContent(inCell, kBrowserWholeCellPart);
    if (PrepEditText(TTableCell(this, ContentBounds(), inCell))) {
        fPrevClickCell = inCell;
        DrawOrRefreshCellOnly(inCell);
    }
    return noErr;
}

void TTableView::CurrentEditSession(BrowserItemID& outItem, BrowserPropertyID& outProperty) const
{
    outItem = TableData().RowID(fPrevClickCell.row);
    outProperty = TableData().ColumnID(fPrevClickCell.column);
}

bool TTableView::PrepEditText(const TTableCell& inCell) const
{
    if (inCell.DataType() != kDataBrowserCustomType && TableData().FillHilite())
        DrawOrRefreshCellOrRow(inCell.Coordinates());
    return inCell.PrepEditText(!ClearingEditText());
}

// Drags of cells and drops on them, which the cell hands to the client.

bool TTableView::AddDragItem(const TTableCell& inCell, DragRef inDrag) const
{
    return ClientProxy()->AddDragItem(inCell.ItemID(), inDrag);
}

DataBrowserDragFlags TTableView::AcceptDrag(const TTableCell& inCell, DragRef inDrag) const
{
    return inCell.AcceptDrag(inDrag);
}

bool TTableView::ReceiveDrag(const TTableCell& inCell, DragRef inDrag, DataBrowserDragFlags inFlags) const
{
    return inCell.ReceiveDrag(inDrag, inFlags);
}
