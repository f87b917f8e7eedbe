// Column resizing by the header's edges with its cursors, and column moves by a drag private to the list.
#include "DataBrowser/List/ListColumns.h"

#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/Core/Geometry32.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Plexa/Controls.h>
#include <Plexa/ThemeCursors.h>

#include <algorithm>
#include <cstring>

namespace {

// The grip reaches further into the column than past its edge. With an edge at 100, positions 97
// to 101 count as on it.
constexpr SInt16 kResizeZoneLeft = 3;
constexpr SInt16 kResizeZoneRight = 1;
// A floor under the header's own minimum: a header that allows 5 still stops at 15.
constexpr UInt16 kNarrowestColumn = 15;
// The flavor holds an address in this process, which means nothing to another application, so it
// is shown to the sender alone.
constexpr FlavorFlags kColumnMoveFlavorFlags = flavorSenderOnly | flavorNotSaved;
constexpr DragImageFlags kColumnImageFlags = kDragRegionAndImage | kDragDarkerTranslucency;
constexpr SInt16 kDragOutlineWidth = 2;
constexpr SInt16 kZoomBackSteps = 10;
// These two are bits in the flags from AutoScrollView, tested one by one in TargetColumn.
constexpr UInt32 kAutoScrollsLeft = 4;
constexpr UInt32 kAutoScrollsRight = 8;

/// The drag item that carries a list's column drag: the list itself.
DragItemRef ColumnDragItem(const TListView& inList)
{
    // The pointer serves as an item number. Adding the flavor and looking it up must both use this
    // function, and a drag that started in another list has no item with this list's address.
    return reinterpret_cast<DragItemRef>(&inList);
}

} // namespace

// Resizing

ColumnResizer::ColumnResizer(TListView& inList)
    : viewRect(inList.ContentBounds())
    , viewOffset(inList.GetScrollPosition())
    , view(&inList)
{
}

// Worked out afresh on each call, because the edge moves as the column's width changes.
SInt16 ColumnResizer::Edge() const
{
    return view->RightEdge(column, viewRect, viewOffset);
}

bool ColumnResizer::ResizeEdge(SInt16 inH) const
{
    const SInt16 edge = Edge();
    return inH >= edge - kResizeZoneLeft && inH <= edge + kResizeZoneRight;
}

// Runs the whole mouse loop for the column chosen earlier through Column(). Continue also runs for
// the mouse-up, so the last position still counts. If tracking fails, the loop ends with the width
// reached so far.
void ColumnResizer::Track(Point inStartPt)
{
    PX_REQUIRE(column < view->GetNumColumns(), nullptr);
    // CalcResize needs this header, so it is set for the time of the tracking and cleared again
    // afterwards.
    cInfo = &view->ColumnHeader(column);
    IBrowser& browser = view->Browser();
    Point where = inStartPt;
    MouseTrackingResult result = kMouseTrackingMouseDown;
    do {
        if (TrackMouseLocation(kTrackMouseGlobalPort, &where, &result) != noErr)
            break;
        browser.GlobalToViewPoint(&where);
    } while (Continue(where, result));
    cInfo = nullptr;
    SetThemeCursor(kThemeArrowCursor);
}

