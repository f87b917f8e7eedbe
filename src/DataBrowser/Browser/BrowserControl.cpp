// The data browser's procedural interface. Each call checks its arguments and the control, then packs them into a
// record sent as control data on part 0 or as a control message; only the attribute, metric and accessibility
// calls reach the browser object itself.
#include "DataBrowser/Browser/Browser.h"

#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "DataBrowser/Browser/BrowserRecords.h"
#include "Events/EventParameters.h"
#include "Support/Report.h"

#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Plexa/Accessibility.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/PxObject.h>

namespace {

constexpr ControlPartCode kBrowserPart = kControlNoPart;

#define PX_REQUIRE_BROWSER_CONTROL(control)                                                                            \
    do {                                                                                                               \
        if (!IsValidControlHandle(control))                                                                            \
            return kInvalidViewErr;                                                                                    \
    } while (false)

#define PX_REQUIRE_ARGUMENT(condition)                                                                                 \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            return paramErr;                                                                                           \
    } while (false)

template<typename Value>
OSStatus SetTag(ControlRef inBrowser, OSType inTag, const Value& inValue)
{
    return SetControlData(inBrowser, kBrowserPart, inTag, sizeof(Value), &inValue);
}

template<typename Value>
OSStatus GetTag(ControlRef inBrowser, OSType inTag, Value* outValue)
{
    return GetControlData(inBrowser, kBrowserPart, inTag, sizeof(Value), outValue, nullptr);
}

template<typename Record>
OSStatus Send(ControlRef inBrowser, SInt32 inMessage, Record& ioRecord)
{
    return static_cast<OSStatus>(
        SendControlMessage(inBrowser, static_cast<ControlDefProcMessage>(inMessage), &ioRecord));
}

/// The browser object of a control for the calls that reach it directly; null, reported, for anything else.
TBrowser* BrowserObject(ControlRef inBrowser)
{
    if (!PX_CHECK_AS(PxObjectIsOfClass(reinterpret_cast<PxObjectRef>(inBrowser), TBrowser::GetClassID()),
            "::PxObjectIsOfClass( (PxObjectRef)inDataBrowser, kPxDataBrowserClassID )", "NotADataBrowserControl"))
        return nullptr;
    auto* browser = static_cast<TBrowser*>(Plexkit_CDEF::FromControl(inBrowser));
    PX_CHECK(browser != NULL);
    return browser;
}

/// Runs an operation on the browser object with its bounds brought up to date and the port prepared.
template<typename Operation>
OSStatus WithBrowserObject(ControlRef inBrowser, Operation inOperation)
{
    if (!IsValidControlHandle(inBrowser))
        return paramErr;
    TBrowser* browser = BrowserObject(inBrowser);
    if (browser == nullptr)
        return paramErr;
    browser->SynchronizeBounds();
    const Plexkit_CDEF::PrepPort prepared(*browser, false);
    return inOperation(*browser);
}

/// The browser object behind an accessibility call's control, checked as its kind.
TBrowser* AccessibleBrowser(ControlRef inBrowser, OSStatus* outStatus)
{
    ControlKind kind {};
    *outStatus = PX_VERIFY_AS(GetControlKind(inBrowser, &kind), "err == 0 ", "CantGetControlKind");
    if (*outStatus != noErr)
        return nullptr;
    if (!PX_CHECK_AS(kind.signature == kControlKindSignatureOrvel && kind.kind == kControlKindDataBrowser,
            "kind.signature == kControlKindSignatureOrvel && kind.kind == kControlKindDataBrowser",
            "NotADataBrowserControl")) {
        *outStatus = paramErr;
        return nullptr;
    }
    return static_cast<TBrowser*>(Plexkit_CDEF::FromControl(inBrowser));
}

OSStatus RequireListView(ControlRef inBrowser, const void* inDesc)
{
    DataBrowserViewStyle style = kDataBrowserNoView;
    GetDataBrowserViewStyle(inBrowser, &style);
    return style == kDataBrowserListView && inDesc != nullptr ? noErr : paramErr;
}

}

