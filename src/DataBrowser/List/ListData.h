// The data model of the list view: the open containers of the item tree laid out as one flat list of rows in
// display order, with the row of every item and the first row of every open container kept in step.
#pragma once

#include "DataBrowser/Core/ContainerTree.h"
#include "DataBrowser/Table/TableData.h"

#include <functional>
#include <vector>

class TListView;

/// An open container of the list: its depth in the tree and the row of its first item.
class TListContainer : public TContainer {
public:
    TListContainer(UInt32 inStartIndex, UInt32 inDepth)
        : fContainerDepth(inDepth)
        , fStartIndex(inStartIndex)
    {
    }

    UInt32 Depth() const { return fContainerDepth; }
    void Depth(UInt32 inDepth) { fContainerDepth = inDepth; }
    UInt32 StartIndex() const { return fStartIndex; }
    void StartIndex(UInt32 inIndex) { fStartIndex = inIndex; }

private:
    UInt32 fContainerDepth;
    UInt32 fStartIndex;
};

using NonOwningSharedPtr_TListContainer = NonOwningSharedPtr<TListContainer>;

class TListData : public TTableData, public TContainerTree {
public:
    enum : UInt8 {
        kDecendingSortOrder = 0x01,
        kExpandingContainers = 0x02,
    };

    explicit TListData(TTableView& inTableView);
    ~TListData() override;

    // The table data's operations.
    void CachedData(const Cell32& inCell, BrowserObj* inObject) override;
    BrowserObjPtr CachedData(const Cell32& inCell) const override;
    void SynchronizeRows() override;
    bool RowBasedData() const override { return true; }
    bool CellIsSelected(const Cell32& inCell) const override { return RowIsSelected(inCell.row); }
    bool SelectCell(const Cell32& inCell, BinaryState inSelect) override { return SelectRow(inCell.row, inSelect); }
    void ForEachCell(TableCellState inState, ICellCallback& inCallback, bool inIterateColumns) const override;
    bool LastSelection(Cell32& ioCell) const override;
    bool FirstSelection(Cell32& ioCell) const override;
    bool PrevSelection(Cell32& ioCell, bool inHPrev, bool inVPrev) const override;
    bool NextSelection(Cell32& ioCell, bool inHNext, bool inVNext) const override;
    TableViewRowIndex ItemRow(UInt32 inItemID) const override;
    BrowserItemID CellID(const Cell32& inCell) const override { return RowID(inCell.row); }
    BrowserItemID RowID(UInt32 inRow) const override;
    void RowHeight(UInt32 inRow, UInt16 inHeight) override;
    bool RowHasCustomHeight(UInt32 inRow) const override;
    UInt16 RowHeight(UInt32 inRow) const override;
    OSStatus MoveRow(UInt32 inRow, UInt32 inNewIndex) override;

    // The data model's operations.
    OSStatus Target(BrowserItemID inNewTarget) override;
    OSStatus SetSortOrder(BrowserSortOrder inSortOrder) override;
    OSStatus OpenContainer(BrowserItemID inItemID) override;
    OSStatus CloseContainer(BrowserItemID inContainerID) override;
    OSStatus AddItems(BrowserItemID inContainerID, UInt32 inNumItems, const BrowserItemID* inItems,
        const IDataSorter& inSorter) override;
    OSStatus RemoveItems(BrowserItemID inContainerID, UInt32 inItemsToRemove, const BrowserItemID* inItems,
        const IDataSorter& inSorter) override;
    OSStatus UpdateItems(BrowserItemID inContainer, UInt32 inNumItems, const BrowserItemID* inItems,
        const IDataSorter& inSorter, BrowserPropertyID inProperty, bool inSortIfNecessary) override;
    TContainer* GetContainer(BrowserItemID inContainerID, bool inThrowIfNotFound, bool inPostAlert) const override;
    UInt32 NumItems(BrowserItemID inContainerID, BrowserItemState inState, bool inRecurse) const override;
    OSStatus SortItems(BrowserItemID inContainer, const IDataSorter& inSorter, bool inRecurse) override;
    OSStatus SetSelection(UInt32 inNumItems, const BrowserItemID* inItems, BrowserSetOption inOperation) override;
    bool SelectAll(BinaryState inSelect) override;
    TContainer* CreateContainer(TContainer::ListItemRef& inItemRef) override;

