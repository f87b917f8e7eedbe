// The classic edit text field's focus and activation, keys, clicks, edit commands, caret timer, inline input and
// command handler.

#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Definitions/Text/ClassicEditField.h"
#include "Controls/Source/Input/ViewTracking.h"
#include "Events/EventParameters.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Scripts.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventTargets.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyScripts.h>
#include <Plexa/MenuEnabling.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/Private/ViewsPrivate.h>

namespace {

// Marks a key that has to be told apart by its key code. CommandOfKey then looks at the code, and
// EditTextField does not insert the character as text even when no command matches.
constexpr SInt16 kFunctionKeyCharacter = 16;
constexpr SInt16 kForwardDeleteCharacter = 127;
// The copy, paste and cut codes are compared with the key code, and only once the character is
// kFunctionKeyCharacter. 99, 118 and 120 are also the ASCII codes of c, v and x, so take care not
// to compare them with the character.
constexpr SInt16 kCopyKeyCode = 99;
constexpr SInt16 kPasteKeyCode = 118;
constexpr SInt16 kCutKeyCode = 120;
constexpr UInt16 kCommandModifier = cmdKey;
constexpr UInt16 kShiftModifier = shiftKey;
constexpr OSType kCutCommand = 'cut ';
constexpr OSType kCopyCommand = 'copy';
constexpr OSType kPasteCommand = 'past';
constexpr OSType kClearCommand = 'clea';
constexpr OSType kSelectAllCommand = 'sall';
constexpr OSType kNoCommand = 0;
constexpr SInt16 kSwitchToRoman = -17;
constexpr SInt16 kRomanKeyboardsOnly = -23;
constexpr SInt16 kAllKeyScripts = -7;
constexpr intptr_t kKeyboardSyncDisabled = 0x08000000;

bool HasFocus(const EditTextGlobals& inGlobals)
{
    return inGlobals.Data().focus != kControlNoPart;
}

// A control without a window falls back to the current port, so that callers have a port to hand
// to SavedPort in either case.
GrafPtr WindowPortOf(ControlRef inControl)
{
    const WindowRef owner = GetControlOwner(inControl);
    return owner != nullptr ? GetWindowPort(owner) : GetSkGlobalsThePort();
}

// Does nothing for a field whose record holds no document, so callers need not test for inline
// input themselves.
void ActivateDocument(const EditTextGlobals& inGlobals, bool inActive)
{
    if (const TSMDocumentID document = inGlobals.Data().tsmDocument)
        inActive ? ActivateTSMDocument(document) : DeactivateTSMDocument(document);
}

void SetSecureInput(const EditTextGlobals& inGlobals, bool inOn)
{
    if (IsPasswordField(inGlobals))
        inOn ? EnableSecureEventInput() : DisableSecureEventInput();
}

// Focus.

SInt16 NewFocusPart(const EditTextGlobals& inGlobals, SInt16 inPart)
{
    // The field is a single focus stop: without focus each of these requests moves in, with focus
    // each moves out. Any other part means losing the focus.
    switch (inPart) {
    case kControlFocusNextPart:
    case kControlFocusPrevPart:
    case kControlEditTextPart: return HasFocus(inGlobals) ? kControlNoPart : kControlEditTextPart;
    default: return kControlNoPart;
    }
}

void LoseFocus(const EditTextGlobals& inGlobals, bool inComposited)
{
    WithTextStyle(inGlobals, [&] {
        ActivateDocument(inGlobals, false);
        // The selection is collapsed while the record is still active, so that no highlighted
        // range is left behind for the next drawing or the next activation.
        TESetSelect(0, 0, inGlobals.Data().text);
        TEDeactivate(inGlobals.Data().text);
    });
    // Without compositing the field has to draw its new look at once. A composited field is
    // invalidated by HandleFocus instead.
    if (!inComposited)
        DrawOurControl(inGlobals);
    AdjustKeyboardMenu(inGlobals, false, true);
    // The hidden record's selection follows the shown one, and the secure input that GainFocus
    // turned on is turned off again.
    if (IsPasswordField(inGlobals)) {
        TESetSelect(0, 0, inGlobals.Data().password);
        DisableSecureEventInput();
    }
}

void GainFocus(const EditTextGlobals& inGlobals, bool inComposited)
{
    // The record is shared with the dialog's other items, so the field's own characters must be
    // put in before anything below lays out, selects or activates the text. Otherwise those calls
    // would work on another item's text.
    if (IsDialogVariant(inGlobals))
        (**inGlobals.Data().text).hText = inGlobals.Data().dialogText;
    WithTextStyle(inGlobals, [&] {
        AdjustText(inGlobals);
        // Gaining focus selects the whole text, so that typing replaces it. kWholeTextEnd is the
        // largest 16-bit offset, so it reaches the end of whatever length teLength can hold.
        TESetSelect(0, kWholeTextEnd, inGlobals.Data().text);
        TEActivate(inGlobals.Data().text);
        ActivateDocument(inGlobals, true);
    });
    if (!inComposited)
        DrawOurControl(inGlobals);
    AdjustKeyboardMenu(inGlobals, true, true);
    if (IsPasswordField(inGlobals)) {
        // Both records must agree on the selection, because keys go to the hidden record while the
        // user sees the selection of the shown one.
        TESetSelect(0, kWholeTextEnd, inGlobals.Data().password);
        EnableSecureEventInput();
    }
}

// Asks the field's own definition procedure for the region, which is passed through the message
// parameter and filled in place. The answer belongs to the state at the moment of the call, so
// HandleFocus picks that moment with care.
void FieldRegion(const EditTextGlobals& inGlobals, RgnHandle ioRegion)
{
    EditTextCDEF(GetControlVariant(inGlobals.control), inGlobals.control, kControlMsgCalcControlRegion,
        reinterpret_cast<PxRefCon>(ioRegion));
}

// Keys.

/// The offset after the character at the start of the selection.
SInt16 GetNextCharacter(TEHandle inRecord, SInt16 inOffset)
{
    // At or past the end there is no character to step over, so the length is returned and the
    // caller ends up with an empty selection.
    const SInt16 length = (**inRecord).teLength;
    if (inOffset >= length)
        return length;
    const ScriptCode script = FontToScript((**inRecord).txFont);
    const Handle text = (**inRecord).hText;
    // The handle is locked while its bytes are examined and then put back to the state it had, not
    // simply unlocked, because the caller may have locked it already.
    const SInt8 state = HGetState(text);
    HLock(text);
    SInt16 next = static_cast<SInt16>(inOffset + 1);
    // A two-byte character must not be split. With a length of 10 and such a character at offsets
    // 3 and 4, an offset of 3 gives next = 4, which is a last byte, so 5 is returned. A one-byte
    // character at 3 gives 4.
    if (next < length && CharacterByteType(*text, next, script) == smLastByte)
        ++next;
    HSetState(text, state);
    return next;
}

// Forward delete is done by widening an empty selection over the next character and deleting that.
// An existing selection is deleted as it is. In a password field the edit happens in the hidden
// record, and the bullets are rebuilt from it afterwards.
void ForwardDelete(const EditTextGlobals& inGlobals)
{
    const bool password = IsPasswordField(inGlobals);
    const TEHandle record = password ? inGlobals.Data().password : inGlobals.Data().text;
    if ((**record).selStart == (**record).selEnd)
        TESetSelect((**record).selStart, GetNextCharacter(record, (**record).selStart), record);
    TEDelete(record);
    if (password)
        SyncBulletsToPassword(inGlobals);
}

// Function keys are settled first and by key code alone, whatever the modifiers. Other keys need
// the command key, and both letter cases count because Shift or Caps Lock may be down. Clear has
// no key here; it arrives as a command or an edit message.
OSType CommandOfKey(UInt16 inModifiers, SInt16 inKeyCode, SInt16 inCharacter)
{
    if (inCharacter == kFunctionKeyCharacter) {
        switch (inKeyCode) {
        case kCopyKeyCode: return kCopyCommand;
        case kPasteKeyCode: return kPasteCommand;
        case kCutKeyCode: return kCutCommand;
        default: return kNoCommand;
        }
    }
    if ((inModifiers & kCommandModifier) == 0)
        return kNoCommand;
    switch (inCharacter) {
    case 'A':
    case 'a': return kSelectAllCommand;
    case 'C':
    case 'c': return kCopyCommand;
    case 'V':
    case 'v': return kPasteCommand;
    case 'X':
    case 'x': return kCutCommand;
    default: return kNoCommand;
    }
}

// A password key is typed into the hidden record and never into the shown one, which then receives
// its bullets from the synchronisation.
void HandleRawKey(const EditTextGlobals& inGlobals, SInt16 inCharacter)
{
    if (IsPasswordField(inGlobals)) {
        TEKey(inCharacter, inGlobals.Data().password);
        SyncBulletsToPassword(inGlobals);
    } else {
        TEKey(inCharacter, inGlobals.Data().text);
    }
}

bool EditTextField(const EditTextGlobals& inGlobals, const ControlKeyDownRec& inKey)
{
    // Working copies, because the filter receives pointers and may change all three values.
    // Everything after the filter must use these and not inKey.
    SInt16 keyCode = inKey.keyCode, character = inKey.charCode;
    EventModifiers modifiers = inKey.modifiers;
    // A key that the filter passes on is not taken either, so that it goes on to the window.
    if (const ControlKeyFilterUPP filter = inGlobals.Data().filter) {
        const ControlKeyFilterResult answer = filter(inGlobals.control, &keyCode, &character, &modifiers);
        if (answer == kControlKeyFilterBlockKey || answer == kControlKeyFilterPassEvent)
            return false;
    }
    // Commands come first, so that Command-V pastes and does not type a v. A key that matches no
    // branch, such as Command-K, changes nothing but still counts as taken.
    const OSType command = CommandOfKey(modifiers, keyCode, character);
    if (command != kNoCommand)
        HandleCommand(command, inGlobals);
    else if (character == kForwardDeleteCharacter)
        ForwardDelete(inGlobals);
    else if (character != kFunctionKeyCharacter && (modifiers & kCommandModifier) == 0)
        HandleRawKey(inGlobals, character);
    return true;
}

void Validate(const EditTextGlobals& inGlobals)
{
    if (const ControlEditTextValidationUPP validation = inGlobals.Data().validationProc)
        validation(inGlobals.control);
}

/// Deletes the hidden selection of a password field and shows the bullets again.
void DeletePasswordSelection(const EditTextGlobals& inGlobals)
{
    // Called after a cut or a clear has already changed the shown record. The hidden record's own
    // selection decides what goes here, so the two selections must have matched before the
    // command.
    if (!IsPasswordField(inGlobals))
        return;
    TEDelete(inGlobals.Data().password);
    SyncBulletsToPassword(inGlobals);
}

// The caret timer.

bool CaretIsWanted(const EditTextGlobals& inGlobals)
{
    return !inGlobals.Data().locked && ShouldControlAcceptInput(inGlobals.control) && HasFocus(inGlobals);
}

// Blinks the caret from a timer, where no drawing has been set up by a caller. It therefore sets
// the port, the origin and the clip itself and puts each of them back.
void BlinkNow(const EditTextGlobals& inGlobals)
{
    const SavedPort port(WindowPortOf(inGlobals.control));
    Rect portBounds {};
    GetPortBounds(GetSkGlobalsThePort(), &portBounds);
    // A Point is listed as v, then h, which is why top comes before left here and why SetOrigin
    // below takes h first.
    const Point oldOrigin { portBounds.top, portBounds.left };
    SetOrigin(0, 0);
    {
        const FieldOrigin origin(inGlobals.control);
        Rect bounds {};
        GetLocalBounds(inGlobals.control, bounds);
        const OwnedRegion aggregate(bounds), area;
        Boolean hasClip = false;
        if (aggregate.Get() != nullptr && area.Get() != nullptr
            && PX_VERIFY(_CopyControlAggregateClipRegion(inGlobals.control, aggregate, &hasClip)) == noErr) {
            // The caret may only touch what lies both within the field and within the aggregate
            // clip. When nothing is left, as with a field scrolled out of view, the text is not
            // idled at all.
            RectRgn(area, &bounds);
            SectRgn(area, aggregate, area);
            if (!EmptyRgn(area)) {
                const SavedClip clip;
                SetClip(area);
                WithTextStyle(inGlobals, [&] { TEIdle(inGlobals.Data().text); });
            }
        }
    }
    SetOrigin(oldOrigin.h, oldOrigin.v);
}

void CursorBlinkTimer(EventLoopTimerRef, void* inControl)
{
    const auto found = CallbackGlobals(inControl);
    if (!found)
        return;
    const EditTextGlobals& globals = *found;
    // The timer ends itself once the field is locked, hidden, without focus or unable to accept
    // input. SyncCursorTimer has to be called to start it again.
    if (!CaretIsWanted(globals) || !IsControlVisible(globals.control)) {
        RemoveCursorTimer(globals);
        return;
    }
    BlinkNow(globals);
}

// Stops the blinking when menu tracking begins and resumes it when tracking ends, if the caret is
// still wanted then. The event is always reported as not handled, so that other handlers receive
// it too.
OSStatus IdleCaretMenuTrackingHandler(EventHandlerCallRef, EventRef inEvent, void* inControl)
{
    const auto found = CallbackGlobals(inControl);
    if (found)
        SyncCursorTimer(*found, GetEventKind(inEvent) == kEventMenuEndTracking);
    return eventNotHandledErr;
}

// The command handler.

void UpdateCommandStatus(const EditTextGlobals& inGlobals, const PxCommand& inCommand)
{
    const TEHandle record = inGlobals.Data().text;
    bool enabled = false;
    switch (inCommand.commandID) {
    // The scrap is loaded into TextEdit first, because the length that is tested is that of
    // TextEdit's own scrap.
    case kPasteCommand: enabled = TEFromScrap() == noErr && TEGetScrapLength() >= 1; break;
    case kSelectAllCommand: enabled = (**record).teLength >= 1; break;
    // Cut, copy and clear need a selection, so a mere caret, where selStart equals selEnd,
    // disables them.
    default: enabled = (**record).selStart != (**record).selEnd; break;
    }
    enabled ? EnableMenuItem(inCommand.menu.menuRef, inCommand.menu.menuItemIndex)
            : DisableMenuItem(inCommand.menu.menuRef, inCommand.menu.menuItemIndex);
}

bool IsEditCommand(UInt32 inCommand)
{
    return inCommand == kCutCommand || inCommand == kCopyCommand || inCommand == kClearCommand
        || inCommand == kPasteCommand || inCommand == kSelectAllCommand;
}

OSStatus OwningWindowChanged(const EditTextGlobals& inGlobals, EventRef inEvent)
{
    WindowRef original = nullptr, current = nullptr;
    PX_VERIFY(ReadParam(inEvent, kEventParamControlOriginalOwningWindow, typeWindowRef, original));
    PX_VERIFY(ReadParam(inEvent, kEventParamControlCurrentOwningWindow, typeWindowRef, current));
    PX_CHECK(current == GetControlOwner(inGlobals.control));
    // The dialog variant does not own its record, so neither the record's port nor the focus is
    // changed here.
    if (IsDialogVariant(inGlobals))
        return noErr;
    const GrafPtr newPort = current != nullptr ? GetWindowPort(current) : nullptr;
    // A record draws into the port it holds, so it must follow the control to its new window. A
    // control taken out of its window leaves the record with a null port. The hidden record is
    // absent in a plain field, hence the null test.
    const auto move = [&](TEHandle inRecord) {
        if (inRecord == nullptr)
            return;
        PX_CHECK(original == nullptr || (**inRecord).inPort == GetWindowPort(original));
        (**inRecord).inPort = newPort;
    };
    move(inGlobals.Data().text);
    move(inGlobals.Data().password);
    if (HasFocus(inGlobals)) {
        if (original != nullptr)
            ClearKeyboardFocus(original);
        // Focus belongs to a window and does not move with the control. It is cleared here as
        // well, which also covers a control that had no window before.
        inGlobals.Data().focus = kControlNoPart;
    }
    return noErr;
}

OSStatus EditTextEventHandler(EventHandlerCallRef, EventRef inEvent, void* inControl)
{
    const auto control = static_cast<ControlRef>(inControl);
    const SavedPort port(WindowPortOf(control));
    const auto found = CallbackGlobals(control);
    if (!found)
        return eventNotHandledErr;
    const EditTextGlobals& globals = *found;
    // The record's layout is brought up to date before any event is looked at, since a command may
    // edit or scroll the text.
    SyncTEBounds(globals);
    if (IsEvent(inEvent, kEventClassCommand, kEventCommandProcess)) {
        PxCommand command {};
        PX_VERIFY(ReadParam(inEvent, kEventParamDirectObject, typePxCommand, command));
        if (!IsEditCommand(command.commandID))
            return eventNotHandledErr;
        const FieldOrigin origin(control);
        HandleCommand(command.commandID, globals);
        return noErr;
    }
    if (IsEvent(inEvent, kEventClassCommand, kEventCommandUpdateStatus)) {
        PxCommand command {};
        PX_VERIFY(ReadParam(inEvent, kEventParamDirectObject, typePxCommand, command));
        // Only a command that came from a menu carries a menu and an item index, and
        // UpdateCommandStatus needs both to enable or disable the item.
        if ((command.attributes & kPxCommandFromMenu) == 0 || !IsEditCommand(command.commandID))
            return eventNotHandledErr;
        UpdateCommandStatus(globals, command);
        return noErr;
    }
    if (IsEvent(inEvent, kEventClassControl, kEventControlOwningWindowChanged))
        return OwningWindowChanged(globals, inEvent);
    return eventNotHandledErr;
}

}