OSStatus CreateDataBrowserControl(
    WindowRef inWindow, const Rect* inBounds, DataBrowserViewStyle inStyle, ControlRef* outControl)
{
    Ref<EventRef> event;
    PX_TRY_AS(CreateControlConstructEvent(CreateRootIfNotComposited(inWindow), inBounds, nullptr, event.Out()),
        "result == 0 ", "CantCreateEvent");
    PX_VERIFY(SetParam(event, kEventParamDataBrowserViewStyle, typeUInt32, inStyle));
    return PxObjectCreate(TBrowser::GetClassID(), event, reinterpret_cast<PxObjectRef*>(outControl));
}

OSStatus SetDataBrowserCallbacks(ControlRef inBrowser, const DataBrowserCallbacks* inCallbacks)
{
    PX_REQUIRE_ARGUMENT(inCallbacks != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserCallbacksTag, *inCallbacks);
}

OSStatus GetDataBrowserCallbacks(ControlRef inBrowser, DataBrowserCallbacks* outCallbacks)
{
    PX_REQUIRE_ARGUMENT(outCallbacks != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserCallbacksTag, outCallbacks);
}

OSStatus SetDataBrowserCustomCallbacks(ControlRef inBrowser, const DataBrowserCustomCallbacks* inCallbacks)
{
    PX_REQUIRE_ARGUMENT(inCallbacks != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserCustomCallbacksTag, *inCallbacks);
}

OSStatus GetDataBrowserCustomCallbacks(ControlRef inBrowser, DataBrowserCustomCallbacks* outCallbacks)
{
    PX_REQUIRE_ARGUMENT(outCallbacks != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserCustomCallbacksTag, outCallbacks);
}

Boolean EnableDataBrowserEditCommand(ControlRef inBrowser, DataBrowserEditCommand inCommand)
{
    if (!IsValidControlHandle(inBrowser))
        return false;
    // A refusal is a negative status, whose low byte is not 0: it never counts as enabled.
    const OSStatus answer = Send(inBrowser, kDataBrowserEnableEditCommandMsg, inCommand);
    return answer >= 0 && static_cast<UInt8>(answer) != 0;
}

OSStatus ExecuteDataBrowserEditCommand(ControlRef inBrowser, DataBrowserEditCommand inCommand)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return Send(inBrowser, kDataBrowserExecuteEditCommandMsg, inCommand);
}

OSStatus AddDataBrowserItems(ControlRef inBrowser, DataBrowserItemID inContainer, UInt32 inNumItems,
    const DataBrowserItemID* inItems, DataBrowserPropertyID inPreSortProperty)
{
    if (inNumItems == 0)
        return noErr;
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    AddRemoveItemsMsg record(inContainer, inNumItems, inItems, inPreSortProperty);
    return Send(inBrowser, kDataBrowserAddItemsMsg, record);
}

OSStatus RemoveDataBrowserItems(ControlRef inBrowser, DataBrowserItemID inContainer, UInt32 inNumItems,
    const DataBrowserItemID* inItems, DataBrowserPropertyID inPreSortProperty)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    PX_REQUIRE_ARGUMENT(inItems != nullptr || inNumItems == 0);
    AddRemoveItemsMsg record(inContainer, inNumItems, inItems, inPreSortProperty);
    return Send(inBrowser, kDataBrowserRemoveItemsMsg, record);
}

namespace {

OSStatus UpdateItems(ControlRef inBrowser, DataBrowserItemID inContainer, UInt32 inNumItems,
    const DataBrowserItemID* inItems, DataBrowserPropertyID inPreSortProperty, DataBrowserPropertyID inPropertyToUpdate,
    bool inSortIfNecessary)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    UpdateItemsMsg record(inContainer, inNumItems, inItems, inPreSortProperty, inPropertyToUpdate, inSortIfNecessary);
    return Send(inBrowser, kDataBrowserUpdateItemsMsg, record);
}

}

OSStatus UpdateDataBrowserItems(ControlRef inBrowser, DataBrowserItemID inContainer, UInt32 inNumItems,
    const DataBrowserItemID* inItems, DataBrowserPropertyID inPreSortProperty, DataBrowserPropertyID inPropertyToUpdate)
{
    return UpdateItems(inBrowser, inContainer, inNumItems, inItems, inPreSortProperty, inPropertyToUpdate, true);
}

