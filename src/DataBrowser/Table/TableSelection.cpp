// A table's selection: clicks with modifiers and the selection flags, the marquee, arrow keys, type selection,
// reveal, and the scrolling that brings a cell into view.
#include "DataBrowser/Table/TableCell.h"
#include "DataBrowser/Table/TableView.h"

#include "Support/Report.h"

#include <Platform/KyString.h>
#include <Plexa/KeyCodes.h>

#include <algorithm>
#include <optional>

namespace {

enum : BrowserSelectionFlags {
    // Clears the other cells even when a modifier is held, provided the clicked cell changed.
    kSelectOnlyOneFlag = 0x02,
    // Clears the other cells and redraws the clicked one even when the click changed nothing.
    kResetSelectionFlag = 0x04,
    kCommandTogglesFlag = 0x08,
    // Makes any click fill the gap between the first and last selected cells, as a shift click
    // does.
    kNoDisjointFlag = 0x10,
    // Lets a plain click keep the other selected cells, as if a modifier were held.
    kAlwaysExtendFlag = 0x20,
};

enum : UInt16 {
    kCommandKey = 0x0100,
    kShiftKey = 0x0200,
    kOptionKey = 0x0800,
};

/// How far around a cell the marquee is kept when both are brought to 16-bit coordinates: far enough for content
/// that spills out of its cell, near enough that the cell and that part of the marquee always fit.
constexpr UInt32 kMarqueeReach = 8192;

/// The table area within reach of a cell.
URect32 AroundCell(const URect32& inCell)
{
    // Limits the step before adding it, so the sum stops at kMaxScrollCoordinate instead of
    // wrapping. The edge itself must not exceed that limit. The lower edges work the same way
    // towards zero: a top of 100 gives 100 - 100 = 0, a top of 10000 gives 1808.
    const auto grow = [](UInt32 inEdge) { return inEdge + std::min(kMarqueeReach, kMaxScrollCoordinate - inEdge); };
    return URect32(inCell.top - std::min(inCell.top, kMarqueeReach), inCell.left - std::min(inCell.left, kMarqueeReach),
        grow(inCell.bottom), grow(inCell.right));
}

/// The part of a marquee rectangle within an area, in coordinates whose origin is the area's top-left; nothing when
/// the marquee does not meet the area (touching meets, as a marquee of no width still hits).
std::optional<Rect> MarqueeWithin(const URect32& inMarquee, const URect32& inArea)
{
    // The comparisons are strict, so rectangles that share just an edge still count as meeting.
    if (inMarquee.top > inArea.bottom || inMarquee.bottom < inArea.top || inMarquee.left > inArea.right
        || inMarquee.right < inArea.left)
        return std::nullopt;
    URect32 within(std::max(inMarquee.top, inArea.top), std::max(inMarquee.left, inArea.left),
        std::min(inMarquee.bottom, inArea.bottom), std::min(inMarquee.right, inArea.right));
    // Moving the origin is what makes the 16-bit conversion possible. For a cell from 20000 to
    // 20020 the area runs from 11808 to 28212, if the scroll limit lies beyond that; a marquee
    // from 0 to 50000 is cut to the area and becomes 0 to 16404.
    within -= inArea.TopLeft();
    return Rect(within);
}

enum : DataBrowserRevealOptions {
    kRevealCentered = 0x01,
    kRevealWithoutSelecting = 0x02,
};

// Cannot collide with a real index, because FirstSelectionColumn returns indexes below the 32-bit
// column count.
constexpr UInt32 kNoSelectionColumn = 0xFFFFFFFF;

// A strict reading order, row first and then column: (2,5) comes before (3,0). With rows only,
// (2,1) and (2,5) are equal and neither comes before the other.
bool ComesBefore(const Cell32& inA, const Cell32& inB, bool inRowsOnly)
{
    if (inRowsOnly)
        return inA.row < inB.row;
    return inA.row < inB.row || (inA.row == inB.row && inA.column < inB.column);
}

// Must agree with ComesBefore on what is ignored, so that of two cells one is earlier or they are
// the same.
bool SameCell(const Cell32& inA, const Cell32& inB, bool inRowsOnly)
{
    return inRowsOnly ? inA.row == inB.row : inA == inB;
}

/// Deselects every selected cell outside a range.
class ClearSelectionProxy : public ICellCallback {
public:
    // With no cells given everything is deselected; with one, that cell is kept; with two, the
    // inclusive range between them. A second cell without a first breaks the precondition. The
    // pointers are stored, not the cells, so the caller's cells must stay alive and unchanged
    // during the visit.
    ClearSelectionProxy(TTableView* inTable, const Cell32* inCell1, const Cell32* inCell2)
        : table(inTable)
        , cell1(inCell1)
        , cell2(inCell2 != nullptr ? inCell2 : inCell1)
    {
        PX_CHECK_AS(inCell2 == inCell1 || inCell1 != nullptr, "cell2 == cell1 || cell1 != NULL");
    }