void HandleActivate(const EditTextGlobals& inGlobals, bool inActivating)
{
    if (!HasFocus(inGlobals))
        return;
    // While the dialog variant has focus, the shared record must be showing this field's
    // characters. Activating anything else would act on another item.
    PX_CHECK(!IsDialogVariant(inGlobals) || (**inGlobals.Data().text).hText == inGlobals.Data().dialogText);
    const SavedPort port(WindowPortOf(inGlobals.control));
    const SavedClip clip;
    constexpr Rect kNothing {};
    // An empty clip keeps TextEdit from drawing while the record changes state. SavedClip restores
    // the old clip on leaving.
    ClipRect(&kNothing);
    WithTextStyle(inGlobals, [&] {
        if (inActivating) {
            TEActivate(inGlobals.Data().text);
            ActivateDocument(inGlobals, true);
        } else {
            ActivateDocument(inGlobals, false);
            TEDeactivate(inGlobals.Data().text);
        }
    });
    // Passing false for focusing means that a field which merely prefers Roman does not switch the
    // keyboard again on window activation. One that requires it does set and lift its restriction.
    AdjustKeyboardMenu(inGlobals, inActivating, false);
    SetSecureInput(inGlobals, inActivating);
}

SInt16 HandleFocus(const EditTextGlobals& inGlobals, SInt16 inPart)
{
    if (inGlobals.Data().locked)
        return kControlNoPart;
    const SInt16 part = NewFocusPart(inGlobals, inPart);
    // This matches only when the field has no focus and is asked for none, since NewFocusPart
    // never answers a focused field with the text part.
    if (part == inGlobals.Data().focus)
        return part;
    const bool composited = IsCompositedField(inGlobals.control);
    const OwnedRegion changed;
    const bool gaining = part != kControlNoPart;
    // When focus is lost the region is taken before the focus is cleared, and when it is gained,
    // after it is set. Either way it is the region of the focused field, so everything the focused
    // look covers is redrawn.
    if (composited && !gaining)
        FieldRegion(inGlobals, changed);
    inGlobals.Data().focus = part;
    {
        const SavedPort port(WindowPortOf(inGlobals.control));
        std::optional<SavedDrawingState> visible;
        if (composited) {
            visible.emplace(kDrawingStateVisRgn);
            // With an empty visible region the TextEdit calls change their state without drawing.
            // A composited field is drawn later, through the invalidation below.
            EmptySkVisRgn();
        }
        gaining ? GainFocus(inGlobals, composited) : LoseFocus(inGlobals, composited);
    }
    if (composited) {
        PxViewReshapeStructure(inGlobals.control);
        if (gaining)
            FieldRegion(inGlobals, changed);
        PxViewSetNeedsDisplayInRegion(inGlobals.control, changed, true);
    }
    return part;
}

