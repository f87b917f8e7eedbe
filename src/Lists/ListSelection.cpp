// Selecting cells, and turning a click in a list into selection changes while the mouse is held.

#include "Lists/ListInternal.h"

#include "Events/Tracking/MouseTracking.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/Controls.h>
#include <Plexa/Events.h>
#include <Plexa/InputState.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Views.h>
#include <Plexa/Windows.h>

#include <Platform/Clock.h>
#include <Platform/SketchaGeometry.h>

#include <algorithm>

namespace {

constexpr OptionBits kListTrackingOptions = 1;
constexpr EventTimeout kWaitForever = -1.0;

struct LClickRec {
    Cell anchorCell;
    bool commandDown;
    bool shiftDown;
    bool setIt;
    bool useLExtendStyle;
};

bool SameCell(Cell inFirst, Cell inSecond)
{
    return inFirst.v == inSecond.v && inFirst.h == inSecond.h;
}

void DeselectAll(ListHandle inList)
{
    ForEachSelectedCell(inList, DeselectCellProc);
}

void SetCell(ListHandle inList, Cell inCell, bool inSelected)
{
    LSetSelect(inSelected, inCell, inList);
}

Cell PointToCell(ListHandle inList, Point inPoint)
{
    const ListRec& record = **inList;
    return Cell { static_cast<SInt16>(record.visible.top + (inPoint.v - record.rView.top) / record.cellSize.v),
        static_cast<SInt16>(record.visible.left + (inPoint.h - record.rView.left) / record.cellSize.h) };
}

Point LocalToViewPoint(ListHandle inList, ControlRef inBar, Point inPoint)
{
    PxPoint point = ToPxPoint(inPoint);
    PxViewConvertPoint(&point, PxViewGetRoot(GetListOwningWindow(inList)), inBar);
    return ToSkPoint(point);
}

void GetAnchorCell(ListHandle inList, Cell inCell, Cell* outAnchor)
{
    Cell cell { 0, 0 };
    bool any = false;
    SInt16 top = 0, left = 0, bottom = 0, right = 0;
    while (LGetSelect(true, &cell, inList)) {
        if (!any) {
            top = bottom = cell.v;
            left = right = cell.h;
            any = true;
        }
        top = std::min(top, cell.v);
        bottom = std::max(bottom, cell.v);
        left = std::min(left, cell.h);
        right = std::max(right, cell.h);
        if (!LNextCell(true, true, &cell, inList))
            break;
    }
    if (!any) {
        *outAnchor = inCell;
        return;
    }
    const bool belowRight = inCell.h >= left && inCell.v >= top && !SameCell(inCell, Cell { top, left });
    *outAnchor = belowRight ? Cell { top, left } : Cell { bottom, right };
}

/// Sets the rectangle between the anchor and the cell to the drag's state and, unless extending, clears the rest.
void DoShiftSelection(ListHandle inList, const LClickRec& inClick, Cell inCell)
{
    const SInt16 top = std::min(inClick.anchorCell.v, inCell.v), bottom = std::max(inClick.anchorCell.v, inCell.v);
    const SInt16 left = std::min(inClick.anchorCell.h, inCell.h), right = std::max(inClick.anchorCell.h, inCell.h);
    const auto inside = [&](Cell inSome) {
        return inSome.v >= top && inSome.v <= bottom && inSome.h >= left && inSome.h <= right;
    };
    if (!inClick.useLExtendStyle) {
        const CellEntries entries(inList);
        for (SInt32 index = 0; index < entries.Count(); ++index) {
            Cell cell;
            IndexToCell(inList, index, &cell);
            if (entries.IsSelected(index) && !inside(cell))
                SetCell(inList, cell, false);
        }
    }
    const ListBounds& data = (**inList).dataBounds;
    for (SInt16 row = std::max(top, data.top); row <= bottom && row < data.bottom; ++row) {
        for (SInt16 column = std::max(left, data.left); column <= right && column < data.right; ++column) {
            if (CellIsSelected(Cell { row, column }, inList) != inClick.setIt)
                SetCell(inList, Cell { row, column }, inClick.setIt);
        }
    }
}

void HandleInitialClick(ListHandle inList, UInt16 inModifiers, LClickRec& ioClick)
{
    const Cell cell = (**inList).lastClick;
    ioClick.shiftDown = (inModifiers & kShiftKeyModifier) != 0;
    ioClick.commandDown = (inModifiers & kCommandKeyModifier) != 0;
    if (GetListOnlyOne(inList)) {
        ioClick.shiftDown = ioClick.commandDown = false;
        DeselectAll(inList);
        SetCell(inList, cell, true);
    } else if (ioClick.commandDown) {
        if (GetListNoDisjoint(inList))
            DeselectAll(inList);
        ioClick.setIt = !CellIsSelected(cell, inList);
        SetCell(inList, cell, ioClick.setIt);
    } else if (ioClick.shiftDown) {
        ioClick.useLExtendStyle = GetListNoRect(inList);
        ioClick.commandDown = GetListNoRect(inList);
        if (GetListNoExtend(inList)) {
            ioClick.commandDown = ioClick.useLExtendStyle = true;
            ioClick.anchorCell = cell;
        } else {
            GetAnchorCell(inList, cell, &ioClick.anchorCell);
        }
        ioClick.setIt = GetListUseSense(inList) ? !CellIsSelected(cell, inList) : true;
        DoShiftSelection(inList, ioClick, cell);
    } else if (GetListExtendDrag(inList)) {
        ioClick.shiftDown = ioClick.setIt = ioClick.useLExtendStyle = true;
        ioClick.anchorCell = cell;
        if (GetListNoRect(inList)) {
            DeselectAll(inList);
            SetCell(inList, cell, true);
        } else {
            if (GetListUseSense(inList))
                ioClick.setIt = !CellIsSelected(cell, inList);
            if (GetListNoDisjoint(inList))
                DeselectAll(inList);
            DoShiftSelection(inList, ioClick, cell);
        }
    } else {
        if (!CellIsSelected(cell, inList))
            DeselectAll(inList);
        SetCell(inList, cell, true);
    }
}

void HandleDragSelection(ListHandle inList, const LClickRec& inClick, Cell inCurrent, Cell inPrevious)
{
    if (inClick.commandDown) {
        SetCell(inList, inCurrent, inClick.setIt);
    } else if (inClick.shiftDown) {
        DoShiftSelection(inList, inClick, inCurrent);
    } else if (!SameCell(inCurrent, inPrevious)) {
        if (inPrevious.h != -1)
            SetCell(inList, inPrevious, false);
        SetCell(inList, inCurrent, true);
    }
}

bool HandleAutoScrolling(ListHandle inList, Point inPoint)
{
    const ListBounds limits = GetPartialFitDataBounds(inList), visible = (**inList).visible;
    const Rect& view = (**inList).rView;
    SInt16 columns = 0, rows = 0;
    if (GetListAutoScrollHorizontal(inList)) {
        if (inPoint.h <= view.left && visible.left > limits.left)
            columns = -1;
        else if (inPoint.h >= view.right && visible.right < limits.right)
            columns = 1;
    }
    if (GetListAutoScrollVertical(inList)) {
        if (inPoint.v <= view.top && visible.top > limits.top)
            rows = -1;
        else if (inPoint.v >= view.bottom && visible.bottom < limits.bottom)
            rows = 1;
    }
    LScroll(columns, rows, inList);
    return columns != 0 || rows != 0;
}

void HandleListClickInScrollBar(ListHandle inList, ControlRef inBar, Point inPoint, ControlPartCode inPart)
{
    if (inBar != (**inList).vScroll && inBar != (**inList).hScroll)
        return;
    if (inPart == kViewPartIndicator) {
        SetPreviousThumbValue(static_cast<SInt16>(GetControl32BitValue(inBar)));
        SetControlReference(inBar, reinterpret_cast<PxRefCon>(inList));
        TrackControl(inBar, inPoint, kControlOwnAction);
    } else if (inPart >= kViewPartUpButton && inPart <= kViewPartPageDown) {
        SetControlReference(inBar, reinterpret_cast<PxRefCon>(inList));
        TrackControl(inBar, inPoint, ScrollBarActionProc);
    }
}

/// Offers a click to the list's scroll bars; true when one of them took it.
bool ClickScrollBars(ListHandle inList, Point inPoint)
{
    for (const ControlRef bar : { (**inList).vScroll, (**inList).hScroll }) {
        if (bar == nullptr)
            continue;
        const Point local = LocalToViewPoint(inList, bar, inPoint);
        if (const ControlPartCode part = TestControl(bar, local); part != kControlNoPart) {
            HandleListClickInScrollBar(inList, bar, local, part);
            return true;
        }
    }
    return false;
}

void TrackClick(ListHandle inList, Point inPoint, LClickRec& ioClick)
{
    Cell previous = kNoCell;
    EventTime scrollStart = GetCurrentEventTime();
    Point point = inPoint;
    MouseTrackingResult result = 0;
    do {
        (**inList).mouseLoc = point;
        if (const ListClickLoopUPP loop = (**inList).lClickLoop; loop != nullptr && !loop())
            return;
        EventTimeout wait = kWaitForever;
        if (HandleAutoScrolling(inList, point))
            wait = CalculateDecayedScrollDelay(scrollStart, GetCurrentEventTime());
        else
            scrollStart = GetCurrentEventTime();
        const SInt32 pinned = PinRect(&(**inList).rView, point);
        const Cell current =
            PointToCell(inList, Point { static_cast<SInt16>(pinned >> 16), static_cast<SInt16>(pinned & 0xFFFF) });
        HandleDragSelection(inList, ioClick, current, previous);
        previous = current;
        if (TrackMouseLocationWithOptions((**inList).port, kListTrackingOptions, wait, &point, nullptr, &result)
            == eventLoopTimedOutErr)
            GetMouse(&point);
    } while (result != kMouseTrackingMouseUp);
}

} // namespace

