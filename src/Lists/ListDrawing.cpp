// Drawing the cells, scrolling the visible range and keeping the scroll bars in step.

#include "Lists/ListInternal.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/Controls.h>
#include <Plexa/DrawingUtilities.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>

namespace {

// Draws cells one at a time through the list definition, and scrolls by moving the record's
// visible range, shifting the pixels already drawn and redrawing what that uncovers. LScroll,
// LAutoScroll and the scroll bar action all lead to LScrollCore, which cuts the move to the limits
// and passes it to MoveBounds; that ends in LUpdate, which draws the uncovered cells and then both
// bars. While a list's drawing is off, a cell that would be drawn is passed to NoteUndrawnChange
// instead. The bars take their range, value and active state from the record, so the record has to
// change first.
constexpr SInt16 kScrollBarWidth = 16;

// The thumb's value at the last step of a drag, from which ScrollBarActionProc works out the next
// shift. There is one for all lists, so it must be set again when a drag begins.
SInt16 sPreviousThumbValue = 0;

/// The part of a shift of one edge pair that the limits allow: as JustifyBounds would leave it, the far edge no further
/// than the far limit and then the near edge no nearer than the near limit.
SInt16 LimitedShift(SInt16 inShift, SInt16 inNear, SInt16 inFar, SInt16 inNearLimit, SInt16 inFarLimit)
{
    const SInt32 least = inNearLimit - inNear;
    // When the range is longer than the limits, the far distance falls below the near one; raising
    // it to least keeps the bounds of the clamp in order and lets the near edge win. With limits 0
    // to 4 and a range of 0 to 10, both become 0 and nothing moves.
    const SInt32 most = std::max<SInt32>(least, inFarLimit - inFar);
    return static_cast<SInt16>(std::clamp<SInt32>(inShift, least, most));
}

// The part of the cell that lies inside the view. A cell scrolled wholly out of it gives an empty
// rectangle, which DrawOrHiliteCell takes as nothing to draw.
Rect CellRectInView(ListHandle inList, Cell inCell)
{
    Rect rect;
    LRect(&rect, inCell, inList);
    SectRect(&rect, &(**inList).rView, &rect);
    return rect;
}

void DrawOneScrollBar(ControlRef inBar)
{
    if (inBar == nullptr)
        return;
    SetControlVisibility(inBar, true, false);
    // A compositing window draws the bar as a view of its own, and its new values have asked for that already.
    if (_IsControlCompositingEnabled(inBar))
        return;
    Draw1Control(inBar);
    Rect frame;
    GetControlBounds(inBar, &frame);
    // The bar has just been drawn, so its frame is taken out of the window's update area and is
    // not drawn a second time.
    ValidDrawnRect(GetControlOwner(inBar), frame);
}

void SetScrollBarValues(ControlRef inBar, SInt16 inMinimum, SInt16 inMaximum, SInt16 inValue, bool inActive)
{
    const bool active = IsControlActive(inBar);
    if (active && !inActive)
        DeactivateControl(inBar);
    else if (!active && inActive)
        ActivateControl(inBar);
    SetControlMinimum(inBar, inMinimum);
    SetControlMaximum(inBar, inMaximum);
    SetControlValue(inBar, inValue);
}

} // namespace

void SetPreviousThumbValue(SInt16 inValue)
{
    sPreviousThumbValue = inValue;
}

// Draws the cell for lDrawMsg and otherwise only changes its highlighting. An inactive list shows
// no cell as selected, so a highlight message does nothing there, though the selected bit stays as
// it is.
void DrawOrHiliteCell(ListHandle inList, Cell inCell, SInt16 inMessage)
{
    SInt32 index = 0, offset = 0, length = 0;
    if (!ListDrawingIsOn(inList)) {
        NoteUndrawnChange(inList);
        return;
    }
    if (!ValidCellInfo(inList, inCell, &index, &offset, &length))
        return;
    const SavedPort savedPort((**inList).port);
    const Rect rect = CellRectInView(inList, inCell);
    if (EmptyRect(&rect))
        return;
    // The definition's drawing is held to the visible part of the cell, so long contents cannot
    // run into neighbouring cells or the scroll bars.
    const SavedClip clip(rect);
    const bool selected = CellIsSelected(inCell, inList) && (**inList).lActive;
    const auto dataOffset = static_cast<SInt16>(offset);
    if (inMessage == lDrawMsg)
        ListDefinitionDrawItem(inList, inCell, rect, dataOffset, ClampedLength(length), selected);
    else if ((**inList).lActive)
        ListDefinitionHiliteItem(inList, inCell, rect, dataOffset, ClampedLength(length), selected);
}

