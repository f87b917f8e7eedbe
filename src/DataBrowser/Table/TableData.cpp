// The table engine's view of what a table shows, and the table data that keeps the column descriptions.
#include "DataBrowser/Table/TableData.h"

#include "Accessibility/NotificationRegistry.h"
#include "DataBrowser/Table/TableView.h"
#include "Support/Report.h"

#include <Platform/KyString.h>
#include <Plexa/EventLoop.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

/// A column's own data follows its descriptor at an offset that suits any type, and the elements keep it so.
constexpr UInt32 kColumnDataAlignment = alignof(std::max_align_t);
constexpr UInt32 kColumnDataOffset =
    (sizeof(TableViewColumnDesc) + kColumnDataAlignment - 1) / kColumnDataAlignment * kColumnDataAlignment;

constexpr EventTimerInterval kNextPass = 0.0;
constexpr EventTimerInterval kNoRepeat = -1.0;

} // namespace

ITableData::ITableData(TTableView& inView)
    : fView(&inView)
{
}

ITableData::~ITableData()
{
    for (EventLoopTimerRef* timer :
        { &fAccessibilitySelectedChildrenChangedNotificationTimer, &fAccessibilityRowCountChangedNotificationTimer }) {
        if (*timer != nullptr) {
            RemoveEventLoopTimer(*timer);
            *timer = nullptr;
        }
    }
}

UInt32 ITableData::GetNumRows() const
{
    return View().GetNumRows();
}

UInt32 ITableData::GetNumColumns() const
{
    return View().GetNumColumns();
}

bool ITableData::NextCell(Cell32& ioCell, bool inHNext, bool inVNext) const
{
    return View().NextCell(ioCell, inHNext, inVNext, false);
}

bool ITableData::PrevCell(Cell32& ioCell, bool inHPrev, bool inVPrev) const
{
    return View().PrevCell(ioCell, inHPrev, inVPrev, false);
}

void ITableData::ForEachCell(TableCellState inState, ICellCallback& inCallback, bool inIterateColumns) const
{
    if (GetNumRows() == 0 || GetNumColumns() == 0)
        return;
    Cell32 cell(0, 0);
    do {
        const bool skip = (inState == kNonSelectedCells && CellIsSelected(cell))
            || (inState == kSelectedCellsOnly && !CellIsSelected(cell));
        if (!skip && !inCallback(cell))
            return;
    } while (NextCell(cell, inIterateColumns, true));
}

bool ITableData::NextSelection(Cell32& ioCell, bool inHNext, bool inVNext) const
{
    if (ioCell.row >= GetNumRows() || ioCell.column >= GetNumColumns())
        return false;
    const bool horizontal = inHNext && !RowBasedData();
    if (CellIsSelected(ioCell))
        return true;
    if (!horizontal && !inVNext)
        return false;
    while (NextCell(ioCell, horizontal, inVNext)) {
        if (CellIsSelected(ioCell))
            return true;
    }
    return false;
}

bool ITableData::FirstSelection(Cell32& ioCell) const
{
    ioCell.row = 0;
    if (!RowBasedData())
        ioCell.column = 0;
    return NextSelection(ioCell, !RowBasedData(), true);
}

bool ITableData::LastSelection(Cell32& ioCell) const
{
    ioCell.row = GetNumRows() - 1;
    if (!RowBasedData())
        ioCell.column = GetNumColumns() - 1;
    if (GetNumRows() == 0 || ioCell.column >= GetNumColumns())
        return false;
    while (!CellIsSelected(ioCell)) {
        if (!PrevCell(ioCell))
            return false;
    }
    return true;
}

bool ITableData::PrevSelection(Cell32& ioCell, bool inHPrev, bool inVPrev) const
{
    if (ioCell.row == 0 || ioCell.column == 0)
        return false;
    ioCell.row = std::min(ioCell.row, GetNumRows());
    ioCell.column = std::min(ioCell.column, GetNumColumns());
    const bool horizontal = inHPrev && !RowBasedData();
    if (CellIsSelected(ioCell))
        return true;
    if (!horizontal && !inVPrev)
        return false;
    while (PrevCell(ioCell, horizontal, inVPrev)) {
        if (CellIsSelected(ioCell))
            return true;
    }
    return false;
}

