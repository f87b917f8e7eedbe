// Until the data browser is built, none can be made, and every call on one answers unimpErr.

#include <Plexa/DataBrowser.h>

OSStatus CreateDataBrowserControl(WindowRef, const Rect*, DataBrowserViewStyle, ControlRef*)
{
    return unimpErr;
}

OSStatus SetDataBrowserCallbacks(ControlRef, const DataBrowserCallbacks*)
{
    return unimpErr;
}

OSStatus GetDataBrowserCallbacks(ControlRef, DataBrowserCallbacks*)
{
    return unimpErr;
}

OSStatus SetDataBrowserCustomCallbacks(ControlRef, const DataBrowserCustomCallbacks*)
{
    return unimpErr;
}

OSStatus GetDataBrowserCustomCallbacks(ControlRef, DataBrowserCustomCallbacks*)
{
    return unimpErr;
}

Boolean EnableDataBrowserEditCommand(ControlRef, DataBrowserEditCommand)
{
    return false;
}

OSStatus ExecuteDataBrowserEditCommand(ControlRef, DataBrowserEditCommand)
{
    return unimpErr;
}

OSStatus AddDataBrowserItems(
    ControlRef, DataBrowserItemID, UInt32 inNumItems, const DataBrowserItemID*, DataBrowserPropertyID)
{
    // Adding nothing succeeds without looking at the control.
    return inNumItems == 0 ? noErr : unimpErr;
}

OSStatus RemoveDataBrowserItems(ControlRef, DataBrowserItemID, UInt32, const DataBrowserItemID*, DataBrowserPropertyID)
{
    return unimpErr;
}

OSStatus UpdateDataBrowserItems(
    ControlRef, DataBrowserItemID, UInt32, const DataBrowserItemID*, DataBrowserPropertyID, DataBrowserPropertyID)
{
    return unimpErr;
}

OSStatus _UpdateDataBrowserItemsNoSort(
    ControlRef, DataBrowserItemID, UInt32, const DataBrowserItemID*, DataBrowserPropertyID, DataBrowserPropertyID)
{
    return unimpErr;
}

OSStatus RevealDataBrowserItem(ControlRef, DataBrowserItemID, DataBrowserPropertyID, DataBrowserRevealOptions)
{
    return unimpErr;
}

OSStatus ForEachDataBrowserItem(ControlRef, DataBrowserItemID, DataBrowserItemState, DataBrowserItemUPP, void*, Boolean)
{
    return unimpErr;
}

OSStatus GetDataBrowserItemCount(ControlRef, DataBrowserItemID, DataBrowserItemState, Boolean, UInt32*)
{
    return unimpErr;
}

OSStatus GetDataBrowserItems(ControlRef, DataBrowserItemID, Boolean, DataBrowserItemState, Handle)
{
    return unimpErr;
}

OSStatus GetDataBrowserItemState(ControlRef, DataBrowserItemID, DataBrowserItemState*)
{
    return unimpErr;
}

Boolean IsDataBrowserItemSelected(ControlRef, DataBrowserItemID)
{
    return false;
}

OSStatus OpenDataBrowserContainer(ControlRef, DataBrowserItemID)
{
    return unimpErr;
}

OSStatus CloseDataBrowserContainer(ControlRef, DataBrowserItemID)
{
    return unimpErr;
}

OSStatus SortDataBrowserContainer(ControlRef, DataBrowserItemID, Boolean)
{
    return unimpErr;
}

OSStatus SetDataBrowserSelectedItems(ControlRef, UInt32, const DataBrowserItemID*, DataBrowserSetOption)
{
    return unimpErr;
}

OSStatus GetDataBrowserSelectionAnchor(ControlRef, DataBrowserItemID*, DataBrowserItemID*)
{
    return unimpErr;
}

OSStatus MoveDataBrowserSelectionAnchor(ControlRef, DataBrowserSelectionAnchorDirection, Boolean)
{
    return unimpErr;
}

OSStatus SetDataBrowserSelectionFlags(ControlRef, DataBrowserSelectionFlags)
{
    return unimpErr;
}

OSStatus GetDataBrowserSelectionFlags(ControlRef, DataBrowserSelectionFlags*)
{
    return unimpErr;
}

OSStatus SetDataBrowserEditItem(ControlRef, DataBrowserItemID, DataBrowserPropertyID)
{
    return unimpErr;
}

OSStatus GetDataBrowserEditItem(ControlRef, DataBrowserItemID*, DataBrowserPropertyID*)
{
    return unimpErr;
}

OSStatus SetDataBrowserEditText(ControlRef, KyStringRef)
{
    return unimpErr;
}

