// The Unicode text object's handler on its owning view's target: keys and text input, edit commands and their menu
// items, the services menu, the owning window and its compositing, focus, and the handlers that the target gains and
// loses. Also the text's answers to accessibility clients.

#include "Controls/Definitions/Text/UnicodeTextObject.h"

#include "Accessibility/AccessibilityInternal.h"
#include "Events/EventParameters.h"

#include <Platform/AXValue.h>
#include <Platform/KyString.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Scrap.h>
#include <Plexa/ServiceEvents.h>

#include <cstdlib>

namespace {

constexpr ScrapFlavorType kUnicodeFlavor = 'utxt';
constexpr OSStatus kOperationNotAllowedErr = -22020;
constexpr OSStatus kAccessibilityIllegalArgumentErr = -25201;
constexpr UniChar kBullet = 0x2022;

}

// Every event registered for the text object enters here, with the object itself as the user data,
// and goes on to TextInputEventHandler. A null object yields eventNotHandledErr instead of a call
// through it.
OSStatus TUnicodeText::EventHandlerProc(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData)
{
    auto* const instance = static_cast<TUnicodeText*>(inUserData);
    PX_REQUIRE(instance != NULL, nullptr, OSStatus { eventNotHandledErr });
    return instance->TextInputEventHandler(inCallRef, inEvent);
}

// Dispatch runs in two steps, first by event class and then by kind in the handler for that class.
// Handlers answer noErr or an error once they have dealt with an event, and eventNotHandledErr to
// leave it for others. When an event type is added to the registration, it needs a branch here
// too, or it ends in the check at the bottom.
OSStatus TUnicodeText::TextInputEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    const UInt32 kind = GetEventKind(inEvent);
    switch (GetEventClass(inEvent)) {
    case kEventClassKeyboard:
        if (kind == kEventRawKeyDown)
            return HandleRawKeyDown(inCallRef, inEvent);
        PX_CHECK_MESSAGE(false, "kind == kEventRawKeyDown", "HandleKeyboardEvent got called for unknown event");
        return eventNotHandledErr;
    case kEventClassCommand: return HandleCommandEvent(inCallRef, inEvent);
    case kEventClassControl: return HandleControlEvent(inCallRef, inEvent);
    case kEventClassEventTarget: return HandleTargetEvent();
    case kEventClassService: return HandleServiceEvent(inEvent);
    case kEventClassTextInput:
        if (kind == kEventTextInputUpdateActiveInputArea)
            return HandleTextInputUpdateActiveInputAreaEvent(inCallRef, inEvent);
        if (kind == kEventTextInputUnicodeForKeyEvent)
            return HandleUnicodeForKeyEvent(inCallRef, inEvent);
        PX_CHECK_MESSAGE(false, "known text input kind", "HandleTextInputEvent got called for unknown event");
        return eventNotHandledErr;
    // Window kinds other than the two focus ones pass without a report, unlike unexpected keyboard
    // or text input kinds.
    case kEventClassWindow:
        if (kind == kEventWindowFocusAcquired || kind == kEventWindowFocusRelinquish)
            return HandleOwningWindowFocusChanged(inCallRef, inEvent, kind == kEventWindowFocusAcquired);
        return eventNotHandledErr;
    }
    PX_CHECK_MESSAGE(false, "registered class", "Handler got called for an event that is not registered for");
    return eventNotHandledErr;
}

OSStatus TUnicodeText::HandleCommandEvent(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    // The record starts zeroed because the method goes on after the read, whatever its result.
    PxCommand command {};
    PX_VERIFY(ReadParam(inEvent, kEventParamDirectObject, typePxCommand, command));
    switch (GetEventKind(inEvent)) {
    case kEventCommandProcess: return HandleProcessPxCommandID(inCallRef, command.commandID);
    case kEventCommandUpdateStatus: return HandleUpdateStatusPxCommand(inCallRef, command);
    }
    PX_CHECK_MESSAGE(
        false, "known command kind", "HandleCommandEvent got called to handle an eventKind it is unaware of");
    return eventNotHandledErr;
}

