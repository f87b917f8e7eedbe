// The keyboard side of a control text object: the dialog keys kept for the window, the client's key filter, the
// shortcuts of the edit commands and the validation after them, inline input for the post-update procedure, the
// keyboard script while focused, and secure input for a password.

#include "Controls/Definitions/Text/UnicodeTextObject.h"

#include "Events/EventParameters.h"

#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaPorts.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/Controls.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyScripts.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/UserFocus.h>
#include <Plexa/Windows.h>

namespace {

constexpr SInt32 kNoFixedLength = -1;

/// The key scripts' verbs.
constexpr SInt16 kSwitchToRomanVerb = -17;
// Sent when a field that requires Roman gains focus; kAllScriptsVerb takes it back when the focus
// goes.
constexpr SInt16 kRomanOnlyVerb = -23;
constexpr SInt16 kAllScriptsVerb = -7;

/// The classic edit messages that HandleEditCommand takes.
constexpr SInt16 kEditCutMessage = 42;
constexpr SInt16 kEditCopyMessage = 43;
constexpr SInt16 kEditPasteMessage = 44;
constexpr SInt16 kEditClearMessage = 45;

/// The function keys of the standard keyboard that stand for edit commands.
constexpr struct {
    SInt16 keyCode;
    UInt32 command;
} kFunctionKeyCommands[] = {
    { kVirtualKeyF1, kTextCommandUndo },
    { kVirtualKeyF2, kPxCommandCut },
    { kVirtualKeyF3, kPxCommandCopy },
    { kVirtualKeyF4, kPxCommandPaste },
};

// Function keys share one character code, so the key code has to tell them apart. F2 gives Cut,
// and a key outside the table, such as F5, gives 0 for no command.
UInt32 CommandForFunctionKey(SInt16 inKeyCode)
{
    for (const auto& key : kFunctionKeyCommands) {
        if (key.keyCode == inKeyCode)
            return key.command;
    }
    return 0;
}

// Both cases are listed because Shift or Caps Lock changes the character: Command-V and
// Shift-Command-V both paste. 0 means that the key stands for no command.
UInt32 CommandForCommandKey(SInt16 inCharCode)
{
    switch (inCharCode) {
    case 'A':
    case 'a': return kTextCommandSelectAll;
    case 'C':
    case 'c': return kPxCommandCopy;
    case 'V':
    case 'v': return kPxCommandPaste;
    case 'X':
    case 'x': return kPxCommandCut;
    case 'Z':
    case 'z': return kTextCommandUndo;
    }
    return 0;
}

// Decides whether the client's validation procedure runs after a command. Copy and Select All
// leave the text alone, so they are not listed; a new command that edits text has to be added
// here.
bool ChangesText(UInt32 inCommandID)
{
    return inCommandID == kPxCommandClear || inCommandID == kPxCommandCut || inCommandID == kPxCommandPaste
        || inCommandID == kTextCommandRedo || inCommandID == kTextCommandUndo;
}

bool IsReturnOrEnter(UInt32 inCharCode)
{
    return inCharCode == kReturnCharCode || inCharCode == kEnterCharCode;
}

/// A text-input event's fixed length, and the byte size of its text when the length is not -1.
std::optional<std::pair<SInt32, ByteCount>> FixedLengthAndSize(EventRef inEvent)
{
    SInt32 fixedLength = 0;
    if (ReadParam(inEvent, kEventParamTextInputSendFixLen, typeLongInteger, fixedLength) != noErr)
        return std::nullopt;
    ByteCount size = 0;
    // A null buffer asks only for the size of the text. With a length of -1 the question is
    // skipped and the size stays 0, so callers must test for -1 before they compare the two.
    if (fixedLength != kNoFixedLength
        && GetEventParameter(inEvent, kEventParamTextInputSendText, typeWildCard, nullptr, 0, &size, nullptr) != noErr)
        return std::nullopt;
    return std::pair { fixedLength, size };
}

}