OSStatus CopyDataBrowserEditText(ControlRef, KyStringRef*)
{
    return unimpErr;
}

OSStatus GetDataBrowserEditText(ControlRef, KyMutableStringRef)
{
    return unimpErr;
}

OSStatus SetDataBrowserViewStyle(ControlRef, DataBrowserViewStyle)
{
    return unimpErr;
}

OSStatus GetDataBrowserViewStyle(ControlRef, DataBrowserViewStyle*)
{
    return unimpErr;
}

OSStatus SetDataBrowserTarget(ControlRef, DataBrowserItemID)
{
    return unimpErr;
}

OSStatus GetDataBrowserTarget(ControlRef, DataBrowserItemID*)
{
    return unimpErr;
}

OSStatus SetDataBrowserSortOrder(ControlRef, DataBrowserSortOrder)
{
    return unimpErr;
}

OSStatus GetDataBrowserSortOrder(ControlRef, DataBrowserSortOrder*)
{
    return unimpErr;
}

OSStatus SetDataBrowserSortProperty(ControlRef, DataBrowserPropertyID)
{
    return unimpErr;
}

OSStatus GetDataBrowserSortProperty(ControlRef, DataBrowserPropertyID*)
{
    return unimpErr;
}

OSStatus SetDataBrowserActiveItems(ControlRef, Boolean)
{
    return unimpErr;
}

OSStatus GetDataBrowserActiveItems(ControlRef, Boolean*)
{
    return unimpErr;
}

OSStatus SetDataBrowserUserState(ControlRef, KyDictionaryRef)
{
    return unimpErr;
}

OSStatus GetDataBrowserUserState(ControlRef, KyDictionaryRef*)
{
    return unimpErr;
}

OSStatus SetDataBrowserPropertyFlags(ControlRef, DataBrowserPropertyID, DataBrowserPropertyFlags)
{
    return unimpErr;
}

OSStatus GetDataBrowserPropertyFlags(ControlRef, DataBrowserPropertyID, DataBrowserPropertyFlags*)
{
    return unimpErr;
}

OSStatus GetDataBrowserItemPartBounds(
    ControlRef, DataBrowserItemID, DataBrowserPropertyID, DataBrowserPropertyPart, Rect*)
{
    return unimpErr;
}

OSStatus SetDataBrowserHasScrollBars(ControlRef, Boolean, Boolean)
{
    return unimpErr;
}

OSStatus GetDataBrowserHasScrollBars(ControlRef, Boolean*, Boolean*)
{
    return unimpErr;
}

OSStatus SetDataBrowserScrollBarInset(ControlRef, const Rect*)
{
    return unimpErr;
}

OSStatus GetDataBrowserScrollBarInset(ControlRef, Rect*)
{
    return unimpErr;
}

OSStatus SetDataBrowserScrollPosition(ControlRef, UInt32, UInt32)
{
    return unimpErr;
}

OSStatus GetDataBrowserScrollPosition(ControlRef, UInt32*, UInt32*)
{
    return unimpErr;
}

OSStatus SetDataBrowserTableViewHiliteStyle(ControlRef, DataBrowserTableViewHiliteStyle)
{
    return unimpErr;
}

OSStatus GetDataBrowserTableViewHiliteStyle(ControlRef, DataBrowserTableViewHiliteStyle*)
{
    return unimpErr;
}

OSStatus SetDataBrowserTableViewGeometry(ControlRef, Boolean, Boolean)
{
    return unimpErr;
}

OSStatus GetDataBrowserTableViewGeometry(ControlRef, Boolean*, Boolean*)
{
    return unimpErr;
}

OSStatus GetDataBrowserTableViewItemID(ControlRef, DataBrowserTableViewRowIndex, DataBrowserItemID*)
{
    return unimpErr;
}

OSStatus SetDataBrowserTableViewItemRow(ControlRef, DataBrowserItemID, DataBrowserTableViewRowIndex)
{
    return unimpErr;
}

OSStatus GetDataBrowserTableViewItemRow(ControlRef, DataBrowserItemID, DataBrowserTableViewRowIndex*)
{
    return unimpErr;
}

OSStatus SetDataBrowserTableViewItemRowHeight(ControlRef, DataBrowserItemID, UInt16)
{
    return unimpErr;
}

OSStatus GetDataBrowserTableViewItemRowHeight(ControlRef, DataBrowserItemID, UInt16*)
{
    return unimpErr;
}

OSStatus SetDataBrowserTableViewRowHeight(ControlRef, UInt16)
{
    return unimpErr;
}

OSStatus GetDataBrowserTableViewRowHeight(ControlRef, UInt16*)
{
    return unimpErr;
}