void AdjustKeyboardMenu(const EditTextGlobals& inGlobals, bool inActivating, bool inFocusing)
{
    // A preference is applied once, on gaining focus, and the user may switch away afterwards. A
    // requirement holds for as long as the field is active and is lifted when it is deactivated or
    // loses focus.
    switch (inGlobals.Data().keyScriptBehavior) {
    case kControlKeyScriptBehaviorPrefersRoman:
        if (inActivating && inFocusing)
            KeyScript(kSwitchToRoman);
        break;
    case kControlKeyScriptBehaviorRequiresRoman: KeyScript(inActivating ? kRomanKeyboardsOnly : kAllKeyScripts); break;
    default: break;
    }
}

SInt16 HandleKeyDown(const EditTextGlobals& inGlobals, const ControlKeyDownRec& inKey)
{
    if (inGlobals.Data().locked || !ShouldControlAcceptInput(inGlobals.control) || !HasFocus(inGlobals))
        return kControlNoPart;
    const SavedPort port(WindowPortOf(inGlobals.control));
    // Declared after the port, so that it is destroyed first and restores the origin while the
    // field's port is still current.
    const FieldOrigin origin(inGlobals.control);
    bool handled = false;
    WithTextStyle(inGlobals, [&] { handled = EditTextField(inGlobals, inKey); });
    return handled ? kControlEditTextPart : kControlNoPart;
}