OSStatus TUnicodeText::HandleControlEvent(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    switch (GetEventKind(inEvent)) {
    case kEventControlOwningWindowChanged: {
        // Both windows start as null, so a view that leaves its window without entering another is
        // handled with a null destination.
        WindowRef from = nullptr;
        WindowRef to = nullptr;
        PX_VERIFY(ReadParam(inEvent, kEventParamControlOriginalOwningWindow, typeWindowRef, from));
        PX_VERIFY(ReadParam(inEvent, kEventParamControlCurrentOwningWindow, typeWindowRef, to));
        return HandleOwningWindowChanged(inCallRef, from, to);
    }
    case kEventControlVisibilityChanged: return HandleOwningViewVisibilityChanged(inCallRef, inEvent);
    case kEventControlCompositingModeChanged: return HandleCompositingModeChanged(inCallRef, inEvent);
    }
    PX_CHECK_MESSAGE(false, "known control kind", "HandleControlEvent called for unknown event");
    return eventNotHandledErr;
}

// Works out again which text events the target has handlers for, whatever the kind of the event
// that came in. InstallShouldChange is called only when the answer differs from
// fWantsShouldChange, while fWantsDidChange is simply overwritten with the current answer.
OSStatus TUnicodeText::HandleTargetEvent()
{
    const EventTargetRef target = GetOwningTarget();
    const bool shouldChange =
        IsTargetInterestedInEventType(target, kEventClassTextField, kEventTextShouldChangeInRange);
    if (shouldChange != fWantsShouldChange)
        InstallShouldChange(shouldChange);
    fWantsDidChange = IsTargetInterestedInEventType(target, kEventClassTextField, kEventTextDidChange);
    return noErr;
}

// The base handlers that a subclass may replace.

OSStatus TUnicodeText::HandleProcessPxCommandID(EventHandlerCallRef, UInt32 inCommandID)
{
    // The edit commands return the status of the method that does the work. A command outside this
    // list gives eventNotHandledErr, so that other handlers can still take it.
    switch (inCommandID) {
    case kPxCommandCut: return Cut();
    case kPxCommandCopy: return Copy();
    case kPxCommandPaste: return Paste();
    case kPxCommandClear: return Clear();
    case kTextCommandSelectAll: return SetSelection(0, kTextEnd);
    case kTextCommandUndo:
        // With nothing to undo the command still counts as handled and returns noErr. Redo below
        // follows the same rule.
        if (CanUndo(nullptr))
            Undo();
        return noErr;
    case kTextCommandRedo:
        if (CanRedo(nullptr))
            Redo();
        return noErr;
    }
    return eventNotHandledErr;
}

OSStatus TUnicodeText::HandleUpdateStatusPxCommand(EventHandlerCallRef, const PxCommand& inCommand)
{
    // Only a command that comes from a menu carries the menu and item index needed below, so the
    // rest are turned away before those fields are read.
    if ((inCommand.attributes & kPxCommandFromMenu) == 0)
        return eventNotHandledErr;
    bool enabled = false;
    // Each rule mirrors what its command needs. With a selection in a read-only text, Copy is
    // enabled while Cut and Clear are not; with an empty text, Select All is disabled because
    // there is nothing to select.
    switch (inCommand.commandID) {
    case kPxCommandCopy: enabled = !IsSelectionEmpty(); break;
    case kPxCommandCut:
    case kPxCommandClear: enabled = !IsSelectionEmpty() && !fIsReadOnly; break;
    case kPxCommandPaste: enabled = IsScrapPastable() && !fIsReadOnly; break;
    case kTextCommandSelectAll: enabled = GetDataSize() != 0; break;
    // The engine is not asked about a read-only text, which it would report as a misuse.
    case kTextCommandUndo: enabled = !fIsReadOnly && CanUndo(nullptr); break;
    case kTextCommandRedo: enabled = !fIsReadOnly && CanRedo(nullptr); break;
    // Returning here leaves the item as it is. Falling through would disable menu items that
    // belong to someone else.
    default: return eventNotHandledErr;
    }
    if (enabled)
        EnableMenuItem(inCommand.menu.menuRef, inCommand.menu.menuItemIndex);
    else
        DisableMenuItem(inCommand.menu.menuRef, inCommand.menu.menuItemIndex);
    return noErr;
}

OSStatus TUnicodeText::HandleTextInputUpdateActiveInputAreaEvent(EventHandlerCallRef, EventRef)
{
    return eventNotHandledErr;
}

OSStatus TUnicodeText::HandleUnicodeForKeyEvent(EventHandlerCallRef, EventRef)
{
    return eventNotHandledErr;
}

OSStatus TUnicodeText::HandleRawKeyDown(EventHandlerCallRef, EventRef)
{
    return eventNotHandledErr;
}

