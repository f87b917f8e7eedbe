// The list view's data: the open containers laid out as rows in display order.
#include "DataBrowser/List/ListData.h"

#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/List/ListView.h"
#include "DataBrowser/Table/TableView.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr TableViewRowIndex kNoRow = 0xFFFFFFFF;
constexpr BrowserItemState kSelectedState = kBrowserItemIsSelected;

TListView& ListViewOf(TTableView& inView)
{
    return static_cast<TListView&>(inView);
}

/// Walks the items of every open container, calling a function for each.
template<typename Function>
class ItemVisitor : public TContainer::ItemFunction {
public:
    explicit ItemVisitor(Function inFunction)
        : fFunction(inFunction)
    {
    }
    bool ApplyToItem(TContainer::ListItemRef& inItemRef, UInt32 inItemState) override
    {
        return fFunction(inItemRef, inItemState);
    }

private:
    Function fFunction;
};

template<typename Function>
class ContainerVisitor : public ContainerFunction {
public:
    explicit ContainerVisitor(Function inFunction)
        : fFunction(inFunction)
    {
    }
    bool ApplyToContainer(NonOwningSharedPtr_TContainer& inContainer, UInt32 inContainerID) override
    {
        return fFunction(*inContainer, inContainerID);
    }

private:
    Function fFunction;
};

} // namespace

TListData::TListData(TTableView& inTableView)
    : TTableData(inTableView)
    , TContainerTree(&fRootContainer)
{
    fSortOrdering = kIncreasingOrder;
}

TListData::~TListData()
{
    fFlattenedTree.RemoveElements();
}

const IClientProxy& TListData::Client() const
{
    return View().Browser();
}

TListContainer* TListData::ListContainer(BrowserItemID inContainerID, bool inReportMissing) const
{
    return static_cast<TListContainer*>(GetContainer(inContainerID, inReportMissing, inReportMissing));
}

void TListData::SetLayoutRowCount(UInt32 inRows)
{
    View().SetNumRows(inRows);
}

// Rows and items

TContainer::ListItemRef TListData::RowRef(UInt32 inRow) const
{
    // With no container open below the root, laying the rows out writes the root's display order, which runs the
    // root's order backwards when decreasing. The count leaves out slots that an operation holds at the end.
    if (fRowsStale && !HasOpenContainers()) {
        auto& root = const_cast<TListContainer&>(fRootContainer);
        const UInt32 count = root.NumItems(kBrowserItemAnyState);
        if (inRow >= count)
            return {};
        return TContainer::ListItemRef(&root, *root.ClientOrder()[Ascending() ? inRow : count - 1 - inRow]);
    }
    SettleRows();
    if (inRow >= fFlattenedTree.NumElements())
        return {};
    return *fFlattenedTree[inRow];
}

TContainer::ListItemRef TListData::ItemRef(UInt32 inRow) const
{
    const TContainer::ListItemRef ref = RowRef(inRow);
    PX_REQUIRE_AS(ref.Valid(), "inRow < fFlattenedTree.NumElements()", nullptr, TContainer::ListItemRef());
    return ref;
}

BrowserItemID TListData::RowID(UInt32 inRow) const
{
    const TContainer::ListItemRef ref = RowRef(inRow);
    return ref.Valid() ? ref.ItemID() : BrowserItemID(kDataBrowserNoItem);
}

TableViewRowIndex TListData::ItemRow(UInt32 inItemID) const
{
    SettleRows();
    if (inItemID == Root())
        return kNoRow;
    if (TListContainer* open = ListContainer(inItemID); open != nullptr && open != &fRootContainer)
        return open->StartIndex() - 1;
    const TContainer::ListItemRef ref = FindItem(inItemID, false);
    if (!ref.Valid())
        return kNoRow;
    const TableViewRowIndex row = ref.ItemIndex();
    PX_CHECK(RowID(row) == inItemID);
    return row;
}

UInt16 TListData::RowDepth(UInt32 inRow) const
{
    const TContainer::ListItemRef ref = ItemRef(inRow);
    return ref.Valid() ? static_cast<UInt16>(static_cast<TListContainer*>(ref.Parent())->Depth()) : UInt16(0);
}

TableViewRowIndex TListData::ParentRow(UInt32 inRow) const
{
    const TContainer::ListItemRef ref = ItemRef(inRow);
    if (!ref.Valid() || ref.Parent() == &fRootContainer)
        return kNoRow;
    return static_cast<TListContainer*>(ref.Parent())->StartIndex() - 1;
}

BrowserItemID TListData::ParentID(UInt32 inRow) const
{
    const TableViewRowIndex row = ParentRow(inRow);
    return row == kNoRow ? BrowserItemID(kDataBrowserNoItem) : RowID(row);
}