SInt16 HandleTracking(const EditTextGlobals& inGlobals, const ControlTrackingRec& inTracking)
{
    if (inGlobals.Data().locked)
        return kControlNoPart;
    const SavedPort port(WindowPortOf(inGlobals.control));
    const FieldOrigin origin(inGlobals.control);
    WithTextStyle(inGlobals, [&] {
        const bool password = IsPasswordField(inGlobals);
        const intptr_t flags = GetScriptManagerVariable(smGenFlags);
        // The flag is set only if it was clear, and only then cleared again. A setting made by
        // somebody else therefore survives the click.
        const bool setHere = password && (flags & kKeyboardSyncDisabled) == 0;
        if (setHere)
            SetScriptManagerVariable(smGenFlags, flags | kKeyboardSyncDisabled);
        TEClick(inTracking.startPt, (inTracking.modifiers & kShiftModifier) != 0, inGlobals.Data().text);
        // The flags are read again here, as other bits may have changed while the click was
        // tracked. Writing back the earlier value would undo those changes.
        if (setHere)
            SetScriptManagerVariable(smGenFlags, GetScriptManagerVariable(smGenFlags) & ~kKeyboardSyncDisabled);
        // The click moved the selection of the shown bullets only, so the hidden record has to be
        // given the same range before the next edit.
        if (password)
            SyncPasswordSelectionToBulletSelection(inGlobals);
    });
    return kControlEditTextPart;
}