    bool operator()(const Cell32& inCell) override
    {
        PX_CHECK_AS(table->TableData().CellIsSelected(inCell), "TableData().CellIsSelected(theCell)");
        const bool rows = table->TableData().RowBasedData();
        // The range must be given in order. For rows 3 to 6, row 3 is kept because it is neither
        // before 3 nor after 6; were the ends swapped, no row would pass both tests.
        const bool kept = cell1 != nullptr && !ComesBefore(inCell, *cell1, rows) && !ComesBefore(*cell2, inCell, rows);
        // Passing false for clearing the others stops this call from starting another
        // ClearSelection inside the current one.
        if (!kept && table->SelectCellAndRedraw(inCell, kTurnOff, false))
            selectionChanged = true;
        return true;
    }

    TTableView* table;
    bool selectionChanged = false;
    const Cell32* cell1;
    const Cell32* cell2;
};

} // namespace

// Selection

bool TTableView::SelectCellAndRedraw(const Cell32& inCell, BinaryState inSelect, bool inClearOthers)
{
    // An unchanged cell returns here, before the others are cleared or anything is redrawn. A
    // caller that wants the others cleared regardless calls ClearSelection itself, as TypeSelect
    // does.
    if (!TableData().SelectCell(inCell, inSelect))
        return false;
    if (inClearOthers)
        ClearSelection(&inCell);
    DrawOrRefreshCellOrRow(inCell);
    return true;
}

// Applies a click. It sets the clicked cell, clears the others if the modifiers and flags say so,
// then fills the range for a shift click. The result tells whether the clicked cell itself
// changed, not whether others did. It differs from the overload above by argument types: kTurnOn
// with a bool picks that one, two bools pick this one.
bool TTableView::SelectCellAndRedraw(const Cell32& inCell, bool inCmdKeyDown, bool inShiftKeyDown)
{
    const Flags_BrowserSelectionFlags& flags = DataProxy().SelectionFlags;
    const bool reset = flags.IsFlagOn(kResetSelectionFlag);
    const bool extend = inCmdKeyDown || inShiftKeyDown || flags.IsFlagOn(kAlwaysExtendFlag);
    const bool clearFirst = reset || !extend || flags.IsFlagOn(kSelectOnlyOneFlag);
    // Toggling is used just to switch a selected cell off. A command click on an unselected cell
    // turns it on with or without the flag.
    const BinaryState state =
        flags.IsFlagOn(kCommandTogglesFlag) && inCmdKeyDown && TableData().CellIsSelected(inCell) ? kToggle : kTurnOn;
    const bool changed = TableData().SelectCell(inCell, state);
    // Without the reset flag, a plain click on one of several selected cells changes nothing and
    // leaves them all selected.
    if (changed || reset) {
        if (clearFirst)
            ClearSelection(&inCell);
        DrawOrRefreshCellOrRow(inCell);
    }
    if (!inShiftKeyDown && !flags.IsFlagOn(kNoDisjointFlag))
        return changed;
    const bool rows = TableData().RowBasedData();
    // Both ends start at the clicked cell and are then replaced by the ends of the whole
    // selection, which already includes the click.
    Cell32 first = inCell;
    Cell32 last = inCell;
    if (!TableData().FirstAndLastSelection(first, last) || SameCell(first, last, rows))
        return changed;
    // A click strictly inside the range shortens it. With rows 2 to 9 selected, a shift click on 5
    // deselects 6 to 9 and makes 5 the end. A click on 12 skips this and fills 3 to 11 below.
    if (!SameCell(inCell, first, rows) && !SameCell(inCell, last, rows) && ComesBefore(first, inCell, rows)
        && ComesBefore(inCell, last, rows)) {
        ClearSelection(&first, &inCell);
        last = inCell;
    }
    // Steps before the first test and stops short of last, so the two ends are left as they are.
    // The BinaryState overload is called, which keeps the fill from starting another range.
    Cell32 cell = first;
    while (TableData().NextCell(cell) && ComesBefore(cell, last, rows))
        SelectCellAndRedraw(cell, kTurnOn, false);
    return changed;
}

