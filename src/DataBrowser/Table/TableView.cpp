// The table view's construction, its data tags and messages, its columns and rows, metrics and extent.
#include "DataBrowser/Table/TableView.h"
#include "DataBrowser/Table/DateTimeObj.h"

#include "DataBrowser/Table/ContentObjects.h"
#include "DataBrowser/Table/TableCell.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Plexa/KeyCodes.h>
#include <Plexa/ThemeColors.h>

#include <algorithm>

namespace {

constexpr SInt16 kRowHeightAboveFont = 4;
constexpr DataBrowserPropertyType kDateColumnType = 'date';
constexpr SInt16 kMax16Bit = 32767;
constexpr UInt16 kShiftModifier = 0x0200;

/// The arrow characters of the anchor directions up, down, left and right.
constexpr SInt16 kAnchorArrows[] = { kUpArrowCharCode, kDownArrowCharCode, kLeftArrowCharCode, kRightArrowCharCode };

/// The record that each table tag carries, by its size.
constexpr struct {
    OSType tag;
    Size size;
} kTableRecordSizes[] = {
    { kDataBrowserTableViewItemIDTag, sizeof(GetTableItemIDRec) },
    { kDataBrowserTableViewItemRowTag, sizeof(TableItemRowRec) },
    { kDataBrowserTableViewGeometryTag, sizeof(BooleanPairRec) },
    { kDataBrowserTableViewRowHeightTag, sizeof(TableRowHeightRec) },
    { kDataBrowserTableViewColumnPropertyTag, sizeof(GetTableColumnPropertyRec) },
    { kDataBrowserTableViewColumnPositionTag, sizeof(TableColumnPositionRec) },
    { kDataBrowserTableViewColumnWidthTag, sizeof(TableNamedColumnWidthRec) },
    { kDataBrowserSelectionAnchorTag, sizeof(GetSelectionAnchorRec) },
    { kDataBrowserPropertyFlagsTag, sizeof(PropertyFlagsRec) },
};

/// Whether a buffer holds exactly the record of a table tag.
bool HoldsTableRecord(OSType inTag, Size inSize, const char* inBuffer)
{
    for (const auto& entry : kTableRecordSizes) {
        if (entry.tag == inTag)
            return inBuffer != nullptr && inSize == entry.size;
    }
    return false;
}

} // namespace

TTableView::TTableView(
    IBrowser& inOwner, ITableData& inTableData, bool inHasHScroll, bool inHasVScroll, ControlRef inScrollBarUserPane)
    : TBrowserView(inOwner, inHasHScroll, inHasVScroll, inScrollBarUserPane)
    , TTableLayout(nullptr)
    , fTableData(&inTableData)
{
    Browser().BackgroundBrush(kThemeBrushWhite);
    RegisterDateTimeChangeHandler(this, &TTableView::DateTimeChangeHandler);
}

TTableView::~TTableView()
{
    UnregisterDateTimeChangeHandler(this);
}

// Messages