// Only remembers the key and lets the event go on. TextInputFilter falls back on this record when
// the text-input event that follows carries no classic event record.
OSStatus TControlText::HandleRawKeyDown(EventHandlerCallRef, EventRef inEvent)
{
    char charCode = 0;
    UInt32 keyCode = 0;
    UInt32 modifiers = 0;
    PX_VERIFY(ReadParam(inEvent, kEventParamKeyKivCharCodes, typeChar, charCode));
    PX_VERIFY(ReadParam(inEvent, kEventParamKeyCode, typeUInt32, keyCode));
    PX_VERIFY(ReadParam(inEvent, kEventParamKeyModifiers, typeUInt32, modifiers));
    // The character passes through a signed byte, so codes above 0x7F are stored as negative
    // numbers: 0xE9 becomes -23.
    fLastKeyDown.charCode = static_cast<SInt16>(static_cast<SInt8>(charCode));
    fLastKeyDown.keyCode = static_cast<SInt16>(keyCode);
    fLastKeyDown.modifiers = static_cast<UInt16>(modifiers);
    return eventNotHandledErr;
}

// Returns whether the window has either button, and reports each one to a caller that wants it.
// Without a window the two results are not written, so callers have to look at the return value
// first.
bool TControlText::WindowHasDefaultOrCancel(WindowRef inWindow, Boolean* outHasDefault, Boolean* outHasCancel)
{
    if (inWindow == nullptr)
        return false;
    ControlRef defaultButton = nullptr;
    ControlRef cancelButton = nullptr;
    PX_VERIFY(GetWindowDefaultButton(inWindow, &defaultButton));
    PX_VERIFY(GetWindowCancelButton(inWindow, &cancelButton));
    if (outHasDefault != nullptr)
        *outHasDefault = defaultButton != nullptr;
    if (outHasCancel != nullptr)
        *outHasCancel = cancelButton != nullptr;
    return defaultButton != nullptr || cancelButton != nullptr;
}

// Picks the keys that belong to the window and not to the text. Tab is always refused, since it
// moves the focus; Return, Enter and the cancel key are refused only if there is a button for them
// to press.
bool TControlText::ShouldRefuseKey(EventRef inKeyboardEvent, UInt32 inCharCode)
{
    if (inCharCode == kTabCharCode)
        return true;
    // Both start as true for the field editor, which skips the window's buttons and so gives up
    // Return, Enter and cancel in any window. For other views the window decides: with a default
    // button but no cancel button, Return is refused and the cancel key stays with the text.
    Boolean hasDefault = true;
    Boolean hasCancel = true;
    OptionBits attributes = 0;
    PX_VERIFY(PxViewGetAttributes(GetOwningView()->GetPxViewRef(), &attributes));
    bool buttonsCount = true;
    if ((attributes & kPxViewAttributeIsFieldEditor) == 0)
        buttonsCount = WindowHasDefaultOrCancel(GetOwningView()->GetWindowRef(), &hasDefault, &hasCancel);
    if (buttonsCount) {
        if (IsReturnOrEnter(inCharCode) && hasDefault)
            return true;
        if (inKeyboardEvent != nullptr && IsUserCancelEventRef(inKeyboardEvent) && hasCancel)
            return true;
    }
    // Without a default button Return would reach the text, unless the field was made with the
    // option that refuses it.
    return IsReturnOrEnter(inCharCode) && fIgnoreReturnEnter;
}

// Handles text that comes from a key press. A refused key is reported as eventTargetRefusedErr,
// and any other goes on to the filter, the shortcuts and the engine.
OSStatus TControlText::HandleUnicodeForKeyEvent(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    const EventRef keyboardEvent = GetParamOrZero<EventRef>(inEvent, kEventParamTextInputSendKeyboardEvent);
    UInt32 charCode = 0;
    // Without the keyboard event, the text's first character is the key.
    if (keyboardEvent == nullptr || GetKeyboardEventKeyChar(keyboardEvent, &charCode) != noErr) {
        UniChar first = 0;
        GetEventParameter(
            inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, sizeof(first), nullptr, &first);
        charCode = first;
    }
    OSStatus result = eventNotHandledErr;
    if (ShouldRefuseKey(keyboardEvent, charCode)) {
        TellBaseHandlerToRefuseEvent(inEvent);
        result = eventTargetRefusedErr;
    } else {
        result = HandleInputUpdateActiveAreaCore(inCallRef, inEvent, true);
    }
    // Return and Enter announce the text even when the key itself was refused for the default
    // button. Clearing the flag keeps ConfirmSelection from announcing the same text again when
    // the focus leaves.
    if (IsReturnOrEnter(charCode)) {
        PX_VERIFY_AS(SendTextAcceptedEvent(), "SendTextAcceptedEvent() == 0 ");
        fPendingTextAccepted = false;
    }
    return result;
}