    // Rows.
    TContainer::ListItemRef ItemRef(UInt32 inRow) const;
    /// Lays the rows out again when a change left them stale; every reader of rows or stored rows calls it first,
    /// or finds its row as RowRef does.
    void SettleRows() const;
    UInt16 RowDepth(UInt32 inRow) const;
    TableViewRowIndex ParentRow(UInt32 inRow) const;
    BrowserItemID ParentID(UInt32 inRow) const;
    UInt16 TreeDepth() const { return static_cast<UInt16>(fTreeDepth); }
    bool RowIsSelected(UInt32 inRow) const;
    /// The rows of the selected items, in row order, from the selection sets alone.
    std::vector<UInt32> SelectedRows() const;
    bool SelectRow(UInt32 inRow, BinaryState inSelect);
    bool RowIsDisclosed(UInt32 inRow) const;
    OSStatus DiscloseRow(UInt32 inRow, BinaryState inDisclose, bool inRecurse);
    OSStatus OpenContainer(TContainer::ListItemRef& inItemRef, bool inRecurse);
    OSStatus CloseContainer(TContainer::ListItemRef& inItemRef, bool inRecurse);
    OSStatus RefreshItems(BrowserItemID inContainer) const;
    void SetSortOrder(BrowserSortOrder inSortOrder, bool inReorderNow);
    bool Ascending() const;
    void Ascending(bool inAscending);
    bool CustomHeight(UInt32 inRow) const { return RowHasCustomHeight(inRow); }
    bool ExpandingContainers() const { return (fFlags & kExpandingContainers) != 0; }
    void ExpandingContainers(bool inExpanding);

private:
    TListContainer& RootContainer() const { return const_cast<TListContainer&>(fRootContainer); }
    /// The open container, or null; a missing one is reported when asked.
    TListContainer* ListContainer(BrowserItemID inContainerID, bool inReportMissing = false) const;
    UInt32 FlattenTree(TListContainer& inContainer, UInt32& ioRow, UInt32 inDepth) const;
    void ParseTree(bool inAscending);
    /// Sorts as SortItems does; with moved items, only those are put back in their places.
    OSStatus ReorderItems(
        BrowserItemID inContainer, const IDataSorter& inSorter, bool inRecurse, TContainer::Reinsertion* ioMoves);
    /// Lays out again the rows of a span of a container's order whose items changed places among themselves.
    void LayOutPositions(TListContainer& inContainer, UInt32 inFirst, UInt32 inEnd);
    /// The position in its container's order of the item shown in a row.
    UInt32 OrderPosition(TListContainer& inContainer, UInt32 inRow) const;
    /// Writes the rows of a span of a container's order, in display order, with the rows of its open containers.
    UInt32 FlattenItems(TListContainer& inContainer, UInt32 inFirst, UInt32 inEnd, UInt32& ioRow) const;
    void SynchRows(UInt32 inStart, UInt32 inEnd, bool inUpdateReferences) const;
    void MeasureTree();
    /// Raises the tree depth to the depth of every open container from this one down, empty ones too.
    void RaiseTreeDepth(BrowserItemID inContainerID);
    /// The root and every other open container, in no order: they are read where the tree keeps them, which takes no
    /// memory, so that a change that has been made is always measured.
    template<typename Function>
    void ForEachOpenContainer(Function&& inFunction) const;
    /// Runs a removal or a close, which answers the rows that it took out of the tree, and takes them out of the
    /// layout too, also when memory runs out part way.
    template<typename Removal>
    UInt32 RemoveRows(UInt32 inFirstChanged, Removal&& inRemoval);
    /// After a removal or a close: the rows from the first changed one are redrawn and the layout loses the rows
    /// removed. The row count's accessibility notification is the caller's: a close posts none.
    void RowsRemoved(UInt32 inFirstChanged, UInt32 inRows);
    /// A container's row takes the height that its state gives it.
    void UpdateContainerRowHeight(BrowserItemID inItem);
    /// The nearest selected row at or after (or before) a row, from the stored rows of the selected items alone.
    bool NearestSelectedRow(UInt32 inFrom, bool inForward, UInt32& outRow) const;
    /// The stored row of every selected item of every open container, in no particular order.
    void ForEachSelectedRow(const std::function<void(UInt32)>& inFunction) const;
    bool CustomHeightRuleHolds(const TContainer::ListItemRef& inItemRef) const;
    UInt32 TreeRowCount() const;
    void SetLayoutRowCount(UInt32 inRows);
    const IClientProxy& Client() const;

    /// The item shown in a row, or an invalid reference past the last row. While only the root's items are shown,
    /// stale rows are found in the root's display order, so that a reader of a few rows lays none out.
    TContainer::ListItemRef RowRef(UInt32 inRow) const;

    mutable UInt32 fTreeDepth = 0;
    UInt8 fFlags = 0;
    TListContainer fRootContainer { 0, 0 };
    mutable TContainer::ItemRefArray fFlattenedTree;
    /// Additions lay out no rows at once: the rows, stored rows and first rows wait for the next reader, so that many
    /// additions in a row cost one layout.
    mutable bool fRowsStale = false;
};