UInt32 TListData::NumItems(BrowserItemID inContainerID, BrowserItemState inState, bool inRecurse) const
{
    const bool whole = inContainerID == kDataBrowserNoItem || inContainerID == TContainerTree::Target();
    if (whole && inState == kBrowserItemAnyState && inRecurse)
        return fRowsStale ? TreeRowCount() : fFlattenedTree.NumElements();
    return TContainerTree::NumItems(inContainerID, inState, inRecurse);
}

TContainer* TListData::GetContainer(BrowserItemID inContainerID, bool inThrowIfNotFound, bool inPostAlert) const
{
    return TContainerTree::GetContainer(inContainerID, inThrowIfNotFound, inPostAlert);
}

TContainer* TListData::CreateContainer(TContainer::ListItemRef& inItemRef)
{
    PX_REQUIRE(inItemRef.Valid(), nullptr, static_cast<TContainer*>(nullptr));
    const UInt32 depth = static_cast<TListContainer*>(inItemRef.Parent())->Depth() + 1;
    // Stale rows give every container its first row when they are laid out again.
    const UInt32 start = fRowsStale ? 0 : inItemRef.ItemIndex() + 1;
    return new TListContainer(start, depth);
}

// Cells

void TListData::CachedData(const Cell32& inCell, BrowserObj* inObject)
{
    TContainer::ListItemRef ref = RowRef(inCell.row);
    if (ref.Valid())
        ref.ItemProperty(ColumnID(inCell.column), inObject);
}

BrowserObjPtr TListData::CachedData(const Cell32& inCell) const
{
    const TContainer::ListItemRef ref = RowRef(inCell.row);
    return ref.Valid() ? ref.ItemProperty(ColumnID(inCell.column)) : nullptr;
}

bool TListData::RowIsSelected(UInt32 inRow) const
{
    const TContainer::ListItemRef ref = RowRef(inRow);
    return ref.Valid() && ref.ItemSelected();
}

bool TListData::SelectRow(UInt32 inRow, BinaryState inSelect)
{
    SettleRows();
    if (inRow >= fFlattenedTree.NumElements())
        return false;
    TContainer::ListItemRef ref = *fFlattenedTree[inRow];
    if (!ref.Valid())
        return false;
    const bool changed = ref.ItemSelected(inSelect, Client(), false);
    SendAccessibilitySelectedChildrenChangedNotification();
    return changed;
}

OSStatus TListData::SetSelection(UInt32 inNumItems, const BrowserItemID* inItems, BrowserSetOption inOperation)
{
    // The change is summed up once at the end, also when memory runs out part way: the items changed so far stay so.
    const CacheSelectionNotifications cache(&View().Browser(), false);
    const OSStatus status = TContainerTree::SetSelection(inNumItems, inItems, inOperation, Client());
    SendAccessibilitySelectedChildrenChangedNotification();
    return status;
}

bool TListData::SelectAll(BinaryState inSelect)
{
    const CacheSelectionNotifications cache(&View().Browser(), false);
    const bool changed = TContainerTree::SelectAll(inSelect, Client(), true);
    SendAccessibilitySelectedChildrenChangedNotification();
    return changed;
}

void TListData::ForEachCell(TableCellState inState, ICellCallback& inCallback, bool inIterateColumns) const
{
    SettleRows();
    BrowserItemState filter = kBrowserItemAnyState;
    if (inState == kSelectedCellsOnly)
        filter = kSelectedState;
    else if (inState == kNonSelectedCells)
        filter = kBrowserItemAnyState & ~kSelectedState;
    const auto visitItems = [&](TContainer& inContainer, UInt32) {
        ItemVisitor visitor([&](TContainer::ListItemRef& inRef, UInt32 inItemState) {
            PX_CHECK(inRef.Valid() && TContainer::MatchesFilter(inItemState, filter));
            Cell32 cell(inRef.ItemIndex(), 0);
            if (!inCallback(cell))
                return false;
            while (inIterateColumns && NextCell(cell, true, false)) {
                if (!inCallback(cell))
                    return false;
            }
            return true;
        });
        inContainer.ForEachItem(filter, visitor, false);
        return true;
    };
    ContainerVisitor containers(visitItems);
    ApplyToTree(containers, kDataBrowserNoItem, true);
}

// The selected rows, found from the selected items rather than by looking at every row.

void TListData::ForEachSelectedRow(const std::function<void(UInt32)>& inFunction) const
{
    SettleRows();
    ContainerVisitor containers([&](TContainer& inContainer, UInt32) {
        ItemVisitor visitor([&](TContainer::ListItemRef& inRef, UInt32) {
            inFunction(inRef.ItemIndex());
            return true;
        });
        inContainer.ForEachItem(kSelectedState, visitor, true);
        return true;
    });
    ApplyToTree(containers, kDataBrowserNoItem, true);
}

