// One column of the column style: the rows of one container, the highlighted item, and the user's actions in it.
#include "DataBrowser/Column/SingleColumnView.h"

#include "DataBrowser/Column/ColumnView.h"
#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/Table/IconObj.h"
#include "DataBrowser/Table/TableCell.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <algorithm>

namespace {

constexpr UInt16 kCommandKey = 0x0100;
constexpr UInt16 kShiftKey = 0x0200;
// Also the room CalcBounds keeps free at the right for the container arrow or the label mark.
constexpr SInt16 kIndicatorWidth = 16;
constexpr SInt16 kLabelLeftInset = 24;
constexpr SInt16 kLabelRightInset = 16;
constexpr float kLabelMarkMaximum = 16.0f;
constexpr float kLabelMarkShrink = 3.0f;
constexpr float kLabelMarkRightGap = 4.0f;
constexpr UInt32 kAnyStateMask = 0xFFFFFFFF;
// An item that is the target of a drag gets its container arrow drawn as if it were selected.
constexpr UInt32 kDrawnSelectedBits = kBrowserItemIsSelected | kItemIsDragTarget;

/// Walks a container's items and hands each one's cell to the table's callback, passing over the selected items
/// when asked to.
class CellVisitor : public TContainer::ItemFunction {
public:
    CellVisitor(ICellCallback& inCallback, bool inSkipsSelected)
        : fCallback(inCallback)
        , fSkipsSelected(inSkipsSelected)
    {
    }
    bool ApplyToItem(TContainer::ListItemRef& inItemRef, UInt32 inItemState) override
    {
        // Answering true for a skipped item keeps the walk going; for the others the callback's
        // answer is handed back.
        if (fSkipsSelected && (inItemState & kBrowserItemIsSelected) != 0)
            return true;
        return fCallback(Cell32 { inItemRef.ItemIndex(), 0 });
    }

private:
    ICellCallback& fCallback;
    const bool fSkipsSelected;
};

/// Collects the rows of the items visited.
class RowCollector : public TContainer::ItemFunction {
public:
    explicit RowCollector(std::vector<UInt32>& outRows)
        : fRows(outRows)
    {
    }
    bool ApplyToItem(TContainer::ListItemRef& inItemRef, UInt32) override
    {
        fRows.push_back(inItemRef.ItemIndex());
        return true;
    }

private:
    std::vector<UInt32>& fRows;
};

} // namespace

/// Marks the column as under the user's hands for the scope.
class TSingleColumnView::UserManipulation {
public:
    explicit UserManipulation(TSingleColumnView& inColumn)
        : fColumn(inColumn)
    {
        // The mark is a plain flag and not a count, so scopes must not nest: the inner one would
        // clear it for the outer.
        PX_CHECK(!fColumn.fCurrentlyUnderUserManipulation);
        fColumn.fCurrentlyUnderUserManipulation = true;
    }
    // A copy would clear the flag when destroyed, while the original scope is still open.
    UserManipulation(const UserManipulation&) = delete;
    ~UserManipulation() { fColumn.fCurrentlyUnderUserManipulation = false; }

private:
    TSingleColumnView& fColumn;
};

TSingleColumnView::TSingleColumnView(UInt32 inColumnIndex, TColumnContainer& inContainer, TColumnView& inColumnView)
    : ITableData()
    , TTableView(inColumnView.Browser(), *this, false, true, inColumnView.GetScrollBarUserPane())
    , fColumnIndex(inColumnIndex)
    , fColumnContainer(inContainer)
    , fColumnView(&inColumnView)
{
    HasColumnResizer(true);
    SetView(*this);
    // The inset belongs to the browser and is shared by its columns. Each column takes its share
    // here and the destructor gives the same amount back, so the two must stay in step.
    Browser().ScrollBarInset().right -= Browser().GetScrollBarWidthWithOverlap();
    // The table has this one column, which is why cells are addressed with column 0 throughout.
    AddColumns(1, 0);
}

TSingleColumnView::~TSingleColumnView()
{
    Browser().ScrollBarInset().right += Browser().GetScrollBarWidthWithOverlap();
}