// Focus is given up before the binding changes, so the text is not left focused across the move.
// The status of BindToWindow is not passed on, and the event counts as handled in either case.
OSStatus TUnicodeText::HandleOwningWindowChanged(EventHandlerCallRef, WindowRef, WindowRef inTo)
{
    SetFocus(false);
    // A composited text is bound to no window. Otherwise it follows the view to its new window,
    // which is null when the view has been taken out of one.
    const WindowRef windowToAttach = IsCompositing() ? nullptr : inTo;
    PX_VERIFY_AS(BindToWindow(windowToAttach), "BindToWindow( windowToAttach ) == 0");
    return noErr;
}

OSStatus TUnicodeText::HandleOwningViewVisibilityChanged(EventHandlerCallRef, EventRef)
{
    return eventNotHandledErr;
}

// Brings the text in line with the view's current mode: the engine's compositing setting, the
// callbacks and the window binding change together. The status returned is that of the engine
// setting alone.
OSStatus TUnicodeText::HandleCompositingModeChanged(EventHandlerCallRef, EventRef)
{
    const bool composited = IsCompositing();
    // The callbacks are removed whichever mode is now in force, so a second notice of compositing
    // does not register them on top of an earlier set.
    RemoveCompositingCallbacks();
    const OSStatus status = SetControl(kRUVCompositingTag, composited ? 1 : 0);
    if (composited) {
        RegisterCompositingCallbacks();
        PX_VERIFY_AS(BindToWindow(nullptr), "BindToWindow( NULL ) == 0");
    } else {
        // Outside compositing the text is bound to the window that holds the view, undoing the
        // null binding of the other branch.
        PX_VERIFY(BindToWindow(fOwningView->GetWindowRef()));
    }
    return status;
}

OSStatus TUnicodeText::HandleOwningWindowFocusChanged(EventHandlerCallRef, EventRef, bool inFocused)
{
    SetFocus(inFocused);
    return noErr;
}

// Services.

OSStatus TUnicodeText::HandleServiceEvent(EventRef inEvent)
{
    switch (GetEventKind(inEvent)) {
    case kEventServiceGetTypes: return HandleServiceTypes(inEvent);
    case kEventServiceCopy: return HandleServiceCopy(inEvent);
    case kEventServicePaste: return HandleServicePaste(inEvent);
    }
    PX_CHECK_MESSAGE(false, "known service kind", "There is no Services event of this type");
    return eventNotHandledErr;
}

OSStatus TUnicodeText::HandleServiceTypes(EventRef inEvent)
{
    // The copy type is offered only for a non-empty selection outside a password field, which
    // matches the refusal in HandleServiceCopy.
    const bool canCopy = !IsSelectionEmpty() && !IsPasswordField();
    const auto type = Adopted(CreateTypeStringWithOSType(kUnicodeFlavor));
    PX_REQUIRE(type != nullptr, "CantGetTypeString", OSStatus { memFullErr });
    KyMutableArrayRef copyTypes = nullptr;
    KyMutableArrayRef pasteTypes = nullptr;
    // Both arrays are read before either is added to, so a failed read leaves the two lists as
    // they came.
    PX_TRY(ReadParam(inEvent, kEventParamServiceCopyTypes, typeKyMutableArrayRef, copyTypes), "CantGetTypeArray");
    PX_TRY(ReadParam(inEvent, kEventParamServicePasteTypes, typeKyMutableArrayRef, pasteTypes), "CantGetTypeArray");
    KyArrayAppendValue(pasteTypes, type.Get());
    if (canCopy)
        KyArrayAppendValue(copyTypes, type.Get());
    return noErr;
}

// Puts the selected text on the event's scrap as kUnicodeFlavor, the type that HandleServiceTypes
// announces. The text is first copied into a handle that this method owns and disposes of.
OSStatus TUnicodeText::HandleServiceCopy(EventRef inEvent)
{
    PX_CHECK(fText != NULL);
    PX_CHECK(!IsSelectionEmpty());
    // A password is refused here as well as in HandleServiceTypes, so a copy request that ignores
    // the announced types still gets no text.
    if (IsPasswordField()) {
        PX_REPORT("not IsPasswordField()", "OperationNotAllowed", kOperationNotAllowedErr);
        return kOperationNotAllowedErr;
    }
    UInt32 start = 0;
    UInt32 end = 0;
    GetSelection(&start, &end);
    ScrapRef scrap = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamScrapRef, typeScrapRef, scrap), "CantGetCopyScrap");
    Handle data = nullptr;
    // The data is made before the scrap is cleared. If this step fails, the scrap keeps its
    // earlier contents.
    PX_TRY(CreateDataHandle(start, end, &data), "HandleServices_CantCreateDataHandle");
    PX_VERIFY(ClearScrap(&scrap));
    // A handle's block can move in memory, so it is locked while its raw pointer is in use, and
    // its earlier state is put back afterwards.
    const SInt8 state = HGetState(data);
    HLock(data);
    // The status is kept rather than returned at once, because the handle must be disposed of on
    // failure too.
    const OSStatus status = PutScrapFlavor(scrap, kUnicodeFlavor, kScrapFlavorMaskNone, GetHandleSize(data), *data);
    HSetState(data, state);
    DisposeHandle(data);
    return status;
}