bool TListData::NearestSelectedRow(UInt32 inFrom, bool inForward, UInt32& outRow) const
{
    bool found = false;
    ForEachSelectedRow([&](UInt32 inRow) {
        const bool beyond = inForward ? inRow >= inFrom : inRow <= inFrom;
        if (beyond && (!found || (inForward ? inRow < outRow : inRow > outRow))) {
            outRow = inRow;
            found = true;
        }
    });
    return found;
}

std::vector<UInt32> TListData::SelectedRows() const
{
    std::vector<UInt32> rows;
    rows.reserve(NumSelectedItems());
    const UInt32 count = GetNumRows();
    ForEachSelectedRow([&](UInt32 inRow) {
        if (inRow < count)
            rows.push_back(inRow);
    });
    std::ranges::sort(rows);
    return rows;
}

bool TListData::FirstSelection(Cell32& ioCell) const
{
    return NearestSelectedRow(0, true, ioCell.row);
}

bool TListData::LastSelection(Cell32& ioCell) const
{
    const UInt32 rows = GetNumRows();
    return rows > 0 && NearestSelectedRow(rows - 1, false, ioCell.row);
}

bool TListData::NextSelection(Cell32& ioCell, bool, bool inVNext) const
{
    if (ioCell.row >= GetNumRows() || ioCell.column >= GetNumColumns())
        return false;
    if (RowIsSelected(ioCell.row))
        return true;
    if (!inVNext)
        return false;
    if (NearestSelectedRow(ioCell.row, true, ioCell.row))
        return true;
    ioCell.row = GetNumRows();
    return false;
}

bool TListData::PrevSelection(Cell32& ioCell, bool, bool inVPrev) const
{
    if (ioCell.row == 0 || ioCell.column == 0)
        return false;
    ioCell.row = std::min(ioCell.row, GetNumRows());
    ioCell.column = std::min(ioCell.column, GetNumColumns());
    if (RowIsSelected(ioCell.row))
        return true;
    if (!inVPrev)
        return false;
    return NearestSelectedRow(ioCell.row, false, ioCell.row);
}

// Row heights

bool TListData::CustomHeightRuleHolds(const TContainer::ListItemRef& inItemRef) const
{
    return View().GetVariableHeightRows() && inItemRef.Valid() && inItemRef.ItemHasCustomHeight()
        && (!ExpandingContainers() || inItemRef.ItemDisclosed());
}

UInt16 TListData::RowHeight(UInt32 inRow) const
{
    if (const TContainer::ListItemRef ref = RowRef(inRow); ref.Valid() && CustomHeightRuleHolds(ref))
        return ref.ItemHeight();
    return View().GetDefaultRowHeight();
}

void TListData::RowHeight(UInt32 inRow, UInt16 inHeight)
{
    SettleRows();
    if (inRow >= fFlattenedTree.NumElements())
        return;
    TContainer::ListItemRef ref = *fFlattenedTree[inRow];
    if (!ref.Valid())
        return;
    ref.ItemHeight(inHeight);
    if (CustomHeightRuleHolds(ref))
        View().TTableLayout::RowHeight(inRow, inHeight);
}

bool TListData::RowHasCustomHeight(UInt32 inRow) const
{
    const TContainer::ListItemRef ref = RowRef(inRow);
    return ref.Valid() && ref.ItemHasCustomHeight();
}

OSStatus TListData::MoveRow(UInt32 inRow, UInt32 inNewIndex)
{
    PX_CHECK(inRow < GetNumRows() && inNewIndex <= GetNumRows());
    return inRow == inNewIndex ? OSStatus(noErr) : OSStatus(kMessageNotSupportedErr);
}

void TListData::SynchronizeRows()
{
    SettleRows();
    SynchRows(0, fFlattenedTree.NumElements(), false);
}

void TListData::ExpandingContainers(bool inExpanding)
{
    SettleRows();
    if (inExpanding == ExpandingContainers())
        return;
    fFlags = inExpanding ? (fFlags | kExpandingContainers) : (fFlags & ~kExpandingContainers);
    SynchRows(0, fFlattenedTree.NumElements(), false);
}

// Laying out the rows

UInt32 TListData::FlattenTree(TListContainer& inContainer, UInt32& ioRow, UInt32 inDepth) const
{
    inContainer.Depth(inDepth);
    if (&inContainer != &fRootContainer)
        inContainer.StartIndex(ioRow);
    fTreeDepth = std::max(fTreeDepth, inDepth);
    return FlattenItems(inContainer, 0, inContainer.NumItems(kBrowserItemAnyState), ioRow);
}