// Does one step of the drag and returns false once the button is up.
bool ColumnResizer::Continue(Point inMousePt, MouseTrackingResult inTrackingResult)
{
    UInt16 minimum = 0;
    UInt16 maximum = 0;
    CalcResize(minimum, maximum);
    const SInt16 edge = Edge();
    // The new width is the current one plus the mouse's distance from the current edge, so no
    // start position is kept. With width 80, the edge at 200 and the mouse at 212 the width
    // becomes 92; on the next step the edge is at 212 and the distance is 0.
    SInt32 width = SInt32(view->ColumnWidth(column)) + (inMousePt.h - edge);
    // The maximum is applied last and wins if the two limits cross. std::clamp would not be
    // allowed with crossed limits.
    width = std::min<SInt32>(std::max<SInt32>(width, minimum), maximum);
    // Built before the width changes, since it needs the old edge. It reaches up over the header
    // so that the header moves along with the rows.
    Rect changed { static_cast<SInt16>(viewRect.top - view->HeaderBtnHeight()), edge, viewRect.bottom, viewRect.right };
    const SInt32 change = view->ColumnWidth(column, static_cast<UInt16>(width));
    // A narrower column pulls its right-hand neighbours over its own end, so that strip belongs to
    // the scrolled area: an edge at 200 and a change of -10 start it at 190.
    if (change < 0)
        changed.left = static_cast<SInt16>(changed.left + change);
    // With compositing no drawing is done here. Otherwise the columns to the right are shifted as
    // pixels and just the uncovered strip, the column itself and the scroll bar are drawn again.
    if (change != 0 && !view->Browser().CompositingEnabled()) {
        if (view->HasVScrollBar())
            changed.right = static_cast<SInt16>(changed.right + view->Browser().GetScrollBarWidth());
        const TRegion uncovered;
        view->ScrollView(changed, change, 0, uncovered);
        // A wider column also pushes the filler button's end out of sight: its strip is drawn again as well.
        if (!EmptyRgn(uncovered))
            view->TBrowserView::Draw(nullptr, kListViewListAreaPart, uncovered);
        view->DrawCol(column, kDFNoDrawFlags);
        view->TBrowserView::Draw(nullptr, kBrowserViewHScrollBarPart, nullptr);
    }
    SetCursor(minimum, maximum);
    return inTrackingResult != kMouseTrackingMouseUp;
}

// Gives the width limits for the current column. It needs cInfo, so both Track and SetCursor set
// that first.
void ColumnResizer::CalcResize(UInt16& outMin, UInt16& outMax) const
{
    PX_REQUIRE(cInfo != nullptr, nullptr);
    outMin = std::max(cInfo->minimumWidth, kNarrowestColumn);
    // The table's total width is 32 bits: a column may take only what is left of it.
    const UInt32 others = view->Width() - view->TTableLayout::ColumnWidth(column);
    outMax = static_cast<UInt16>(std::min<UInt32>(cInfo->maximumWidth, kMaxTableEdge - others));
    // Without a horizontal scroll bar, columns pushed out of view could not be reached, so growth
    // stops at the free space. If the last column ends at 300 in a view that ends at 320, a column
    // of 80 may grow to 100. If the columns already overshoot by 10, the room is -10 and the limit
    // stays at 80.
    if (!view->HasHScrollBar()) {
        const UInt32 last = view->GetNumColumns() - 1;
        const SInt32 room = SInt32(viewRect.right) - view->RightEdge(last, viewRect, viewOffset);
        // Columns that already reach past the view keep their width: a drag to the right never narrows one.
        const SInt32 width = view->ColumnWidth(column);
        const SInt32 widest = std::max<SInt32>(width, width + room);
        outMax = static_cast<UInt16>(std::min<SInt32>(outMax, widest));
    }
}

// For a mouse that hovers and does not drag: borrows the header for one calculation and drops it,
// leaving no state behind.
bool ColumnResizer::SetCursor()
{
    PX_REQUIRE(column < view->GetNumColumns(), nullptr, false);
    cInfo = &view->ColumnHeader(column);
    UInt16 minimum = 0;
    UInt16 maximum = 0;
    CalcResize(minimum, maximum);
    cInfo = nullptr;
    return SetCursor(minimum, maximum);
}

bool ColumnResizer::SetCursor(UInt16 inMin, UInt16 inMax) const
{
    const UInt16 width = view->ColumnWidth(column);
    ThemeCursor cursor = kThemeResizeLeftRightCursor;
    // The column cannot move either way, so no resize cursor is shown and the caller learns that
    // none was set.
    if (width <= inMin && width >= inMax)
        return false;
    // The cursor shows the directions still open: at the minimum the edge can go right only, at
    // the maximum left only. The comparisons include widths already outside the limits.
    if (width <= inMin)
        cursor = kThemeResizeRightCursor;
    else if (width >= inMax)
        cursor = kThemeResizeLeftCursor;
    SetThemeCursor(cursor);
    return true;
}

UInt32 TListView::ResizableColumnsEnd() const
{
    const UInt32 numColumns = GetNumColumns();
    // The stretched last column's own right edge is not draggable.
    return StretchLastColumn() && numColumns > 0 ? numColumns - 1 : numColumns;
}

