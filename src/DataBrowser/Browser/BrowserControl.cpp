// The data browser's procedural interface. Each call checks its arguments and the control, then packs them into a
// record sent as control data on part 0 or as a control message; only the attribute, metric and accessibility
// calls reach the browser object itself.
#include "DataBrowser/Browser/Browser.h"

#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "DataBrowser/Browser/BrowserRecords.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "TBObjects/PxObjectInternal.h"

#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Plexa/Accessibility.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/PxObject.h>

namespace {

// Both control-data helpers below pass this same part code, so a set and a get of one tag address
// the same part of the control.
constexpr ControlPartCode kBrowserPart = kControlNoPart;

// Returns from the function that contains it, so it fits only functions whose result is a status.
// The calls that answer a Boolean test the handle by hand, because an error code converted to
// Boolean would no longer read as an error. The do/while wrapper makes the macro a single
// statement that takes a semicolon.
#define PX_REQUIRE_BROWSER_CONTROL(control)                                                                            \
    do {                                                                                                               \
        if (!IsValidControlHandle(control))                                                                            \
            return kInvalidViewErr;                                                                                    \
    } while (false)

// Also returns from the enclosing function. Where a call uses both macros, the one placed first
// decides the error: with a null argument and a bad control together, the caller sees paramErr if
// this one leads and kInvalidViewErr if the control check leads.
#define PX_REQUIRE_ARGUMENT(condition)                                                                                 \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            return paramErr;                                                                                           \
    } while (false)

// Sends a value as control data, with the byte count taken from the template type. The type is
// therefore part of the contract with the receiver: a UInt16 height goes out as 2 bytes, while the
// same number held in a 4-byte integer would go out as 4. Callers whose local record type differs
// from the type the tag expects name the template argument explicitly.
template<typename Value>
OSStatus SetTag(ControlRef inBrowser, OSType inTag, const Value& inValue)
{
    // Passes the address of the caller's value, not a copy made here, so pointers held inside a
    // record need to stay valid until this call returns.
    return SetControlData(inBrowser, kBrowserPart, inTag, sizeof(Value), &inValue);
}

// The counterpart of SetTag. The buffer can also carry input: several callers pass a record that
// already holds an item, column or state to ask about, along with pointers that say where the
// answer goes.
template<typename Value>
OSStatus GetTag(ControlRef inBrowser, OSType inTag, Value* outValue)
{
    // The final null means the actual size of the data is not asked for; the status is all that
    // comes back besides the buffer.
    return GetControlData(inBrowser, kBrowserPart, inTag, sizeof(Value), outValue, nullptr);
}

// Delivers a record as the parameter of a control message. The reference is not const, so a
// temporary cannot be passed: callers build a named local record, or hand over their own by-value
// parameter when the message needs a single ID or command.
template<typename Record>
OSStatus Send(ControlRef inBrowser, SInt32 inMessage, Record& ioRecord)
{
    // The message result doubles as the status. EnableDataBrowserEditCommand is the exception,
    // since it reads a yes or no answer out of the same number.
    return static_cast<OSStatus>(
        SendControlMessage(inBrowser, static_cast<ControlDefProcMessage>(inMessage), &ioRecord));
}

/// The browser object of a control for the calls that reach it directly; null, reported, for anything else.
TBrowser* BrowserObject(ControlRef inBrowser)
{
    // The class test has to come before the downcast below, because static_cast does no check at
    // run time and would turn some other control's object into a TBrowser pointer without
    // complaint.
    if (!PX_CHECK_AS(PxObjectIsOfClass(reinterpret_cast<PxObjectRef>(inBrowser), TBrowser::GetClassID()),
            "::PxObjectIsOfClass( (PxObjectRef)inDataBrowser, kPxDataBrowserClassID )", "NotADataBrowserControl"))
        return nullptr;
    auto* browser = static_cast<TBrowser*>(Plexkit_CDEF::FromControl(inBrowser));
    // This reports a missing object but does not stop the function; the null still goes back to
    // the caller, which has to test for it.
    PX_CHECK(browser != NULL);
    return browser;
}

/// Runs an operation on the browser object with its bounds brought up to date and the port prepared.
template<typename Operation>
OSStatus WithBrowserObject(ControlRef inBrowser, Operation inOperation)
{
    // The class is asked of any reference, so that one that is no control at all is reported as no browser too.
    TBrowser* browser = BrowserObject(inBrowser);
    // Covers both a reference of another class and a control without an object. Calls that come
    // this way therefore answer paramErr for a bad control, where the tag and message calls answer
    // kInvalidViewErr.
    if (browser == nullptr)
        return paramErr;
    // Done before the operation so that it works with current bounds; the operations passed in do
    // not synchronize anything themselves.
    browser->SynchronizeBounds();
    // Must be a named object: it lives until the function returns and so spans the operation. An
    // unnamed temporary would be destroyed at the end of its own statement, before the operation
    // ran.
    const Plexkit_CDEF::PrepPort prepared(*browser, false);
    // The operation's result is returned unchanged, so each lambda decides the status of its call.
    // An exception from it passes through here, destroying the port object on the way, and reaches
    // the handler of the public function.
    return inOperation(*browser);
}

