// Selecting cells, and turning a click in a list into selection changes while the mouse is held.

#include "Lists/ListInternal.h"

#include "Events/Tracking/MouseTracking.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/Controls.h>
#include <Plexa/Events.h>
#include <Plexa/InputState.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Views.h>
#include <Plexa/Windows.h>

#include <Platform/Clock.h>
#include <Platform/SketchaGeometry.h>

#include <algorithm>
#include <optional>

namespace {

constexpr OptionBits kListTrackingOptions = 1;
constexpr EventTimeout kWaitForever = -1.0;

constexpr ListBounds kNoCells {};

struct LClickRec {
    Cell anchorCell;
    bool commandDown;
    bool shiftDown;
    bool setIt;
    bool useLExtendStyle;
    // What a Shift drag knows between mouse moves, so that each move visits only the cells it may change: the range
    // last set to setIt, and, once known, a range holding every selected cell.
    ListBounds setCells;
    ListBounds selectedCells;
    bool selectionKnown;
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

/// A composited window's port lies, while the list is clicked, in the coordinates of the view that holds the bar; a
/// port-based window's lies in those of its root control, which begin at the content's corner and not at the frame's.
Point LocalToViewPoint(ListHandle inList, ControlRef inBar, Point inPoint)
{
    PxPoint point = ToPxPoint(inPoint);
    ControlRef from = nullptr;
    if (_IsControlCompositingEnabled(inBar))
        from = PxViewGetSuperview(inBar);
    else
        GetRootControl(GetListOwningWindow(inList), &from);
    PxViewConvertPoint(&point, from, inBar);
    return ToSkPoint(point);
}

/// The cells of the rectangle between two corners, both included, that the list has.
ListBounds CellsBetween(ListHandle inList, Cell inAnchor, Cell inCell)
{
    const ListBounds& data = (**inList).dataBounds;
    const auto from = [](SInt16 inLow, SInt16 inLimit) { return std::max(inLow, inLimit); };
    const auto to = [](SInt16 inHigh, SInt16 inLimit) {
        return static_cast<SInt16>(std::min(inHigh + 1, int { inLimit }));
    };
    return ListBounds { from(std::min(inAnchor.v, inCell.v), data.top), from(std::min(inAnchor.h, inCell.h), data.left),
        to(std::max(inAnchor.v, inCell.v), data.bottom), to(std::max(inAnchor.h, inCell.h), data.right) };
}

bool InCells(const ListBounds& inCells, Cell inCell)
{
    return inCell.v >= inCells.top && inCell.v < inCells.bottom && inCell.h >= inCells.left && inCell.h < inCells.right;
}

ListBounds OneCell(Cell inCell)
{
    return ListBounds { inCell.v, inCell.h, static_cast<SInt16>(inCell.v + 1), static_cast<SInt16>(inCell.h + 1) };
}

ListBounds WithCell(const ListBounds& inCells, Cell inCell)
{
    return ListBounds { std::min(inCells.top, inCell.v), std::min(inCells.left, inCell.h),
        std::max(inCells.bottom, static_cast<SInt16>(inCell.v + 1)),
        std::max(inCells.right, static_cast<SInt16>(inCell.h + 1)) };
}

/// Visits the selected cells in index order. The visit may change their selection, but adds and removes no cells.
template<typename Visit>
void ForEachSelected(ListHandle inList, const Visit& inVisit)
{
    const CellEntries entries(inList);
    for (SInt32 index = 0; index < entries.Count(); ++index) {
        if (!entries.IsSelected(index))
            continue;
        Cell cell;
        IndexToCell(inList, index, &cell);
        inVisit(cell);
    }
}

/// The corner of the selection that a Shift-click extends from: the top-left one when the cell lies at or right of
/// and below it, else the bottom-right one; the cell itself when nothing is selected.
void GetAnchorCell(ListHandle inList, Cell inCell, Cell* outAnchor)
{
    std::optional<ListBounds> selected;
    ForEachSelected(
        inList, [&](Cell inSelected) { selected = WithCell(selected.value_or(OneCell(inSelected)), inSelected); });
    if (!selected) {
        *outAnchor = inCell;
        return;
    }
    const Cell topLeft { selected->top, selected->left };
    const bool belowRight = inCell.h >= topLeft.h && inCell.v >= topLeft.v && !SameCell(inCell, topLeft);
    *outAnchor = belowRight
        ? topLeft
        : Cell { static_cast<SInt16>(selected->bottom - 1), static_cast<SInt16>(selected->right - 1) };
}

/// Visits the cells of a range that lie outside another, row by row.
template<typename Visit>
void ForEachCellOutside(const ListBounds& inRange, const ListBounds& inSkipped, const Visit& inVisit)
{
    const auto columns = [&](int inRow, int inFrom, int inTo) {
        for (int column = inFrom; column < inTo; ++column)
            inVisit(Cell { static_cast<SInt16>(inRow), static_cast<SInt16>(column) });
    };
    const bool skipsColumns = inSkipped.left < inSkipped.right;
    for (int row = inRange.top; row < inRange.bottom; ++row) {
        if (skipsColumns && row >= inSkipped.top && row < inSkipped.bottom) {
            columns(row, inRange.left, std::min(inRange.right, inSkipped.left));
            columns(row, std::max(inRange.left, inSkipped.right), inRange.right);
        } else {
            columns(row, inRange.left, inRange.right);
        }
    }
}

/// Deselects every selected cell outside the range. The first time all cells are looked at; after that the selected
/// ones lie in the range noted then, which is all that is visited.
void DeselectOutside(ListHandle inList, LClickRec& ioClick, const ListBounds& inRange)
{
    // A cell that refuses to change (an empty one, with NoNilHilite) stays where the selection is.
    ListBounds selected = inRange;
    const auto deselect = [&](Cell inCell) {
        SetCell(inList, inCell, false);
        if (CellIsSelected(inCell, inList))
            selected = WithCell(selected, inCell);
    };
    if (ioClick.selectionKnown) {
        ForEachCellOutside(ioClick.selectedCells, inRange, [&](Cell inCell) {
            if (CellIsSelected(inCell, inList))
                deselect(inCell);
        });
    } else {
        ForEachSelected(inList, [&](Cell inCell) {
            if (!InCells(inRange, inCell))
                deselect(inCell);
        });
    }
    ioClick.selectedCells = selected;
    ioClick.selectionKnown = true;
}

/// Sets the rectangle between the anchor and the cell to the drag's state and, unless extending, clears the rest.
/// Cells that the last call set are already in that state and are not visited again.
void DoShiftSelection(ListHandle inList, LClickRec& ioClick, Cell inCell)
{
    const ListBounds range = CellsBetween(inList, ioClick.anchorCell, inCell);
    if (!ioClick.useLExtendStyle)
        DeselectOutside(inList, ioClick, range);
    ForEachCellOutside(range, ioClick.setCells, [&](Cell inSome) {
        if (CellIsSelected(inSome, inList) != ioClick.setIt)
            SetCell(inList, inSome, ioClick.setIt);
    });
    ioClick.setCells = range;
}

/// Forgets what a Shift drag knew of the selection: the application may have changed it.
void ForgetSelection(LClickRec& ioClick)
{
    ioClick.setCells = kNoCells;
    ioClick.selectionKnown = false;
}

void HandleInitialClick(ListHandle inList, UInt16 inModifiers, LClickRec& ioClick)
{
    const Cell cell = GetListLastCellClicked(inList);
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

void HandleDragSelection(ListHandle inList, LClickRec& ioClick, Cell inCurrent, Cell inPrevious)
{
    if (ioClick.commandDown) {
        SetCell(inList, inCurrent, ioClick.setIt);
    } else if (ioClick.shiftDown) {
        DoShiftSelection(inList, ioClick, inCurrent);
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
        if (const ListClickLoopUPP loop = (**inList).lClickLoop; loop != nullptr) {
            if (!loop())
                return;
            ForgetSelection(ioClick);
        }
        EventTimeout wait = kWaitForever;
        if (HandleAutoScrolling(inList, point))
            wait = CalculateDecayedScrollDelay(scrollStart, GetCurrentEventTime());
        else
            scrollStart = GetCurrentEventTime();
        const SInt32 pinned = PinRect(&(**inList).rView, point);
        const Cell current = PointToCell(inList, UnpackPoint(static_cast<UInt32>(pinned)));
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
try {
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
PX_CATCH()

Boolean LGetSelect(Boolean inNext, Cell* ioCell, ListHandle inList)
try {
    PX_REQUIRE_AS(ioCell != nullptr, "theCell != NULL", "exception_LGetSelect_nilTheCell", Boolean { false });
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LGetSelect_nilTheList", Boolean { false });
    if (!inNext)
        return CellIsSelected(*ioCell, inList);
    SInt32 index = 0;
    if (!ValidCellToIndex(inList, *ioCell, &index))
        return false;
    // Row by row from the cell is index order.
    const CellEntries entries(inList);
    for (; index < entries.Count(); ++index) {
        if (entries.IsSelected(index)) {
            IndexToCell(inList, index, ioCell);
            return true;
        }
    }
    return false;
}
PX_CATCH(false)

Boolean LClick(Point inPoint, UInt16 inModifiers, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LClick_nilTheList", Boolean { false });
    const SavedPort savedPort((**inList).port);
    if (ClickScrollBars(inList, inPoint) || !PtInRect(inPoint, &(**inList).rView))
        return false;
    const UInt32 previousTime = static_cast<UInt32>(GetListLastClickTime(inList));
    const Cell previousCell = GetListLastCellClicked(inList);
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
PX_CATCH(false)

Cell LLastClick(ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LLastClick_nilTheList", Cell(kNoCell));
    return (**inList).lastClick;
}
PX_CATCH(Cell {})

SInt32 LLastClick_Hack(ListHandle inList)
try {
    return static_cast<SInt32>(PackPoint(LLastClick(inList)));
}
PX_CATCH(SInt32 {})