OSStatus GetDataBrowserTableViewColumnCount(ControlRef, UInt32*)
{
    return unimpErr;
}

OSStatus GetDataBrowserTableViewColumnProperty(ControlRef, DataBrowserTableViewColumnIndex, DataBrowserPropertyID*)
{
    return unimpErr;
}

OSStatus SetDataBrowserTableViewColumnPosition(
    ControlRef, DataBrowserTableViewColumnID, DataBrowserTableViewColumnIndex)
{
    return unimpErr;
}

OSStatus GetDataBrowserTableViewColumnPosition(
    ControlRef, DataBrowserTableViewColumnID, DataBrowserTableViewColumnIndex*)
{
    return unimpErr;
}

OSStatus SetDataBrowserTableViewNamedColumnWidth(ControlRef, DataBrowserTableViewColumnID, UInt16)
{
    return unimpErr;
}

OSStatus GetDataBrowserTableViewNamedColumnWidth(ControlRef, DataBrowserTableViewColumnID, UInt16*)
{
    return unimpErr;
}

OSStatus SetDataBrowserTableViewColumnWidth(ControlRef, UInt16)
{
    return unimpErr;
}

OSStatus GetDataBrowserTableViewColumnWidth(ControlRef, UInt16*)
{
    return unimpErr;
}

OSStatus RemoveDataBrowserTableViewColumn(ControlRef, DataBrowserTableViewColumnID)
{
    return unimpErr;
}

OSStatus AddDataBrowserListViewColumn(ControlRef, DataBrowserListViewColumnDesc*, DataBrowserTableViewColumnIndex)
{
    return unimpErr;
}

OSStatus AutoSizeDataBrowserListViewColumns(ControlRef)
{
    return unimpErr;
}

OSStatus SetDataBrowserListViewHeaderBtnHeight(ControlRef, UInt16)
{
    return unimpErr;
}

OSStatus GetDataBrowserListViewHeaderBtnHeight(ControlRef, UInt16*)
{
    return unimpErr;
}

OSStatus SetDataBrowserListViewUsePlainBackground(ControlRef, Boolean)
{
    return unimpErr;
}

OSStatus GetDataBrowserListViewUsePlainBackground(ControlRef, Boolean*)
{
    return unimpErr;
}

OSStatus SetDataBrowserListViewDisclosureColumn(ControlRef, DataBrowserTableViewColumnID, Boolean)
{
    return unimpErr;
}

OSStatus GetDataBrowserListViewDisclosureColumn(ControlRef, DataBrowserTableViewColumnID*, Boolean*)
{
    return unimpErr;
}

OSStatus SetDataBrowserListViewHeaderDesc(ControlRef, DataBrowserTableViewColumnID, DataBrowserListViewHeaderDesc*)
{
    return unimpErr;
}

OSStatus GetDataBrowserListViewHeaderDesc(ControlRef, DataBrowserTableViewColumnID, DataBrowserListViewHeaderDesc*)
{
    return unimpErr;
}

OSStatus GetDataBrowserColumnViewPathLength(ControlRef, UInt32*)
{
    return unimpErr;
}

OSStatus GetDataBrowserColumnViewPath(ControlRef, Handle)
{
    return unimpErr;
}

OSStatus SetDataBrowserColumnViewPath(ControlRef, UInt32, const DataBrowserItemID*)
{
    return unimpErr;
}

OSStatus SetDataBrowserColumnViewDisplayType(ControlRef, DataBrowserPropertyType)
{
    return unimpErr;
}

OSStatus GetDataBrowserColumnViewDisplayType(ControlRef, DataBrowserPropertyType*)
{
    return unimpErr;
}

OSStatus DataBrowserChangeAttributes(ControlRef, DataBrowserAttributes, DataBrowserAttributes)
{
    return unimpErr;
}

OSStatus DataBrowserGetAttributes(ControlRef, DataBrowserAttributes*)
{
    return unimpErr;
}

OSStatus DataBrowserSetMetric(ControlRef, DataBrowserMetric, Boolean, Float32)
{
    return unimpErr;
}

OSStatus DataBrowserGetMetric(ControlRef, DataBrowserMetric, Boolean*, Float32*)
{
    return unimpErr;
}

OSStatus AXUIElementGetDataBrowserItemInfo(AXUIElementRef, ControlRef, UInt32, DataBrowserAccessibilityItemInfo*)
{
    return unimpErr;
}

AXUIElementRef AXUIElementCreateWithDataBrowserAndItemInfo(ControlRef, const DataBrowserAccessibilityItemInfo*)
{
    return nullptr;
}
