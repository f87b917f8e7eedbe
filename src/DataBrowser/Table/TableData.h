// What a table shows: the interface through which the table engine asks for rows, columns, cell IDs, selection,
// row heights and cached cell contents, and the table data that keeps the column descriptions.
#pragma once

#include "DataBrowser/Core/ClientProxy.h"
#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/SmartPointers.h"
#include "DataBrowser/Core/TypedArrays.h"

#include <Plexa/DataBrowser.h>
#include <Plexa/EventTimers.h>

class BrowserObj;
class TTableView;

using BrowserObjPtr = BrowserObj*;
using NonOwningSharedPtr_TTableView = NonOwningSharedPtr<TTableView>;

/// Which cells a walk visits.
enum TableCellState : UInt32 {
    kIgnoreSelection = 0,
    kNonSelectedCells = 1,
    kSelectedCellsOnly = 2,
};

/// Called for each cell of a walk; false stops it.
class ICellCallback {
public:
    virtual bool operator()(const Cell32& inCell) = 0;

protected:
    ~ICellCallback() = default;
};

/// The column description that a table keeps, the layout of DataBrowserPropertyDesc.
using TableViewColumnDesc = DataBrowserPropertyDesc;

class ITableData {
public:
    explicit ITableData(TTableView& inView);
    ITableData(const ITableData&) = delete;
    ITableData& operator=(const ITableData&) = delete;
    virtual ~ITableData();

    virtual TTableView& View() { return *fView; }
    virtual const TTableView& View() const { return *fView; }
    virtual void CachedData(const Cell32&, BrowserObj*) { }
    virtual BrowserObjPtr CachedData(const Cell32&) const { return nullptr; }
    virtual void SynchronizeRows() { }
    virtual bool RowBasedData() const { return false; }
    virtual bool CellIsSelected(const Cell32&) const { return false; }
    virtual bool SelectCell(const Cell32&, BinaryState) { return false; }
    virtual void ForEachCell(TableCellState inState, ICellCallback& inCallback, bool inIterateColumns) const;
    virtual bool LastSelection(Cell32& ioCell) const;
    virtual bool FirstSelection(Cell32& ioCell) const;
    virtual bool FirstAndLastSelection(Cell32& outFirst, Cell32& outLast) const;
    virtual bool PrevSelection(Cell32& ioCell, bool inHPrev, bool inVPrev) const;
    virtual bool NextSelection(Cell32& ioCell, bool inHNext, bool inVNext) const;
    virtual void AddColumn(UInt32, const DataBrowserPropertyDesc&) { }
    virtual void MoveColumn(UInt32, UInt32) { }
    virtual void DeleteColumn(UInt32) { }
    virtual TableViewColumnID ColumnID(UInt32 inIndex) const = 0;
    virtual TableViewColumnIndex ColumnIndex(UInt32) const { return 0; }
    virtual DataBrowserPropertyType ColumnStyle(UInt32 inIndex) const = 0;
    virtual DataBrowserPropertyFlags ColumnFlags(UInt32) const { return 0; }
    virtual void ColumnFlags(UInt32, UInt32) { }
    virtual TableViewRowIndex ItemRow(UInt32) const { return 0; }
    virtual BrowserItemID CellID(const Cell32&) const { return kDataBrowserNoItem; }
    virtual BrowserItemID RowID(UInt32) const { return kDataBrowserNoItem; }
    virtual void RowHeight(UInt32 inRow, UInt16 inHeight);
    virtual bool RowHasCustomHeight(UInt32 inRow) const;
    virtual UInt16 RowHeight(UInt32 inRow) const;
    virtual OSStatus MoveRow(UInt32 inRow, UInt32 inIndex);