// Returns true when at least one cell really was deselected, so callers can decide whether the
// client needs telling. The proxy lives on the stack for this one pass.
bool TTableView::ClearSelection(const Cell32* inSkipCell1, const Cell32* inSkipCell2)
{
    ClearSelectionProxy proxy(this, inSkipCell1, inSkipCell2);
    TableData().ForEachCell(kSelectedCellsOnly, proxy);
    return proxy.selectionChanged;
}

bool TTableView::ClearSelection()
{
    return ClearSelection(nullptr, nullptr);
}

// fLastClickCell is read after LastClickValid() agrees; otherwise the answer is the no-item
// constant.
BrowserItemID TTableView::LastClickedItem() const
{
    return LastClickValid() ? TableData().CellID(fLastClickCell) : BrowserItemID(kDataBrowserNoItem);
}

// If several columns carry the flag, the one with the lowest index wins.
UInt32 TTableView::FirstSelectionColumn() const
{
    const UInt32 numColumns = GetNumColumns();
    for (UInt32 column = 0; column < numColumns; ++column) {
        if ((TableData().ColumnFlags(column) & kPropertyIsSelectionColumn) != 0)
            return column;
    }
    return kNoSelectionColumn;
}

// The selecting and clearing methods do not call this themselves. The caller does so once its
// change is complete, so a step that deselects many cells and selects one reports once.
void TTableView::NotifySelectionChanged() const
{
    ClientProxy()->NotifySelectionChanged(DataProxy().Root());
}