UInt32 TListData::FlattenItems(TListContainer& inContainer, UInt32 inFirst, UInt32 inEnd, UInt32& ioRow) const
{
    const bool ascending = Ascending();
    // Without open containers below the root, no row has rows of its own to follow it.
    const bool anyOpen = HasOpenContainers();
    TContainer::TypeSafeArray_StackIndex& order = inContainer.ClientOrder();
    if (!PX_CHECK(inFirst <= inEnd && inEnd <= order.NumElements()) || inFirst == inEnd)
        return 0;
    // Every row is written, so the arrays are reached directly; only the indexes they hold are checked.
    const UInt32* positions = order.Elements();
    const UInt32 stackCount = inContainer.NumRecords();
    TContainer::ItemData* records = inContainer.Record(0);
    TContainer::ListItemRef* rows = fFlattenedTree.Elements();
    const UInt32 rowCount = fFlattenedTree.TrueNumElements();
    UInt32 written = 0;
    for (UInt32 i = inFirst; i < inEnd; ++i) {
        const UInt32 stackIndex = positions[ascending ? i : inEnd - 1 - (i - inFirst)];
        if (!PX_CHECK(stackIndex < stackCount && ioRow < rowCount)) [[unlikely]]
            break;
        ++written;
        TContainer::ItemData& record = records[stackIndex];
        record.index = ioRow;
        rows[ioRow] = TContainer::ListItemRef(&inContainer, stackIndex);
        ++ioRow;
        if (!anyOpen)
            continue;
        if (TListContainer* open = ListContainer(record.ID); open != nullptr && open != &fRootContainer)
            written += FlattenTree(*open, ioRow, inContainer.Depth() + 1);
    }
    return written;
}

void TListData::ParseTree(bool inAscending)
{
    if (inAscending == Ascending()) {
        // The depth is measured first, without memory, so that rows that memory runs out for are laid out by the
        // next reader under the right depth. Rows that a removal left to be renumbered go too: the rows are the
        // tree's and no more.
        fTreeDepth = 0;
        RaiseTreeDepth(kDataBrowserNoItem);
        fRowsStale = true;
        SettleRows();
    } else {
        Ascending(inAscending);
    }
    SynchRows(0, fFlattenedTree.NumElements(), false);
}

void TListData::SynchRows(UInt32 inStart, UInt32 inEnd, bool inUpdateReferences) const
{
    PX_CHECK(inEnd <= fFlattenedTree.TrueNumElements());
    inEnd = std::min(inEnd, fFlattenedTree.TrueNumElements());
    const bool variableHeights = View().GetVariableHeightRows();
    UInt32 offset = 0;
    for (UInt32 row = inStart; row < inEnd;) {
        if (inUpdateReferences) {
            if (offset > 0)
                *fFlattenedTree[row] = *fFlattenedTree[row + offset];
            TContainer::ListItemRef& ref = *fFlattenedTree[row];
            if (!ref.Valid()) {
                ++offset;
                --inEnd;
                continue;
            }
            ref.ItemIndex(row);
            if (TListContainer* open = ListContainer(ref.ItemID()); open != nullptr && open != &fRootContainer)
                open->StartIndex(row + 1);
        } else {
            PX_CHECK(fFlattenedTree[row]->ItemIndex() == row);
        }
        if (variableHeights) {
            const TContainer::ListItemRef& ref = *fFlattenedTree[row];
            // The layout is the view's, which this data serves; laying rows out changes no data.
            const_cast<TTableView&>(View()).TTableLayout::RowHeight(
                row, CustomHeightRuleHolds(ref) ? ref.ItemHeight() : View().GetDefaultRowHeight());
        }
        ++row;
    }
    if (inUpdateReferences) {
        fFlattenedTree.invalidItems = std::max(fFlattenedTree.invalidItems, offset);
        fFlattenedTree.RemoveInvalidItems();
    }
    PX_CHECK(fFlattenedTree.NoInvalidItems());
}

// Counting changes no container: the open ones are counted where they are kept, which needs no memory, also after it
// ran out.
UInt32 TListData::TreeRowCount() const
{
    UInt32 count = const_cast<TListContainer&>(fRootContainer).NumItems(kBrowserItemAnyState);
    for (const auto& [id, container] : fContainers)
        count += container->NumItems(kBrowserItemAnyState);
    return count;
}