OSStatus _UpdateDataBrowserItemsNoSort(ControlRef inBrowser, DataBrowserItemID inContainer, UInt32 inNumItems,
    const DataBrowserItemID* inItems, DataBrowserPropertyID inPreSortProperty, DataBrowserPropertyID inPropertyToUpdate)
{
    return UpdateItems(inBrowser, inContainer, inNumItems, inItems, inPreSortProperty, inPropertyToUpdate, false);
}

OSStatus RevealDataBrowserItem(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty,
    DataBrowserRevealOptions inOptions)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    RevealItemsMsg record(inItem, inProperty, inOptions);
    return Send(inBrowser, kDataBrowserRevealItemMsg, record);
}

OSStatus ForEachDataBrowserItem(ControlRef inBrowser, DataBrowserItemID inContainer, DataBrowserItemState inState,
    DataBrowserItemUPP inCallback, void* inClientData, Boolean inRecurse)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    ForEachItemMsg record(inContainer, inState, inCallback, inClientData, inRecurse);
    return Send(inBrowser, kDataBrowserForEachItemMsg, record);
}

OSStatus GetDataBrowserItemCount(ControlRef inBrowser, DataBrowserItemID inContainer, DataBrowserItemState inState,
    Boolean inRecurse, UInt32* outNumItems)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    GetItemCountMsg record(inContainer, inState, inRecurse, outNumItems);
    return GetTag(inBrowser, kDataBrowserItemCountTag, &record);
}

OSStatus GetDataBrowserItems(ControlRef inBrowser, DataBrowserItemID inContainer, Boolean inRecurse,
    DataBrowserItemState inState, Handle ioItems)
{
    PX_REQUIRE_ARGUMENT(ioItems != nullptr && IsHandleValid(ioItems));
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    GetItemsMsg record(inContainer, inState, ioItems, inRecurse);
    return GetTag(inBrowser, kDataBrowserItemsTag, &record);
}

OSStatus GetDataBrowserItemState(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemState* outState)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    ItemStateMsg record(inItem, outState);
    return GetTag(inBrowser, kDataBrowserItemStateTag, &record);
}

Boolean IsDataBrowserItemSelected(ControlRef inBrowser, DataBrowserItemID inItem)
{
    if (!IsValidControlHandle(inBrowser))
        return false;
    DataBrowserItemState state = 0;
    GetDataBrowserItemState(inBrowser, inItem, &state);
    return (state & kBrowserItemIsSelected) != 0;
}

OSStatus OpenDataBrowserContainer(ControlRef inBrowser, DataBrowserItemID inContainer)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return Send(inBrowser, kDataBrowserOpenContainerMsg, inContainer);
}

OSStatus CloseDataBrowserContainer(ControlRef inBrowser, DataBrowserItemID inContainer)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return Send(inBrowser, kDataBrowserCloseContainerMsg, inContainer);
}

OSStatus SortDataBrowserContainer(ControlRef inBrowser, DataBrowserItemID inContainer, Boolean inSortChildren)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    SortContainerMsg record(inContainer, inSortChildren);
    return Send(inBrowser, kDataBrowserSortContainerMsg, record);
}

OSStatus SetDataBrowserSelectedItems(
    ControlRef inBrowser, UInt32 inNumItems, const DataBrowserItemID* inItems, DataBrowserSetOption inOperation)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    SetSelectedItemsMsg record(inNumItems, inItems, inOperation);
    return SetTag<SetSelectedItemsRec>(inBrowser, kDataBrowserSelectedItemsTag, record);
}

OSStatus GetDataBrowserSelectionAnchor(ControlRef inBrowser, DataBrowserItemID* outFirst, DataBrowserItemID* outLast)
{
    PX_REQUIRE_ARGUMENT(outFirst != nullptr && outLast != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    GetSelectionAnchorMsg record(outFirst, outLast);
    return GetTag<GetSelectionAnchorRec>(inBrowser, kDataBrowserSelectionAnchorTag, &record);
}

OSStatus MoveDataBrowserSelectionAnchor(
    ControlRef inBrowser, DataBrowserSelectionAnchorDirection inDirection, Boolean inExtendSelection)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    MoveSelectionAnchorMsg record(inDirection, inExtendSelection);
    return Send(inBrowser, kDataBrowserMoveSelectionAnchorMsg, record);
}

OSStatus SetDataBrowserSelectionFlags(ControlRef inBrowser, DataBrowserSelectionFlags inFlags)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserSelectionFlagsTag, inFlags);
}