void ForEachSelectedCell(ListHandle inList, void (*inProc)(ListHandle, SInt32))
{
    const CellEntries entries(inList);
    for (SInt32 index = 0; index < entries.Count(); ++index) {
        if (entries.IsSelected(index))
            inProc(inList, index);
    }
}

void DeselectCellProc(ListHandle inList, SInt32 inIndex)
{
    Cell cell;
    IndexToCell(inList, inIndex, &cell);
    LSetSelect(false, cell, inList);
}

void LSetSelect(Boolean inSetIt, Cell inCell, ListHandle inList)
{
    PX_REQUIRE_AS(inList != nullptr, "theList", "exception_LSetSelect_nilTheList");
    SInt32 index = 0;
    if (!ValidCellToIndex(inList, inCell, &index))
        return;
    if (GetListNoNilHilite(inList)) {
        UInt8 bytes[4];
        SInt16 length = sizeof(bytes);
        LGetCell(bytes, &length, inCell, inList);
        if (length == 0)
            return;
    }
    if (SetCellSelectedBit(inList, index, inSetIt) && CellIsVisible(inCell, inList))
        DrawOrHiliteCell(inList, inCell, lHiliteMsg);
}

Boolean LGetSelect(Boolean inNext, Cell* ioCell, ListHandle inList)
{
    PX_REQUIRE_AS(ioCell != nullptr, "theCell != NULL", "exception_LGetSelect_nilTheCell", Boolean { false });
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LGetSelect_nilTheList", Boolean { false });
    if (!inNext)
        return CellIsSelected(*ioCell, inList);
    SInt32 index = 0;
    if (!ValidCellToIndex(inList, *ioCell, &index))
        return false;
    Cell cell = *ioCell;
    do {
        if (CellIsSelected(cell, inList)) {
            *ioCell = cell;
            return true;
        }
    } while (LNextCell(true, true, &cell, inList));
    return false;
}