void TListData::SettleRows() const
{
    if (!fRowsStale)
        return;
    const UInt32 total = TreeRowCount();
    PX_CHECK(View().GetNumRows() == total);
    fFlattenedTree.RemoveElements();
    fFlattenedTree.invalidItems = 0;
    fFlattenedTree.AddElements(total, TContainer::ListItemRef());
    // Stale until the room for the rows is had, so that memory that runs out leaves them to the next reader.
    fRowsStale = false;
    UInt32 row = 0;
    // The depth is the changes' own: a removal may have lowered it below that of an open container left empty.
    const UInt32 depth = fTreeDepth;
    const UInt32 written = FlattenTree(const_cast<TListContainer&>(fRootContainer), row, 0);
    fTreeDepth = depth;
    PX_CHECK(written == total);
    if (View().GetVariableHeightRows())
        SynchRows(0, total, false);
}

template<typename Function>
void TListData::ForEachOpenContainer(Function&& inFunction) const
{
    inFunction(RootContainer());
    for (const auto& [id, container] : fContainers)
        inFunction(*static_cast<TListContainer*>(container));
}

void TListData::RaiseTreeDepth(BrowserItemID inContainerID)
{
    const auto raise = [&](TListContainer& inContainer) { fTreeDepth = std::max(fTreeDepth, inContainer.Depth()); };
    if (inContainerID == kDataBrowserNoItem || inContainerID == Root()) {
        ForEachOpenContainer(raise);
        return;
    }
    ContainerVisitor branch([&](TContainer& inContainer, UInt32) {
        raise(static_cast<TListContainer&>(inContainer));
        return true;
    });
    ApplyToTree(branch, inContainerID, true);
}

void TListData::MeasureTree()
{
    fTreeDepth = 0;
    ForEachOpenContainer([&](TListContainer& inContainer) {
        if (inContainer.NumItems(kBrowserItemAnyState) > 0)
            fTreeDepth = std::max(fTreeDepth, inContainer.Depth());
    });
}

// Opening and closing

OSStatus TListData::OpenContainer(BrowserItemID inItemID)
{
    if (inItemID == kDataBrowserNoItem) {
        PX_CHECK_MESSAGE(false, "itemID != kDataBrowserNoItem", "Root container is already open");
        return noErr;
    }
    TContainer::ListItemRef ref = FindItem(inItemID, true);
    if (!ref.Valid())
        return errDataBrowserItemNotFound;
    return OpenContainer(ref, false);
}

OSStatus TListData::OpenContainer(TContainer::ListItemRef& inItemRef, bool inRecurse)
{
    if (!inItemRef.Valid())
        return errDataBrowserItemNotFound;
    const IClientProxy& client = Client();
    const BrowserItemID item = inItemRef.ItemID();
    if (client.ItemIsContainer(item)) {
        if (ExpandingContainers() && !inItemRef.ItemDisclosed()) {
            if (!inItemRef.ItemDisclosed(kTurnOn, client, false))
                return errDataBrowserPropertyNotSupported;
            client.ContainerIsOpened(item);
        } else {
            // A refusal leaves the item closed and the call successful; memory that ran out is the call's failure.
            if (const OSStatus opened = TContainerTree::OpenChildContainer(inItemRef, client); opened == memFullErr)
                return opened;
            if (TListContainer* open = ListContainer(item); inRecurse && open != nullptr) {
                for (UInt32 i = open->NumItems(kBrowserItemAnyState); i-- > 0;) {
                    TContainer::ListItemRef child = open->Item(i);
                    OpenContainer(child, true);
                }
            }
        }
        UpdateContainerRowHeight(item);
    }
    return noErr;
}

OSStatus TListData::CloseContainer(BrowserItemID inContainerID)
{
    if (inContainerID != kDataBrowserNoItem && inContainerID != TContainerTree::Target()) {
        TContainer::ListItemRef ref = FindItem(inContainerID, true);
        if (!ref.Valid())
            return errDataBrowserItemNotFound;
        return CloseContainer(ref, false);
    }
    const CacheSelectionNotifications cache(&View().Browser(), false);
    TContainerTree::CloseContainer(inContainerID, Client());
    fFlattenedTree.RemoveElements();
    fFlattenedTree.invalidItems = 0;
    fRowsStale = false;
    PX_CHECK(TContainerTree::NumItems(kDataBrowserNoItem, kBrowserItemAnyState, true) == 0);
    View().RefreshRows(0, kTableEnd);
    SetLayoutRowCount(0);
    return noErr;
}

OSStatus TListData::CloseContainer(TContainer::ListItemRef& inItemRef, bool)
{
    if (!inItemRef.Valid())
        return errDataBrowserItemNotFound;
    const CacheSelectionNotifications cache(&View().Browser(), false);
    const ListIndenter indenter(ListViewOf(View()));
    const UInt32 firstChanged = fRowsStale ? 0 : inItemRef.ItemIndex() + 1;
    fRowsStale = true;
    RemoveRows(firstChanged, [&] { return TContainerTree::CloseChildContainer(inItemRef, Client(), nullptr); });
    UpdateContainerRowHeight(inItemRef.ItemID());
    return noErr;
}