OSStatus GetDataBrowserSelectionFlags(ControlRef inBrowser, DataBrowserSelectionFlags* outFlags)
{
    PX_REQUIRE_ARGUMENT(outFlags != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserSelectionFlagsTag, outFlags);
}

OSStatus SetDataBrowserEditItem(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    IDPropertyPairMsg record(&inItem, &inProperty);
    return SetTag<IDPropertyPairRec>(inBrowser, kDataBrowserEditItemTag, record);
}

OSStatus GetDataBrowserEditItem(ControlRef inBrowser, DataBrowserItemID* outItem, DataBrowserPropertyID* outProperty)
{
    PX_REQUIRE_ARGUMENT(outItem != nullptr && outProperty != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    IDPropertyPairMsg record(outItem, outProperty);
    return GetTag<IDPropertyPairRec>(inBrowser, kDataBrowserEditItemTag, &record);
}

OSStatus SetDataBrowserEditText(ControlRef inBrowser, KyStringRef inText)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserEditTextTag, inText);
}

OSStatus CopyDataBrowserEditText(ControlRef inBrowser, KyStringRef* outText)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserEditTextTag, outText);
}

OSStatus GetDataBrowserEditText(ControlRef inBrowser, KyMutableStringRef ioText)
{
    KyStringRef copy = nullptr;
    const OSStatus status = CopyDataBrowserEditText(inBrowser, &copy);
    PX_CHECK_AS(status != noErr || copy != NULL, "err != noErr || temp != NULL");
    if (status != noErr || copy == nullptr)
        return status;
    KyStringReplaceAll(ioText, copy);
    KyRelease(copy);
    return noErr;
}

OSStatus SetDataBrowserViewStyle(ControlRef inBrowser, DataBrowserViewStyle inStyle)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    SetViewStyleMsg record(inStyle, nullptr);
    return SetTag<SetViewStyleRec>(inBrowser, kDataBrowserViewStyleTag, record);
}

OSStatus GetDataBrowserViewStyle(ControlRef inBrowser, DataBrowserViewStyle* outStyle)
{
    PX_REQUIRE_ARGUMENT(outStyle != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserViewStyleTag, outStyle);
}

OSStatus SetDataBrowserTarget(ControlRef inBrowser, DataBrowserItemID inTarget)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserTargetTag, inTarget);
}

OSStatus GetDataBrowserTarget(ControlRef inBrowser, DataBrowserItemID* outTarget)
{
    PX_REQUIRE_ARGUMENT(outTarget != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserTargetTag, outTarget);
}

OSStatus SetDataBrowserSortOrder(ControlRef inBrowser, DataBrowserSortOrder inOrder)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserSortOrderTag, inOrder);
}

OSStatus GetDataBrowserSortOrder(ControlRef inBrowser, DataBrowserSortOrder* outOrder)
{
    PX_REQUIRE_ARGUMENT(outOrder != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserSortOrderTag, outOrder);
}

OSStatus SetDataBrowserSortProperty(ControlRef inBrowser, DataBrowserPropertyID inProperty)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserSortPropertyTag, inProperty);
}

OSStatus GetDataBrowserSortProperty(ControlRef inBrowser, DataBrowserPropertyID* outProperty)
{
    PX_REQUIRE_ARGUMENT(outProperty != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserSortPropertyTag, outProperty);
}

OSStatus SetDataBrowserActiveItems(ControlRef inBrowser, Boolean inActive)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserActiveItemsTag, inActive);
}

OSStatus GetDataBrowserActiveItems(ControlRef inBrowser, Boolean* outActive)
{
    PX_REQUIRE_ARGUMENT(outActive != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserActiveItemsTag, outActive);
}

OSStatus SetDataBrowserUserState(ControlRef inBrowser, KyDictionaryRef inState)
{
    PX_REQUIRE_ARGUMENT(inState != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserUserStateTag, inState);
}

OSStatus GetDataBrowserUserState(ControlRef inBrowser, KyDictionaryRef* outState)
{
    PX_REQUIRE_ARGUMENT(outState != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserUserStateTag, outState);
}