// On success the resizer is left set to the column found, ready for Track or SetCursor. If the
// zones of narrow columns overlap, the leftmost one wins. On failure its column is just the last
// one tried and must not be used.
bool TListView::FindColumnEdge(ColumnResizer& ioResizer, Point inWhere) const
{
    const Rect header = Bounds(kListViewHeaderRowPart);
    if (!PtInRect(inWhere, &header))
        return false;
    for (UInt32 column = 0; column < ResizableColumnsEnd(); ++column) {
        ioResizer.Column() = column;
        if (ioResizer.ResizeEdge(inWhere.h))
            return true;
    }
    return false;
}

// Returns false if the press is not on a draggable edge, so the caller can treat it as another
// kind of click.
bool TListView::ResizeColumn(Point inStartPt)
{
    ColumnResizer resizer(*this);
    if (!FindColumnEdge(resizer, inStartPt))
        return false;
    resizer.Track(inStartPt);
    // The drag may have opened a gap at the right, which the last column fills again. It is only
    // widened here. An edge was found, so there is at least one column and the index cannot wrap.
    if (StretchLastColumn()) {
        const UInt32 last = GetNumColumns() - 1;
        const SInt16 visible = VisibleWidth(last, ContentBounds(), GetScrollPosition());
        if (visible > SInt16(ColumnWidth(last)))
            ColumnWidth(last, static_cast<UInt16>(visible));
    }
    return true;
}

bool TListView::SetCursor(Point inWhere, UInt16 inModifiers, ControlPartCode& outPart) const
{
    const Rect header = Bounds(kListViewHeaderRowPart);
    if (PtInRect(inWhere, &header)) {
        outPart = kListViewHeaderHitPart;
        // The resizer wants a list it may change, but finding an edge and choosing a cursor only
        // read from it, so the cast does not break this method's const.
        ColumnResizer resizer(const_cast<TListView&>(*this));
        // On an edge the resizer's answer is final, even when it is false; the base class is asked
        // only away from the edges.
        if (FindColumnEdge(resizer, inWhere))
            return resizer.SetCursor();
    }
    return TBrowserView::SetCursor(inWhere, inModifiers, outPart);
}

// Moving

void TListView::TrackColumnDrag(Point inWhere, SInt32 inWhen, UInt16 inModifiers)
{
    // The column comes from the last click, not from inWhere, so the click must have been recorded
    // before the drag starts.
    const UInt32 column = LastClickCell().column;
    PX_REQUIRE(GetNumColumns() > 1 && column < GetNumColumns(), nullptr);
    PX_CHECK((fListData.ColumnFlags(column) & kListViewMovableColumn) != 0);
    const Rect area = Bounds(kListViewListAreaPart);
    Rect columnRect = area;
    columnRect.left = LeftEdge(column, area, GetScrollPosition());
    columnRect.right = RightEdge(column, area, GetScrollPosition());
    // The list hears of its own drag only while the window passes drags to its controls.
    const WindowRef window = GetControlOwner(Browser().GetControlRef());
    // Starts as true so that a failed query changes nothing and leaves nothing to restore.
    Boolean tracking = true;
    IsAutomaticControlDragTrackingEnabledForWindow(window, &tracking);
    if (!tracking)
        SetAutomaticControlDragTrackingEnabledForWindow(window, true);
    {
        // The drag lives on the stack and fColumnDrag points to it just while Track runs. The
        // pointer is cleared before the object dies, and the object is gone before the window's
        // setting is put back.
        ColumnDrag drag(*this, column, columnRect, area, inWhere);
        fColumnDrag = &drag;
        drag.Track(inWhen, inModifiers);
        fColumnDrag = nullptr;
    }
    if (!tracking)
        SetAutomaticControlDragTrackingEnabledForWindow(window, false);
}

ColumnDrag::ColumnDrag(
    TListView& inList, UInt32 inColumn, const Rect& inColumnRect, const Rect& inConstraintRect, Point inStartPt)
    : list(inList)
    , fStartPt(inStartPt)
    , columnRect(inColumnRect)
    , constraintRect(inConstraintRect)
    , column(inColumn)
    , columnWidth(inList.ColumnWidth(inColumn))
    , rightMostColumn(inList.GetNumColumns() - 1)
{
    // Saved before the offscreen world exists, since SetUpImage and the destructor both return to
    // this port.
    GetGWorld(&screenPort, &screenDevice);
    offscreen.emplace(columnRect, false);
    // The picture has to be taken now: SetUpImage empties the column, and after that there would
    // be nothing left to draw.
    if (static_cast<CGrafPtr>(*offscreen) != nullptr)
        list.DrawCol(column, DBDrawFlags(kDFDontAssertWhenCompositing | kDFDontClipToContent));
    // Sets columnRect and the two swap edges, which the drag's item bounds and image then use.
    CalcBoundaries();
    SetUpDrag();
    SetUpImage();
    if (list.StretchLastColumn())
        StretchLastColumn(true);
}

