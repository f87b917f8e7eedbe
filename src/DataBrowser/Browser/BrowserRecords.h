// The C++ side of the records that the data browser's calls send: each is made from the call's arguments in their
// order, and read in place from the caller's buffer.
#pragma once

#include <Plexa/DataBrowser.h>

/// The record in a caller's buffer, read and written in place.
template<typename Record>
Record& RecordIn(void* inBuffer)
{
    return *static_cast<Record*>(inBuffer);
}

template<typename Record>
const Record& RecordIn(const void* inBuffer)
{
    return *static_cast<const Record*>(inBuffer);
}

/// The record in a tag's buffer, or null when the buffer is missing or is not exactly one record.
template<typename Record>
Record* RecordIn(Size inSize, char* inBuffer)
{
    if (inBuffer == nullptr || inSize != static_cast<Size>(sizeof(Record)))
        return nullptr;
    return reinterpret_cast<Record*>(inBuffer);
}

/// The record at the start of the buffer of a tag that takes any size, or null when the buffer is missing or too
/// short to hold it.
template<typename Record>
Record* RecordAtStart(Size inSize, char* inBuffer)
{
    if (inBuffer == nullptr || inSize < static_cast<Size>(sizeof(Record)))
        return nullptr;
    return reinterpret_cast<Record*>(inBuffer);
}

struct AddRemoveItemsMsg : AddRemoveItemsRec {
    AddRemoveItemsMsg(DataBrowserItemID inContainer, UInt32 inCount, const DataBrowserItemID* inItems,
        DataBrowserPropertyID inPreSortProperty)
        : AddRemoveItemsRec { { inContainer, inCount, inItems, inPreSortProperty } }
    {
    }
};

struct RevealItemsMsg : RevealItemsRec {
    RevealItemsMsg(DataBrowserItemID inItem, DataBrowserPropertyID inProperty, DataBrowserRevealOptions inOptions)
        : RevealItemsRec { { inItem, inProperty, inOptions } }
    {
    }
};

struct UpdateItemsMsg : UpdateItemsRec {
    UpdateItemsMsg(DataBrowserItemID inContainer, UInt32 inCount, const DataBrowserItemID* inItems,
        DataBrowserPropertyID inPreSortProperty, DataBrowserPropertyID inPropertyToUpdate, bool inSortIfNecessary)
        : UpdateItemsRec { inContainer, inCount, inItems, inPreSortProperty, inPropertyToUpdate, inSortIfNecessary }
    {
    }
};

struct SortContainerMsg : SortContainerRec {
    SortContainerMsg(DataBrowserItemID inContainer, Boolean inSortChildren)
        : SortContainerRec { { inContainer, inSortChildren } }
    {
    }
};

struct GetSelectionAnchorMsg : GetSelectionAnchorRec {
    GetSelectionAnchorMsg(DataBrowserItemID* outFirst, DataBrowserItemID* outLast)
        : GetSelectionAnchorRec { { outFirst, outLast } }
    {
    }
};

struct MoveSelectionAnchorMsg : MoveSelectionAnchorRec {
    MoveSelectionAnchorMsg(DataBrowserSelectionAnchorDirection inDirection, Boolean inExtend)
        : MoveSelectionAnchorRec { { inDirection, inExtend } }
    {
    }
};

struct GetItemsMsg : GetItemsRec {
    GetItemsMsg(DataBrowserItemID inContainer, DataBrowserItemState inState, Handle ioItems, Boolean inRecurse)
        : GetItemsRec { { inContainer, inState, ioItems, inRecurse } }
    {
    }
};

struct ForEachItemMsg : ForEachItemRec {
    ForEachItemMsg(DataBrowserItemID inContainer, DataBrowserItemState inState, DataBrowserItemUPP inCallback,
        void* inClientData, Boolean inRecurse)
        : ForEachItemRec { { inContainer, inState, inCallback, inClientData, inRecurse } }
    {
    }
};

struct ItemStateMsg : ItemStateRec {
    ItemStateMsg(DataBrowserItemID inItem, DataBrowserItemState* outState)
        : ItemStateRec { { inItem, outState } }
    {
    }
};

struct GetItemCountMsg : GetItemCountRec {
    GetItemCountMsg(DataBrowserItemID inContainer, DataBrowserItemState inState, Boolean inRecurse, UInt32* outCount)
        : GetItemCountRec { { inContainer, inState, inRecurse, outCount } }
    {
    }
};