// Compares which cells the marquee hit at inLast with those it hits at inCurrent, and toggles the
// ones that differ. A cell selected before the drag is therefore inverted while covered and
// restored when the marquee leaves it. This works if inStart stays fixed and inLast is the point
// handled by the previous call.
void TTableView::UpdateSelection(const UPoint32& inStart, const UPoint32& inLast, const UPoint32& inCurrent)
{
    URect32 selectionRect;
    URect32 oldSelectionRect;
    Pt2Rect(inStart, inCurrent, selectionRect);
    Pt2Rect(inStart, inLast, oldSelectionRect);
    PX_CHECK_AS(selectionRect != oldSelectionRect, "selectionRect != oldSelectionRect");
    URect32 area;
    UnionRect(selectionRect, oldSelectionRect, area);
    const bool rows = TableData().RowBasedData();
    // When just the left or right side moved, the part common to both rectangles need not be
    // tested. Going from 10..50 to 10..80 leaves 50..80. Row-based tables skip this, since a row's
    // hit is gathered over its columns.
    if (!rows && selectionRect.top == oldSelectionRect.top && selectionRect.bottom == oldSelectionRect.bottom) {
        if (selectionRect.right == oldSelectionRect.right)
            area.right = std::max(selectionRect.left, oldSelectionRect.left);
        if (selectionRect.left == oldSelectionRect.left)
            area.left = std::min(selectionRect.right, oldSelectionRect.right);
    }
    // The same cut for the vertical axis, valid for rows too because both marquees span the same
    // width: from 0..100 to 0..140, the strip 100..140 remains.
    if (selectionRect.left == oldSelectionRect.left && selectionRect.right == oldSelectionRect.right) {
        if (selectionRect.bottom == oldSelectionRect.bottom)
            area.bottom = std::max(selectionRect.top, oldSelectionRect.top);
        if (selectionRect.top == oldSelectionRect.top)
            area.top = std::min(selectionRect.bottom, oldSelectionRect.bottom);
    }
    if (area.TopLeft() == area.BotRight())
        return;
    Cell32 topCell;
    Cell32 bottomCell;
    PointInCell(topCell, area.TopLeft());
    PointInCell(bottomCell, area.BotRight());
    // Puts the columns in index order, because the loop counts upwards whichever corner has the
    // higher index.
    const UInt32 firstColumn = std::min(topCell.column, bottomCell.column);
    const UInt32 lastColumn = std::max(topCell.column, bottomCell.column);
    for (UInt32 row = topCell.row; row <= bottomCell.row && row < GetNumRows(); ++row) {
        bool hitNow = false;
        bool hitBefore = false;
        for (UInt32 column = firstColumn; column <= lastColumn && column < GetNumColumns(); ++column) {
            // With single cells each column starts afresh. With rows the hits add up across the
            // columns, and once both are true no further column can alter the outcome.
            if (!rows) {
                hitNow = false;
                hitBefore = false;
            } else if (hitNow && hitBefore) {
                break;
            }
            const Cell32 cell(row, column);
            URect32 cellBounds;
            CellGeometry().CellBounds(cellBounds, cell);
            // Cell and marquee meet in 16-bit coordinates around the cell, however far the marquee reaches.
            const URect32 area = AroundCell(cellBounds);
            const std::optional<Rect> now16 = MarqueeWithin(selectionRect, area);
            const std::optional<Rect> before16 = MarqueeWithin(oldSelectionRect, area);
            // In this loop area means the surroundings of the cell, not the changed region of the
            // same name outside. A marquee missing from it cannot have hit the cell.
            if (!now16 && !before16)
                continue;
            // The cell gets the same origin as the two marquee parts; without that the rectangles
            // could not be compared.
            URect32 movedCell = cellBounds;
            movedCell -= area.TopLeft();
            const Rect cell16 = movedCell;
            if (TableData().FillHilite()) {
                Rect inset = cell16;
                // Shrinks the cell by one on each side, so a marquee lying along its border does
                // not count: a cell from 0 to 20 is tested as 1 to 19.
                InsetRect(&inset, 1, 1);
                Rect scratch;
                // The trailing hitNow keeps a hit found in an earlier column of the same row.
                hitNow = (now16 && SectRectEmptyIsValid(&inset, &*now16, &scratch)) || hitNow;
                hitBefore = (before16 && SectRectEmptyIsValid(&inset, &*before16, &scratch)) || hitBefore;
            } else {
                // The rectangle is passed in so that hit testing runs in the coordinates around
                // the cell, where the marquee parts are, rather than in view coordinates.
                const TTableCell worker(this, cell, cell16);
                hitNow = (now16 && HitTestCell(worker, *now16) != 0) || hitNow;
                hitBefore = (before16 && HitTestCell(worker, *before16) != 0) || hitBefore;
            }
            if (!rows && hitNow != hitBefore)
                SelectCellAndRedraw(cell, kToggle, false);
        }
        // A row is toggled once after its columns are gathered, with firstColumn standing in for
        // the whole row; toggling per column would flip it back and forth.
        if (rows && hitNow != hitBefore)
            SelectCellAndRedraw(Cell32(row, firstColumn), kToggle, false);
    }
}