// The callers test the reference for validity, as a row need not have an item.
TContainer::ListItemRef TSingleColumnView::RowRef(UInt32 inRow) const
{
    return const_cast<TColumnContainer&>(fColumnContainer).Item(inRow);
}

void TSingleColumnView::SynchronizeRowDetailsWithContainer()
{
    const UInt32 rows = fColumnContainer.NumItems();
    SetNumRows(rows);
    const bool variable = GetVariableHeightRows();
    for (UInt32 row = 0; row < rows; ++row) {
        TContainer::ListItemRef ref = RowRef(row);
        if (!PX_CHECK(ref.Valid()))
            continue;
        // Writes the position back into the item. Selection, highlighting and ItemRow all take the
        // row from ItemIndex, so this has to run after the container's order changes.
        ref.ItemIndex(row);
        // Every row, not only those of items with a height of their own: a sort brings another item to a row that
        // may still have an earlier item's height.
        if (variable)
            TTableLayout::RowHeight(row, ref.ItemHasCustomHeight() ? ref.ItemHeight() : GetDefaultRowHeight());
    }
}

// The table data

void TSingleColumnView::CachedData(const Cell32& inCell, BrowserObj* inObject)
{
    PX_REQUIRE(inCell.column == 0 && inCell.row < TTableLayout::GetNumRows(), nullptr);
    RowRef(inCell.row).ItemProperty(kColumnProperty, inObject);
}

BrowserObjPtr TSingleColumnView::CachedData(const Cell32& inCell) const
{
    PX_REQUIRE(inCell.column == 0 && inCell.row < TTableLayout::GetNumRows(), nullptr, BrowserObjPtr(nullptr));
    return RowRef(inCell.row).ItemProperty(kColumnProperty);
}

// Tells whether the container's own selection counts in this column. It does in the last column of
// the path, or while a UserManipulation is open. In a path of 3 that is column 2; columns 0 and 1
// otherwise show their choice through fHilitedItem alone.
bool TSingleColumnView::AllowTrueSelectionManipulation() const
{
    return fCurrentlyUnderUserManipulation || fColumnIndex + 1 == fColumnView->ColumnData().PathLength();
}

bool TSingleColumnView::CellIsSelected(const Cell32& inCell) const
{
    // A highlighted item looks selected even though the container usually does not have it marked
    // so.
    if (fHilitedItem.Valid() && fHilitedItem.ItemIndex() == inCell.row)
        return true;
    if (!AllowTrueSelectionManipulation())
        return false;
    const TContainer::ListItemRef ref = RowRef(inCell.row);
    return ref.Valid() && ref.ItemSelected();
}

bool TSingleColumnView::SelectCell(const Cell32& inCell, BinaryState inSelect)
{
    PX_CHECK(AllowTrueSelectionManipulation() || fHilitedItem.Valid());
    bool changed = false;
    TContainer::ListItemRef ref = RowRef(inCell.row);
    if (!ref.Valid())
        return false;
    if (fHilitedItem.Valid()) {
        if (fHilitedItem == ref) {
            // The highlighted item already looks selected, so a toggle must turn it off. The
            // container might hold it as unselected and would turn it on.
            if (inSelect == kToggle)
                inSelect = kTurnOff;
            // Counts as a change even if the container's state stays the same, because the item
            // stops looking selected.
            if (inSelect == kTurnOff)
                changed = true;
            else if (!AllowTrueSelectionManipulation())
                return false;
        } else {
            // With another item highlighted, choosing this one is a change only if the client lets
            // it be selected.
            changed = Client().ItemIsSelectable(ref.ItemID());
        }
    }
    if (ref.ItemSelected(inSelect, Client(), false))
        changed = true;
    SendAccessibilitySelectedChildrenChangedNotification();
    return changed;
}

void TSingleColumnView::ForEachCell(TableCellState inState, ICellCallback& inCallback, bool) const
{
    // A state filter passes the items that carry every one of its bits, so no filter finds the items that lack
    // one: those are all the items but the selected.
    const UInt32 mask = inState == kSelectedCellsOnly ? UInt32 { kBrowserItemIsSelected } : kAnyStateMask;
    CellVisitor visitor(inCallback, inState == kNonSelectedCells);
    const_cast<TColumnContainer&>(fColumnContainer).ForEachItem(mask, visitor, false);
}