/// The browser object behind an accessibility call's control, checked as its kind.
TBrowser* AccessibleBrowser(ControlRef inBrowser, OSStatus* outStatus)
{
    // Zero-initialized, so the kind has defined contents before GetControlKind fills it in.
    ControlKind kind {};
    *outStatus = PX_VERIFY_AS(GetControlKind(inBrowser, &kind), "err == 0 ", "CantGetControlKind");
    // A failed query leaves its own status in outStatus, so the caller can tell it from a control
    // of the wrong kind, which is given paramErr below.
    if (*outStatus != noErr)
        return nullptr;
    // Signature and kind have to match together, since a kind number has meaning only within its
    // signature. This route identifies the browser by control kind, whereas BrowserObject asks for
    // the object's class.
    if (!PX_CHECK_AS(kind.signature == kControlKindSignatureOrvel && kind.kind == kControlKindDataBrowser,
            "kind.signature == kControlKindSignatureOrvel && kind.kind == kControlKindDataBrowser",
            "NotADataBrowserControl")) {
        *outStatus = paramErr;
        return nullptr;
    }
    // If no object is found here, the result is null while outStatus still holds noErr. Callers
    // must therefore test the pointer and not rely on the status alone.
    return static_cast<TBrowser*>(Plexkit_CDEF::FromControl(inBrowser));
}

// Guards the list view calls that take a description: the control must currently show a list view
// and the description must not be null. It has one error for both, so callers check the control
// first to keep kInvalidViewErr distinct.
OSStatus RequireListView(ControlRef inBrowser, const void* inDesc)
{
    // Starting from the no-view style makes a failed query count as "not a list view" as long as
    // the style was not written.
    DataBrowserViewStyle style = kDataBrowserNoView;
    // The status is dropped on purpose of the result below: what counts is the style that ends up
    // in the variable, and a query that fails without setting it ends in paramErr.
    GetDataBrowserViewStyle(inBrowser, &style);
    // The conditional operator binds more loosely than &&, so both tests together choose the
    // status. A list view with a null description gives paramErr, and so does a column view with a
    // valid one.
    return style == kDataBrowserListView && inDesc != nullptr ? noErr : paramErr;
}

}

// Builds the control through its construction event: the bounds and parent go into the event, the
// view style is added as a parameter, and the class then creates the object from it.
OSStatus CreateDataBrowserControl(
    WindowRef inWindow, const Rect* inBounds, DataBrowserViewStyle inStyle, ControlRef* outControl)
try {
    // The wrapper owns the event reference, so it is released on each way out, including an
    // exception or an early failure below.
    Ref<EventRef> event;
    // The parent comes from CreateRootIfNotComposited, whose result is handed straight to the
    // event. The event has to exist before the style can be attached to it.
    PX_TRY_AS(CreateControlConstructEvent(CreateRootIfNotComposited(inWindow), inBounds, nullptr, event.Out()),
        "result == 0 ", "CantCreateEvent");
    // The style has to be in the event before the object is created, because the event is the only
    // thing passed to the creation call that can carry it.
    PX_VERIFY(SetParam(event, kEventParamDataBrowserViewStyle, typeUInt32, inStyle));
    // A control reference and an object reference are treated as the same pointer here, as they
    // are in BrowserObject, so the new object can be stored directly in the caller's ControlRef.
    return CreateObjectOfOwnClass(TBrowser::GetClassID(), event, reinterpret_cast<PxObjectRef*>(outControl));
}
// Closes the function-level try block, so exceptions do not travel out through this procedural
// interface. The argument follows the return type of the function: a status here, false for the
// Boolean calls and nullptr for the one that returns an element.
PX_CATCH(memFullErr)