OSStatus SetDataBrowserPropertyFlags(
    ControlRef inBrowser, DataBrowserPropertyID inProperty, DataBrowserPropertyFlags inFlags)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    PropertyFlagsMsg record(inProperty, &inFlags);
    return SetTag<PropertyFlagsRec>(inBrowser, kDataBrowserPropertyFlagsTag, record);
}

OSStatus GetDataBrowserPropertyFlags(
    ControlRef inBrowser, DataBrowserPropertyID inProperty, DataBrowserPropertyFlags* outFlags)
{
    PX_REQUIRE_ARGUMENT(outFlags != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    PropertyFlagsMsg record(inProperty, outFlags);
    return GetTag<PropertyFlagsRec>(inBrowser, kDataBrowserPropertyFlagsTag, &record);
}

OSStatus GetDataBrowserItemPartBounds(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty,
    DataBrowserPropertyPart inPart, Rect* outBounds)
{
    PX_REQUIRE_ARGUMENT(inItem != kDataBrowserNoItem && inProperty != kDataBrowserNoProperty);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    GetItemPartBoundsMsg record(inItem, inProperty, inPart, outBounds);
    return GetTag<GetItemPartBoundsRec>(inBrowser, kDataBrowserItemPartBoundsTag, &record);
}

OSStatus SetDataBrowserHasScrollBars(ControlRef inBrowser, Boolean inHorizontal, Boolean inVertical)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    BooleanPairMsg record(&inHorizontal, &inVertical);
    return SetTag<BooleanPairRec>(inBrowser, kDataBrowserHasScrollBarsTag, record);
}

OSStatus GetDataBrowserHasScrollBars(ControlRef inBrowser, Boolean* outHorizontal, Boolean* outVertical)
{
    PX_REQUIRE_ARGUMENT(outHorizontal != nullptr || outVertical != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    BooleanPairMsg record(outHorizontal, outVertical);
    return GetTag<BooleanPairRec>(inBrowser, kDataBrowserHasScrollBarsTag, &record);
}

OSStatus SetDataBrowserScrollBarInset(ControlRef inBrowser, const Rect* inInsetRect)
{
    PX_REQUIRE_ARGUMENT(inInsetRect != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserScrollBarInsetTag, *inInsetRect);
}

OSStatus GetDataBrowserScrollBarInset(ControlRef inBrowser, Rect* outInsetRect)
{
    PX_REQUIRE_ARGUMENT(outInsetRect != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserScrollBarInsetTag, outInsetRect);
}

OSStatus SetDataBrowserScrollPosition(ControlRef inBrowser, UInt32 inTop, UInt32 inLeft)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserScrollPositionTag, UPoint32 { inTop, inLeft });
}

OSStatus GetDataBrowserScrollPosition(ControlRef inBrowser, UInt32* outTop, UInt32* outLeft)
{
    PX_REQUIRE_ARGUMENT(outTop != nullptr || outLeft != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    UPoint32 position {};
    PX_PROPAGATE(GetTag(inBrowser, kDataBrowserScrollPositionTag, &position));
    if (outTop != nullptr)
        *outTop = position.v;
    if (outLeft != nullptr)
        *outLeft = position.h;
    return noErr;
}

OSStatus SetDataBrowserTableViewHiliteStyle(ControlRef inBrowser, DataBrowserTableViewHiliteStyle inHiliteStyle)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserTableViewHiliteStyleTag, inHiliteStyle);
}

OSStatus GetDataBrowserTableViewHiliteStyle(ControlRef inBrowser, DataBrowserTableViewHiliteStyle* outHiliteStyle)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserTableViewHiliteStyleTag, outHiliteStyle);
}

OSStatus SetDataBrowserTableViewGeometry(
    ControlRef inBrowser, Boolean inVariableWidthColumns, Boolean inVariableHeightRows)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    BooleanPairMsg record(&inVariableWidthColumns, &inVariableHeightRows);
    return SetTag<BooleanPairRec>(inBrowser, kDataBrowserTableViewGeometryTag, record);
}

OSStatus GetDataBrowserTableViewGeometry(
    ControlRef inBrowser, Boolean* outVariableWidthColumns, Boolean* outVariableHeightRows)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    BooleanPairMsg record(outVariableWidthColumns, outVariableHeightRows);
    return GetTag<BooleanPairRec>(inBrowser, kDataBrowserTableViewGeometryTag, &record);
}