std::vector<UInt32> TSingleColumnView::SelectedRows() const
{
    std::vector<UInt32> rows;
    if (fHilitedItem.Valid())
        rows.push_back(fHilitedItem.ItemIndex());
    if (AllowTrueSelectionManipulation()) {
        RowCollector collect(rows);
        const_cast<TColumnContainer&>(fColumnContainer).ForEachItem(kBrowserItemIsSelected, collect, true);
    }
    const UInt32 count = TTableLayout::GetNumRows();
    // An item's stored index may lie past the rows the table has at the moment, and such rows are
    // dropped.
    std::erase_if(rows, [&](UInt32 inRow) { return inRow >= count; });
    // Sorting comes first because unique removes only equal neighbours. The highlighted row can
    // also be among the selected ones: 7, 3, 7 becomes 3, 7.
    std::ranges::sort(rows);
    rows.erase(std::ranges::unique(rows).begin(), rows.end());
    return rows;
}

DataBrowserPropertyType TSingleColumnView::ColumnStyle(UInt32) const
{
    return fColumnView->ColumnData().DisplayType();
}

TableViewRowIndex TSingleColumnView::ItemRow(UInt32 inItemID) const
{
    const TContainer::ListItemRef ref = const_cast<TColumnContainer&>(fColumnContainer).FindItem(inItemID);
    if (!ref.Valid()) {
        ReportItemNotFound(inItemID);
        return kNoRowIndex;
    }
    const TableViewRowIndex row = ref.ItemIndex();
    // Holds only while the stored indexes match the container's order, which
    // SynchronizeRowDetailsWithContainer sees to.
    PX_CHECK(RowID(row) == inItemID);
    return row;
}

BrowserItemID TSingleColumnView::RowID(UInt32 inRow) const
{
    const TContainer::ListItemRef ref = RowRef(inRow);
    return ref.Valid() ? ref.ItemID() : BrowserItemID(kDataBrowserNoItem);
}

// Stores the height with the item, not in the table layout; SynchronizeRowDetailsWithContainer
// carries it over to the layout when rows vary in height.
void TSingleColumnView::RowHeight(UInt32 inRow, UInt16 inHeight)
{
    TContainer::ListItemRef ref = RowRef(inRow);
    if (ref.Valid())
        ref.ItemHeight(inHeight);
}

bool TSingleColumnView::RowHasCustomHeight(UInt32 inRow) const
{
    const TContainer::ListItemRef ref = RowRef(inRow);
    return ref.Valid() && ref.ItemHasCustomHeight();
}

UInt16 TSingleColumnView::RowHeight(UInt32 inRow) const
{
    const TContainer::ListItemRef ref = RowRef(inRow);
    // A row without an item answers 0, so callers cannot take the result for a usable height
    // unchecked.
    return ref.Valid() ? ref.ItemHeight() : UInt16(0);
}

// The user's actions

void TSingleColumnView::UpdateHilitedCell()
{
    // Settles the highlight after an action that may have worked on the true selection. KeyDown
    // and TypeSelect select the highlighted item beforehand, so its state now tells what the
    // action did with it.
    if (!fHilitedItem.Valid())
        return;
    if (!fHilitedItem.ItemSelected()) {
        // The cell is noted before the reference is invalidated, since its row is needed for the
        // redraw.
        const Cell32 cell { fHilitedItem.ItemIndex(), 0 };
        fHilitedItem.Invalidate();
        DrawOrRefreshCellOrRow(cell);
    } else if (fColumnContainer.NumItems(kBrowserItemIsSelected) == 1) {
        // The highlighted item is still the only one selected, so the true selection is taken back
        // and the highlight alone remains.
        fHilitedItem.ItemSelected(kTurnOff, Client(), true);
    } else {
        // Several items are selected now. One highlight cannot stand for them, so the container's
        // selection takes over.
        fHilitedItem.Invalidate();
    }
}