// If no drag can be made, drag stays null and Track returns without tracking; the destructor still
// puts the column back.
void ColumnDrag::SetUpDrag()
{
    PX_CHECK(NewDrag(&drag) == noErr);
    if (drag == nullptr)
        return;
    // The token is this drag's address, in full; it is compared with the list's live drag and never followed.
    const ColumnDrag* token = this;
    PX_CHECK(
        AddDragItemFlavor(drag, ColumnDragItem(list), kColumnMoveFlavor, &token, sizeof(token), kColumnMoveFlavorFlags)
        == noErr);
    Rect bounds = columnRect;
    list.Browser().ViewToGlobalRect(&bounds);
    SetDragItemBounds(drag, ColumnDragItem(list), &bounds);
    // The standard zoom-back is switched off because Track draws its own, towards the place the
    // column has reached by then.
    ChangeDragBehaviors(drag, kDragBehaviorNone, kDragBehaviorZoomBackAnimation);
    // The input procedure gets this object's address, so the object must outlive the tracking; the
    // destructor disposes of the drag.
    PX_CHECK(SetDragInputProc(drag, &ColumnDragInput, this) == noErr);
}

void ColumnDrag::SetUpImage()
{
    // Without a picture the column is not emptied, so it stays visible in the list. The empty
    // offscreen tells the destructor that there is nothing to restore.
    if (static_cast<CGrafPtr>(*offscreen) == nullptr) {
        offscreen.reset();
        SetGWorld(screenPort, screenDevice);
        return;
    }
    Rect global = columnRect;
    list.Browser().ViewToGlobalRect(&global);
    // The distance from view to global coordinates, vertical part first: a column at view left 40
    // and global left 240 gives a horizontal offset of 200.
    const Point offset { static_cast<SInt16>(global.top - columnRect.top),
        static_cast<SInt16>(global.left - columnRect.left) };
    if (drag != nullptr)
        SetDragImage(drag, GetGWorldPixMap(*offscreen), nullptr, offset, kColumnImageFlags);
    SetGWorld(screenPort, screenDevice);
    const TableDataLock lock(list.ListData());
    TListView::ColumnHeaderInfo& header = list.ColumnHeader(column);
    // The type and header are copied before they are cleared. The destructor puts both back, so a
    // change to what is emptied below needs a matching change there.
    columnInfoCache.columnType = list.ListData().ColumnStyle(column);
    columnInfoCache.header = header;
    header.btnContent = nullptr;
    // The column draws as an empty gap while its image moves.
    list.ListData().ColumnStyle(column, 0);
    list.DrawOrRefreshColumn(column);
}

void ColumnDrag::StretchLastColumn(bool inRestrictWidth)
{
    const UInt32 last = list.GetNumColumns() - 1;
    // The visible width can come out negative when the column is scrolled out of view. It is
    // raised to 0 before the cast, as a negative number would turn into a huge unsigned width.
    const SInt16 visible = list.VisibleWidth(last, constraintRect, list.GetScrollPosition());
    list.ColumnWidth(last, static_cast<UInt16>(std::max<SInt16>(visible, 0)), inRestrictWidth);
}

ColumnDrag::~ColumnDrag()
{
    if (drag != nullptr)
        PX_CHECK(DisposeDrag(drag) == noErr);
    list.SignalRedraw(kListViewListAreaPart);
    if (list.StretchLastColumn())
        StretchLastColumn(false);
    // A type of 0 in the cache means the column was never emptied. The index is the current one,
    // which MoveColumn keeps up to date, so the content returns to the column's new position and
    // not to where the drag began.
    if (offscreen && columnInfoCache.columnType != 0) {
        const TableDataLock lock(list.ListData());
        list.ListData().ColumnStyle(column, columnInfoCache.columnType);
        list.ColumnHeader(column) = columnInfoCache.header;
    }
    offscreen.reset();
    // Set last, so that the screen's port is current after the offscreen world has been released.
    SetGWorld(screenPort, screenDevice);
}