OSStatus GetDataBrowserTableViewItemID(
    ControlRef inBrowser, DataBrowserTableViewRowIndex inRow, DataBrowserItemID* outItem)
{
    PX_REQUIRE_ARGUMENT(outItem != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    GetTableItemIDMsg record(inRow, outItem);
    return GetTag<GetTableItemIDRec>(inBrowser, kDataBrowserTableViewItemIDTag, &record);
}

OSStatus SetDataBrowserTableViewItemRow(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserTableViewRowIndex inRow)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    TableItemRowMsg record(inItem, &inRow);
    return SetTag<TableItemRowRec>(inBrowser, kDataBrowserTableViewItemRowTag, record);
}

OSStatus GetDataBrowserTableViewItemRow(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserTableViewRowIndex* outRow)
{
    PX_REQUIRE_ARGUMENT(outRow != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    TableItemRowMsg record(inItem, outRow);
    return GetTag<TableItemRowRec>(inBrowser, kDataBrowserTableViewItemRowTag, &record);
}

OSStatus SetDataBrowserTableViewItemRowHeight(ControlRef inBrowser, DataBrowserItemID inItem, UInt16 inHeight)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    TableRowHeightMsg record(inItem, &inHeight);
    return SetTag<TableRowHeightRec>(inBrowser, kDataBrowserTableViewRowHeightTag, record);
}

OSStatus GetDataBrowserTableViewItemRowHeight(ControlRef inBrowser, DataBrowserItemID inItem, UInt16* outHeight)
{
    PX_REQUIRE_ARGUMENT(outHeight != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    TableRowHeightMsg record(inItem, outHeight);
    return GetTag<TableRowHeightRec>(inBrowser, kDataBrowserTableViewRowHeightTag, &record);
}

OSStatus SetDataBrowserTableViewRowHeight(ControlRef inBrowser, UInt16 inHeight)
{
    return SetDataBrowserTableViewItemRowHeight(inBrowser, kDataBrowserNoItem, inHeight);
}

OSStatus GetDataBrowserTableViewRowHeight(ControlRef inBrowser, UInt16* outHeight)
{
    return GetDataBrowserTableViewItemRowHeight(inBrowser, kDataBrowserNoItem, outHeight);
}

OSStatus GetDataBrowserTableViewColumnCount(ControlRef inBrowser, UInt32* outNumColumns)
{
    PX_REQUIRE_ARGUMENT(outNumColumns != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserTableViewColumnCountTag, outNumColumns);
}

OSStatus GetDataBrowserTableViewColumnProperty(
    ControlRef inBrowser, DataBrowserTableViewColumnIndex inColumn, DataBrowserPropertyID* outProperty)
{
    PX_REQUIRE_ARGUMENT(outProperty != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    GetTableColumnPropertyMsg record(inColumn, outProperty);
    return GetTag<GetTableColumnPropertyRec>(inBrowser, kDataBrowserTableViewColumnPropertyTag, &record);
}

OSStatus SetDataBrowserTableViewColumnPosition(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, DataBrowserTableViewColumnIndex inPosition)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    TableColumnPositionMsg record(inColumn, &inPosition);
    return SetTag<TableColumnPositionRec>(inBrowser, kDataBrowserTableViewColumnPositionTag, record);
}

OSStatus GetDataBrowserTableViewColumnPosition(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, DataBrowserTableViewColumnIndex* outPosition)
{
    PX_REQUIRE_ARGUMENT(outPosition != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    TableColumnPositionMsg record(inColumn, outPosition);
    return GetTag<TableColumnPositionRec>(inBrowser, kDataBrowserTableViewColumnPositionTag, &record);
}

OSStatus SetDataBrowserTableViewNamedColumnWidth(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, UInt16 inWidth)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    TableNamedColumnWidthMsg record(inColumn, &inWidth);
    return SetTag<TableNamedColumnWidthRec>(inBrowser, kDataBrowserTableViewColumnWidthTag, record);
}

OSStatus GetDataBrowserTableViewNamedColumnWidth(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, UInt16* outWidth)
{
    PX_REQUIRE_ARGUMENT(outWidth != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    TableNamedColumnWidthMsg record(inColumn, outWidth);
    return GetTag<TableNamedColumnWidthRec>(inBrowser, kDataBrowserTableViewColumnWidthTag, &record);
}

OSStatus SetDataBrowserTableViewColumnWidth(ControlRef inBrowser, UInt16 inWidth)
{
    return SetDataBrowserTableViewNamedColumnWidth(inBrowser, kDataBrowserNoProperty, inWidth);
}

OSStatus GetDataBrowserTableViewColumnWidth(ControlRef inBrowser, UInt16* outWidth)
{
    return GetDataBrowserTableViewNamedColumnWidth(inBrowser, kDataBrowserNoProperty, outWidth);
}

OSStatus RemoveDataBrowserTableViewColumn(ControlRef inBrowser, DataBrowserTableViewColumnID inColumn)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return Send(inBrowser, kDataBrowserRemoveColumnMsg, inColumn);
}

OSStatus AddDataBrowserListViewColumn(
    ControlRef inBrowser, DataBrowserListViewColumnDesc* inColumnDesc, DataBrowserTableViewColumnIndex inPosition)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    PX_PROPAGATE(RequireListView(inBrowser, inColumnDesc));
    AddListViewColumnMsg record(inColumnDesc, inPosition);
    return Send(inBrowser, kDataBrowserAddListViewColumnMsg, record);
}