bool ITableData::FirstAndLastSelection(Cell32& outFirst, Cell32& outLast) const
{
    if (!FirstSelection(outFirst))
        return false;
    return LastSelection(outLast);
}

void ITableData::RowHeight(UInt32 inRow, UInt16 inHeight)
{
    View().RowHeight(inRow, inHeight);
}

bool ITableData::RowHasCustomHeight(UInt32) const
{
    return View().GetVariableHeightRows();
}

UInt16 ITableData::RowHeight(UInt32 inRow) const
{
    return View().RowHeight(inRow);
}

OSStatus ITableData::MoveRow(UInt32 inRow, UInt32 inIndex)
{
    View().MoveRow(inRow, inIndex);
    return noErr;
}

void ITableData::ItemHeight(BrowserItemID inItem, UInt16 inHeight)
{
    if (inItem == kDataBrowserNoItem)
        View().SetDefaultRowHeight(inHeight);
    else
        RowHeight(ItemRow(inItem), inHeight);
}

UInt16 ITableData::ItemHeight(BrowserItemID inItem) const
{
    if (View().GetVariableHeightRows())
        return RowHeight(ItemRow(inItem));
    return View().GetDefaultRowHeight();
}

// Accessibility notifications

bool ITableData::ArmNotification(EventLoopTimerRef& ioTimer, EventLoopTimerProcPtr inProc)
{
    if (ioTimer == nullptr)
        InstallEventLoopTimer(GetMainEventLoop(), kNextPass, kNoRepeat, inProc, this, &ioTimer);
    return ioTimer != nullptr;
}

void ITableData::PostNotification(EventLoopTimerRef& ioTimer, KyStringRef inCustomName, const char* inDefaultName)
{
    if (AXUIElementRef element = View().CopyAXUIElementRef()) {
        KyStringRef name = inCustomName != nullptr
            ? static_cast<KyStringRef>(KyRetain(inCustomName))
            : KyStringCreateWithCString(nullptr, inDefaultName, kKyStringEncodingUTF8);
        AXNotificationAXUIElementNotifyForAXUIElement(name, element, element);
        KyRelease(name);
        KyRelease(element);
    }
    RemoveEventLoopTimer(ioTimer);
    ioTimer = nullptr;
}

void ITableData::SendAccessibilitySelectedChildrenChangedNotification()
{
    PX_CHECK_AS(ArmNotification(
                    fAccessibilitySelectedChildrenChangedNotificationTimer, SelectedChildrenChangedNotificationProc),
        "fAccessibilitySelectedChildrenChangedNotificationTimer != NULL");
}

void ITableData::SendAccessibilityRowCountChangedNotification()
{
    PX_CHECK_AS(ArmNotification(fAccessibilityRowCountChangedNotificationTimer, RowCountChangedNotificationProc),
        "fAccessibilityRowCountChangedNotificationTimer != NULL");
}

void ITableData::SelectedChildrenChangedNotificationProc(EventLoopTimerRef, void* inUserData)
{
    auto* data = static_cast<ITableData*>(inUserData);
    data->PostNotification(data->fAccessibilitySelectedChildrenChangedNotificationTimer,
        data->View().GetCustomSelectedSetChangedNotificationName(), "AXSelectedChildrenChanged");
}

void ITableData::RowCountChangedNotificationProc(EventLoopTimerRef, void* inUserData)
{
    auto* data = static_cast<ITableData*>(inUserData);
    data->PostNotification(data->fAccessibilityRowCountChangedNotificationTimer,
        data->View().GetCustomRowCountChangedNotificationName(), "AXRowCountChanged");
}

// Columns

TTableData::TTableData(TTableView& inView)
    : ITableData(inView)
{
}

TTableData::~TTableData() = default;