void HandleEditCommand(const EditTextGlobals& inGlobals, SInt16 inMessage)
{
    if (!HasFocus(inGlobals))
        return;
    // Indexed by the distance from kControlMsgFirstEditCommand, so the order must match that of
    // the messages: distance 0 is cut and 2 is paste. The message must lie within these four, as
    // it is not checked here.
    static constexpr OSType kCommands[] = { kCutCommand, kCopyCommand, kPasteCommand, kClearCommand };
    const SavedPort port(WindowPortOf(inGlobals.control));
    const FieldOrigin origin(inGlobals.control);
    WithTextStyle(inGlobals, [&] { HandleCommand(kCommands[inMessage - kControlMsgFirstEditCommand], inGlobals); });
}

void HandleCommand(OSType inAction, const EditTextGlobals& inGlobals)
{
    // Inline input still in progress is confirmed first, so that the command works on settled
    // text.
    if (inGlobals.Data().tsmDocument != nullptr)
        FixTSMDocument(inGlobals.Data().tsmDocument);
    const bool password = IsPasswordField(inGlobals);
    switch (inAction) {
    case kCutCommand:
        // Cut and copy act on the shown record, so for a password field it is the bullets that
        // reach the scrap and not the hidden text.
        TECut(inGlobals.Data().text);
        DeletePasswordSelection(inGlobals);
        Validate(inGlobals);
        break;
    case kClearCommand:
        TEDelete(inGlobals.Data().text);
        DeletePasswordSelection(inGlobals);
        Validate(inGlobals);
        break;
    case kCopyCommand: TECopy(inGlobals.Data().text); break;
    case kPasteCommand:
        TEFromScrap();
        if (password) {
            // The paste goes into the hidden record, at its own selection, and the bullets are
            // then rebuilt to match the new length.
            TEPaste(inGlobals.Data().password);
            SyncBulletsToPassword(inGlobals);
        } else {
            TEPaste(inGlobals.Data().text);
        }
        Validate(inGlobals);
        break;
    case kSelectAllCommand:
        TESetSelect(0, kWholeTextEnd, inGlobals.Data().text);
        if (password)
            SyncPasswordSelectionToBulletSelection(inGlobals);
        break;
    default: break;
    }
}