// Replaces the current selection with the scrap's Unicode text. The bytes pass through a temporary
// buffer, which is freed on success and failure alike once it has been allocated.
OSStatus TUnicodeText::HandleServicePaste(EventRef inEvent)
{
    ScrapRef scrap = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamScrapRef, typeScrapRef, scrap), "NoScrapInEvent");
    UInt32 start = 0;
    UInt32 end = 0;
    GetSelection(&start, &end);
    Size size = 0;
    PX_TRY(GetScrapFlavorSize(scrap, kUnicodeFlavor, &size), "CantGetScrapDataSize");
    // UTF-16 from another process: a last odd byte is no character.
    size &= ~Size { 1 };
    // At least one byte is requested, since malloc may return null for a size of zero and an empty
    // flavor would then look like a lack of memory.
    void* const buffer = std::malloc(static_cast<size_t>(std::max<Size>(size, 1)));
    PX_REQUIRE(buffer != nullptr, "CantAllocateTextBuffer", OSStatus { memFullErr });
    // This count goes in as the buffer's capacity and comes back as the number of bytes delivered.
    Size read = size;
    OSStatus status = PX_VERIFY(GetScrapFlavorData(scrap, kUnicodeFlavor, &read, buffer), "CantGetScrapFlavorData");
    if (status == noErr) {
        // The delivered count is held to the buffer's size and made even again. With a size of 6,
        // a count of 9 becomes 6 and a count of 5 becomes 4.
        read = std::min(read, size) & ~Size { 1 };
        status = SetData(start, end, kUnicodeFlavor, buffer, static_cast<ByteCount>(read), true);
    }
    std::free(buffer);
    return status;
}

// Accessibility.

KyStringRef TUnicodeText::GetAccessibleRole() const
{
    return KYSTR("AXTextField");
}

// Adds to the caller's array and leaves the names already in it alone. The attributes listed are
// those that GetNamedAccessibleAttribute can answer.
OSStatus TUnicodeText::GetAllAccessibleAttributeNames(KyMutableArrayRef ioNames)
{
    PX_REQUIRE(ioNames != NULL, nullptr, OSStatus { paramErr });
    for (const KyStringRef name : { KYSTR("AXTitle"), KYSTR("AXValue"), KYSTR("AXSelectedText"),
             KYSTR("AXSelectedTextRange"), KYSTR("AXNumberOfCharacters") })
        KyArrayAppendValue(ioNames, name);
    return noErr;
}

// Gives accessibility clients the text, or bullets in its place for a password field. On success
// the caller owns the string and must release it.
OSStatus TUnicodeText::CopyAccessibleContents(UInt32 inStart, UInt32 inEnd, KyStringRef* outContents)
{
    if (!IsPasswordField())
        return CopyContents(inStart, inEnd, outContents);
    // A password is told as one bullet a character, and none of it is given as selected.
    const bool selection = inStart == kCurrentSelection;
    // GetDataSize counts bytes, so 16 bytes of text make 8 bullets. A request for the selection
    // makes an empty string, not an error.
    const KyIndex length = selection ? 0 : static_cast<KyIndex>(GetDataSize() / sizeof(UniChar));
    const std::vector<UniChar> bullets(static_cast<size_t>(length), kBullet);
    *outContents = KyStringCreateWithCharacters(nullptr, bullets.data(), length);
    return *outContents != nullptr ? noErr : memFullErr;
}