OSStatus TTableView::SendMessage(SInt32 inMessage, void* ioParameters)
{
    switch (inMessage) {
    case kDataBrowserMoveSelectionAnchorMsg: {
        const auto* record = static_cast<const MoveSelectionAnchorRec*>(ioParameters);
        PX_REQUIRE(record != nullptr, nullptr, OSStatus(paramErr));
        const UInt32 direction = record->p.arg1;
        if (direction >= std::size(kAnchorArrows))
            return paramErr;
        KeyDown(0, kAnchorArrows[direction], record->p.arg2 ? kShiftModifier : 0);
        return noErr;
    }
    case kDataBrowserAddListViewColumnMsg: {
        struct AddTableColumnRec {
            struct {
                DataBrowserPropertyDesc* arg1;
                UInt32 arg2;
            } p;
        };
        auto* record = static_cast<AddTableColumnRec*>(ioParameters);
        PX_REQUIRE(record != nullptr && record->p.arg1 != nullptr, nullptr, OSStatus(paramErr));
        record->p.arg2 = std::min(record->p.arg2, GetNumColumns());
        AddColumn(record->p.arg2, *record->p.arg1);
        return noErr;
    }
    case kDataBrowserRemoveColumnMsg: {
        const auto* property = static_cast<const DataBrowserPropertyID*>(ioParameters);
        PX_REQUIRE(property != nullptr, nullptr, OSStatus(paramErr));
        const UInt32 index = TableData().ColumnIndex(*property);
        if (index >= GetNumColumns())
            return errDataBrowserPropertyNotFound;
        RemoveColumn(index);
        return noErr;
    }
    case kDataBrowserViewInstalledMsg: {
        ControlFontStyleRec style = Browser().FontStyle();
        const FontCache::FontStyle font(&style, true);
        UInt16 height = static_cast<UInt16>(font.FullFontHeight() + kRowHeightAboveFont);
        TableRowHeightRec record {};
        record.p.arg1 = kDataBrowserNoItem;
        record.p.arg2 = &height;
        SetData(0, kDataBrowserTableViewRowHeightTag, sizeof(record), reinterpret_cast<char*>(&record));
        return noErr;
    }
    default: return TBrowserView::SendMessage(inMessage, ioParameters);
    }
}

// Data tags

OSStatus TTableView::SetData(ControlPartCode inPart, OSType inTag, Size inSize, char* inBuffer)
{
    if (inPart != 0)
        return TBrowserView::SetData(inPart, inTag, inSize, inBuffer);
    switch (inTag) {
    case kDataBrowserTableViewItemRowTag:
    case kDataBrowserTableViewGeometryTag:
    case kDataBrowserTableViewRowHeightTag:
    case kDataBrowserTableViewColumnPositionTag:
    case kDataBrowserTableViewColumnWidthTag:
    case kDataBrowserPropertyFlagsTag:
        if (!HoldsTableRecord(inTag, inSize, inBuffer))
            return paramErr;
        return SetTableData(inTag, inBuffer);
    case kDataBrowserTableViewHiliteStyleTag: {
        const auto* style = RecordIn<const UInt32>(inSize, inBuffer);
        if (style == nullptr)
            return paramErr;
        if (*style > 1)
            return noErr;
        if (TableData().FillHilite() != (*style == 1)) {
            TableData().FillHilite(*style == 1);
            SignalRedraw(kBrowserViewContentPart);
        }
        return noErr;
    }
    default: return TBrowserView::SetData(inPart, inTag, inSize, inBuffer);
    }
}