void LDraw(Cell inCell, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LDraw_nilTheList");
    DrawOrHiliteCell(inList, inCell, lDrawMsg);
}
PX_CATCH()

void LUpdate(RgnHandle inRegion, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LUpdate_nilTheList");
    if (!ListDrawingIsOn(inList)) {
        NoteUndrawnChange(inList);
        return;
    }
    const ListBounds visible = (**inList).visible, data = (**inList).dataBounds;
    // The visible range may reach past the data when the list is short or its last row fits only
    // in part. With rows 5 to 15 visible and data ending at 12, rows 5 to 11 are visited.
    const SInt16 bottom = std::min(visible.bottom, data.bottom), right = std::min(visible.right, data.right);
    for (SInt16 row = visible.top; row < bottom; ++row) {
        for (SInt16 column = visible.left; column < right; ++column) {
            Rect rect;
            LRect(&rect, Cell { row, column }, inList);
            if (RectInRgn(&rect, inRegion))
                LDraw(Cell { row, column }, inList);
        }
    }
    DrawScrollBars(inList);
}
PX_CATCH()

void LSetDrawingMode(Boolean inDrawIt, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LSetDrawingMode_nilListHandle");
    if (!inDrawIt) {
        (**inList).listFlags |= kListDrawingOff;
        return;
    }
    (**inList).listFlags = static_cast<SInt8>((**inList).listFlags & ~kListDrawingOff);
    // The flag has to be cleared before this call, because SetScrollBarHilite may return early
    // while drawing is off. Only the bars are drawn here, not the cells.
    DrawScrollBars(inList);
}
PX_CATCH()

void LActivate(Boolean inActive, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LActivate_nilTheList");
    if (!ListDrawingIsOn(inList))
        return;
    (**inList).lActive = inActive;
    // Only selected cells look different when the active state changes. The new state is stored
    // before they are drawn, since DrawOrHiliteCell reads it to decide whether a cell appears
    // selected.
    ForEachSelectedCell(inList, DrawCellProc);
    DrawScrollBars(inList);
}
PX_CATCH()

void DrawCellProc(ListHandle inList, SInt32 inIndex)
{
    Cell cell;
    IndexToCell(inList, inIndex, &cell);
    LDraw(cell, inList);
    // ValidDrawnRect works with the current port's visible region and clip, so the list's port
    // must be current here too.
    const SavedPort savedPort((**inList).port);
    ValidDrawnRect(GetListOwningWindow(inList), CellRectInView(inList, cell));
}

void ValidDrawnRect(WindowRef inWindow, const Rect& inRect)
{
    GrafPtr port = nullptr;
    GetPort(&port);
    if (inWindow == nullptr || !IsPortOnscreen(port))
        return;
    // Only pixels that could really be reached, inside both the visible region and the clip, count
    // as drawn. The rest of the rectangle stays due for an update.
    const OwnedRegion area(inRect), visible, clip;
    GetPortVisibleRegion(port, visible);
    GetClip(clip);
    SectRgn(area, visible, area);
    SectRgn(area, clip, area);
    ValidWindowRgn(inWindow, area);
}