struct SetSelectedItemsMsg : SetSelectedItemsRec {
    SetSelectedItemsMsg(UInt32 inCount, const DataBrowserItemID* inItems, DataBrowserSetOption inOperation)
        : SetSelectedItemsRec { { inCount, inItems, inOperation } }
    {
    }
};

struct IDPropertyPairMsg : IDPropertyPairRec {
    IDPropertyPairMsg(DataBrowserItemID* ioItem, DataBrowserPropertyID* ioProperty)
        : IDPropertyPairRec { { ioItem, ioProperty } }
    {
    }
};

struct SetViewStyleMsg : SetViewStyleRec {
    SetViewStyleMsg(DataBrowserViewStyle inStyle, Collection inCollection)
        : SetViewStyleRec { { inStyle, inCollection } }
    {
    }
};

struct BooleanPairMsg : BooleanPairRec {
    BooleanPairMsg(Boolean* ioFirst, Boolean* ioSecond)
        : BooleanPairRec { { ioFirst, ioSecond } }
    {
    }
};

struct PropertyFlagsMsg : PropertyFlagsRec {
    PropertyFlagsMsg(DataBrowserPropertyID inProperty, DataBrowserPropertyFlags* ioFlags)
        : PropertyFlagsRec { { inProperty, ioFlags } }
    {
    }
};

struct GetItemPartBoundsMsg : GetItemPartBoundsRec {
    GetItemPartBoundsMsg(
        DataBrowserItemID inItem, DataBrowserPropertyID inProperty, DataBrowserPropertyPart inPart, Rect* outBounds)
        : GetItemPartBoundsRec { { inItem, inProperty, inPart, outBounds } }
    {
    }
};

struct GetTableItemIDMsg : GetTableItemIDRec {
    GetTableItemIDMsg(DataBrowserTableViewRowIndex inRow, DataBrowserItemID* outItem)
        : GetTableItemIDRec { { inRow, outItem } }
    {
    }
};

struct TableItemRowMsg : TableItemRowRec {
    TableItemRowMsg(DataBrowserItemID inItem, DataBrowserTableViewRowIndex* ioRow)
        : TableItemRowRec { { inItem, ioRow } }
    {
    }
};

struct TableRowHeightMsg : TableRowHeightRec {
    TableRowHeightMsg(DataBrowserItemID inItem, UInt16* ioHeight)
        : TableRowHeightRec { { inItem, ioHeight } }
    {
    }
};

struct TableColumnPositionMsg : TableColumnPositionRec {
    TableColumnPositionMsg(DataBrowserTableViewColumnID inColumn, DataBrowserTableViewColumnIndex* ioPosition)
        : TableColumnPositionRec { { inColumn, ioPosition } }
    {
    }
};

struct GetTableColumnPropertyMsg : GetTableColumnPropertyRec {
    GetTableColumnPropertyMsg(DataBrowserTableViewColumnIndex inColumn, DataBrowserTableViewColumnID* outProperty)
        : GetTableColumnPropertyRec { { inColumn, outProperty } }
    {
    }
};

struct TableNamedColumnWidthMsg : TableNamedColumnWidthRec {
    TableNamedColumnWidthMsg(DataBrowserTableViewColumnID inColumn, UInt16* ioWidth)
        : TableNamedColumnWidthRec { { inColumn, ioWidth } }
    {
    }
};

struct AddListViewColumnMsg : AddListViewColumnRec {
    AddListViewColumnMsg(DataBrowserListViewColumnDesc* inColumn, DataBrowserTableViewColumnIndex inPosition)
        : AddListViewColumnRec { { inColumn, inPosition } }
    {
    }
};

struct GetSetListViewHeaderDescMsg : GetSetListViewHeaderDescRec {
    GetSetListViewHeaderDescMsg(DataBrowserTableViewColumnID inColumn, DataBrowserListViewHeaderDesc* ioDesc)
        : GetSetListViewHeaderDescRec { { inColumn, ioDesc } }
    {
    }
};

struct ListViewDisclosureColumnMsg : ListViewDisclosureColumnRec {
    ListViewDisclosureColumnMsg(DataBrowserTableViewColumnID* ioColumn, Boolean* ioExpandableRows)
        : ListViewDisclosureColumnRec { { ioColumn, ioExpandableRows } }
    {
    }
};

struct SetColumnViewPathMsg : SetColumnViewPathRec {
    SetColumnViewPathMsg(UInt32 inLength, const DataBrowserItemID* inPath)
        : SetColumnViewPathRec { { inLength, inPath } }
    {
    }
};