OSStatus TTableView::SetTableData(OSType inTag, char* inBuffer)
{
    switch (inTag) {
    case kDataBrowserTableViewItemRowTag: {
        auto& record = *reinterpret_cast<TableItemRowRec*>(inBuffer);
        if (DataProxy().GetSortProperty() != 0) {
            PX_CHECK_MESSAGE(false, "GetSortProperty() == 0", "Reorderable rows requires no sort property");
            return paramErr;
        }
        if (record.p.arg1 == kDataBrowserNoItem || record.p.arg2 == nullptr)
            return paramErr;
        // An empty table has no last row to limit the new row to, and no row for the item.
        if (GetNumRows() == 0)
            return errDataBrowserItemNotFound;
        *record.p.arg2 = std::min(*record.p.arg2, GetNumRows() - 1);
        const UInt32 row = TableData().ItemRow(record.p.arg1);
        if (row >= GetNumRows())
            return errDataBrowserItemNotFound;
        MoveRow(row, *record.p.arg2);
        return noErr;
    }
    case kDataBrowserTableViewGeometryTag: {
        const auto& record = *reinterpret_cast<const BooleanPairRec*>(inBuffer);
        PX_REQUIRE(record.p.arg1 != nullptr && record.p.arg2 != nullptr, nullptr, OSStatus(paramErr));
        const bool variableWidths = *record.p.arg1;
        const bool variableHeights = *record.p.arg2;
        if (variableWidths != GetVariableWidthColumns() || variableHeights != GetVariableHeightRows())
            SignalRedraw(kBrowserViewContentPart);
        SetVariableWidthColumns(variableWidths);
        SetVariableHeightRows(variableHeights);
        return noErr;
    }
    case kDataBrowserTableViewRowHeightTag: return SetRowHeight(*reinterpret_cast<const TableRowHeightRec*>(inBuffer));
    case kDataBrowserTableViewColumnPositionTag: {
        const auto& record = *reinterpret_cast<const TableColumnPositionRec*>(inBuffer);
        PX_REQUIRE(record.p.arg2 != nullptr, nullptr, OSStatus(paramErr));
        const UInt32 column = TableData().ColumnIndex(record.p.arg1);
        if (*record.p.arg2 >= GetNumColumns() || column >= GetNumColumns())
            return paramErr;
        MoveColumn(column, *record.p.arg2);
        return noErr;
    }
    case kDataBrowserTableViewColumnWidthTag: {
        const auto& record = *reinterpret_cast<const TableNamedColumnWidthRec*>(inBuffer);
        PX_REQUIRE(record.p.arg2 != nullptr, nullptr, OSStatus(paramErr));
        if (record.p.arg1 == 0) {
            const TableResizer resizer(*this);
            SetDefaultColumnWidth(*record.p.arg2);
            return noErr;
        }
        const UInt32 column = TableData().ColumnIndex(record.p.arg1);
        if (column >= GetNumColumns())
            return errDataBrowserPropertyNotFound;
        ColumnWidth(column, *record.p.arg2);
        return noErr;
    }
    case kDataBrowserPropertyFlagsTag: {
        const auto& record = *reinterpret_cast<const PropertyFlagsRec*>(inBuffer);
        PX_REQUIRE(record.p.arg2 != nullptr, nullptr, OSStatus(paramErr));
        if (record.p.arg1 == 0)
            return paramErr;
        const UInt32 column = TableData().ColumnIndex(record.p.arg1);
        if (column >= GetNumColumns())
            return errDataBrowserPropertyNotFound;
        const DataBrowserPropertyFlags oldFlags = TableData().ColumnFlags(column);
        TableData().ColumnFlags(column, *record.p.arg2);
        RefreshColumns(column, column);
        if (((oldFlags ^ *record.p.arg2) & kPropertyFlagsOptionMask) != 0)
            DropCachedColumnData(column);
        return noErr;
    }
    default: return kDataNotSupportedErr;
    }
}

OSStatus TTableView::SetRowHeight(const TableRowHeightRec& inRecord)
{
    PX_REQUIRE(inRecord.p.arg2 != nullptr, nullptr, OSStatus(paramErr));
    ItemHeight(inRecord.p.arg1, static_cast<SInt16>(*inRecord.p.arg2));
    return noErr;
}

OSStatus TTableView::GetData(ControlPartCode inPart, OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize)
{
    if (inPart != 0)
        return TBrowserView::GetData(inPart, inTag, inSize, outBuffer, outActualSize);
    switch (inTag) {
    case kDataBrowserTableViewItemIDTag:
    case kDataBrowserTableViewItemRowTag:
    case kDataBrowserTableViewGeometryTag:
    case kDataBrowserTableViewRowHeightTag:
    case kDataBrowserTableViewColumnPropertyTag:
    case kDataBrowserTableViewColumnPositionTag:
    case kDataBrowserTableViewColumnWidthTag:
    case kDataBrowserSelectionAnchorTag:
    case kDataBrowserPropertyFlagsTag:
        if (!HoldsTableRecord(inTag, inSize, outBuffer))
            return paramErr;
        return GetTableData(inTag, inSize, outBuffer, outActualSize);
    case kDataBrowserItemPartBoundsTag: {
        auto* record = RecordIn<GetItemPartBoundsRec>(inSize, outBuffer);
        return record == nullptr ? OSStatus(paramErr) : GetItemPartBounds(*record);
    }
    case kDataBrowserTableViewColumnCountTag:
    case kDataBrowserTableViewHiliteStyleTag: {
        auto* value = RecordIn<UInt32>(inSize, outBuffer);
        if (value == nullptr)
            return paramErr;
        if (outActualSize != nullptr)
            *outActualSize = sizeof(UInt32);
        *value = inTag == kDataBrowserTableViewColumnCountTag ? GetNumColumns() : (TableData().FillHilite() ? 1 : 0);
        return noErr;
    }
    default: return TBrowserView::GetData(inPart, inTag, inSize, outBuffer, outActualSize);
    }
}