// The moves happen while TrackDrag runs, through the list's DragWithin, so nothing is left to be
// done at the drop.
void ColumnDrag::Track(SInt32 inWhen, UInt16 inModifiers)
{
    list.CancelEditSession(false);
    if (drag == nullptr)
        return;
    Point where = fStartPt;
    list.Browser().ViewToGlobalPoint(&where);
    const EventRecord press { mouseDown, 0, static_cast<UInt32>(inWhen), where, inModifiers };
    Rect global = columnRect;
    list.Browser().ViewToGlobalRect(&global);
    const OwnedRegion outline(global);
    OutlineOfRegion(outline, kDragOutlineWidth, kDragOutlineWidth);
    SetThemeCursor(kThemeClosedHandCursor);
    const OSErr result = TrackDrag(drag, &press, outline);
    // Cancelling is an expected end of a drag; other errors are reported.
    PX_CHECK(result == noErr || result == userCanceledErr);
    SetThemeCursor(kThemeArrowCursor);
    Rect from {};
    GetDragItemBounds(drag, ColumnDragItem(list), &from);
    // Computed again because moves and scrolling have changed columnRect since the drag began. The
    // outline zooms from the dragged item's bounds to the column's present place.
    global = columnRect;
    list.Browser().ViewToGlobalRect(&global);
    ZoomRects(&from, &global, kZoomBackSteps, kZoomNoAcceleration);
}

// Finds the live drag behind a drag reference, or null for drags of files, items or other lists.
// Three things must hold: this list has a drag running, the reference has an item with this list's
// address, and the token stored there equals the live pointer. The result is the list's own
// pointer, not the one read from the drag.
ColumnDrag* ColumnDrag::GetColumnDrag(DragRef inDrag, const TListView& inList)
{
    PX_REQUIRE(inDrag != nullptr, nullptr, nullptr);
    ColumnDrag* live = inList.LiveColumnDrag();
    FlavorFlags flags = 0;
    if (live == nullptr || GetFlavorFlags(inDrag, ColumnDragItem(inList), kColumnMoveFlavor, &flags) != noErr)
        return nullptr;
    const ColumnDrag* token = nullptr;
    Size size = sizeof(token);
    // A token of any other size cannot be a full pointer, so it is rejected before the comparison.
    if (GetFlavorData(inDrag, ColumnDragItem(inList), kColumnMoveFlavor, &token, &size, 0) != noErr
        || size != static_cast<Size>(sizeof(token)))
        return nullptr;
    return token == live ? live : nullptr;
}

// Returns true for this list's column drag even when nothing moves, which keeps the table's own
// drag handling away from it.
bool ColumnDrag::DragWithin(DragRef inDrag, TListView& inList)
{
    ColumnDrag* self = GetColumnDrag(inDrag, inList);
    if (self == nullptr)
        return false;
    const UInt32 target = self->TargetColumn(inDrag);
    const bool movable = (inList.ListData().ColumnFlags(target) & kListViewMovableColumn) != 0;
    // A fixed column blocks the move only at either end of the list; one in the middle can be
    // passed. With a fixed first column, dragging the second one left does nothing.
    if (target != self->column && (movable || (target != self->leftMostColumn && target != self->rightMostColumn)))
        self->MoveColumn(target);
    return true;
}

// Steps by one column at most per call, so a fast mouse crosses several columns over several
// calls. If the mouse cannot be read, the column stays where it is.
UInt32 ColumnDrag::TargetColumn(DragRef inDrag)
{
    UInt32 target = column;
    Point mouse {};
    if (GetDragMouse(inDrag, &mouse, nullptr) != noErr)
        return target;
    list.Browser().GlobalToViewPoint(&mouse);
    // This call just reports which way the view should scroll; the one inside the block does the
    // scrolling.
    const UInt32 flags = list.AutoScrollView(mouse, true, false);
    if (flags != 0) {
        const UPoint32 before = list.GetScrollPosition();
        list.AutoScrollView(mouse, flags, nullptr);
        // The stored edges are in view coordinates and must follow the content: scrolling from 50
        // to 60 gives -10 and shifts them left by 10. The offsets are unsigned, so they are
        // converted before the subtraction.
        const SInt32 moved = SInt32(before.h) - SInt32(list.GetScrollPosition().h);
        leftEdge = static_cast<SInt16>(leftEdge + moved);
        rightEdge = static_cast<SInt16>(rightEdge + moved);
        OffsetRect(&columnRect, static_cast<SInt16>(moved), 0);
    }
    const bool scrollingLeft = (flags & kAutoScrollsLeft) != 0;
    const bool scrollingRight = (flags & kAutoScrollsRight) != 0;
    // While the view scrolls one way, a step the other way is held back. The tests against the
    // outer columns keep the index inside the table.
    if (!scrollingRight && target != leftMostColumn && mouse.h < leftEdge)
        --target;
    else if (!scrollingLeft && target != rightMostColumn && mouse.h > rightEdge)
        ++target;
    return target;
}