ControlPartCode TSingleColumnView::Track(Point inWhere, SInt32 inWhen, UInt16 inModifiers)
{
    const UserManipulation manipulation(*this);
    // With command or shift the click adds to what is there, so the highlighted item must be truly
    // selected first. A plain click replaces the choice and needs no such step.
    if (fHilitedItem.Valid() && (inModifiers & (kCommandKey | kShiftKey)) != 0)
        fHilitedItem.ItemSelected(kTurnOn, Client(), false);
    const ControlPartCode part = TBrowserView::Track(inWhere, inWhen, inModifiers);
    if (fHilitedItem.Valid() && fColumnContainer.NumItems(kBrowserItemIsSelected) > 1)
        fHilitedItem.Invalidate();
    return part;
}

ControlPartCode TSingleColumnView::KeyDown(SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers)
{
    const UserManipulation manipulation(*this);
    // The table's key handling works from the true selection, so the highlighted item is selected
    // for its duration. UpdateHilitedCell settles the state afterwards.
    if (fHilitedItem.Valid())
        fHilitedItem.ItemSelected(kTurnOn, Client(), false);
    const ControlPartCode part = TTableView::KeyDown(inKeyCode, inCharCode, inModifiers);
    UpdateHilitedCell();
    return part;
}

bool TSingleColumnView::TypeSelect(KyStringRef inString)
{
    const UserManipulation manipulation(*this);
    if (fHilitedItem.Valid())
        fHilitedItem.ItemSelected(kTurnOn, Client(), false);
    const bool selected = TTableView::TypeSelect(inString);
    UpdateHilitedCell();
    return selected;
}

TrackingResult TSingleColumnView::TrackItem(Point inWhere, SInt32 inWhen, UInt16 inModifiers)
{
    const TrackingResult result = TTableView::TrackItem(inWhere, inWhen, inModifiers);
    UpdateHilitedCell();
    return result;
}

void TSingleColumnView::TrackColumnResizer(Point inWhere, SInt32 inWhen, UInt16 inModifiers)
{
    // The column view does the resizing, as it holds the widths of all columns and may have to
    // move the others.
    fColumnView->TrackColumnResizerForColumn(inWhere, inWhen, inModifiers, fColumnIndex);
}

// Geometry

void TSingleColumnView::GetBounds(Rect& outBounds, UInt16 inPart) const
{
    outBounds = fBounds;
    CalcBounds(inPart, outBounds);
}

void TSingleColumnView::SetBounds(const Rect& inNewBounds, const Rect& inOldBounds)
{
    // Stored before the base class is told, because GetBounds starts from fBounds.
    fBounds = inNewBounds;
    TBrowserView::SetBounds(inNewBounds, inOldBounds);
    const SInt32 width = RectWidth(inNewBounds) - Browser().GetScrollBarWidth();
    // The cells get the width left beside the scroll bar. Bounds 10 wide with a scroll bar of 15
    // give 0, where -5 as an unsigned 16-bit width would be 65531.
    TTableView::ColumnWidth(0, static_cast<UInt16>(std::max<SInt32>(width, 0)));
}

void TSingleColumnView::CalcBounds(UInt16 inPart, Rect& ioBounds) const
{
    TTableView::CalcBounds(inPart, ioBounds);
    const SInt16 overlap = Browser().GetScrollBarOverlap();
    // With an overlap of 2, a content part ending at 200 ends at 198. A scroll bar from 185 to 200
    // moves to 183 to 198 and loses 2 at the top and at the bottom.
    if (inPart == kBrowserViewContentPart
        || (inPart >= kBrowserViewContentOnlyPart && inPart <= kBrowserViewScrolledBothPart)) {
        ioBounds.right = static_cast<SInt16>(ioBounds.right - overlap);
    } else if (inPart == kBrowserViewVScrollBarPart) {
        ioBounds.top = static_cast<SInt16>(ioBounds.top + overlap);
        ioBounds.bottom = static_cast<SInt16>(ioBounds.bottom - overlap);
        OffsetRect(&ioBounds, static_cast<SInt16>(-overlap), 0);
    }
}

bool TSingleColumnView::GetDrawConstrainRect(Rect* outRect) const
{
    *outRect = fColumnView->ContentBounds();
    // Confines drawing to the content of the column view, which matters for a column scrolled
    // partly out of it.
    return true;
}