OSStatus TTableView::GetTableData(OSType inTag, Size, char* outBuffer, SInt32*) const
{
    switch (inTag) {
    case kDataBrowserTableViewItemIDTag: {
        const auto& record = *reinterpret_cast<const GetTableItemIDRec*>(outBuffer);
        PX_REQUIRE(record.p.arg2 != nullptr, nullptr, OSStatus(paramErr));
        if (record.p.arg1 >= GetNumRows())
            return paramErr;
        *record.p.arg2 = TableData().RowID(record.p.arg1);
        return noErr;
    }
    case kDataBrowserTableViewItemRowTag: {
        const auto& record = *reinterpret_cast<const TableItemRowRec*>(outBuffer);
        PX_REQUIRE(record.p.arg2 != nullptr, nullptr, OSStatus(paramErr));
        *record.p.arg2 = TableData().ItemRow(record.p.arg1);
        return *record.p.arg2 < GetNumRows() ? OSStatus(noErr) : OSStatus(errDataBrowserItemNotFound);
    }
    case kDataBrowserTableViewGeometryTag: {
        const auto& record = *reinterpret_cast<const BooleanPairRec*>(outBuffer);
        if (record.p.arg1 != nullptr)
            *record.p.arg1 = GetVariableWidthColumns();
        if (record.p.arg2 != nullptr)
            *record.p.arg2 = GetVariableHeightRows();
        return noErr;
    }
    case kDataBrowserTableViewRowHeightTag: {
        const auto& record = *reinterpret_cast<const TableRowHeightRec*>(outBuffer);
        PX_REQUIRE(record.p.arg2 != nullptr, nullptr, OSStatus(paramErr));
        *record.p.arg2 = TableData().ItemHeight(record.p.arg1);
        return noErr;
    }
    case kDataBrowserTableViewColumnPropertyTag: {
        const auto& record = *reinterpret_cast<const GetTableColumnPropertyRec*>(outBuffer);
        PX_REQUIRE(record.p.arg2 != nullptr, nullptr, OSStatus(paramErr));
        *record.p.arg2 = TableData().ColumnID(record.p.arg1);
        return record.p.arg1 < GetNumColumns() ? OSStatus(noErr) : OSStatus(errDataBrowserPropertyNotFound);
    }
    case kDataBrowserTableViewColumnPositionTag: {
        const auto& record = *reinterpret_cast<const TableColumnPositionRec*>(outBuffer);
        PX_REQUIRE(record.p.arg2 != nullptr, nullptr, OSStatus(paramErr));
        *record.p.arg2 = TableData().ColumnIndex(record.p.arg1);
        return *record.p.arg2 < GetNumColumns() ? OSStatus(noErr) : OSStatus(errDataBrowserPropertyNotFound);
    }
    case kDataBrowserTableViewColumnWidthTag: {
        const auto& record = *reinterpret_cast<const TableNamedColumnWidthRec*>(outBuffer);
        PX_REQUIRE(record.p.arg2 != nullptr, nullptr, OSStatus(paramErr));
        if (record.p.arg1 == 0) {
            *record.p.arg2 = GetDefaultColumnWidth();
            return noErr;
        }
        const UInt32 column = TableData().ColumnIndex(record.p.arg1);
        if (column >= GetNumColumns())
            return errDataBrowserPropertyNotFound;
        *record.p.arg2 = ColumnWidth(column);
        return noErr;
    }
    case kDataBrowserSelectionAnchorTag: {
        const auto& record = *reinterpret_cast<const GetSelectionAnchorRec*>(outBuffer);
        if (!TableData().RowBasedData())
            return kDataNotSupportedErr;
        PX_REQUIRE(record.p.arg1 != nullptr && record.p.arg2 != nullptr, nullptr, OSStatus(paramErr));
        Cell32 first;
        Cell32 last;
        const bool any = TableData().FirstAndLastSelection(first, last);
        *record.p.arg1 = any ? TableData().RowID(first.row) : BrowserItemID(kDataBrowserNoItem);
        *record.p.arg2 = any ? TableData().RowID(last.row) : BrowserItemID(kDataBrowserNoItem);
        return noErr;
    }
    case kDataBrowserPropertyFlagsTag: {
        const auto& record = *reinterpret_cast<const PropertyFlagsRec*>(outBuffer);
        PX_REQUIRE(record.p.arg2 != nullptr, nullptr, OSStatus(paramErr));
        if (record.p.arg1 == 0)
            return paramErr;
        const UInt32 column = TableData().ColumnIndex(record.p.arg1);
        if (column >= GetNumColumns())
            return errDataBrowserPropertyNotFound;
        *record.p.arg2 = TableData().ColumnFlags(column);
        return noErr;
    }
    default: return kDataNotSupportedErr;
    }
}