// Moves the range back inside the limits without changing its size, and returns true when the
// result equals the current visible range, so that there is nothing to scroll. The near edges are
// corrected last and win: for limits 0 to 4, a range of 0 to 10 first becomes -6 to 4 and then 0
// to 10 again.
bool JustifyBounds(ListHandle inList, ListBounds* ioBounds)
{
    const ListBounds limits = GetPartialFitDataBounds(inList);
    if (ioBounds->bottom > limits.bottom)
        OffsetRect(ioBounds, 0, static_cast<SInt16>(limits.bottom - ioBounds->bottom));
    if (ioBounds->top < limits.top)
        OffsetRect(ioBounds, 0, static_cast<SInt16>(limits.top - ioBounds->top));
    if (ioBounds->right > limits.right)
        OffsetRect(ioBounds, static_cast<SInt16>(limits.right - ioBounds->right), 0);
    if (ioBounds->left < limits.left)
        OffsetRect(ioBounds, static_cast<SInt16>(limits.left - ioBounds->left), 0);
    const ListBounds& visible = (**inList).visible;
    return ioBounds->top == visible.top && ioBounds->left == visible.left && ioBounds->bottom == visible.bottom
        && ioBounds->right == visible.right;
}

// Shifts the drawn pixels against the move of the range: going from top row 5 to 8 with cells 16
// high scrolls the view by -48, which is upwards. Without inUpdate the uncovered area is dropped,
// and drawing it is left to the caller.
void MoveBounds(ListHandle inList, const ListBounds& inVisible, bool inUpdate)
{
    const SavedPort savedPort((**inList).port);
    const OwnedRegion uncovered;
    const ListBounds old = (**inList).visible;
    if (ListDrawingIsOn(inList)) {
        const Point size = (**inList).cellSize;
        const Rect view = (**inList).rView;
        // A distance past 16 bits is still one that uncovers the whole view.
        ScrollRect(&view, ClampedLength((old.left - inVisible.left) * size.h),
            ClampedLength((old.top - inVisible.top) * size.v), uncovered);
    }
    (**inList).visible = inVisible;
    // LRect and the loop in LUpdate go by the record's visible range, so it must be stored before
    // this call. With drawing off the region is still empty, and LUpdate just notes the change.
    if (inUpdate)
        LUpdate(uncovered, inList);
}

void LScrollCore(SInt16 inColumns, SInt16 inRows, ListHandle inList, bool inAdjustScrollBar)
{
    if (inColumns == 0 && inRows == 0)
        return;
    // Cut to the limits first, so that a shift of any size leaves the range inside 16 bits.
    const ListBounds limits = GetPartialFitDataBounds(inList);
    ListBounds moved = (**inList).visible;
    // For visible rows 5 to 15 and limits 0 to 40, a request for 30 rows is cut to 25, which gives
    // 30 to 40.
    OffsetRect(&moved, LimitedShift(inColumns, moved.left, moved.right, limits.left, limits.right),
        LimitedShift(inRows, moved.top, moved.bottom, limits.top, limits.bottom));
    if (JustifyBounds(inList, &moved))
        return;
    MoveBounds(inList, moved, true);
    // With drawing on, LUpdate has set the bars already. With drawing off it returns before
    // reaching them, yet the bars of a composited host view still need their new values.
    if (inAdjustScrollBar)
        SetScrollBarHilite(inList);
}

void LScroll(SInt16 inColumns, SInt16 inRows, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LScroll_nilTheList");
    LScrollCore(inColumns, inRows, inList, true);
}
PX_CATCH()

void LAutoScroll(ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LAutoScroll_nilTheList");
    // The data's corner, which need not be the origin.
    Cell cell { (**inList).dataBounds.top, (**inList).dataBounds.left };
    // LGetSelect moves the cell on to the first selected one in row order, starting with the
    // corner itself. With no selection, or an empty list, it fails and the list stays put.
    if (!LGetSelect(true, &cell, inList) || CellIsVisible(cell, inList))
        return;
    const ListBounds& visible = (**inList).visible;
    // Asks for the selected cell to become the top-left visible one; near the end of the data the
    // limits stop it sooner.
    LScroll(static_cast<SInt16>(cell.h - visible.left), static_cast<SInt16>(cell.v - visible.top), inList);
}
PX_CATCH()