// Succeeds for exactly one selected cell, or one row in a row-based table. On failure the outputs
// are left untouched, and either may be null.
bool TTableView::GetItemAndPropertyOfSelection(
    bool inUseLastClickCellInSelectedRow, BrowserItemID* outItem, BrowserPropertyID* outProperty)
{
    const bool rows = TableData().RowBasedData();
    Cell32 selected(0, 0);
    if (!TableData().NextSelection(selected, !rows, true))
        return false;
    // Looks for a second selection starting behind the first one; finding it makes the answer
    // ambiguous.
    Cell32 second = selected;
    if (TableData().NextCell(second) && TableData().NextSelection(second, !rows, true))
        return false;
    Cell32 cell = selected;
    if (inUseLastClickCellInSelectedRow) {
        // The last click counts if it lies in the selection. In a row-based table the row has to
        // match, and the property then comes from the clicked column.
        if (!SameCell(fLastClickCell, selected, rows))
            return false;
        cell = fLastClickCell;
    } else if (rows) {
        const UInt32 numColumns = GetNumColumns();
        bool found = false;
        // Searches for an editable text column starting at the selected one and wrapping round:
        // with four columns and a start at 2 the order is 2, 3, 0, 1. With no columns the loop
        // does not run, so the modulo never divides by zero.
        for (UInt32 step = 0; step < numColumns && !found; ++step) {
            const UInt32 column = (selected.column + step) % numColumns;
            const DataBrowserPropertyType type = TableData().ColumnStyle(column);
            if ((TableData().ColumnFlags(column) & kPropertyIsEditable) != 0
                && (type == kDataBrowserTextType || type == kDataBrowserIconAndTextType)) {
                cell.column = column;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    if (outItem != nullptr)
        *outItem = TableData().RowID(cell.row);
    if (outProperty != nullptr)
        *outProperty = TableData().ColumnID(cell.column);
    return true;
}

// Keys

bool TTableView::ArrowWalk(Cell32& ioCell, bool inForward, bool inVertical, bool inCommand, bool inShift)
{
    // Keeps stepping until a selection really changes, passing over cells for which
    // SelectCellAndRedraw returns false, such as those already selected. When it fails, ioCell
    // stays where the walk ended, so callers restore it or pass a copy.
    while (inForward ? NextCell(ioCell, !inVertical, inVertical, false)
                     : PrevCell(ioCell, !inVertical, inVertical, false)) {
        if (SelectCellAndRedraw(ioCell, inCommand, inShift)) {
            NotifySelectionChanged();
            return true;
        }
    }
    return false;
}

// ioSelectionVariable must point at the row or column inside *ioCurrentSelection, because writing
// through it is what moves the cell. The limit is the number of rows or columns and must not be
// zero, as its last index is limit - 1. A null current selection means nothing is selected, and
// the variable is then unused.
void TTableView::ArrowKey(Cell32* ioCurrentSelection, UInt32* ioSelectionVariable, UInt32 inSelectionLimit,
    UInt16 inModifiers, bool inVertical, bool inTowardEnd)
{
    if (ioCurrentSelection == nullptr) {
        // With nothing selected, a plain arrow selects the far end: the last cell going back, the first going on.
        if ((inModifiers & (kCommandKey | kShiftKey | kOptionKey)) != 0)
            return;
        // Reuses the option-key branch with the direction reversed. In a table of 10 rows, Up with
        // no selection passes true and lands on row 9, Down passes false and lands on row 0. The
        // start is not null, so the call goes one level deep.
        Cell32 start(0, 0);
        ArrowKey(
            &start, inVertical ? &start.row : &start.column, inSelectionLimit, kOptionKey, inVertical, !inTowardEnd);
        return;
    }
    const bool shift = (inModifiers & kShiftKey) != 0;
    Cell32& cell = *ioCurrentSelection;
    if ((inModifiers & kOptionKey) != 0) {
        *ioSelectionVariable = inTowardEnd ? inSelectionLimit - 1 : 0;
        // The step is tried on a copy so the cell itself stays put. If the end cell is already
        // selected it is just brought into view, and the client is not notified.
        Cell32 probe = cell;
        if (NextCell(probe, false, false, false) && TableData().CellIsSelected(cell)) {
            ExposeCellContent(cell, kBrowserWholeCellPart);
            return;
        }
        Cell32 start = cell;
        // If the end cell's selection does not change, the walk turns back from the end: when row
        // 9 gives nothing, rows 8, 7 and so on are tried.
        bool changed = SelectCellAndRedraw(start, false, shift);
        if (changed)
            NotifySelectionChanged();
        else
            changed = ArrowWalk(start, !inTowardEnd, inVertical, false, shift);
        if (changed) {
            cell = start;
            ExposeCellContent(cell, kBrowserWholeCellPart);
        }
        return;
    }
    // A failed walk would leave the cell at the table's edge. Restoring it brings the old
    // selection into view instead.
    const Cell32 remembered = cell;
    if (!ArrowWalk(cell, inTowardEnd, inVertical, (inModifiers & kCommandKey) != 0, shift))
        cell = remembered;
    ExposeCellContent(cell, kBrowserWholeCellPart);
}

void TTableView::LeftUpArrow(
    Cell32* ioCurrentSelection, UInt32* ioSelectionVariable, UInt32 inSelectionLimit, UInt16 inModifiers, bool inUp)
{
    ArrowKey(ioCurrentSelection, ioSelectionVariable, inSelectionLimit, inModifiers, inUp, false);
}

void TTableView::RghtDnArrow(
    Cell32* ioCurrentSelection, UInt32* ioSelectionVariable, UInt32 inSelectionLimit, UInt16 inModifiers, bool inDown)
{
    ArrowKey(ioCurrentSelection, ioSelectionVariable, inSelectionLimit, inModifiers, inDown, true);
}

ControlPartCode TTableView::KeyDown(SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers)
{
    PX_CHECK_AS(!Browser().EditingText(), "!Browser().EditingText()");
    // The base view sees the key first, and a nonzero part from it ends the handling here.
    if (const ControlPartCode part = TBrowserView::KeyDown(inKeyCode, inCharCode, inModifiers); part != 0)
        return part;
    // Besides having nothing to select, an empty table would make the last-index arithmetic below
    // wrap around.
    if (GetNumRows() == 0 || GetNumColumns() == 0)
        return 0;
    const bool rows = TableData().RowBasedData();
    const auto startCell = [&](bool inFirst, Cell32& outCell) {
        const bool any = inFirst ? TableData().FirstSelection(outCell) : TableData().LastSelection(outCell);
        // The column of a selected row carries no meaning, so it is replaced by the selection
        // column, or by 0 if there is none. Later scrolling then shows that column.
        if (any && rows) {
            const UInt32 column = FirstSelectionColumn();
            outCell.column = column != kNoSelectionColumn ? column : 0;
        }
        return any;
    };
    Cell32 cell(0, 0);
    switch (inCharCode) {
    case kUpArrowCharCode:
    case kLeftArrowCharCode: {
        const bool vertical = inCharCode == kUpArrowCharCode;
        // In a row-based table left and right do nothing, yet the key still counts as handled
        // because the break leads to the nonzero return.
        if (!vertical && rows)
            break;
        // Going back starts from the first selected cell and going on from the last, so the walk
        // leaves the selection at its outer edge.
        const bool any = startCell(true, cell);
        LeftUpArrow(any ? &cell : nullptr, vertical ? &cell.row : &cell.column,
            vertical ? GetNumRows() : GetNumColumns(), inModifiers, vertical);
        break;
    }
    case kDownArrowCharCode:
    case kRightArrowCharCode: {
        const bool vertical = inCharCode == kDownArrowCharCode;
        if (!vertical && rows)
            break;
        const bool any = startCell(false, cell);
        RghtDnArrow(any ? &cell : nullptr, vertical ? &cell.row : &cell.column,
            vertical ? GetNumRows() : GetNumColumns(), inModifiers, vertical);
        break;
    }
    case kHomeCharCode:
        if (rows)
            ScrollToRow(0, false);
        else
            ScrollToCell(Cell32(0, 0), false);
        break;
    case kEndCharCode:
        if (rows)
            ScrollToRow(GetNumRows() - 1, false);
        else
            ScrollToCell(Cell32(GetNumRows() - 1, GetNumColumns() - 1), false);
        break;
    case kPageUpCharCode:
    case kPageDownCharCode: {
        const Rect content = ContentBounds();
        SInt32 horizontal = 0;
        // One page is the height of the content area. The amount is positive for page up and
        // negated for page down; the selection is not touched.
        SInt32 vertical = content.bottom - content.top;
        if (inCharCode == kPageDownCharCode)
            vertical = -vertical;
        Scroll(horizontal, vertical);
        break;
    }
    case kTabCharCode: {
        const bool backwards = (inModifiers & kShiftKey) != 0;
        if (!startCell(!backwards, cell))
            break;
        // The new cell is selected before the old ones are cleared. If no further cell can be
        // selected, the loop runs out and the old selection survives.
        while (backwards ? TableData().PrevCell(cell) : TableData().NextCell(cell)) {
            if (SelectCellAndRedraw(cell, kTurnOn, false)) {
                ClearSelection(&cell);
                if (rows && FirstSelectionColumn() != kNoSelectionColumn)
                    cell.column = FirstSelectionColumn();
                NotifySelectionChanged();
                ExposeCellContent(cell, kBrowserWholeCellPart);
                break;
            }
        }
        break;
    }
    default: return 0;
    }
    return kBrowserViewContentHitPart;
}

// Returns false when the type-select column is out of range or not of a text or date type. True
// means the column was searched, even if no row qualified.
bool TTableView::TypeSelect(KyStringRef inMatchString)
{
    PX_CHECK_AS(!Browser().EditingText(), "!Browser().EditingText()");
    TBrowserView::TypeSelect(inMatchString);
    const UInt32 column = GetTypeSelectColumnIndex();
    if (column >= GetNumColumns())
        return false;
    const DataBrowserPropertyType type = TableData().ColumnStyle(column);
    if (type != kDataBrowserTextType && type != kDataBrowserIconAndTextType && type != kDataBrowserDateTimeType)
        return false;
    const IClientProxy& client = *ClientProxy();
    const UInt32 numRows = GetNumRows();
    KyStringRef bestAbove = nullptr;
    UInt32 bestAboveRow = 0;
    KyStringRef bestBelow = nullptr;
    UInt32 bestBelowRow = 0;
    const auto compare = [](KyStringRef inA, KyStringRef inB) {
        return KyStringCompare(inA, inB, kKyCompareCaseInsensitive);
    };
    // One pass without sorting finds the smallest text not below the typed one and, as a fallback,
    // the largest below it. Among apple, dog and cat, typing "c" finds cat and typing "z" falls
    // back to dog. Equal texts give the first row above, but the last row below.
    for (UInt32 row = 0; row < numRows; ++row) {
        if (!client.ItemIsSelectable(TableData().RowID(row)))
            continue;
        const TTableCell cell(this, Cell32(row, column), Rect {});
        KyStringRef text = cell.CopyText();
        if (text == nullptr)
            continue;
        if (compare(text, inMatchString) != kKyCompareLessThan) {
            if (bestAbove == nullptr || compare(text, bestAbove) == kKyCompareLessThan) {
                // The swap hands the new string to the best slot and puts the previous one, or
                // null, in text, where the release below takes care of it. So at most one string
                // stays owned per slot.
                std::swap(bestAbove, text);
                bestAboveRow = row;
            }
        } else if (bestBelow == nullptr || compare(text, bestBelow) != kKyCompareLessThan) {
            std::swap(bestBelow, text);
            bestBelowRow = row;
        }
        if (text != nullptr)
            KyRelease(text);
    }
    const bool found = bestAbove != nullptr || bestBelow != nullptr;
    const Cell32 cell(bestAbove != nullptr ? bestAboveRow : bestBelowRow, column);
    for (KyStringRef text : { bestAbove, bestBelow }) {
        if (text != nullptr)
            KyRelease(text);
    }
    if (!found)
        return true;
    // Both calls must run, hence the two variables: joined directly with ||, a successful clearing
    // would skip the selecting.
    const bool cleared = ClearSelection(&cell);
    const bool selected = SelectCellAndRedraw(cell, kTurnOn, false);
    if (cleared || selected)
        NotifySelectionChanged();
    ExposeCellContent(cell, kBrowserWholeCellPart);
    return true;
}

// Reveal and scrolling

OSStatus TTableView::RevealItem(BrowserItemID inItem, BrowserPropertyID inProperty, DataBrowserRevealOptions inOptions)
{
    // An item alone picks a row and a property alone a column; the axis not asked for stays 0.
    // Both lookups are checked before anything scrolls, so an error leaves the view as it was.
    Cell32 cell(0, 0);
    if (inItem != kDataBrowserNoItem) {
        cell.row = TableData().ItemRow(inItem);
        if (cell.row >= GetNumRows())
            return errDataBrowserItemNotFound;
    }
    if (inProperty != 0) {
        cell.column = TableData().ColumnIndex(inProperty);
        if (cell.column >= GetNumColumns())
            return errDataBrowserPropertyNotFound;
    }
    // Naming one axis scrolls that axis alone. With both named, centring moves the two axes, and
    // without it ExposeCellContent moves just as far as needed.
    const bool center = (inOptions & kRevealCentered) != 0;
    if (inItem != kDataBrowserNoItem && inProperty == 0)
        ScrollToRow(cell.row, center);
    else if (inItem == kDataBrowserNoItem && inProperty != 0)
        ScrollToColumn(cell.column, center);
    else if (inItem != kDataBrowserNoItem && center)
        ScrollToCell(cell, true);
    else if (inItem != kDataBrowserNoItem)
        ExposeCellContent(cell, kBrowserWholeCellPart);
    // In a table of single cells an item without a property names no cell, so nothing is selected
    // then. For rows the item is enough.
    if ((inOptions & kRevealWithoutSelecting) == 0 && inItem != kDataBrowserNoItem
        && (TableData().RowBasedData() || inProperty != 0) && SelectCellAndRedraw(cell, kTurnOn, true))
        NotifySelectionChanged();
    return noErr;
}

namespace {

/// The scroll offset along one axis that shows the span from inStart to inEnd in a view inExtent long: unchanged when
/// the span already shows, else just far enough; centred on the span when asked.
UInt32 OffsetRevealing(UInt32 inOffset, UInt32 inStart, UInt32 inEnd, UInt32 inExtent, bool inCenter)
{
    // For a span from 400 to 420 in a view of 200 the middle is 410 and the offset 310. Near the
    // start, 0 to 20 has its middle at 10, less than half the view, and the offset is held at 0
    // instead of wrapping.
    if (inCenter) {
        const UInt32 middle = inStart + (inEnd - inStart) / 2;
        return inExtent / 2 > middle ? 0 : middle - inExtent / 2;
    }
    if (inOffset > inStart)
        return inStart;
    // The sum is made in 64 bits so that a large offset cannot wrap. Passing the test also proves
    // inEnd is larger than inExtent: offset 0, extent 200 and end 420 give 220.
    if (UInt64(inOffset) + inExtent < inEnd)
        return inEnd - inExtent;
    return inOffset;
}

// An inverted rectangle counts as length zero. The 16-bit edges are subtracted as int, so even the
// widest span does not overflow.
UInt32 Extent(SInt16 inStart, SInt16 inEnd)
{
    return static_cast<UInt32>(std::max(0, inEnd - inStart));
}

}

// Uses the geometry's edges, which are in the same table coordinates as the scroll offset, and
// leaves the horizontal offset alone.
void TTableView::ScrollToRow(UInt32 inRow, bool inCenter)
{
    const Rect content = ContentBounds();
    UPoint32 offset = GetScrollPosition();
    offset.v = OffsetRevealing(offset.v, CellGeometry().TopEdge(inRow), CellGeometry().BottomEdge(inRow),
        Extent(content.top, content.bottom), inCenter);
    SetScrollPosition(offset, true, true);
}

void TTableView::ScrollToColumn(UInt32 inColumn, bool inCenter)
{
    const Rect content = ContentBounds();
    UPoint32 offset = GetScrollPosition();
    offset.h = OffsetRevealing(offset.h, CellGeometry().LeftEdge(inColumn), CellGeometry().RightEdge(inColumn),
        Extent(content.left, content.right), inCenter);
    SetScrollPosition(offset, true, true);
}

// Each axis scrolls on its own. ScrollToColumn reads the position anew, so it builds on the row
// scroll instead of undoing it. An index out of range skips its axis.
void TTableView::ScrollToCell(const Cell32& inCell, bool inCenter)
{
    if (inCell.row < GetNumRows())
        ScrollToRow(inCell.row, inCenter);
    if (inCell.column < GetNumColumns())
        ScrollToColumn(inCell.column, inCenter);
}

// Works in two stages: a cell outside the visible rows or columns is first scrolled to, then the
// view is nudged until the asked part shows. The part's bounds are therefore measured after the
// first stage, at the new scroll position.
void TTableView::ExposeCellContent(const Cell32& inCell, DataBrowserPropertyPart inPart)
{
    const Rect content = ContentBounds();
    URect32 visible;
    VisibleCells(visible, content, GetScrollPosition(), false);
    if (inCell.row < visible.top || inCell.row > visible.bottom)
        ScrollToRow(inCell.row, false);
    if (inCell.column < visible.left || inCell.column > visible.right)
        ScrollToColumn(inCell.column, false);
    const TTableCell worker(this, inCell);
    Rect shown = worker.Bounds();
    // For a specific part the rectangle to show is worked out by CalcBounds; otherwise it is the
    // whole cell.
    if (inPart != kBrowserWholeCellPart && inPart != 0)
        CalcBounds(worker, shown, inPart, false);
    UPoint32 offset = GetScrollPosition();
    // Adds a signed distance to an unsigned coordinate through 64 bits and stops at zero: offset 5
    // moved by -12 gives 0, where unsigned arithmetic would wrap to a huge value.
    const auto move = [](UInt32& ioCoordinate, SInt32 inDelta) {
        ioCoordinate = static_cast<UInt32>(std::max<SInt64>(0, SInt64(ioCoordinate) + inDelta));
    };
    if (shown.left < content.left)
        move(offset.h, shown.left - content.left);
    if (shown.top < content.top)
        move(offset.v, shown.top - content.top);
    if (shown.bottom > content.bottom)
        move(offset.v, shown.bottom - content.bottom);
    SetScrollPosition(offset, true, false);
}