IDataProxy& TSingleColumnView::DataProxy()
{
    return fColumnView->ColumnData();
}

const IDataProxy& TSingleColumnView::DataProxy() const
{
    return fColumnView->ColumnData();
}

DataBrowserViewStyle TSingleColumnView::ViewStyle() const
{
    // The style belongs to the column view as a whole, so asking a single column fails the check
    // and gets 0.
    PX_CHECK_AS(false, "TSingleColumnView::ViewStyle is not intended to be called!");
    return 0;
}

void TSingleColumnView::RowCountChanged()
{
    // The scroll range depends on the number of rows, so it is set again whenever that changes.
    if (HasVScrollBar())
        SetVScrollMaximum();
}

AXUIElementRef TSingleColumnView::CopyAXUIElementRef() const
{
    return fColumnView->CopyAXUIElementRefForSingleColumn(*this);
}

// Cells

void TSingleColumnView::DrawCell(
    const TTableCell& inCell, UInt32 inItemState, const TDeviceRenderer::Context& inContext) const
{
    // The table draws first, so the arrow ends up on top of the cell.
    TTableView::DrawCell(inCell, inItemState, inContext);
    if (!Client().ItemIsContainer(inCell.ItemID()))
        return;
    Rect arrow = inCell.Bounds();
    // The arrow sits against the content inset: with a cell ending at 200 and an inset of 4 it
    // runs from 180 to 196.
    arrow.right = static_cast<SInt16>(arrow.right - GetCellContentInset());
    arrow.left = static_cast<SInt16>(arrow.right - kIndicatorWidth);
    DrawContainerIndicator(
        (inItemState & kDrawnSelectedBits) != 0, IsFocusedColumn(0), inCell.Enabled(), inContext, &arrow);
}

void TSingleColumnView::AdjustLabelRectangleForCell(const TTableCell&, Rect& ioRect) const
{
    ioRect.left = static_cast<SInt16>(ioRect.left + kLabelLeftInset);
    ioRect.right = static_cast<SInt16>(ioRect.right - kLabelRightInset);
}

void TSingleColumnView::DrawLabelForUnselectedCell(
    const TTableCell& inCell, SInt32 inLabelIndex, const TDeviceRenderer::Context& inContext) const
{
    Rect whole = inCell.Bounds();
    TTableView::CalcBounds(inCell, whole, kBrowserWholeCellPart, false);
    whole.bottom = static_cast<SInt16>(whole.bottom - 1);
    PxRect box;
    PxRectFromSkRect(&whole, &box);
    // The mark is a square 3 less than the row's height and at most 16: a height of 20 gives 16
    // and one of 12 gives 9. At 3 or less nothing is left to draw.
    const float size = std::min(box.size.height - kLabelMarkShrink, kLabelMarkMaximum);
    if (size <= 0)
        return;
    const PxRect mark { { box.origin.x + box.size.width - size / 2.0f - kLabelMarkRightGap,
                            box.origin.y + (box.size.height - size) / 2.0f },
        { size, size } };
    DrawLabelInRect(inLabelIndex, mark, true, true, inCell.Enabled(), inContext.dwsContext());
}

OSStatus TSingleColumnView::CalcBounds(
    const TTableCell& inCell, Rect& ioBounds, DataBrowserPropertyPart inPart, bool inExternalCalc) const
{
    // The limit below is measured from the cell itself, since ioBounds has been narrowed to the
    // part by then.
    const Rect cellBounds = inCell.Bounds();
    const OSStatus status = TTableView::CalcBounds(inCell, ioBounds, inPart, inExternalCalc);
    if (status != noErr || inCell.DataType() == 0)
        return status;
    const BrowserItemID item = inCell.ItemID();
    // Keeps the part clear of the arrow or the label mark. In a cell ending at 200 the limit is
    // 184; a part that ends at 150 stays as it is, because the bounds are only ever narrowed.
    if (Client().ItemIsContainer(item) || Client().GetItemLabel(item) != 0)
        ioBounds.right = std::min(ioBounds.right, static_cast<SInt16>(cellBounds.right - kIndicatorWidth));
    return status;
}