    void FillHilite(bool inFillHilite) { fFillHilite = inFillHilite; }
    bool FillHilite() const { return fFillHilite; }
    UInt32 GetNumRows() const;
    UInt32 GetNumColumns() const;
    bool NextCell(Cell32& ioCell, bool inHNext, bool inVNext) const;
    bool PrevCell(Cell32& ioCell, bool inHPrev, bool inVPrev) const;
    /// Row by row for row-based data, else cell by cell in reading order.
    bool NextCell(Cell32& ioCell) const { return NextCell(ioCell, !RowBasedData(), true); }
    bool PrevCell(Cell32& ioCell) const { return PrevCell(ioCell, !RowBasedData(), true); }
    void ForEachCell(TableCellState inState, ICellCallback& inCallback) const
    {
        ForEachCell(inState, inCallback, !RowBasedData());
    }
    /// Item 0 stands for every row: the default height.
    void ItemHeight(BrowserItemID inItem, UInt16 inHeight);
    UInt16 ItemHeight(BrowserItemID inItem) const;

    /// Each posts at most once per pass of the main event loop, however often it is called in between.
    void SendAccessibilitySelectedChildrenChangedNotification();
    void SendAccessibilityRowCountChangedNotification();

protected:
    /// For a table view that is its own table data: the view is given once it is made.
    ITableData() = default;
    void SetView(TTableView& inView) { fView = &inView; }

private:
    static void SelectedChildrenChangedNotificationProc(EventLoopTimerRef inTimer, void* inUserData);
    static void RowCountChangedNotificationProc(EventLoopTimerRef inTimer, void* inUserData);
    /// Whether the timer is installed, now or already; each caller reports its own timer that is not.
    bool ArmNotification(EventLoopTimerRef& ioTimer, EventLoopTimerProcPtr inProc);
    void PostNotification(EventLoopTimerRef& ioTimer, KyStringRef inCustomName, const char* inDefaultName);

    bool fFillHilite = true;
    NonOwningSharedPtr_TTableView fView;
    EventLoopTimerRef fAccessibilitySelectedChildrenChangedNotificationTimer = nullptr;
    EventLoopTimerRef fAccessibilityRowCountChangedNotificationTimer = nullptr;
};

using NonOwningSharedPtr_ITableData = NonOwningSharedPtr<ITableData>;

/// Scope guard over work on a table's column array; the array needs no pinning.
class TableDataLock {
public:
    explicit TableDataLock(const ITableData&) { }
};

/// The table data that keeps one column description per column, each followed by the owner's column data.
class TTableData : public ITableData {
public:
    /// The array of column descriptions; its element size grows by the owner's column data.
    using TypeSafeArray_TableViewColumnDesc = TypeSafeArray<TableViewColumnDesc>;

    explicit TTableData(TTableView& inView);
    ~TTableData() override;

    void AddColumn(UInt32 inPosition, const DataBrowserPropertyDesc& inColumnDesc) override;
    void MoveColumn(UInt32 inIndex, UInt32 inNewIndex) override;
    void DeleteColumn(UInt32 inIndex) override;
    TableViewColumnID ColumnID(UInt32 inIndex) const override;
    TableViewColumnIndex ColumnIndex(UInt32 inColumnID) const override;
    DataBrowserPropertyType ColumnStyle(UInt32 inIndex) const override;
    DataBrowserPropertyFlags ColumnFlags(UInt32 inIndex) const override;
    void ColumnFlags(UInt32 inIndex, UInt32 inFlags) override;
    virtual void ColumnStyle(UInt32 inIndex, UInt32 inType);

    UInt32 ColumnDataSize() const;
    /// Only while the table has no column.
    void ColumnDataSize(UInt32 inDataSize);
    void* ColumnData(UInt32 inIndex);
    const void* ColumnData(UInt32 inIndex) const;

private:
    /// Whether a column stands at the index; an index past the last is reported.
    bool HasColumn(UInt32 inIndex) const;
    TableViewColumnDesc& Column(UInt32 inIndex) const;

    mutable TypeSafeArray_TableViewColumnDesc fColumnInfo;
};