OSStatus TControlText::HandleTextInputUpdateActiveInputAreaEvent(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    return HandleInputUpdateActiveAreaCore(inCallRef, inEvent, false);
}

// The common path of typed keys and composed input. A view that accepts no input or has no focus
// leaves the event unhandled before any state is touched.
OSStatus TControlText::HandleInputUpdateActiveAreaCore(
    EventHandlerCallRef inCallRef, EventRef inEvent, bool inIsKeyText)
{
    OSStatus result = eventNotHandledErr;
    PxView* const view = GetOwningView();
    if (!view->ShouldAcceptInput() || !fFocus)
        return result;
    const WindowRef window = view->GetWindowRef();
    Rect portBounds {};
    if (window != nullptr)
        GetPortBounds(GetWindowPort(window), &portBounds);
    // The port's origin is set to 0, 0 while the event is handled and put back at the end. Any new
    // return between the two places would leave the port shifted.
    const bool moveOrigin = window != nullptr && (portBounds.left != 0 || portBounds.top != 0);
    if (moveOrigin)
        SetOrigin(0, 0);

    if (inIsKeyText) {
        // Only eventNotHandledErr lets the key reach the engine. noErr means that the filter
        // blocked it or a command used it up, and a refusal is passed on to the base handler.
        result = TextInputFilter(inEvent, fLastKeyDown, Shortcuts::run);
        if (result == eventNotHandledErr)
            result = CallNextEventHandler(inCallRef, inEvent);
        else if (result == eventTargetRefusedErr)
            TellBaseHandlerToRefuseEvent(inEvent);
    } else {
        // The engine is kept hidden while the composed text changes and is made visible again
        // below, where the finished state is drawn once.
        PX_VERIFY(SetVisibilityPriv(false));
        // This has to come before the filter. If the input is confirmed in one step it starts the
        // tracking, and TextInputFilter then finds fInlineStart set and leaves the key filter out.
        CheckForAutoConfirmEvent(inEvent);
        // Composed text is never an edit command, and the engine is hidden now: only the key filter sees the key.
        TextInputFilter(inEvent, fLastKeyDown, Shortcuts::skip);
        // The start is taken from the selection before the engine inserts the text; afterwards the
        // selection would already lie behind it.
        BeginTrackInlineHole();
        result = CallNextEventHandler(inCallRef, inEvent);
        EndTrackInlineHole(inEvent);
    }

    // The client's filter and post-update procedure may have run by now, so the control handle is
    // checked before the view is shown and drawn again.
    if (IsValidControlHandle(view->GetControlRef())) {
        if (!inIsKeyText)
            PX_VERIFY(SetVisibilityPriv(true));
        if (!IsCompositing() && view->IsVisible() && window != nullptr) {
            // Draw works in the current port, so the window's port is made current for it and the
            // earlier one is set again afterwards.
            GrafPtr saved = nullptr;
            GetPort(&saved);
            SetPortWindowPort(window);
            Draw(nullptr, nullptr);
            SetPort(saved);
        }
    }
    if (moveOrigin)
        SetOrigin(portBounds.left, portBounds.top);
    return result;
}