void SyncCursorTimer(const EditTextGlobals& inGlobals, bool inWanted)
{
    if (!inWanted || !CaretIsWanted(inGlobals)) {
        RemoveCursorTimer(inGlobals);
        return;
    }
    EditTextPrivateDataRec& data = inGlobals.Data();
    if (data.blinkTimer == nullptr) {
        const EventTimerInterval interval = TicksToEventTime(GetCaretTime());
        EventLoopTimerRef timer = nullptr;
        PX_VERIFY(
            InstallEventLoopTimer(GetMainEventLoop(), interval, interval, CursorBlinkTimer, inGlobals.control, &timer),
            "CantInstallCaretTimer");
        // The record is reached afresh through Data() and not through the reference taken above,
        // because installing the timer may have moved the block.
        inGlobals.Data().blinkTimer = timer;
    }
    // Installed once and left in place when the timer is removed. It has to outlast the timer, as
    // it is what brings the blinking back after menu tracking.
    if (inGlobals.Data().blinkEventHandler == nullptr) {
        static constexpr EventTypeSpec kTracking[] = { { kEventClassMenu, kEventMenuBeginTracking },
            { kEventClassMenu, kEventMenuEndTracking } };
        EventHandlerRef handler = nullptr;
        PX_VERIFY(InstallEventHandler(GetApplicationEventTarget(), IdleCaretMenuTrackingHandler,
                      static_cast<UInt32>(std::size(kTracking)), kTracking, inGlobals.control, &handler),
            "CantInstallMenuTrackingHandler");
        inGlobals.Data().blinkEventHandler = handler;
    }
}