void TListData::UpdateContainerRowHeight(BrowserItemID inItem)
{
    // Only rows of their own heights change with a container's state; uniform rows need no layout.
    if (!View().GetVariableHeightRows())
        return;
    const TableViewRowIndex row = ItemRow(inItem);
    if (row < GetNumRows())
        View().TTableLayout::RowHeight(row, RowHeight(row));
}

OSStatus TListData::DiscloseRow(UInt32 inRow, BinaryState inDisclose, bool inRecurse)
{
    TContainer::ListItemRef ref = ItemRef(inRow);
    const bool open = inDisclose == kTurnOn || (inDisclose == kToggle && !RowIsDisclosed(inRow));
    if (open)
        return OpenContainer(ref, inRecurse);
    CloseContainer(ref, inRecurse);
    return noErr;
}

bool TListData::RowIsDisclosed(UInt32 inRow) const
{
    const TContainer::ListItemRef ref = ItemRef(inRow);
    return ref.Valid() && ref.ItemDisclosed();
}

// Items

OSStatus TListData::AddItems(
    BrowserItemID inContainerID, UInt32 inNumItems, const BrowserItemID* inItems, const IDataSorter& inSorter)
{
    TListContainer* container = ListContainer(inContainerID);
    if (container == nullptr) {
        PX_CHECK(inContainerID != kDataBrowserNoItem);
        TContainer::ListItemRef ref = FindItem(inContainerID, true);
        if (!ref.Valid())
            return errDataBrowserItemNotFound;
        // A refusal is answered below, as a container that is still not open; memory that ran out is the call's own
        // failure.
        OSStatus opened = OpenContainer(ref, false);
        if (opened != memFullErr && ExpandingContainers())
            opened = OpenContainer(ref, false);
        if (opened == memFullErr)
            return opened;
        container = ListContainer(inContainerID, true);
        if (container == nullptr)
            return errDataBrowserPropertyNotSupported;
    }
    const UInt32 firstChanged = fRowsStale ? 0 : container->StartIndex();
    const ListIndenter indenter(ListViewOf(View()));
    // The layout makes room for every item that may come before the container takes any: rows of their own heights
    // need room each, and an item that the client has heard of must have its row. The room that the items did not
    // take is given back. The layout already counts every other row of the tree, those that the client adds
    // meanwhile too.
    const UInt32 rowsBefore = View().GetNumRows();
    SetLayoutRowCount(rowsBefore + std::min(inNumItems, std::numeric_limits<UInt32>::max() - rowsBefore));
    const UInt32 room = View().GetNumRows() - rowsBefore;
    UInt32 added = 0;
    {
        const ScopeExit giveBack([&] { SetLayoutRowCount(View().GetNumRows() - (room - std::min(added, room))); });
        added = container->AddItems(inContainerID, inNumItems, inItems, inSorter, Client(), this);
    }
    // The rows follow the tree before anything that takes memory.
    if (added > 0)
        fRowsStale = true;
    if (container->NumItems(kBrowserItemAnyState) > 0)
        fTreeDepth = std::max(fTreeDepth, container->Depth());
    if (added > 0) {
        // The container's whole subtree is laid out anew, and its depths count.
        RaiseTreeDepth(inContainerID);
        // Rows of their own height must be in the layout before anyone measures it.
        if (View().GetVariableHeightRows())
            SettleRows();
        View().RefreshRows(firstChanged, kTableEnd);
        SendAccessibilityRowCountChangedNotification();
    }
    return noErr;
}

OSStatus TListData::RemoveItems(
    BrowserItemID inContainerID, UInt32 inItemsToRemove, const BrowserItemID* inItems, const IDataSorter&)
{
    TListContainer* container = ListContainer(inContainerID, true);
    if (container == nullptr)
        return noErr;
    const bool wholeContainer = inItems == nullptr;
    const ListIndenter indenter(ListViewOf(View()));
    const CacheSelectionNotifications cache(&View().Browser(), false);
    // A null list removes the whole subtree of this container, which is what is expected to go.
    if (wholeContainer)
        inItemsToRemove = container == &fRootContainer
            ? TreeRowCount()
            : TContainerTree::NumItems(inContainerID, kBrowserItemAnyState, true);
    const UInt32 firstChanged = fRowsStale ? 0 : container->StartIndex();
    // The rows below are renumbered by the next reader, once for any number of removals.
    fRowsStale = true;
    UInt32 listedFound = 0;
    const UInt32 removed = RemoveRows(firstChanged, [&] {
        return container->RemoveItems(false, false, inItemsToRemove, inItems, Client(), this, nullptr, &listedFound);
    });
    if (removed > 0)
        SendAccessibilityRowCountChangedNotification();
    // The listed IDs found, here or below, are what is counted: the rows that an open container's items took along
    // do not make up for a listed item that was not there.
    const UInt32 found = wholeContainer ? removed : listedFound;
    if (found < inItemsToRemove) {
        PX_CHECK_MESSAGE(false, "itemsRemoved == itemsToRemove", "One or more items not found");
        return errDataBrowserItemNotFound;
    }
    return noErr;
}