// Decides what becomes of a key before the engine sees it: noErr means it is used up,
// eventTargetRefusedErr that it goes back to the window, and eventNotHandledErr that it is
// ordinary input.
OSStatus TControlText::TextInputFilter(EventRef inEvent, const ControlKeyDownRec& inFallback, Shortcuts inShortcuts)
{
    OSStatus result = eventNotHandledErr;
    // During inline input the keys belong to the composition, so neither the client's filter nor
    // the shortcuts may act on them.
    if (fInlineStart != -1)
        return result;
    ControlKeyDownRec key = inFallback;
    if (EventRecord record {};
        ReadParam(inEvent, kEventParamTextInputSendKeyboardEventRecord, typeEventRecord, record) == noErr) {
        key.modifiers = record.modifiers;
        // The message of a key event holds the character in its lowest byte and the key code in
        // the next one: 0x0863 gives key code 0x08 and character 0x63, which is "c".
        key.keyCode = static_cast<SInt16>((record.message & keyCodeMask) >> kKeyCodeShift);
        key.charCode = static_cast<SInt16>(record.message & charCodeMask);
    }
    if (fFilter != nullptr && fClientCallbacksEnabled) {
        // The filter may rewrite the key, the character and the modifiers. The changed values are
        // what the shortcut lookup below uses, so a client can turn one shortcut into another.
        EventModifiers modifiers = key.modifiers;
        const ControlKeyFilterResult answer =
            fFilter(GetOwningView()->GetControlRef(), &key.keyCode, &key.charCode, &modifiers);
        key.modifiers = modifiers;
        if (answer == kControlKeyFilterBlockKey)
            result = noErr;
        else if (answer == kControlKeyFilterPassEvent)
            result = eventTargetRefusedErr;
    }
    if (result != eventNotHandledErr || inShortcuts == Shortcuts::skip)
        return result;
    const UInt32 command = key.charCode == kFunctionKeyCharCode ? CommandForFunctionKey(key.keyCode)
        : (key.modifiers & cmdKey) != 0                         ? CommandForCommandKey(key.charCode)
                                                                : 0;
    // The key counts as handled whatever the command returns, so the character of a failed
    // Command-V is not typed into the text.
    if (command != 0) {
        HandleProcessPxCommandID(nullptr, command);
        result = noErr;
    }
    return result;
}

// Menu commands, edit messages and shortcut keys all pass through here, so the client's validation
// runs after each edit, and also if the command reported an error. The result is that of the
// command.
OSStatus TControlText::HandleProcessPxCommandID(EventHandlerCallRef, UInt32 inCommandID)
{
    const OSStatus result = TUnicodeText::HandleProcessPxCommandID(nullptr, inCommandID);
    if (ChangesText(inCommandID) && fValidationProc != nullptr && fClientCallbacksEnabled)
        fValidationProc(GetOwningView()->GetControlRef());
    return result;
}

// Translates a classic edit message into a command and sends it the same way as a shortcut,
// validation included. Messages other than these four are left unhandled.
OSStatus TControlText::HandleEditCommand(SInt16 inMessage)
{
    PX_CHECK_MESSAGE(fFocus, "fFocus", "Control needs focus in order to handle EditCommands");
    UInt32 command = 0;
    switch (inMessage) {
    case kEditCutMessage: command = kPxCommandCut; break;
    case kEditCopyMessage: command = kPxCommandCopy; break;
    case kEditPasteMessage: command = kPxCommandPaste; break;
    case kEditClearMessage: command = kPxCommandClear; break;
    default: return eventNotHandledErr;
    }
    return HandleProcessPxCommandID(nullptr, command);
}

// Inline input for the post-update procedure.

void TControlText::BeginTrackInlineHole()
{
    if (fUnicodePostUpdateUPP == nullptr || fInlineStart != -1 || !fClientCallbacksEnabled)
        return;
    UInt32 start = 0;
    UInt32 end = 0;
    GetSelection(&start, &end);
    fInlineStart = static_cast<SInt32>(start);
}

void TControlText::CheckForAutoConfirmEvent(EventRef inEvent)
{
    if (fUnicodePostUpdateUPP == nullptr || fInlineStart != -1)
        return;
    const auto fixed = FixedLengthAndSize(inEvent);
    PX_REQUIRE(fixed.has_value(), nullptr);
    const auto [fixedLength, size] = *fixed;
    // A fixed length of -1, or one equal to the size of the text, means that all of the text is
    // confirmed at once: 6 fixed bytes out of 6. With 0 out of 6 the composition goes on, and the
    // tracking starts later in BeginTrackInlineHole.
    if (fixedLength == kNoFixedLength || ByteCount(fixedLength) == size)
        BeginTrackInlineHole();
}