// Answers the attributes that depend on the text. eventNotHandledErr for the others is what lets
// the owning view supply its own answer.
OSStatus TUnicodeText::GetNamedAccessibleAttribute(KyStringRef, UInt32 inAttributeID, EventRef ioEvent)
{
    switch (inAttributeID) {
    case kAXAttributeTitle:
    case kAXAttributeValue:
    case kAXAttributeSelectedText: {
        KyStringRef contents = nullptr;
        // Title and value both give the whole text, and only the selected text attribute is
        // limited to the selection. All three pass through CopyAccessibleContents, so password
        // bullets apply to each.
        const bool whole = inAttributeID != kAXAttributeSelectedText;
        PX_PROPAGATE(
            CopyAccessibleContents(whole ? 0 : kCurrentSelection, whole ? kTextEnd : kCurrentSelection, &contents));
        const auto owned = Adopted(contents);
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, owned.Get());
    }
    case kAXAttributeSelectedTextRange: {
        UInt32 start = 0;
        UInt32 end = 0;
        GetSelection(&start, &end);
        // The selection is held as two offsets but reported as a location and a length: offsets 4
        // and 9 become location 4, length 5.
        const KyRange range = KyRangeMake(static_cast<KyIndex>(start), static_cast<KyIndex>(end - start));
        const auto value = Adopted(AXValueCreate(kAXValueKyRangeType, &range));
        PX_REQUIRE(value != nullptr, nullptr, OSStatus { memFullErr });
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, KyTypeRef(value.Get()));
    }
    // The count is in UniChar units, so a character stored as a surrogate pair counts as two.
    case kAXAttributeNumberOfCharacters:
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeUInt32,
            static_cast<UInt32>(GetDataSize() / sizeof(UniChar)));
    }
    return eventNotHandledErr;
}

OSStatus TUnicodeText::SetNamedAccessibleAttribute(KyStringRef, UInt32 inAttributeID, EventRef inEvent)
{
    switch (inAttributeID) {
    case kAXAttributeValue: {
        KyTypeRef value = nullptr;
        PX_TRY(ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, value), "CantSet");
        // Null is tested first, so that KyGetTypeID is not called on it. The type is then checked
        // because the cast to a string below checks nothing.
        if (value == nullptr || KyGetTypeID(value) != KyStringGetTypeID()) {
            PX_REPORT("value is a string", "CantSet", kAccessibilityIllegalArgumentErr);
            return kAccessibilityIllegalArgumentErr;
        }
        PX_VERIFY(SetContents(static_cast<KyStringRef>(value), 0, kTextEnd, true));
        return noErr;
    }
    // Setting the selected text replaces the current selection with the string. Null is refused,
    // so a client that wants to delete the selection has to pass an empty string.
    case kAXAttributeSelectedText: {
        KyStringRef value = nullptr;
        PX_TRY(ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, value), "CantSet");
        PX_REQUIRE(value != nullptr, "CantSet", OSStatus { kAccessibilityIllegalArgumentErr });
        return SetContents(value, kCurrentSelection, kCurrentSelection, true);
    }
    case kAXAttributeSelectedTextRange: {
        KyTypeRef value = nullptr;
        PX_TRY(ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, value), "CantSet");
        KyRange range {};
        // The tests run in this order because each relies on the one before: a value, of the
        // AXValue type, that holds a range.
        if (value == nullptr || KyGetTypeID(value) != AXValueGetTypeID()
            || !AXValueGetValue(static_cast<AXValueRef>(value), kAXValueKyRangeType, &range))
            return kAccessibilityIllegalArgumentErr;
        // The engine clamps to the text; a range that runs past the offsets' range stops at the end.
        if (range.location < 0 || range.length < 0)
            return kAccessibilityIllegalArgumentErr;
        // Location 10 with length 5 selects offsets 10 to 15. Both ends are limited to kTextEnd
        // before they are narrowed to UInt32.
        const SInt64 end = std::min<SInt64>(SInt64 { range.location } + range.length, kTextEnd);
        PX_VERIFY(
            SetSelection(static_cast<UInt32>(std::min<SInt64>(range.location, kTextEnd)), static_cast<UInt32>(end)));
        return noErr;
    }
    }
    PX_CHECK_MESSAGE(false, "known attribute", "dunno this attribute type");
    return eventNotHandledErr;
}

OSStatus TUnicodeText::IsNamedAccessibleAttributeSettable(KyStringRef, UInt32 inAttributeID, Boolean* outSettable)
{
    *outSettable = false;
    // The output was set to false beforehand, so the title and the character count need only
    // return noErr, and an unknown attribute leaves false behind as well.
    switch (inAttributeID) {
    case kAXAttributeTitle:
    case kAXAttributeNumberOfCharacters: return noErr;
    // Writing the value replaces the whole text, so a read-only text reports it as not settable.
    case kAXAttributeValue: *outSettable = !fIsReadOnly; return noErr;
    case kAXAttributeSelectedText:
    case kAXAttributeSelectedTextRange: *outSettable = true; return noErr;
    }
    return eventNotHandledErr;
}