// Places the edges that the mouse must cross for a swap. They are chosen so that after the swap
// the mouse lies within the moved column, which keeps two columns of different widths from
// swapping back and forth under a still mouse.
void ColumnDrag::CalcBoundaries()
{
    const UPoint32 offset = list.GetScrollPosition();
    columnRect = list.ColBounds(column, constraintRect, offset);
    if (column == leftMostColumn) {
        leftEdge = columnRect.left;
    } else {
        // If the left neighbour spans 0 to 100 and the dragged column is 40 wide, the edge is at
        // 40: after the swap the dragged column covers 0 to 40. A neighbour narrower than the
        // dragged column is crossed entirely.
        const UInt16 previous = std::min(list.ColumnWidth(column - 1), columnWidth);
        leftEdge = static_cast<SInt16>(list.LeftEdge(column - 1, constraintRect, offset) + previous);
    }
    if (column == rightMostColumn) {
        rightEdge = columnRect.right;
    } else {
        // The mirror image: a right neighbour from 200 to 300 and a dragged width of 40 put the
        // edge at 260.
        const UInt16 next = std::min(list.ColumnWidth(column + 1), columnWidth);
        rightEdge = static_cast<SInt16>(list.RightEdge(column + 1, constraintRect, offset) - next);
    }
}

void ColumnDrag::MoveColumn(UInt32 inTarget)
{
    list.MoveColumn(column, inTarget, false);
    // The two columns are neighbours, so drawing both covers everything that changed. Without
    // compositing the header corner and the vertical scroll bar are drawn again too, as the
    // columns are drawn without clipping to the content.
    if (list.Browser().CompositingEnabled()) {
        list.DrawOrRefreshColumn(column);
        list.DrawOrRefreshColumn(inTarget);
    } else {
        list.DrawCol(column, kDFDontClipToContent);
        list.DrawCol(inTarget, kDFDontClipToContent);
        list.TBrowserView::Draw(nullptr, kListViewHeaderCornerPart, nullptr);
        list.TBrowserView::Draw(nullptr, kBrowserViewVScrollBarPart, nullptr);
    }
    // Updated after the drawing, which needs the old index, and before CalcBoundaries, which needs
    // the new one.
    column = inTarget;
    CalcBoundaries();
}

// Changes the mouse position the drag sees: the height stays at that of the press and the sideways
// travel stops at the list area. Both limits are in view coordinates, so the point is converted
// there and back.
OSErr ColumnDrag::ColumnDragInput(Point* ioMouse, SInt16*, void* inRefCon, DragRef)
{
    const auto* self = static_cast<const ColumnDrag*>(inRefCon);
    IBrowser& browser = self->list.Browser();
    Point where = *ioMouse;
    browser.GlobalToViewPoint(&where);
    where.v = self->fStartPt.v;
    where.h = std::clamp(where.h, self->constraintRect.left, self->constraintRect.right);
    browser.ViewToGlobalPoint(&where);
    *ioMouse = where;
    return noErr;
}

// The list's drag operations

bool TListView::DragEnter(DragRef inDrag)
{
    // A column drag is claimed here and does not reach the table's handling, which sees the other
    // drags.
    return ColumnDrag::IsColumnDrag(inDrag, *this) || TTableView::DragEnter(inDrag);
}

bool TListView::DragLeave(DragRef inDrag)
{
    return ColumnDrag::IsColumnDrag(inDrag, *this) || TTableView::DragLeave(inDrag);
}

bool TListView::DragWithin(DragRef inDrag)
{
    // For a column drag the first call is also what moves the column, so the order of the two
    // operands matters.
    return ColumnDrag::DragWithin(inDrag, *this) || TTableView::DragWithin(inDrag);
}