OSStatus SetDataBrowserCallbacks(ControlRef inBrowser, const DataBrowserCallbacks* inCallbacks)
try {
    // The null test must come before SetTag, which is given the dereferenced structure. It also
    // comes before the control check, so a null pointer gives paramErr even when the control is
    // bad too.
    PX_REQUIRE_ARGUMENT(inCallbacks != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The whole structure is passed by address with its full size, not the pointer to it.
    return SetTag(inBrowser, kDataBrowserCallbacksTag, *inCallbacks);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserCallbacks(ControlRef inBrowser, DataBrowserCallbacks* outCallbacks)
try {
    PX_REQUIRE_ARGUMENT(outCallbacks != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The caller's structure is the buffer itself, so the answer is written straight into it
    // without a local copy.
    return GetTag(inBrowser, kDataBrowserCallbacksTag, outCallbacks);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserCustomCallbacks(ControlRef inBrowser, const DataBrowserCustomCallbacks* inCallbacks)
try {
    PX_REQUIRE_ARGUMENT(inCallbacks != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserCustomCallbacksTag, *inCallbacks);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserCustomCallbacks(ControlRef inBrowser, DataBrowserCustomCallbacks* outCallbacks)
try {
    PX_REQUIRE_ARGUMENT(outCallbacks != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserCustomCallbacksTag, outCallbacks);
}
PX_CATCH(memFullErr)

Boolean EnableDataBrowserEditCommand(ControlRef inBrowser, DataBrowserEditCommand inCommand)
try {
    // Tested by hand because this function returns a Boolean: the macro would return
    // kInvalidViewErr, which is not a usable answer here.
    if (!IsValidControlHandle(inBrowser))
        return false;
    // A refusal is a negative status, whose low byte is not 0: it never counts as enabled.
    const OSStatus answer = Send(inBrowser, kDataBrowserEnableEditCommandMsg, inCommand);
    // Both tests are needed. An answer of 1 gives true and 0 gives false. An answer of -50 has the
    // low byte 206, which would pass the second test alone, so the sign test turns it into false.
    // An answer of 256 has the low byte 0 and gives false.
    return answer >= 0 && static_cast<UInt8>(answer) != 0;
}
PX_CATCH(false)

OSStatus ExecuteDataBrowserEditCommand(ControlRef inBrowser, DataBrowserEditCommand inCommand)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The command itself is the message parameter, with no record around it; the receiver gets the
    // address of this function's own copy.
    return Send(inBrowser, kDataBrowserExecuteEditCommandMsg, inCommand);
}
PX_CATCH(memFullErr)

OSStatus AddDataBrowserItems(ControlRef inBrowser, DataBrowserItemID inContainer, UInt32 inNumItems,
    const DataBrowserItemID* inItems, DataBrowserPropertyID inPreSortProperty)
try {
    // Comes before the control check, so adding nothing succeeds even for an invalid control and
    // sends no message. RemoveDataBrowserItems and the update calls have no such shortcut: a count
    // of zero still goes to the browser there.
    if (inNumItems == 0)
        return noErr;
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The item array is not tested here, unlike in the remove call: a null array with a count
    // above zero is packed and passed on as it is.
    AddRemoveItemsMsg record(inContainer, inNumItems, inItems, inPreSortProperty);
    return Send(inBrowser, kDataBrowserAddItemsMsg, record);
}
PX_CATCH(memFullErr)

OSStatus RemoveDataBrowserItems(ControlRef inBrowser, DataBrowserItemID inContainer, UInt32 inNumItems,
    const DataBrowserItemID* inItems, DataBrowserPropertyID inPreSortProperty)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // A null array is accepted only together with a count of zero. For example, a null array with
    // a count of 3 gives paramErr, while a null array with a count of 0 is sent on.
    PX_REQUIRE_ARGUMENT(inItems != nullptr || inNumItems == 0);
    AddRemoveItemsMsg record(inContainer, inNumItems, inItems, inPreSortProperty);
    return Send(inBrowser, kDataBrowserRemoveItemsMsg, record);
}
PX_CATCH(memFullErr)

namespace {

// Shared body of the two update calls, which differ only in the sort flag. It has no try block of
// its own, so exceptions are left to the handlers of those callers.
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
try {
    // Passes true for the sort flag; the NoSort variant below is the same call with false.
    return UpdateItems(inBrowser, inContainer, inNumItems, inItems, inPreSortProperty, inPropertyToUpdate, true);
}
PX_CATCH(memFullErr)

OSStatus _UpdateDataBrowserItemsNoSort(ControlRef inBrowser, DataBrowserItemID inContainer, UInt32 inNumItems,
    const DataBrowserItemID* inItems, DataBrowserPropertyID inPreSortProperty, DataBrowserPropertyID inPropertyToUpdate)
try {
    return UpdateItems(inBrowser, inContainer, inNumItems, inItems, inPreSortProperty, inPropertyToUpdate, false);
}
PX_CATCH(memFullErr)

OSStatus RevealDataBrowserItem(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty,
    DataBrowserRevealOptions inOptions)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The three values are packed by value, so nothing in this record points back at the caller.
    RevealItemsMsg record(inItem, inProperty, inOptions);
    return Send(inBrowser, kDataBrowserRevealItemMsg, record);
}
PX_CATCH(memFullErr)

OSStatus ForEachDataBrowserItem(ControlRef inBrowser, DataBrowserItemID inContainer, DataBrowserItemState inState,
    DataBrowserItemUPP inCallback, void* inClientData, Boolean inRecurse)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The callback and its client data are forwarded untouched and are not checked for null here.
    ForEachItemMsg record(inContainer, inState, inCallback, inClientData, inRecurse);
    return Send(inBrowser, kDataBrowserForEachItemMsg, record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemCount(ControlRef inBrowser, DataBrowserItemID inContainer, DataBrowserItemState inState,
    Boolean inRecurse, UInt32* outNumItems)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The record serves as question and answer: container, state and recursion go in, and the
    // count comes back through the pointer stored with them.
    GetItemCountMsg record(inContainer, inState, inRecurse, outNumItems);
    // The template type is deduced from the record here, so the size passed is that of the Msg
    // type itself.
    return GetTag(inBrowser, kDataBrowserItemCountTag, &record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItems(ControlRef inBrowser, DataBrowserItemID inContainer, Boolean inRecurse,
    DataBrowserItemState inState, Handle ioItems)
try {
    // Null is tested first so that IsHandleValid is asked only about a real handle. The handle
    // must already exist, since this call does not create one.
    PX_REQUIRE_ARGUMENT(ioItems != nullptr && IsHandleValid(ioItems));
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The record takes its arguments in another order than the function does: state comes before
    // the handle and recursion comes last.
    GetItemsMsg record(inContainer, inState, ioItems, inRecurse);
    return GetTag(inBrowser, kDataBrowserItemsTag, &record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemState(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemState* outState)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The item goes in by value and the state comes back through the pointer, so the local record
    // can be dropped as soon as the call returns.
    ItemStateMsg record(inItem, outState);
    return GetTag(inBrowser, kDataBrowserItemStateTag, &record);
}
PX_CATCH(memFullErr)

Boolean IsDataBrowserItemSelected(ControlRef inBrowser, DataBrowserItemID inItem)
try {
    if (!IsValidControlHandle(inBrowser))
        return false;
    // Starts with no bits set, so a query that fails without writing a state gives "not selected".
    // The status of the query is not looked at.
    DataBrowserItemState state = 0;
    GetDataBrowserItemState(inBrowser, inItem, &state);
    // Tests one bit, so other state bits set on the same item do not affect the answer. Comparing
    // with 0 first also keeps the result correct wherever the bit lies, since narrowing the raw
    // mask to a Boolean could drop a high bit.
    return (state & kBrowserItemIsSelected) != 0;
}
PX_CATCH(false)

OSStatus OpenDataBrowserContainer(ControlRef inBrowser, DataBrowserItemID inContainer)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // Opening and closing send the bare container ID as the message parameter, so the receiver
    // must read it as an ID and not as a record.
    return Send(inBrowser, kDataBrowserOpenContainerMsg, inContainer);
}
PX_CATCH(memFullErr)

OSStatus CloseDataBrowserContainer(ControlRef inBrowser, DataBrowserItemID inContainer)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return Send(inBrowser, kDataBrowserCloseContainerMsg, inContainer);
}
PX_CATCH(memFullErr)

OSStatus SortDataBrowserContainer(ControlRef inBrowser, DataBrowserItemID inContainer, Boolean inSortChildren)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // Sorting needs a flag besides the container, so it uses a record where opening and closing do
    // with the ID alone.
    SortContainerMsg record(inContainer, inSortChildren);
    return Send(inBrowser, kDataBrowserSortContainerMsg, record);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserSelectedItems(
    ControlRef inBrowser, UInt32 inNumItems, const DataBrowserItemID* inItems, DataBrowserSetOption inOperation)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    SetSelectedItemsMsg record(inNumItems, inItems, inOperation);
    // The explicit type makes SetTag pass the size of SetSelectedItemsRec. Deduction would pick
    // the Msg type used to build the record, and its size would be sent instead. The same holds
    // for the other calls that name a Rec type.
    return SetTag<SetSelectedItemsRec>(inBrowser, kDataBrowserSelectedItemsTag, record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserSelectionAnchor(ControlRef inBrowser, DataBrowserItemID* outFirst, DataBrowserItemID* outLast)
try {
    // Both ends of the anchor are required; there is no way to ask for just one of them.
    PX_REQUIRE_ARGUMENT(outFirst != nullptr && outLast != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    GetSelectionAnchorMsg record(outFirst, outLast);
    // Naming the Rec type converts the address of the local Msg object to a pointer to Rec, so the
    // size and the buffer agree on the type the tag uses.
    return GetTag<GetSelectionAnchorRec>(inBrowser, kDataBrowserSelectionAnchorTag, &record);
}
PX_CATCH(memFullErr)

OSStatus MoveDataBrowserSelectionAnchor(
    ControlRef inBrowser, DataBrowserSelectionAnchorDirection inDirection, Boolean inExtendSelection)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    MoveSelectionAnchorMsg record(inDirection, inExtendSelection);
    return Send(inBrowser, kDataBrowserMoveSelectionAnchorMsg, record);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserSelectionFlags(ControlRef inBrowser, DataBrowserSelectionFlags inFlags)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The value goes out in the width of DataBrowserSelectionFlags, and the getter reads it back
    // with the same type, so the sizes match in both directions.
    return SetTag(inBrowser, kDataBrowserSelectionFlagsTag, inFlags);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserSelectionFlags(ControlRef inBrowser, DataBrowserSelectionFlags* outFlags)
try {
    PX_REQUIRE_ARGUMENT(outFlags != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserSelectionFlagsTag, outFlags);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserEditItem(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The pair holds pointers so that one record type serves both directions: here they point at
    // this function's parameters to be read, and in the getter at the caller's variables to be
    // filled. The parameters live only until the return, so the pointers must not be kept beyond
    // the call.
    IDPropertyPairMsg record(&inItem, &inProperty);
    return SetTag<IDPropertyPairRec>(inBrowser, kDataBrowserEditItemTag, record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserEditItem(ControlRef inBrowser, DataBrowserItemID* outItem, DataBrowserPropertyID* outProperty)
try {
    PX_REQUIRE_ARGUMENT(outItem != nullptr && outProperty != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    IDPropertyPairMsg record(outItem, outProperty);
    return GetTag<IDPropertyPairRec>(inBrowser, kDataBrowserEditItemTag, &record);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserEditText(ControlRef inBrowser, KyStringRef inText)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The data is the string reference, so the size is that of a pointer and the receiver gets the
    // address of the reference, not the characters.
    return SetTag(inBrowser, kDataBrowserEditTextTag, inText);
}
PX_CATCH(memFullErr)

OSStatus CopyDataBrowserEditText(ControlRef inBrowser, KyStringRef* outText)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserEditTextTag, outText);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserEditText(ControlRef inBrowser, KyMutableStringRef ioText)
try {
    // Null marks "nothing received", which the test below relies on.
    KyStringRef copy = nullptr;
    // The control check happens inside the copy call, so this function has none of its own and
    // passes that status on.
    const OSStatus status = CopyDataBrowserEditText(inBrowser, &copy);
    // Reports a success that came with no string; it does not change the flow, which the next test
    // handles.
    PX_CHECK_AS(status != noErr || copy != NULL, "err != noErr || temp != NULL");
    // On failure the caller's string keeps its old contents. A success without a string also ends
    // here, returns noErr and leaves the string as it was.
    if (status != noErr || copy == nullptr)
        return status;
    // Replaces the contents of the caller's own mutable string, so the reference the caller holds
    // stays the same.
    KyStringReplaceAll(ioText, copy);
    // The copy call hands over a reference that belongs to this function, so it has to be released
    // after its characters were taken. Without this, each successful call would leak a string.
    KyRelease(copy);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserViewStyle(ControlRef inBrowser, DataBrowserViewStyle inStyle)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // Set and get use different data under the same tag: setting sends a record whose second field
    // is null here, while getting reads a bare DataBrowserViewStyle. A change to one side cannot
    // simply be mirrored on the other.
    SetViewStyleMsg record(inStyle, nullptr);
    return SetTag<SetViewStyleRec>(inBrowser, kDataBrowserViewStyleTag, record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserViewStyle(ControlRef inBrowser, DataBrowserViewStyle* outStyle)
try {
    PX_REQUIRE_ARGUMENT(outStyle != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // RequireListView depends on this call, so a change in how it reports the style also affects
    // the calls that add a column or handle a header description.
    return GetTag(inBrowser, kDataBrowserViewStyleTag, outStyle);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserTarget(ControlRef inBrowser, DataBrowserItemID inTarget)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserTargetTag, inTarget);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserTarget(ControlRef inBrowser, DataBrowserItemID* outTarget)
try {
    PX_REQUIRE_ARGUMENT(outTarget != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserTargetTag, outTarget);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserSortOrder(ControlRef inBrowser, DataBrowserSortOrder inOrder)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserSortOrderTag, inOrder);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserSortOrder(ControlRef inBrowser, DataBrowserSortOrder* outOrder)
try {
    PX_REQUIRE_ARGUMENT(outOrder != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserSortOrderTag, outOrder);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserSortProperty(ControlRef inBrowser, DataBrowserPropertyID inProperty)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserSortPropertyTag, inProperty);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserSortProperty(ControlRef inBrowser, DataBrowserPropertyID* outProperty)
try {
    PX_REQUIRE_ARGUMENT(outProperty != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserSortPropertyTag, outProperty);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserActiveItems(ControlRef inBrowser, Boolean inActive)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // Sent as a single Boolean, so the size is that of Boolean; the getter uses the same type.
    return SetTag(inBrowser, kDataBrowserActiveItemsTag, inActive);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserActiveItems(ControlRef inBrowser, Boolean* outActive)
try {
    PX_REQUIRE_ARGUMENT(outActive != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserActiveItemsTag, outActive);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserUserState(ControlRef inBrowser, KyDictionaryRef inState)
try {
    // A null dictionary is refused here before it reaches the browser, so this call cannot be used
    // to clear the state by passing null.
    PX_REQUIRE_ARGUMENT(inState != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // As with the edit text, the data is the dictionary reference, and this function neither
    // retains nor releases it.
    return SetTag(inBrowser, kDataBrowserUserStateTag, inState);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserUserState(ControlRef inBrowser, KyDictionaryRef* outState)
try {
    PX_REQUIRE_ARGUMENT(outState != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserUserStateTag, outState);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserPropertyFlags(
    ControlRef inBrowser, DataBrowserPropertyID inProperty, DataBrowserPropertyFlags inFlags)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The flags are passed by address so that the setter and the getter can share
    // PropertyFlagsRec; the property says whose flags are meant in both directions.
    PropertyFlagsMsg record(inProperty, &inFlags);
    return SetTag<PropertyFlagsRec>(inBrowser, kDataBrowserPropertyFlagsTag, record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserPropertyFlags(
    ControlRef inBrowser, DataBrowserPropertyID inProperty, DataBrowserPropertyFlags* outFlags)
try {
    PX_REQUIRE_ARGUMENT(outFlags != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    PropertyFlagsMsg record(inProperty, outFlags);
    return GetTag<PropertyFlagsRec>(inBrowser, kDataBrowserPropertyFlagsTag, &record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserItemPartBounds(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty,
    DataBrowserPropertyPart inPart, Rect* outBounds)
try {
    // Both an item and a property are needed to name a cell, so leaving out either one gives
    // paramErr. The row height calls differ: there kDataBrowserNoItem is a valid argument.
    PX_REQUIRE_ARGUMENT(inItem != kDataBrowserNoItem && inProperty != kDataBrowserNoProperty);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    GetItemPartBoundsMsg record(inItem, inProperty, inPart, outBounds);
    return GetTag<GetItemPartBoundsRec>(inBrowser, kDataBrowserItemPartBoundsTag, &record);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserHasScrollBars(ControlRef inBrowser, Boolean inHorizontal, Boolean inVertical)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The pair keeps horizontal first and vertical second, as in the getter. Swapping the order on
    // one side only would exchange the two scroll bars.
    BooleanPairMsg record(&inHorizontal, &inVertical);
    return SetTag<BooleanPairRec>(inBrowser, kDataBrowserHasScrollBarsTag, record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserHasScrollBars(ControlRef inBrowser, Boolean* outHorizontal, Boolean* outVertical)
try {
    // One of the two pointers may be null when the caller wants a single value; only a request for
    // neither is refused. Both pointers go into the record as given, so the browser side sees the
    // null one.
    PX_REQUIRE_ARGUMENT(outHorizontal != nullptr || outVertical != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    BooleanPairMsg record(outHorizontal, outVertical);
    return GetTag<BooleanPairRec>(inBrowser, kDataBrowserHasScrollBarsTag, &record);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserScrollBarInset(ControlRef inBrowser, const Rect* inInsetRect)
try {
    PX_REQUIRE_ARGUMENT(inInsetRect != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserScrollBarInsetTag, *inInsetRect);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserScrollBarInset(ControlRef inBrowser, Rect* outInsetRect)
try {
    PX_REQUIRE_ARGUMENT(outInsetRect != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserScrollBarInsetTag, outInsetRect);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserScrollPosition(ControlRef inBrowser, UInt32 inTop, UInt32 inLeft)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // Top is placed first and left second, matching the getter, which reads top from v and left
    // from h. A position of top 40 and left 12 is sent as { 40, 12 }. The temporary lives until
    // the end of the full expression, long enough for the call.
    return SetTag(inBrowser, kDataBrowserScrollPositionTag, UPoint32 { inTop, inLeft });
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserScrollPosition(ControlRef inBrowser, UInt32* outTop, UInt32* outLeft)
try {
    PX_REQUIRE_ARGUMENT(outTop != nullptr || outLeft != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // A local buffer is needed because the tag delivers both coordinates at once, while the caller
    // may want just one of them.
    UPoint32 position {};
    // Leaves with the error before anything is copied, so neither of the caller's variables
    // changes when the query fails.
    PX_PROPAGATE(GetTag(inBrowser, kDataBrowserScrollPositionTag, &position));
    if (outTop != nullptr)
        *outTop = position.v;
    if (outLeft != nullptr)
        *outLeft = position.h;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserTableViewHiliteStyle(ControlRef inBrowser, DataBrowserTableViewHiliteStyle inHiliteStyle)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserTableViewHiliteStyleTag, inHiliteStyle);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserTableViewHiliteStyle(ControlRef inBrowser, DataBrowserTableViewHiliteStyle* outHiliteStyle)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserTableViewHiliteStyleTag, outHiliteStyle);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserTableViewGeometry(
    ControlRef inBrowser, Boolean inVariableWidthColumns, Boolean inVariableHeightRows)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The column flag comes first and the row flag second; the getter fills its pointers in the
    // same order.
    BooleanPairMsg record(&inVariableWidthColumns, &inVariableHeightRows);
    return SetTag<BooleanPairRec>(inBrowser, kDataBrowserTableViewGeometryTag, record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserTableViewGeometry(
    ControlRef inBrowser, Boolean* outVariableWidthColumns, Boolean* outVariableHeightRows)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    BooleanPairMsg record(outVariableWidthColumns, outVariableHeightRows);
    return GetTag<BooleanPairRec>(inBrowser, kDataBrowserTableViewGeometryTag, &record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserTableViewItemID(
    ControlRef inBrowser, DataBrowserTableViewRowIndex inRow, DataBrowserItemID* outItem)
try {
    PX_REQUIRE_ARGUMENT(outItem != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The row is the input and the item the output; SetDataBrowserTableViewItemRow and its getter
    // go the other way, from an item to its row.
    GetTableItemIDMsg record(inRow, outItem);
    return GetTag<GetTableItemIDRec>(inBrowser, kDataBrowserTableViewItemIDTag, &record);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserTableViewItemRow(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserTableViewRowIndex inRow)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The row is passed by address because the record is shared with the getter, which stores the
    // caller's output pointer in the same place.
    TableItemRowMsg record(inItem, &inRow);
    return SetTag<TableItemRowRec>(inBrowser, kDataBrowserTableViewItemRowTag, record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserTableViewItemRow(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserTableViewRowIndex* outRow)
try {
    PX_REQUIRE_ARGUMENT(outRow != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    TableItemRowMsg record(inItem, outRow);
    return GetTag<TableItemRowRec>(inBrowser, kDataBrowserTableViewItemRowTag, &record);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserTableViewItemRowHeight(ControlRef inBrowser, DataBrowserItemID inItem, UInt16 inHeight)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The item may be kDataBrowserNoItem, which SetDataBrowserTableViewRowHeight uses to reach the
    // height that belongs to no single item. Rejecting it here would break that call.
    TableRowHeightMsg record(inItem, &inHeight);
    return SetTag<TableRowHeightRec>(inBrowser, kDataBrowserTableViewRowHeightTag, record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserTableViewItemRowHeight(ControlRef inBrowser, DataBrowserItemID inItem, UInt16* outHeight)
try {
    PX_REQUIRE_ARGUMENT(outHeight != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    TableRowHeightMsg record(inItem, outHeight);
    return GetTag<TableRowHeightRec>(inBrowser, kDataBrowserTableViewRowHeightTag, &record);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserTableViewRowHeight(ControlRef inBrowser, UInt16 inHeight)
try {
    // The general row height has no tag of its own: it is the per-item call with no item named,
    // and the control check takes place there.
    return SetDataBrowserTableViewItemRowHeight(inBrowser, kDataBrowserNoItem, inHeight);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserTableViewRowHeight(ControlRef inBrowser, UInt16* outHeight)
try {
    // The null test for the output also happens in the per-item call, so both getters answer with
    // the same errors.
    return GetDataBrowserTableViewItemRowHeight(inBrowser, kDataBrowserNoItem, outHeight);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserTableViewColumnCount(ControlRef inBrowser, UInt32* outNumColumns)
try {
    PX_REQUIRE_ARGUMENT(outNumColumns != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserTableViewColumnCountTag, outNumColumns);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserTableViewColumnProperty(
    ControlRef inBrowser, DataBrowserTableViewColumnIndex inColumn, DataBrowserPropertyID* outProperty)
try {
    PX_REQUIRE_ARGUMENT(outProperty != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // Translates a position into a property: the index goes in and the ID of the column found
    // there comes back through the pointer.
    GetTableColumnPropertyMsg record(inColumn, outProperty);
    return GetTag<GetTableColumnPropertyRec>(inBrowser, kDataBrowserTableViewColumnPropertyTag, &record);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserTableViewColumnPosition(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, DataBrowserTableViewColumnIndex inPosition)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The column is identified by its ID and the position is the value, so this is the reverse of
    // the lookup by index above.
    TableColumnPositionMsg record(inColumn, &inPosition);
    return SetTag<TableColumnPositionRec>(inBrowser, kDataBrowserTableViewColumnPositionTag, record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserTableViewColumnPosition(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, DataBrowserTableViewColumnIndex* outPosition)
try {
    PX_REQUIRE_ARGUMENT(outPosition != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    TableColumnPositionMsg record(inColumn, outPosition);
    return GetTag<TableColumnPositionRec>(inBrowser, kDataBrowserTableViewColumnPositionTag, &record);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserTableViewNamedColumnWidth(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, UInt16 inWidth)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The column may be kDataBrowserNoProperty, which the general width calls below pass in, so it
    // is not refused here.
    TableNamedColumnWidthMsg record(inColumn, &inWidth);
    return SetTag<TableNamedColumnWidthRec>(inBrowser, kDataBrowserTableViewColumnWidthTag, record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserTableViewNamedColumnWidth(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, UInt16* outWidth)
try {
    PX_REQUIRE_ARGUMENT(outWidth != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    TableNamedColumnWidthMsg record(inColumn, outWidth);
    return GetTag<TableNamedColumnWidthRec>(inBrowser, kDataBrowserTableViewColumnWidthTag, &record);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserTableViewColumnWidth(ControlRef inBrowser, UInt16 inWidth)
try {
    // Same scheme as the general row height: the width that belongs to no single column is reached
    // through the named-column call without a column.
    return SetDataBrowserTableViewNamedColumnWidth(inBrowser, kDataBrowserNoProperty, inWidth);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserTableViewColumnWidth(ControlRef inBrowser, UInt16* outWidth)
try {
    return GetDataBrowserTableViewNamedColumnWidth(inBrowser, kDataBrowserNoProperty, outWidth);
}
PX_CATCH(memFullErr)

OSStatus RemoveDataBrowserTableViewColumn(ControlRef inBrowser, DataBrowserTableViewColumnID inColumn)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The column ID alone is the message parameter, as with the container messages.
    return Send(inBrowser, kDataBrowserRemoveColumnMsg, inColumn);
}
PX_CATCH(memFullErr)

OSStatus AddDataBrowserListViewColumn(
    ControlRef inBrowser, DataBrowserListViewColumnDesc* inColumnDesc, DataBrowserTableViewColumnIndex inPosition)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // Runs after the control check because RequireListView turns a failed style query into
    // paramErr, which would hide that the control itself was invalid. It also rules out a null
    // description before the record is built.
    PX_PROPAGATE(RequireListView(inBrowser, inColumnDesc));
    AddListViewColumnMsg record(inColumnDesc, inPosition);
    return Send(inBrowser, kDataBrowserAddListViewColumnMsg, record);
}
PX_CATCH(memFullErr)

OSStatus AutoSizeDataBrowserListViewColumns(ControlRef inBrowser)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // Calls SendControlMessage directly because there is no record to pass, and Send needs an
    // object whose address it can take.
    return static_cast<OSStatus>(SendControlMessage(inBrowser, kDataBrowserAutoSizeColumnsMsg, nullptr));
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserListViewHeaderBtnHeight(ControlRef inBrowser, UInt16 inHeight)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // Sent as a UInt16, so the receiver gets 2 bytes; the getter reads into the same type.
    return SetTag(inBrowser, kDataBrowserListViewHeaderBtnHeightTag, inHeight);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserListViewHeaderBtnHeight(ControlRef inBrowser, UInt16* outHeight)
try {
    PX_REQUIRE_ARGUMENT(outHeight != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserListViewHeaderBtnHeightTag, outHeight);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserListViewUsePlainBackground(ControlRef inBrowser, Boolean inUsePlainBackground)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserListViewPlainBackgroundTag, inUsePlainBackground);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserListViewUsePlainBackground(ControlRef inBrowser, Boolean* outUsePlainBackground)
try {
    PX_REQUIRE_ARGUMENT(outUsePlainBackground != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserListViewPlainBackgroundTag, outUsePlainBackground);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserListViewDisclosureColumn(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, Boolean inExpandableRows)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // Both values go by address, as in the other shared records: the setter points at its own
    // parameters, the getter at the caller's variables.
    ListViewDisclosureColumnMsg record(&inColumn, &inExpandableRows);
    return SetTag<ListViewDisclosureColumnRec>(inBrowser, kDataBrowserListViewDisclosureColumnTag, record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserListViewDisclosureColumn(
    ControlRef inBrowser, DataBrowserTableViewColumnID* outColumn, Boolean* outExpandableRows)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    ListViewDisclosureColumnMsg record(outColumn, outExpandableRows);
    return GetTag<ListViewDisclosureColumnRec>(inBrowser, kDataBrowserListViewDisclosureColumnTag, &record);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserListViewHeaderDesc(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, DataBrowserListViewHeaderDesc* inDesc)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // A header description exists for list views only in this interface, so another view style
    // gives paramErr before anything is sent.
    PX_PROPAGATE(RequireListView(inBrowser, inDesc));
    GetSetListViewHeaderDescMsg record(inColumn, inDesc);
    return SetTag<GetSetListViewHeaderDescRec>(inBrowser, kDataBrowserListViewHeaderDescTag, record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserListViewHeaderDesc(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, DataBrowserListViewHeaderDesc* outDesc)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The getter needs the same test as the setter, since its output pointer goes into the record
    // and the style has to be a list view here too.
    PX_PROPAGATE(RequireListView(inBrowser, outDesc));
    // One record type carries the description in both directions; the tag call used, set or get,
    // decides whether it is read or filled.
    GetSetListViewHeaderDescMsg record(inColumn, outDesc);
    return GetTag<GetSetListViewHeaderDescRec>(inBrowser, kDataBrowserListViewHeaderDescTag, &record);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserColumnViewPathLength(ControlRef inBrowser, UInt32* outPathLength)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserColumnViewPathLengthTag, outPathLength);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserColumnViewPath(ControlRef inBrowser, Handle ioPath)
try {
    // Same precondition as in GetDataBrowserItems: the caller supplies an existing, valid handle
    // for the result.
    PX_REQUIRE_ARGUMENT(ioPath != nullptr && IsHandleValid(ioPath));
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // The data is the handle itself, passed by the address of this function's copy. The path
    // reaches the caller through the block the handle refers to; a different handle stored in this
    // copy would not be seen outside.
    return GetTag(inBrowser, kDataBrowserColumnViewPathTag, &ioPath);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserColumnViewPath(ControlRef inBrowser, UInt32 inLength, const DataBrowserItemID* inPath)
try {
    // A path is required even when the length is 0, which is stricter than the remove call, where
    // a null array with a count of zero is allowed.
    PX_REQUIRE_ARGUMENT(inPath != nullptr);
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    // Setting sends a length and an array, while the getter passes a Handle under the same tag, so
    // the two sides of this tag expect data of different types and sizes.
    SetColumnViewPathMsg record(inLength, inPath);
    return SetTag<SetColumnViewPathRec>(inBrowser, kDataBrowserColumnViewPathTag, record);
}
PX_CATCH(memFullErr)

OSStatus SetDataBrowserColumnViewDisplayType(ControlRef inBrowser, DataBrowserPropertyType inPropertyType)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return SetTag(inBrowser, kDataBrowserColumnViewDisplayTypeTag, inPropertyType);
}
PX_CATCH(memFullErr)

OSStatus GetDataBrowserColumnViewDisplayType(ControlRef inBrowser, DataBrowserPropertyType* outPropertyType)
try {
    PX_REQUIRE_BROWSER_CONTROL(inBrowser);
    return GetTag(inBrowser, kDataBrowserColumnViewDisplayTypeTag, outPropertyType);
}
PX_CATCH(memFullErr)

OSStatus DataBrowserChangeAttributes(
    ControlRef inBrowser, DataBrowserAttributes inAttributesToSet, DataBrowserAttributes inAttributesToClear)
try {
    // No handle check comes first because WithBrowserObject tests the class of the reference
    // itself. The lambda can capture by reference since it runs before this function returns.
    return WithBrowserObject(inBrowser, [&](TBrowser& ioBrowser) {
        ioBrowser.ChangeAttributes(inAttributesToSet, inAttributesToClear);
        // ChangeAttributes gives no status that is used here, so once the browser object was
        // found, the call reports success.
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus DataBrowserGetAttributes(ControlRef inBrowser, DataBrowserAttributes* outAttributes)
try {
    // Tested before the browser object is looked up, so a null pointer gives paramErr without
    // synchronizing bounds or preparing a port.
    PX_REQUIRE_ARGUMENT(outAttributes != nullptr);
    return WithBrowserObject(inBrowser, [&](TBrowser& ioBrowser) {
        *outAttributes = ioBrowser.GetAttributes();
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus DataBrowserSetMetric(
    ControlRef inBrowser, DataBrowserMetric inMetric, Boolean inUseDefaultValue, Float32 inValue)
try {
    // The metric call returns its own status, which becomes the result of the function. Comparing
    // the Boolean with 0 turns any nonzero value into true.
    return WithBrowserObject(inBrowser,
        [&](TBrowser& ioBrowser) { return ioBrowser.SetMetricValue(inMetric, inUseDefaultValue != 0, inValue); });
}
PX_CATCH(memFullErr)

OSStatus DataBrowserGetMetric(
    ControlRef inBrowser, DataBrowserMetric inMetric, Boolean* outUsingDefaultValue, Float32* outValue)
try {
    // The value is required, while the flag that tells whether it is a default is optional and may
    // be null.
    PX_REQUIRE_ARGUMENT(outValue != nullptr);
    return WithBrowserObject(inBrowser, [&](TBrowser& ioBrowser) {
        // GetMetricValue writes a C++ bool, whereas the caller's variable is a Boolean, a separate
        // type, so the flag passes through a local.
        bool usingDefault = false;
        const OSStatus status = ioBrowser.GetMetricValue(inMetric, &usingDefault, outValue);
        // The caller's flag is written only on success. The value pointer is handed to
        // GetMetricValue directly and is not protected in this way.
        if (status == noErr && outUsingDefaultValue != nullptr)
            *outUsingDefaultValue = usingDefault;
        return status;
    });
}
PX_CATCH(memFullErr)

OSStatus AXUIElementGetDataBrowserItemInfo(AXUIElementRef inElement, ControlRef inBrowser, UInt32 inDesiredInfoVersion,
    DataBrowserAccessibilityItemInfo* outInfo)
try {
    // The checks run in a fixed order, so with several bad arguments the first one decides the
    // error: a null element gives paramErr even if the control is invalid as well.
    PX_REQUIRE(inElement != nullptr, "InvalidParameter", paramErr);
    PX_REQUIRE(IsValidControlHandle(inBrowser), "InvalidParameter", kInvalidViewErr);
    PX_REQUIRE(outInfo != nullptr, "InvalidParameter", paramErr);
    // The element must belong to this very control. An element taken from a second browser gives
    // paramErr even though both the element and the control are valid in themselves.
    PX_REQUIRE(
        AXUIElementGetPxObject(inElement) == reinterpret_cast<PxObjectRef>(inBrowser), "InvalidParameter", paramErr);
    OSStatus status = noErr;
    const TBrowser* browser = AccessibleBrowser(inBrowser, &status);
    // Keeps a specific error from the kind lookup if there is one. A null browser with noErr would
    // otherwise look like success with outInfo never filled, so that case becomes paramErr.
    if (browser == nullptr)
        return status != noErr ? status : paramErr;
    // Goes to the object without WithBrowserObject, so this query neither synchronizes the bounds
    // nor prepares a port.
    return browser->GetItemInfoForAXUIElement(inElement, inDesiredInfoVersion, *outInfo);
}
PX_CATCH(memFullErr)

AXUIElementRef AXUIElementCreateWithDataBrowserAndItemInfo(
    ControlRef inBrowser, const DataBrowserAccessibilityItemInfo* inInfo)
try {
    // The third argument is what the function returns on failure. Here that is null, since an
    // element reference cannot carry an error code.
    PX_REQUIRE(IsValidControlHandle(inBrowser), "InvalidParameter", nullptr);
    PX_REQUIRE(inInfo != nullptr, "InvalidParameter", nullptr);
    OSStatus status = noErr;
    const TBrowser* browser = AccessibleBrowser(inBrowser, &status);
    // The status from the lookup is not passed on, so a caller cannot tell a control of the wrong
    // kind from a failed creation: both give null.
    return browser != nullptr ? browser->CreateAXUIElementForItemInfo(*inInfo) : nullptr;
}
PX_CATCH(nullptr)