Boolean LClick(Point inPoint, UInt16 inModifiers, ListHandle inList)
{
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LClick_nilTheList", Boolean { false });
    const SavedPort savedPort((**inList).port);
    if (ClickScrollBars(inList, inPoint) || !PtInRect(inPoint, &(**inList).rView))
        return false;
    const UInt32 previousTime = static_cast<UInt32>((**inList).clikTime);
    const Cell previousCell = (**inList).lastClick;
    const UInt32 now = TickCount();
    (**inList).clikTime = static_cast<SInt32>(now);
    (**inList).clikLoc = inPoint;
    (**inList).lastClick = PointToCell(inList, inPoint);
    const bool doubleClick = SameCell((**inList).lastClick, previousCell) && now - previousTime <= GetDblTime();
    LClickRec click {};
    HandleInitialClick(inList, inModifiers, click);
    TrackClick(inList, inPoint, click);
    return doubleClick;
}

Cell LLastClick(ListHandle inList)
{
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LLastClick_nilTheList", Cell(kNoCell));
    return (**inList).lastClick;
}

SInt32 LLastClick_Hack(ListHandle inList)
{
    const Cell cell = LLastClick(inList);
    return static_cast<SInt32>(static_cast<UInt32>(static_cast<UInt16>(cell.v)) << 16 | static_cast<UInt16>(cell.h));
}