// Tells the client's post-update procedure about the text after the engine has taken the input,
// and ends the tracking once everything is confirmed.
void TControlText::EndTrackInlineHole(EventRef inEvent)
{
    if (fUnicodePostUpdateUPP == nullptr)
        return;
    const auto fixed = FixedLengthAndSize(inEvent);
    if (!fixed)
        return;
    const auto [fixedLength, size] = *fixed;
    Handle text = nullptr;
    UInt32 start = 0;
    UInt32 end = 0;
    {
        const StyleBracket bracket(*this);
        CreateDataHandle(0, kTextEnd, &text);
        TUnicodeText::GetSelection(&start, &end);
    }
    if (text == nullptr)
        return;
    UniCharArrayOffset hiliteStart = kCurrentSelection;
    UniCharArrayOffset hiliteEnd = kCurrentSelection;
    // While part of the text is unconfirmed, the client gets the range of the composition. If it
    // began at offset 5 and the selection now ends at 8, the range is 5 to 8. Once all is
    // confirmed, both ends are kCurrentSelection and fInlineStart returns to -1.
    if (fixedLength != kNoFixedLength && ByteCount(fixedLength) != size) {
        hiliteStart = static_cast<UniCharArrayOffset>(fInlineStart);
        hiliteEnd = end;
    } else {
        fInlineStart = -1;
    }
    if (fClientCallbacksEnabled) {
        fUnicodePostUpdateUPP(reinterpret_cast<UniCharArrayHandle>(text),
            static_cast<UniCharCount>(GetHandleSize(text) / Size { sizeof(UniChar) }), hiliteStart, hiliteEnd,
            reinterpret_cast<PxRefCon>(GetOwningView()->GetControlRef()));
    }
    // The text handle is only lent to the procedure and goes away here, so a client that needs the
    // text later must copy it.
    DisposeHandle(text);
}

// The keyboard script and secure input.

void TControlText::SetKeyScriptBehavior(OSType inBehavior, bool inHasFocus)
{
    PX_REQUIRE(GetOwningView() != NULL, nullptr);
    if (inBehavior == fKeyScriptBehavior)
        return;
    // The old behavior has to be undone before the field changes. Going from requiring Roman to
    // allowing any script sends kAllScriptsVerb first; with the new value already stored, the
    // keyboard would stay limited to Roman.
    const bool applies = inHasFocus && IsControlActive(GetOwningView()->GetControlRef());
    if (applies)
        AdjustKeyboardMenu(false, true);
    fKeyScriptBehavior = inBehavior;
    if (applies)
        AdjustKeyboardMenu(true, true);
}

// A preference for Roman switches the keyboard once on gaining focus and does nothing on leaving,
// so the user may change it in between. A requirement sets a limit that has to be lifted again
// when focus goes.
OSStatus TControlText::AdjustKeyboardMenu(bool inActivating, bool inFocusing)
{
    switch (fKeyScriptBehavior) {
    case kControlKeyScriptBehaviorPrefersRoman:
        if (inActivating && inFocusing)
            KeyScript(kSwitchToRomanVerb);
        break;
    case kControlKeyScriptBehaviorRequiresRoman: KeyScript(inActivating ? kRomanOnlyVerb : kAllScriptsVerb); break;
    default: break;
    }
    return noErr;
}

// Secure input reaches beyond this field, so each enabling needs its disabling. That holds as long
// as ChangeFocus calls this once per flip and the password mode does not change while the field
// has focus.
void TControlText::UpdateSecureEventInput(bool inOn)
{
    if (!IsPasswordField())
        return;
    if (inOn)
        PX_VERIFY(EnableSecureEventInput());
    else
        PX_VERIFY(DisableSecureEventInput());
}
