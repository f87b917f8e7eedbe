// Preparing the records of procedures that a client gives a browser, and the wrappers of those procedures.

#include "Support/CallGuard.h"
#include "Support/ProcedureWrappers.h"
#include <Plexa/DataBrowser.h>

namespace {

/// Clears every procedure of a record of the only version there is.
template<typename Callbacks>
OSStatus ClearProcedures(Callbacks* ioCallbacks)
{
    // The null test comes first, so the version is never read through a null pointer. The caller
    // must set the version before the call: a record with another value is refused with paramErr
    // and left exactly as it was.
    if (ioCallbacks == nullptr || ioCallbacks->version != kBrowserCallbacksVersion)
        return paramErr;
    // Only the procedures in the union are overwritten. The version lies outside it and keeps the
    // caller's value, so a record can be cleared again later, which drops the procedures set in
    // the meantime.
    ioCallbacks->u.v1 = {};
    return noErr;
}

}

// The try block is the whole function body, so anything thrown while clearing goes to the handler
// below it.
OSStatus InitDataBrowserCallbacks(DataBrowserCallbacks* ioCallbacks)
try {
    return ClearProcedures(ioCallbacks);
}
PX_CATCH(memFullErr)

OSStatus InitDataBrowserCustomCallbacks(DataBrowserCustomCallbacks* ioCallbacks)
try {
    // The template takes the record type from the pointer, so this record is held to the same
    // version constant as the plain callbacks. A new version of just one of the two would need its
    // own check.
    return ClearProcedures(ioCallbacks);
}
PX_CATCH(memFullErr)

PX_PROCEDURE_WRAPPERS(DataBrowserItemData)
PX_PROCEDURE_WRAPPERS(DataBrowserItemCompare)
PX_PROCEDURE_WRAPPERS(DataBrowserItemNotification)
PX_PROCEDURE_WRAPPERS(DataBrowserAddDragItem)
PX_PROCEDURE_WRAPPERS(DataBrowserAcceptDrag)
PX_PROCEDURE_WRAPPERS(DataBrowserReceiveDrag)
PX_PROCEDURE_WRAPPERS(DataBrowserPostProcessDrag)
PX_PROCEDURE_WRAPPERS(DataBrowserItemHelpContent)
PX_PROCEDURE_WRAPPERS(DataBrowserGetContextualMenu)
PX_PROCEDURE_WRAPPERS(DataBrowserSelectContextualMenu)
PX_PROCEDURE_WRAPPERS(DataBrowserItem)
PX_PROCEDURE_WRAPPERS(DataBrowserDrawItem)
PX_PROCEDURE_WRAPPERS(DataBrowserEditItem)
PX_PROCEDURE_WRAPPERS(DataBrowserHitTest)
PX_PROCEDURE_WRAPPERS(DataBrowserTracking)
PX_PROCEDURE_WRAPPERS(DataBrowserItemDragRgn)
PX_PROCEDURE_WRAPPERS(DataBrowserItemAcceptDrag)
PX_PROCEDURE_WRAPPERS(DataBrowserItemReceiveDrag)

OSStatus InvokeDataBrowserItemDataUPP(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty,
    void* ioItemData, Boolean inSetValue, DataBrowserItemDataUPP inUPP)
{
    // The call goes straight through inUPP, so the caller must have made sure that a procedure is
    // set. One buffer serves both directions, and inSetValue tells the procedure which one is
    // meant.
    return inUPP(inBrowser, inItem, inProperty, ioItemData, inSetValue);
}

Boolean InvokeDataBrowserItemCompareUPP(ControlRef inBrowser, DataBrowserItemID inItemOne, DataBrowserItemID inItemTwo,
    DataBrowserPropertyID inSortProperty, DataBrowserItemCompareUPP inUPP)
{
    // The order of the two items matters and the compiler cannot check it, as both have the same
    // type: for items 4 and 9 the procedure must get 4 first, or the answer applies to the
    // opposite order.
    return inUPP(inBrowser, inItemOne, inItemTwo, inSortProperty);
}

void InvokeDataBrowserItemNotificationUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserItemNotification inMessage, void* inItemData, DataBrowserItemNotificationUPP inUPP)
{
    inUPP(inBrowser, inItem, inMessage, inItemData);
}

Boolean InvokeDataBrowserAddDragItemUPP(ControlRef inBrowser, DragRef inDrag, DataBrowserItemID inItem,
    DragItemRef* outItemRef, DataBrowserAddDragItemUPP inUPP)
{
    // Nothing is stored in outItemRef here. If the procedure leaves it alone, the caller still
    // finds its own earlier value there.
    return inUPP(inBrowser, inDrag, inItem, outItemRef);
}

Boolean InvokeDataBrowserAcceptDragUPP(
    ControlRef inBrowser, DragRef inDrag, DataBrowserItemID inItem, DataBrowserAcceptDragUPP inUPP)
{
    return inUPP(inBrowser, inDrag, inItem);
}