// Each change moves the layout's count by its own rows: an addition holds room in the layout for the items still to
// come, which a removal that its client makes meanwhile leaves to it.
template<typename Removal>
UInt32 TListData::RemoveRows(UInt32 inFirstChanged, Removal&& inRemoval)
{
    const UInt32 rowsBefore = TreeRowCount();
    UInt32 removed = 0;
    try {
        removed = inRemoval();
    } catch (const std::bad_alloc&) {
        // The items that went before memory ran out take their rows along.
        fRowsStale = true;
        RowsRemoved(inFirstChanged, rowsBefore - std::min(rowsBefore, TreeRowCount()));
        throw;
    }
    fRowsStale = true;
    if (removed > 0)
        RowsRemoved(inFirstChanged, removed);
    return removed;
}

void TListData::RowsRemoved(UInt32 inFirstChanged, UInt32 inRows)
{
    if (inRows == 0)
        return;
    {
        // The rows are redrawn where they were; the layout loses them without needing memory, also when that ran out.
        const ScopeExit shrink([&] { SetLayoutRowCount(View().GetNumRows() - std::min(inRows, View().GetNumRows())); });
        View().RefreshRows(inFirstChanged, kTableEnd);
    }
    if (View().GetVariableHeightRows())
        SettleRows();
    MeasureTree();
}

OSStatus TListData::UpdateItems(BrowserItemID inContainer, UInt32 inNumItems, const BrowserItemID* inItems,
    const IDataSorter& inSorter, BrowserPropertyID inProperty, bool inSortIfNecessary)
{
    SettleRows();
    TListContainer* container = ListContainer(inContainer, true);
    if (container == nullptr)
        return errDataBrowserItemNotFound;
    if (inProperty != 0 && ColumnIndex(inProperty) >= GetNumColumns())
        return errDataBrowserPropertyNotFound;
    // A container sorted before needs only its updated items put back in place; a whole update sorts it all.
    const bool wasSorted = container->Sorted();
    TContainer::Reinsertion updated;
    bool whole = false;
    bool missing = false;
    for (UInt32 i = 0; inItems == nullptr || i < inNumItems; ++i) {
        const BrowserItemID item = inItems != nullptr ? inItems[i] : BrowserItemID(kDataBrowserNoItem);
        if (inSortIfNecessary && (inProperty == 0 || inProperty == GetSortProperty()))
            container->Sorted(false);
        if (item == kDataBrowserNoItem) {
            RefreshItems(inContainer);
            container->InvalidateCache();
            whole = true;
            break;
        }
        TContainer::ListItemRef ref = container->FindItem(item);
        if (!ref.Valid()) {
            PX_CHECK_MESSAGE(false, "ItemNotFound", "Invalid DataBrowserItemID update requested");
            missing = true;
            continue;
        }
        const UInt32 row = ref.ItemIndex();
        PX_CHECK(RowID(row) == item);
        View().RefreshRows(row, row);
        ref.ItemProperty(inProperty, nullptr);
        updated.positions.push_back(OrderPosition(*container, row));
    }
    if (!container->Sorted())
        ReorderItems(inContainer, inSorter, false, wasSorted && !whole ? &updated : nullptr);
    return missing ? OSStatus(errDataBrowserItemNotFound) : OSStatus(noErr);
}

OSStatus TListData::RefreshItems(BrowserItemID inContainer) const
{
    SettleRows();
    TListContainer* container = ListContainer(inContainer, true);
    if (container == nullptr)
        return errDataBrowserItemNotFound;
    const UInt32 count = NumItems(inContainer, kBrowserItemAnyState, true);
    if (count > 0)
        View().RefreshRows(container->StartIndex(), container->StartIndex() + count - 1);
    return noErr;
}

OSStatus TListData::SortItems(BrowserItemID inContainer, const IDataSorter& inSorter, bool inRecurse)
{
    return ReorderItems(inContainer, inSorter, inRecurse, nullptr);
}

