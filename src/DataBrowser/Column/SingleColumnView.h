// One column of the column style: a table of one column over the items of one container, with its own vertical
// scroll bar, and with the item from which the next column was opened shown as highlighted.
#pragma once

#include "DataBrowser/Column/ColumnData.h"
#include "DataBrowser/Table/TableView.h"

#include <vector>

class TSingleColumnView : public ITableData, public TTableView {
public:
    TSingleColumnView(UInt32 inColumnIndex, TColumnContainer& inContainer, TColumnView& inColumnView);
    ~TSingleColumnView() override;

    // The table data's operations.
    void CachedData(const Cell32& inCell, BrowserObj* inObject) override;
    BrowserObjPtr CachedData(const Cell32& inCell) const override;
    bool CellIsSelected(const Cell32& inCell) const override;
    bool SelectCell(const Cell32& inCell, BinaryState inSelect) override;
    void ForEachCell(TableCellState inState, ICellCallback& inCallback, bool inIterateColumns) const override;
    TableViewColumnID ColumnID(UInt32) const override { return kColumnProperty; }
    DataBrowserPropertyType ColumnStyle(UInt32) const override;
    DataBrowserPropertyFlags ColumnFlags(UInt32) const override { return kColumnFlags; }
    TableViewRowIndex ItemRow(UInt32 inItemID) const override;
    BrowserItemID CellID(const Cell32& inCell) const override { return RowID(inCell.row); }
    BrowserItemID RowID(UInt32 inRow) const override;
    void RowHeight(UInt32 inRow, UInt16 inHeight) override;
    bool RowHasCustomHeight(UInt32 inRow) const override;
    UInt16 RowHeight(UInt32 inRow) const override;
    using ITableData::GetNumColumns;
    using ITableData::GetNumRows;
    using ITableData::NextCell;
    using ITableData::PrevCell;

    // The table view's operations.
    ControlPartCode Track(Point inWhere, SInt32 inWhen, UInt16 inModifiers) override;
    ControlPartCode KeyDown(SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers) override;
    bool TypeSelect(KyStringRef inString) override;
    void GetBounds(Rect& outBounds, UInt16 inPart) const override;
    using TBrowserView::GetBounds;
    void SetBounds(const Rect& inNewBounds, const Rect& inOldBounds) override;
    IDataProxy& DataProxy() override;
    const IDataProxy& DataProxy() const override;
    DataBrowserViewStyle ViewStyle() const override;
    bool GetDrawConstrainRect(Rect* outRect) const override;
    void CalcBounds(UInt16 inPart, Rect& ioBounds) const override;
    void TrackColumnResizer(Point inWhere, SInt32 inWhen, UInt16 inModifiers) override;
    TrackingResult TrackItem(Point inWhere, SInt32 inWhen, UInt16 inModifiers) override;
    bool IsFocusedColumn(UInt32) const override { return fIsFocused; }
    HiliteMode GetActiveHiliteMode() const override { return fIsFocused ? kAlternateFill : kInactiveFill; }
    using TTableView::DrawCell;
    void DrawCell(
        const TTableCell& inCell, UInt32 inItemState, const TDeviceRenderer::Context& inContext) const override;
    void AdjustLabelRectangleForCell(const TTableCell& inCell, Rect& ioRect) const override;
    void DrawLabelForUnselectedCell(
        const TTableCell& inCell, SInt32 inLabelIndex, const TDeviceRenderer::Context& inContext) const override;
    OSStatus CalcBounds(
        const TTableCell& inCell, Rect& ioBounds, DataBrowserPropertyPart inPart, bool inExternalCalc) const override;
    void RowCountChanged() override;
    AXUIElementRef CopyAXUIElementRef() const override;

    TColumnContainer& ColumnContainer() { return fColumnContainer; }
    const TColumnContainer& ColumnContainer() const { return fColumnContainer; }
    UInt32 ColumnIndex() const { return fColumnIndex; }
    void SetIsFocused(bool inFocused) { fIsFocused = inFocused; }
    bool AllowTrueSelectionManipulation() const;
    /// The rows shown as selected, the highlighted one among them, in row order, from the selection set alone.
    std::vector<UInt32> SelectedRows() const;
    TContainer::ListItemRef& HilitedItem() { return fHilitedItem; }
    const TContainer::ListItemRef& HilitedItem() const { return fHilitedItem; }
    void UpdateHilitedCell();
    void SynchronizeRowDetailsWithContainer();

    /// The property that every row shows, and the flags of the one column.
    static constexpr BrowserPropertyID kColumnProperty = 8;
    static constexpr DataBrowserPropertyFlags kColumnFlags = 0x00010001;

private:
    TContainer::ListItemRef RowRef(UInt32 inRow) const;
    const IClientProxy& Client() const { return Browser(); }
    /// Marks a user action for its scope; a nested one is a caller's mistake.
    class [[nodiscard]] UserManipulation;

    UInt32 fColumnIndex;
    TColumnContainer& fColumnContainer;
    TColumnView* fColumnView;
    Rect fBounds {};
    bool fIsFocused = false;
    bool fCurrentlyUnderUserManipulation = false;
    TContainer::ListItemRef fHilitedItem;
};