bool TTableData::HasColumn(UInt32 inIndex) const
{
    return PX_CHECK_AS(inIndex < GetNumColumns(), "index < GetNumColumns()");
}

TableViewColumnDesc& TTableData::Column(UInt32 inIndex) const
{
    return *fColumnInfo[inIndex];
}

void TTableData::AddColumn(UInt32 inPosition, const DataBrowserPropertyDesc& inColumnDesc)
{
    const TableDataLock lock(*this);
    inPosition = std::min(inPosition, fColumnInfo.NumElements());
    // Only the description is read from the caller; the owner fills the column data after it.
    std::vector<char> element(fColumnInfo.ElementSize(), 0);
    std::memcpy(element.data(), &inColumnDesc, sizeof(TableViewColumnDesc));
    fColumnInfo.PxArrayDBAdapter::AddElements(1, inPosition, element.data());
}

void TTableData::MoveColumn(UInt32 inIndex, UInt32 inNewIndex)
{
    const TableDataLock lock(*this);
    fColumnInfo.MoveElements(1, inIndex, inNewIndex, kPreserveAllData);
}

void TTableData::DeleteColumn(UInt32 inIndex)
{
    const TableDataLock lock(*this);
    fColumnInfo.RemoveElements(1, inIndex);
}

TableViewColumnID TTableData::ColumnID(UInt32 inIndex) const
{
    if (inIndex >= GetNumColumns() || inIndex >= fColumnInfo.NumElements())
        return 0;
    return Column(inIndex).propertyID;
}

TableViewColumnIndex TTableData::ColumnIndex(UInt32 inColumnID) const
{
    const UInt32 numColumns = GetNumColumns();
    if (inColumnID == 0)
        return numColumns;
    for (UInt32 index = 0; index < numColumns; ++index) {
        if (ColumnID(index) == inColumnID)
            return index;
    }
    return numColumns + 1;
}

DataBrowserPropertyType TTableData::ColumnStyle(UInt32 inIndex) const
{
    if (!HasColumn(inIndex))
        return 0;
    return Column(inIndex).propertyType;
}

DataBrowserPropertyFlags TTableData::ColumnFlags(UInt32 inIndex) const
{
    if (!HasColumn(inIndex))
        return 0;
    return Column(inIndex).propertyFlags;
}

void TTableData::ColumnStyle(UInt32 inIndex, UInt32 inType)
{
    if (!HasColumn(inIndex))
        return;
    View().CellGeometry().UpdateColumnTimeStamp(inIndex);
    Column(inIndex).propertyType = inType;
}

void TTableData::ColumnFlags(UInt32 inIndex, UInt32 inFlags)
{
    if (!HasColumn(inIndex))
        return;
    View().CellGeometry().UpdateColumnTimeStamp(inIndex);
    Column(inIndex).propertyFlags = inFlags;
}

UInt32 TTableData::ColumnDataSize() const
{
    return fColumnInfo.ElementSize() <= sizeof(TableViewColumnDesc) ? 0 : fColumnInfo.ElementSize() - kColumnDataOffset;
}

void TTableData::ColumnDataSize(UInt32 inDataSize)
{
    PX_REQUIRE(fColumnInfo.NumElements() == 0, nullptr);
    const UInt32 padded = (inDataSize + kColumnDataAlignment - 1) / kColumnDataAlignment * kColumnDataAlignment;
    fColumnInfo.ElementSize(inDataSize == 0 ? UInt32 { sizeof(TableViewColumnDesc) } : kColumnDataOffset + padded);
}

void* TTableData::ColumnData(UInt32 inIndex)
{
    return const_cast<void*>(std::as_const(*this).ColumnData(inIndex));
}

const void* TTableData::ColumnData(UInt32 inIndex) const
{
    if (!HasColumn(inIndex))
        return nullptr;
    PX_REQUIRE(ColumnDataSize() > 0, nullptr, static_cast<const void*>(nullptr));
    return reinterpret_cast<const char*>(fColumnInfo[inIndex]) + kColumnDataOffset;
}