OSStatus AutoSizeDataBrowserListViewColumns(ControlRef inBrowser)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return static_cast<OSStatus>(SendControlMessage(inBrowser, kDataBrowserAutoSizeColumnsMsg, nullptr));
}

OSStatus SetDataBrowserListViewHeaderBtnHeight(ControlRef inBrowser, UInt16 inHeight)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserListViewHeaderBtnHeightTag, inHeight);
}

OSStatus GetDataBrowserListViewHeaderBtnHeight(ControlRef inBrowser, UInt16* outHeight)
{
    PX_REQUIRE_ARGUMENT(outHeight != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserListViewHeaderBtnHeightTag, outHeight);
}

OSStatus SetDataBrowserListViewUsePlainBackground(ControlRef inBrowser, Boolean inUsePlainBackground)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserListViewPlainBackgroundTag, inUsePlainBackground);
}

OSStatus GetDataBrowserListViewUsePlainBackground(ControlRef inBrowser, Boolean* outUsePlainBackground)
{
    PX_REQUIRE_ARGUMENT(outUsePlainBackground != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserListViewPlainBackgroundTag, outUsePlainBackground);
}

OSStatus SetDataBrowserListViewDisclosureColumn(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, Boolean inExpandableRows)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    ListViewDisclosureColumnMsg record(&inColumn, &inExpandableRows);
    return SetTag<ListViewDisclosureColumnRec>(inBrowser, kDataBrowserListViewDisclosureColumnTag, record);
}

OSStatus GetDataBrowserListViewDisclosureColumn(
    ControlRef inBrowser, DataBrowserTableViewColumnID* outColumn, Boolean* outExpandableRows)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    ListViewDisclosureColumnMsg record(outColumn, outExpandableRows);
    return GetTag<ListViewDisclosureColumnRec>(inBrowser, kDataBrowserListViewDisclosureColumnTag, &record);
}

OSStatus SetDataBrowserListViewHeaderDesc(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, DataBrowserListViewHeaderDesc* inDesc)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    PX_PROPAGATE(RequireListView(inBrowser, inDesc));
    GetSetListViewHeaderDescMsg record(inColumn, inDesc);
    return SetTag<GetSetListViewHeaderDescRec>(inBrowser, kDataBrowserListViewHeaderDescTag, record);
}

OSStatus GetDataBrowserListViewHeaderDesc(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, DataBrowserListViewHeaderDesc* outDesc)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    PX_PROPAGATE(RequireListView(inBrowser, outDesc));
    GetSetListViewHeaderDescMsg record(inColumn, outDesc);
    return GetTag<GetSetListViewHeaderDescRec>(inBrowser, kDataBrowserListViewHeaderDescTag, &record);
}

OSStatus GetDataBrowserColumnViewPathLength(ControlRef inBrowser, UInt32* outPathLength)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserColumnViewPathLengthTag, outPathLength);
}

OSStatus GetDataBrowserColumnViewPath(ControlRef inBrowser, Handle ioPath)
{
    PX_REQUIRE_ARGUMENT(ioPath != nullptr && IsHandleValid(ioPath));
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserColumnViewPathTag, &ioPath);
}