void GetVerticalScrollRect(ListHandle inList, Rect* outRect)
{
    // The bar overlaps the view's frame by a pixel at the top and bottom, and orientation 0 puts
    // it on the right. A view of top 10, left 20, bottom 110, right 200 gives 9, 200, 111, 216, or
    // 9, 4, 111, 20 on the left.
    const Rect& view = (**inList).rView;
    if (GetListOrientation(inList) == 0)
        *outRect = Rect { static_cast<SInt16>(view.top - 1), view.right, static_cast<SInt16>(view.bottom + 1),
            static_cast<SInt16>(view.right + kScrollBarWidth) };
    else
        *outRect = Rect { static_cast<SInt16>(view.top - 1), static_cast<SInt16>(view.left - kScrollBarWidth),
            static_cast<SInt16>(view.bottom + 1), view.left };
}

void GetHorizontalScrollRect(ListHandle inList, Rect* outRect)
{
    const Rect& view = (**inList).rView;
    *outRect = Rect { view.bottom, static_cast<SInt16>(view.left - 1),
        static_cast<SInt16>(view.bottom + kScrollBarWidth), static_cast<SInt16>(view.right + 1) };
}

void DrawScrollBars(ListHandle inList)
{
    const SavedPort savedPort((**inList).port);
    // The values come first, so that the bars are drawn with the current range and position.
    SetScrollBarHilite(inList);
    DrawOneScrollBar((**inList).hScroll);
    DrawOneScrollBar((**inList).vScroll);
}

void SetScrollBarHilite(ListHandle inList)
{
    // In a view that is composited, new values only ask for the bars to be drawn.
    if (!ListDrawingIsOn(inList) && GetCompositedHostView(inList) == nullptr)
        return;
    const ListBounds limits = GetPartialFitDataBounds(inList), visible = (**inList).visible;
    const bool active = (**inList).lActive;
    if (const ControlRef bar = (**inList).vScroll) {
        const SInt16 shown = visible.bottom - visible.top;
        // The value is the first visible row, so the maximum is the last row that can stand at the
        // top: with limits 0 to 40 and 10 rows shown, it is 30.
        SetScrollBarValues(bar, limits.top, static_cast<SInt16>(limits.bottom - shown), visible.top, active);
        SetControlViewSize(bar, shown + 1);
    }
    if (const ControlRef bar = (**inList).hScroll) {
        const SInt16 shown = visible.right - visible.left;
        SetScrollBarValues(bar, limits.left, static_cast<SInt16>(limits.right - shown), visible.left, active);
        SetControlViewSize(bar, shown + 1);
    }
}

void ScrollBarActionProc(ControlRef inBar, ControlPartCode inPart)
{
    // The click handler stores the list in the bar's reference before tracking starts; without it
    // this procedure has no list to scroll.
    const auto list = reinterpret_cast<ListHandle>(GetControlReference(inBar));
    if (list == nullptr)
        return;
    const bool vertical = inBar == (**list).vScroll;
    const ListBounds& visible = (**list).visible;
    const SInt16 page = vertical ? visible.bottom - visible.top : visible.right - visible.left;
    SInt16 amount = 0;
    switch (inPart) {
    case kViewPartIndicator: {
        const auto value = static_cast<SInt16>(GetControl32BitValue(inBar));
        // The thumb reports a position while the scroll needs a distance: a value of 15 after 12
        // scrolls by 3. The bar already stands at its new value, so LScrollCore is told to leave
        // out its closing adjustment.
        const auto delta = static_cast<SInt16>(value - sPreviousThumbValue);
        if (delta != 0)
            LScrollCore(vertical ? 0 : delta, vertical ? delta : 0, list, false);
        sPreviousThumbValue = value;
        return;
    }
    case kViewPartUpButton: amount = -1; break;
    case kViewPartDownButton: amount = 1; break;
    // A page keeps one row or column of the old view in sight: with 10 shown, it moves by 9.
    case kViewPartPageUp: amount = static_cast<SInt16>(1 - page); break;
    case kViewPartPageDown: amount = static_cast<SInt16>(page - 1); break;
    default: return;
    }
    LScroll(vertical ? 0 : amount, vertical ? amount : 0, list);
}
