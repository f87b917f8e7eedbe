// Column resizing in the column view: a drag of a column's resizer widens or narrows that column, or with the option
// key all columns alike; a browser that resizes its window widens the window to keep the column in view.
#include "DataBrowser/Column/ColumnView.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Windows/Source/WindowBounds.h"

#include <Plexa/MouseTracking.h>
#include <Plexa/WindowGeometry.h>

#include <algorithm>

namespace {

constexpr UInt16 kOptionKey = 0x0800;
constexpr UInt32 kMaximumSizeQuery = 82;

/// The width a drag starts from, less a shrinking delta that is larger than the width.
UInt32 ResizedWidth(UInt32 inWidth, SInt16 inDelta)
{
    // A width of 100 and a delta of -120 give 0; without this test the negative sum would become a
    // huge unsigned width.
    if (inDelta < 0 && static_cast<UInt32>(-inDelta) > inWidth)
        return 0;
    return static_cast<UInt32>(static_cast<SInt32>(inWidth) + inDelta);
}

/// What one drag keeps for the window that follows the column.
struct WindowFollow {
    WindowRef window = nullptr;
    // The content bounds at the start of the drag. Their right edge is the limit to which
    // ShrinkWindow narrows the window again.
    Rect origBounds {};
    SInt32 maxWidth = 0;
    // How far the column has been dragged past the widest window. This distance has to be dragged
    // back before the window starts to narrow.
    SInt16 accumulatedDeltaBeyondMaxWidth = 0;
};

// Widens the window by as much as the column's right edge passes the view's. With an edge at 520,
// a view ending at 500 and a window 600 wide the new width is 620; if the maximum is 610, the
// window stops there and 10 is kept as the excess.
void GrowWindow(WindowFollow& ioFollow, SInt16 inRightEdge, const Rect& inViewRect)
try {
    if (inRightEdge <= inViewRect.right)
        return;
    Rect bounds {};
    GetWindowBounds(ioFollow.window, kWindowContentRgn, &bounds);
    bounds.right = static_cast<SInt16>(bounds.right + (inRightEdge - inViewRect.right));
    const SInt32 width = bounds.right - bounds.left;
    if (width > ioFollow.maxWidth) {
        // Assigned and not added, because the overhang is measured anew from the column's edge at
        // every step.
        ioFollow.accumulatedDeltaBeyondMaxWidth = static_cast<SInt16>(width - ioFollow.maxWidth);
        bounds.right = static_cast<SInt16>(bounds.left + ioFollow.maxWidth);
    }
    SetWindowBounds(ioFollow.window, kWindowContentRgn, &bounds);
}
PX_CATCH()

void ShrinkWindow(WindowFollow& ioFollow, SInt16 inDelta)
{
    // Uses up the excess first. With 10 kept, a delta of -4 leaves 6 and the window as it is; a
    // delta of -15 clears the excess and narrows the window by the remaining 5. A delta of 0
    // changes nothing.
    if (inDelta + ioFollow.accumulatedDeltaBeyondMaxWidth >= 0) {
        ioFollow.accumulatedDeltaBeyondMaxWidth =
            static_cast<SInt16>(ioFollow.accumulatedDeltaBeyondMaxWidth + inDelta);
        return;
    }
    const auto delta = static_cast<SInt16>(inDelta + ioFollow.accumulatedDeltaBeyondMaxWidth);
    ioFollow.accumulatedDeltaBeyondMaxWidth = 0;
    Rect bounds {};
    GetWindowBounds(ioFollow.window, kWindowContentRgn, &bounds);
    if (bounds.right <= ioFollow.origBounds.right)
        return;
    bounds.right = std::max<SInt16>(static_cast<SInt16>(bounds.right + delta), ioFollow.origBounds.right);
    SetWindowBounds(ioFollow.window, kWindowContentRgn, &bounds);
}

} // namespace