OSStatus TTableView::GetItemPartBounds(GetItemPartBoundsRec& ioRecord) const
{
    PX_REQUIRE(ioRecord.p.arg4 != nullptr, nullptr, OSStatus(paramErr));
    const Rect content = ContentBounds();
    URect32 visible;
    VisibleCells(visible, content, GetScrollPosition(), false);
    const Cell32 cell(TableData().ItemRow(ioRecord.p.arg1), TableData().ColumnIndex(ioRecord.p.arg2));
    if (cell.row >= GetNumRows() || cell.row < visible.top || cell.row > visible.bottom)
        return errDataBrowserItemNotFound;
    if (cell.column >= GetNumColumns() || cell.column < visible.left || cell.column > visible.right)
        return errDataBrowserPropertyNotFound;
    const TTableCell worker(this, content, cell);
    return CalcBounds(worker, *ioRecord.p.arg4, ioRecord.p.arg3, true);
}

// Columns and rows

void TTableView::AddColumn(UInt32 inPosition, const DataBrowserPropertyDesc& inColumnDesc)
{
    const UInt32 added = GetNumColumns();
    AddColumns(1, kTableEnd);
    // The layout's column goes again when memory runs out for the data's.
    ScopeExit undo([&] { DeleteColumns(1, added); });
    TableData().AddColumn(kTableEnd, inColumnDesc);
    undo.Dismiss();
    SetHScrollMaximum();
    MoveColumn(added, inPosition);
}

void TTableView::MoveColumn(UInt32 inColumn, UInt32 inNewIndex)
{
    if (inColumn == inNewIndex)
        return;
    TableData().MoveColumn(inColumn, inNewIndex);
    TTableLayout::MoveColumn(inColumn, inNewIndex);
    RefreshColumns(std::min(inColumn, inNewIndex), std::max(inColumn, inNewIndex));
}

OSStatus TTableView::RemoveColumn(UInt32 inColumn)
{
    PX_REQUIRE_AS(inColumn < GetNumColumns(), "column < GetNumColumns()", nullptr, OSStatus(paramErr));
    RefreshColumns(inColumn, kTableEnd);
    TableData().DeleteColumn(inColumn);
    DeleteColumns(1, inColumn);
    SetHScrollMaximum();
    return noErr;
}

void TTableView::MoveRow(UInt32 inRow, UInt32 inNewIndex)
{
    TTableLayout::MoveRow(inRow, inNewIndex);
    RefreshRows(std::min(inRow, inNewIndex), std::max(inRow, inNewIndex));
}