Boolean InvokeDataBrowserReceiveDragUPP(
    ControlRef inBrowser, DragRef inDrag, DataBrowserItemID inItem, DataBrowserReceiveDragUPP inUPP)
{
    return inUPP(inBrowser, inDrag, inItem);
}

void InvokeDataBrowserPostProcessDragUPP(
    ControlRef inBrowser, DragRef inDrag, OSStatus inTrackDragResult, DataBrowserPostProcessDragUPP inUPP)
{
    // The tracking result is only passed along: a drag that ended with an error still reaches the
    // procedure, which has to look at the status itself.
    inUPP(inBrowser, inDrag, inTrackDragResult);
}

void InvokeDataBrowserItemHelpContentUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, HMContentRequest inRequest, HMContentProvidedType* outContentProvided,
    HMHelpContentRec* ioHelpContent, DataBrowserItemHelpContentUPP inUPP)
{
    inUPP(inBrowser, inItem, inProperty, inRequest, outContentProvided, ioHelpContent);
}

void InvokeDataBrowserGetContextualMenuUPP(ControlRef inBrowser, MenuRef* outMenu, UInt32* outHelpType,
    KyStringRef* outHelpItemString, OvDesc* outSelection, DataBrowserGetContextualMenuUPP inUPP)
{
    // With no result to return, the outputs are the sole answer. The caller should preset all
    // four, or it cannot tell a value that was written from one left over.
    inUPP(inBrowser, outMenu, outHelpType, outHelpItemString, outSelection);
}

void InvokeDataBrowserSelectContextualMenuUPP(ControlRef inBrowser, MenuRef inMenu, UInt32 inSelectionType,
    SInt16 inMenuID, MenuItemIndex inMenuItem, DataBrowserSelectContextualMenuUPP inUPP)
{
    inUPP(inBrowser, inMenu, inSelectionType, inMenuID, inMenuItem);
}

// Unlike the other wrappers, this one passes no browser. Whatever context the procedure needs must
// come through inClientData.
void InvokeDataBrowserItemUPP(
    DataBrowserItemID inItem, DataBrowserItemState inState, void* inClientData, DataBrowserItemUPP inUPP)
{
    inUPP(inItem, inState, inClientData);
}

void InvokeDataBrowserDrawItemUPP(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty,
    DataBrowserItemState inItemState, const Rect* inRect, SInt16 inDepth, Boolean inColorDevice,
    DataBrowserDrawItemUPP inUPP)
{
    inUPP(inBrowser, inItem, inProperty, inItemState, inRect, inDepth, inColorDevice);
}

Boolean InvokeDataBrowserEditItemUPP(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty,
    KyStringRef inString, Rect* outMaxEditTextRect, Boolean* outShrinkToFit, DataBrowserEditItemUPP inUPP)
{
    return inUPP(inBrowser, inItem, inProperty, inString, outMaxEditTextRect, outShrinkToFit);
}

Boolean InvokeDataBrowserHitTestUPP(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty,
    const Rect* inRect, const Rect* inMouseRect, DataBrowserHitTestUPP inUPP)
{
    // Both rectangles have the same type, so swapping them would compile unnoticed; inRect goes
    // before inMouseRect.
    return inUPP(inBrowser, inItem, inProperty, inRect, inMouseRect);
}

DataBrowserTrackingResult InvokeDataBrowserTrackingUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, const Rect* inRect, Point inStartPt, EventModifiers inModifiers,
    DataBrowserTrackingUPP inUPP)
{
    // The result keeps its own type instead of being narrowed to a Boolean, so the caller receives
    // the exact tracking outcome.
    return inUPP(inBrowser, inItem, inProperty, inRect, inStartPt, inModifiers);
}

void InvokeDataBrowserItemDragRgnUPP(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty,
    const Rect* inRect, RgnHandle ioDragRgn, DataBrowserItemDragRgnUPP inUPP)
{
    // The region is passed as a handle, so changes that the procedure makes to it are visible to
    // the caller although nothing is returned.
    inUPP(inBrowser, inItem, inProperty, inRect, ioDragRgn);
}

DataBrowserDragFlags InvokeDataBrowserItemAcceptDragUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, const Rect* inRect, DragRef inDrag, DataBrowserItemAcceptDragUPP inUPP)
{
    // The answer is a set of flags, not a yes or no, and has the type that the receiving wrapper
    // below takes as inDragFlags.
    return inUPP(inBrowser, inItem, inProperty, inRect, inDrag);
}

Boolean InvokeDataBrowserItemReceiveDragUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, DataBrowserDragFlags inDragFlags, DragRef inDrag,
    DataBrowserItemReceiveDragUPP inUPP)
{
    // No rectangle is passed here, unlike in the accepting call; a procedure that needs the item's
    // place has to find it by item and property.
    return inUPP(inBrowser, inItem, inProperty, inDragFlags, inDrag);
}