void TColumnView::TrackColumnResizerForColumn(Point inWhere, SInt32, UInt16 inModifiers, UInt32 inColumn)
{
    Point lastPoint = inWhere;
    const bool resizeWindow = Browser().GetResizesWindow();
    WindowFollow follow;
    if (resizeWindow) {
        follow.window = Browser().GetWindow();
        PxPoint max { 0, 0 };
        GetResizeLimit(follow.window, kMaximumSizeQuery, &max);
        GetWindowBounds(follow.window, kWindowContentRgn, &follow.origBounds);
        // A window already wider than its limit counts its present width as the maximum, so the
        // drag does not make it jump narrower.
        follow.maxWidth = std::max<SInt32>(static_cast<SInt32>(max.x), RectWidth(follow.origBounds));
    }
    for (;;) {
        Point point {};
        MouseTrackingResult result = 0;
        if (TrackMouseLocationWithOptions(kTrackMouseGlobalPort, 0, kEventDurationForever, &point, nullptr, &result)
            != noErr)
            return;
        // Cancelling ends the drag just as letting go does: the widths reached so far stay.
        if (result == kMouseTrackingMouseUp || result == kMouseTrackingUserCancelled)
            return;
        if (result != kMouseTrackingMouseDragged)
            continue;
        Browser().GlobalToViewPoint(&point);
        const auto delta = static_cast<SInt16>(point.h - lastPoint.h);
        // The minimum is the smaller of the default width and kDefaultMinimumColumnWidth. It is
        // worked out at each step because ResizeMultipleColumns changes the default width during
        // the drag.
        const UInt16 defaultWidth = GetDefaultColumnWidth();
        const UInt32 minimum =
            defaultWidth > kDefaultMinimumColumnWidth - 1 ? kDefaultMinimumColumnWidth : defaultWidth;
        // The modifiers are those of the initial click, so pressing or releasing the option key
        // during the drag does not switch the mode.
        const SInt16 applied = (inModifiers & kOptionKey) != 0 ? ResizeMultipleColumns(inColumn, delta, minimum)
                                                               : ResizeColumn(inColumn, delta, minimum);
        // Advances by what the columns really moved, not by the pointer. If the pointer goes 30
        // left but the minimum allows only 10, the other 20 must be dragged back before the column
        // widens again.
        lastPoint.h = static_cast<SInt16>(lastPoint.h + applied);
        if (!resizeWindow)
            continue;
        if (delta > 0)
            GrowWindow(follow, RightEdge(inColumn, ContentBounds(), GetScrollPosition()), ContentBounds());
        else
            ShrinkWindow(follow, delta);
    }
}

SInt16 TColumnView::ResizeColumn(UInt32 inColumn, SInt16 inDelta, UInt32 inMinimumColumnWidth)
{
    const UInt32 width = TTableView::ColumnWidth(inColumn);
    UInt32 newWidth = ResizedWidth(width, inDelta);
    // The delta is corrected along with the width, since the caller needs the change applied: a
    // width of 100, a delta of -40 and a minimum of 80 give a width of 80 and a delta of -20.
    if (newWidth < inMinimumColumnWidth) {
        newWidth = inMinimumColumnWidth;
        inDelta = static_cast<SInt16>(static_cast<SInt32>(inMinimumColumnWidth) - static_cast<SInt32>(width));
    }
    if (newWidth == width)
        return inDelta;
    TTableView::ColumnWidth(inColumn, static_cast<UInt16>(newWidth));
    ReboundColumns(inColumn);
    AdjustColumns(false);
    if (!Browser().CompositingEnabled())
        TBrowserView::Draw(nullptr, kBrowserViewContentPart, nullptr);
    return inDelta;
}