UInt16 TTableView::ColumnWidth(UInt32 inColumn) const
{
    return TTableLayout::ColumnWidth(inColumn);
}

SInt32 TTableView::ColumnWidth(UInt32 inColumn, UInt16 inWidth)
{
    const TableResizer resizer(*this);
    return TTableLayout::ColumnWidth(inColumn, inWidth);
}

void TTableView::ItemHeight(BrowserItemID inItem, SInt16 inHeight)
{
    const TableResizer resizer(*this);
    TableData().ItemHeight(inItem, static_cast<UInt16>(inHeight));
}

void TTableView::SetVariableHeightRows(bool inVariableRows)
{
    const bool changed = inVariableRows != GetVariableHeightRows();
    TTableLayout::SetVariableHeightRows(inVariableRows);
    if (changed)
        TableData().SynchronizeRows();
}

void TTableView::DropCachedColumnData(UInt32 inColumn)
{
    const UInt32 numRows = GetNumRows();
    for (UInt32 row = 0; row < numRows; ++row)
        TableData().CachedData(Cell32(row, inColumn), nullptr);
}

// Metrics and extent

SInt16 TTableView::GetCellContentInset() const
{
    SInt16 value = 0;
    return Browser().GetMetricOverride(kBrowserMetricContentInset, &value) ? value : SInt16(fCellContentInset);
}

SInt16 TTableView::GetIconAndTextGap() const
{
    SInt16 value = 0;
    return Browser().GetMetricOverride(kBrowserMetricIconAndTextGap, &value) ? value : SInt16(fIconAndTextGap);
}

SInt16 TTableView::GetMetricDefaultValue(UInt32 inMetric) const
{
    switch (inMetric) {
    case kBrowserMetricContentInset: return fCellContentInset;
    case kBrowserMetricIconAndTextGap: return fIconAndTextGap;
    default: return TBrowserView::GetMetricDefaultValue(inMetric);
    }
}

void TTableView::MetricValueChanged(UInt32)
{
    const UInt32 numColumns = GetNumColumns();
    for (UInt32 column = 0; column < numColumns; ++column)
        CellGeometry().UpdateColumnTimeStamp(column);
    RefreshColumns(0, kTableEnd);
}

void TTableView::CalcBounds(UInt16 inPart, Rect& ioBounds) const
{
    if (inPart == kBrowserViewWholeContentPart) {
        ioBounds.right = static_cast<SInt16>(std::min<UInt32>(ViewWidth(), kMax16Bit));
        ioBounds.bottom = static_cast<SInt16>(std::min<UInt32>(ViewHeight(), kMax16Bit));
    }
    TBrowserView::CalcBounds(inPart, ioBounds);
}

void TTableView::DateTimeChangeHandler(void* inObject)
{
    auto* table = static_cast<TTableView*>(inObject);
    const UInt32 numColumns = table->GetNumColumns();
    for (UInt32 column = 0; column < numColumns; ++column) {
        if (table->TableData().ColumnStyle(column) != kDateColumnType)
            continue;
        table->DropCachedColumnData(column);
        table->RefreshColumns(column, kTableEnd);
    }
}

// The size guard

TableResizer::TableResizer(TTableView& inTable)
    : theTable(&inTable)
    , numRows(inTable.GetNumRows())
    , viewHeight(inTable.ViewHeight())
    , numColumns(inTable.GetNumColumns())
    , viewWidth(inTable.ViewWidth())
{
}

TableResizer::~TableResizer()
{
    if (theTable->GetNumRows() != numRows || theTable->ViewHeight() != viewHeight) {
        theTable->SetVScrollMaximum();
        theTable->SignalRedraw(kBrowserViewScrolledVerticalPart);
    }
    if (theTable->GetNumColumns() != numColumns || theTable->ViewWidth() != viewWidth) {
        theTable->SetHScrollMaximum();
        theTable->SignalRedraw(kBrowserViewScrolledHorizontalPart);
    }
}