OSStatus TListData::ReorderItems(
    BrowserItemID inContainer, const IDataSorter& inSorter, bool inRecurse, TContainer::Reinsertion* ioMoves)
{
    SettleRows();
    if (!TContainerTree::SortItems(inContainer, inSorter, Client(), inRecurse, ioMoves))
        return kMessageNotSupportedErr;
    TListContainer* container = ListContainer(inContainer);
    if (ioMoves != nullptr && container != nullptr) {
        LayOutPositions(*container, ioMoves->first, ioMoves->end);
        RaiseTreeDepth(inContainer);
        return noErr;
    }
    RefreshItems(inContainer);
    if (container == nullptr)
        return noErr;
    UInt32 start = container->StartIndex();
    const UInt32 count = NumItems(inContainer, kBrowserItemAnyState, true);
    const UInt32 written = FlattenTree(*container, start, container->Depth());
    PX_CHECK(written == count);
    SynchRows(container->StartIndex(), container->StartIndex() + count, false);
    return noErr;
}

void TListData::LayOutPositions(TListContainer& inContainer, UInt32 inFirst, UInt32 inEnd)
{
    if (inFirst >= inEnd)
        return;
    // The span holds the items that it held before: their rows, with those of their open containers, are one block.
    TContainer::TypeSafeArray_StackIndex& order = inContainer.ClientOrder();
    UInt32 start = kNoRowIndex;
    for (UInt32 i = inFirst; i < inEnd; ++i)
        start = std::min(start, inContainer.Record(*order[i])->index);
    UInt32 row = start;
    FlattenItems(inContainer, inFirst, inEnd, row);
    View().RefreshRows(start, row - 1);
    SynchRows(start, row, false);
}

UInt32 TListData::OrderPosition(TListContainer& inContainer, UInt32 inRow) const
{
    // Stored rows rise along the display order, which runs the container's order backwards when decreasing.
    TContainer::TypeSafeArray_StackIndex& order = inContainer.ClientOrder();
    const UInt32 count = inContainer.NumItems(kBrowserItemAnyState);
    const bool ascending = Ascending();
    const auto positionOf = [&](UInt32 inShown) { return ascending ? inShown : count - 1 - inShown; };
    UInt32 low = 0;
    UInt32 high = count;
    while (low < high) {
        const UInt32 middle = low + (high - low) / 2;
        if (inContainer.Record(*order[positionOf(middle)])->index < inRow)
            low = middle + 1;
        else
            high = middle;
    }
    PX_CHECK(low < count && inContainer.Record(*order[positionOf(low)])->index == inRow);
    return low < count ? positionOf(low) : 0;
}

OSStatus TListData::Target(BrowserItemID inNewTarget)
{
    const BrowserItemID old = TContainerTree::Target();
    if (inNewTarget == old && old != kDataBrowserNoItem)
        return noErr;
    const CacheSelectionNotifications cache(&View().Browser(), false);
    BrowserItemID keep = kDataBrowserNoItem;
    const IClientProxy& client = Client();
    if (inNewTarget != kDataBrowserNoItem && !client.ItemIsContainer(inNewTarget)) {
        PX_CHECK_MESSAGE(
            false, "ItemIsContainer(newTarget)", ItemMessage("Targeting non-container", inNewTarget).data());
        keep = inNewTarget;
        inNewTarget = client.ItemParentContainer(inNewTarget);
    }
    if (inNewTarget != old) {
        View().Browser().Close(old);
        IDataProxy::Target(inNewTarget);
        client.ContainerIsOpened(inNewTarget);
        client.NotifyTargetChanged(kDataBrowserNoItem);
    }
    if (keep != kDataBrowserNoItem && !FindItem(keep, false).Valid()) {
        AddItems(inNewTarget, 1, &keep, IDataSorter());
        if (!FindItem(keep, false).Valid()) {
            PX_CHECK_MESSAGE(false, "FindItem(keep, false).Valid()", "This should never happen");
            ReportItemNotFound(keep);
            return errDataBrowserItemNotFound;
        }
    }
    return noErr;
}

// Sort order

OSStatus TListData::SetSortOrder(BrowserSortOrder inSortOrder)
{
    SetSortOrder(inSortOrder, true);
    return noErr;
}

void TListData::SetSortOrder(BrowserSortOrder inSortOrder, bool inReorderNow)
{
    BrowserSortOrder order = inSortOrder == kIncreasingOrder || inSortOrder == kDecreasingOrder ? inSortOrder : 0;
    fFlags = order == kDecreasingOrder ? (fFlags | kDecendingSortOrder) : (fFlags & ~kDecendingSortOrder);
    if (order == 0)
        order = kIncreasingOrder;
    if (order == GetSortOrder())
        return;
    IDataProxy::SetSortOrder(order);
    if (inReorderNow)
        ParseTree(Ascending());
}

bool TListData::Ascending() const
{
    return (fFlags & kDecendingSortOrder) == 0;
}

void TListData::Ascending(bool inAscending)
{
    SetSortOrder(inAscending ? kIncreasingOrder : kDecreasingOrder);
}