// Sets every column to inWidth and gives one unit more to the first inRemainder columns of each
// run. A width of 106 with a run of 3 and a remainder of 2 gives 107, 107, 106 and then repeats.
// The run length must not be zero.
void TColumnView::SetAllColumnWidths(UInt16 inWidth, UInt32 inRunLength, UInt32 inRemainder, const UPoint32& inScroll)
{
    SetDefaultColumnWidth(inWidth);
    const Rect content = ContentBounds();
    for (UInt32 index = 0; index < GetNumColumns(); ++index) {
        const UInt16 width = static_cast<UInt16>(inWidth + (index % inRunLength < inRemainder ? 1 : 0));
        TTableView::ColumnWidth(index, width);
        // Preview and empty columns have a width but no column view whose bounds would need to
        // follow.
        if (index >= fColumnData.PathLength())
            continue;
        TSingleColumnView* column = fColumnData.GetSingleColumnView(index);
        if (!PX_CHECK(column != nullptr))
            continue;
        const Rect old = column->Bounds(kBrowserViewWholeViewPart);
        column->SetBounds(ColumnBounds(index, content, inScroll), old);
    }
}

SInt16 TColumnView::ResizeMultipleColumns(UInt32 inColumn, SInt16 inDelta, UInt32 inMinimumColumnWidth)
{
    const UInt32 width = TTableView::ColumnWidth(inColumn);
    const UInt32 newWidth = std::max(ResizedWidth(width, inDelta), inMinimumColumnWidth);
    UPoint32 scroll = GetScrollPosition();
    // Taken relative to the view, so the scroll position is subtracted from the edge.
    const SInt32 originalRightEdge = static_cast<SInt32>(CellGeometry().RightEdge(inColumn) - scroll.h);
    SInt32 desiredRightEdge = originalRightEdge + inDelta;
    if (inDelta < 0 && -inDelta > originalRightEdge)
        desiredRightEdge = 0;
    const UInt32 run = inColumn + 1;
    // Spreading the edge's new position over columns 0 to inColumn works only if the view starts
    // at column 0. That holds unscrolled, or when all these columns at the new width fit left of
    // the wanted edge.
    const bool distribute = scroll.h == 0 || desiredRightEdge > static_cast<SInt32>(run * newWidth);
    SInt32 delta = inDelta;
    if (distribute) {
        const SInt32 minRightEdge = static_cast<SInt32>(run * inMinimumColumnWidth) - static_cast<SInt32>(scroll.h);
        desiredRightEdge = std::max(desiredRightEdge, minRightEdge);
        const auto desired = static_cast<UInt32>(std::max<SInt32>(desiredRightEdge, 0));
        scroll.h = 0;
        // The position is reset before the widths are set, as SetAllColumnWidths computes the
        // column bounds from it.
        SetScrollPosition(scroll, false, false);
        // Three columns of 100 dragged from 300 to 320 give 320 / 3 = 106 with a remainder of 2,
        // so their widths add up to exactly 320.
        SetAllColumnWidths(static_cast<UInt16>(desired / run), run, desired % run, scroll);
        delta = static_cast<SInt32>(CellGeometry().RightEdge(inColumn)) - originalRightEdge;
    } else {
        // The left edge of the dragged column is held in place below, so its right edge moves by
        // the change of one width alone.
        delta = static_cast<SInt32>(newWidth) - static_cast<SInt32>(width);
        const UInt32 origLeftEdge = CellGeometry().LeftEdge(inColumn);
        SetAllColumnWidths(static_cast<UInt16>(newWidth), 1, 0, scroll);
        const UInt32 newLeftEdge = CellGeometry().LeftEdge(inColumn);
        // Keeping the edge in place may call for a position left of the start, where the view stops instead.
        UPoint32 position = GetScrollPosition();
        // When column 2 goes from 100 to 110 wide, its left edge moves from 200 to 220 and a
        // position of 50 becomes 70. The sum is compared before subtracting because these values
        // are unsigned.
        position.h = position.h + newLeftEdge > origLeftEdge ? position.h + newLeftEdge - origLeftEdge : 0;
        SetScrollPosition(position, false, false);
    }
    AdjustColumns(false);
    if (!Browser().CompositingEnabled())
        TBrowserView::Draw(nullptr, kBrowserViewContentPart, nullptr);
    return static_cast<SInt16>(delta);
}