void RemoveCursorTimer(const EditTextGlobals& inGlobals)
{
    // The field is cleared before the timer is removed, so a second call finds null and does
    // nothing.
    if (const EventLoopTimerRef timer = std::exchange(inGlobals.Data().blinkTimer, nullptr))
        RemoveEventLoopTimer(timer);
}

OSStatus PostCreateEditText(ControlRef inControl)
{
    static constexpr EventTypeSpec kEvents[] = { { kEventClassCommand, kEventCommandProcess },
        { kEventClassCommand, kEventCommandUpdateStatus }, { kEventClassControl, kEventControlOwningWindowChanged } };
    PX_VERIFY(InstallEventHandler(GetControlEventTarget(inControl), EditTextEventHandler,
        static_cast<UInt32>(std::size(kEvents)), kEvents, inControl, nullptr));
    return noErr;
}

// Puts the field's style in place before inline input changes the text, and leaves it there on
// return. InlinePostUpdateProc undoes it, so the two must run as a pair. WithTextStyle cannot
// serve, since the work happens between two callbacks.
void InlinePreUpdateProc(TEHandle inTextH, PxRefCon inControl)
{
    const auto found = CallbackGlobals(reinterpret_cast<void*>(inControl));
    if (!found)
        return;
    const EditTextGlobals& globals = *found;
    PX_CHECK(inTextH == globals.Data().text);
    if (const TSMTEPreUpdateUPP client = globals.Data().clientPreUpdateProc)
        client(inTextH, inControl);
    const SavedPort port((**inTextH).inPort);
    PX_CHECK((**inTextH).inPort == WindowPortOf(globals.control));
    // Filled as a local and then copied in, because the record may move during SetTextStyle and a
    // reference into it would go stale.
    EditTextSavedStyleState state {};
    SetTextStyle(globals, state);
    globals.Data().tsmPrePostUpdateState = state;
    SyncTEBounds(globals);
}

void InlinePostUpdateProc(TEHandle inTextH, SInt32 inFixLength, SInt32 inInputAreaStart, SInt32 inInputAreaEnd,
    SInt32 inPinStart, SInt32 inPinEnd, PxRefCon inControl)
{
    const auto found = CallbackGlobals(reinterpret_cast<void*>(inControl));
    if (!found)
        return;
    const EditTextGlobals& globals = *found;
    PX_CHECK(inTextH == globals.Data().text);
    {
        const SavedPort port((**inTextH).inPort);
        const EditTextSavedStyleState state = globals.Data().tsmPrePostUpdateState;
        RestoreTextStyle(globals, state);
    }
    if (const TSMTEPostUpdateUPP client = globals.Data().clientPostUpdateProc)
        client(inTextH, inFixLength, inInputAreaStart, inInputAreaEnd, inPinStart, inPinEnd, inControl);
}