OSStatus SetDataBrowserColumnViewPath(ControlRef inBrowser, UInt32 inLength, const DataBrowserItemID* inPath)
{
    PX_REQUIRE_ARGUMENT(inPath != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    SetColumnViewPathMsg record(inLength, inPath);
    return SetTag<SetColumnViewPathRec>(inBrowser, kDataBrowserColumnViewPathTag, record);
}

OSStatus SetDataBrowserColumnViewDisplayType(ControlRef inBrowser, DataBrowserPropertyType inPropertyType)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserColumnViewDisplayTypeTag, inPropertyType);
}

OSStatus GetDataBrowserColumnViewDisplayType(ControlRef inBrowser, DataBrowserPropertyType* outPropertyType)
{
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserColumnViewDisplayTypeTag, outPropertyType);
}

OSStatus DataBrowserChangeAttributes(
    ControlRef inBrowser, DataBrowserAttributes inAttributesToSet, DataBrowserAttributes inAttributesToClear)
{
    return WithBrowserObject(inBrowser, [&](TBrowser& ioBrowser) {
        ioBrowser.ChangeAttributes(inAttributesToSet, inAttributesToClear);
        return noErr;
    });
}

OSStatus DataBrowserGetAttributes(ControlRef inBrowser, DataBrowserAttributes* outAttributes)
{
    PX_REQUIRE_ARGUMENT(outAttributes != nullptr);
    return WithBrowserObject(inBrowser, [&](TBrowser& ioBrowser) {
        *outAttributes = ioBrowser.GetAttributes();
        return noErr;
    });
}

OSStatus DataBrowserSetMetric(
    ControlRef inBrowser, DataBrowserMetric inMetric, Boolean inUseDefaultValue, Float32 inValue)
{
    return WithBrowserObject(inBrowser,
        [&](TBrowser& ioBrowser) { return ioBrowser.SetMetricValue(inMetric, inUseDefaultValue != 0, inValue); });
}

OSStatus DataBrowserGetMetric(
    ControlRef inBrowser, DataBrowserMetric inMetric, Boolean* outUsingDefaultValue, Float32* outValue)
{
    PX_REQUIRE_ARGUMENT(outValue != nullptr);
    return WithBrowserObject(inBrowser, [&](TBrowser& ioBrowser) {
        bool usingDefault = false;
        const OSStatus status = ioBrowser.GetMetricValue(inMetric, &usingDefault, outValue);
        if (outUsingDefaultValue != nullptr)
            *outUsingDefaultValue = usingDefault;
        return status;
    });
}

OSStatus AXUIElementGetDataBrowserItemInfo(AXUIElementRef inElement, ControlRef inBrowser, UInt32 inDesiredInfoVersion,
    DataBrowserAccessibilityItemInfo* outInfo)
{
    PX_REQUIRE(inElement != nullptr, "InvalidParameter", paramErr);
    PX_REQUIRE(IsValidControlHandle(inBrowser), "InvalidParameter", kInvalidViewErr);
    PX_REQUIRE(outInfo != nullptr, "InvalidParameter", paramErr);
    PX_REQUIRE(
        AXUIElementGetPxObject(inElement) == reinterpret_cast<PxObjectRef>(inBrowser), "InvalidParameter", paramErr);
    OSStatus status = noErr;
    const TBrowser* browser = AccessibleBrowser(inBrowser, &status);
    if (browser == nullptr)
        return status != noErr ? status : paramErr;
    return browser->GetItemInfoForAXUIElement(inElement, inDesiredInfoVersion, *outInfo);
}

AXUIElementRef AXUIElementCreateWithDataBrowserAndItemInfo(
    ControlRef inBrowser, const DataBrowserAccessibilityItemInfo* inInfo)
{
    PX_REQUIRE(IsValidControlHandle(inBrowser), "InvalidParameter", nullptr);
    PX_REQUIRE(inInfo != nullptr, "InvalidParameter", nullptr);
    OSStatus status = noErr;
    const TBrowser* browser = AccessibleBrowser(inBrowser, &status);
    return browser != nullptr ? browser->CreateAXUIElementForItemInfo(*inInfo) : nullptr;
}
