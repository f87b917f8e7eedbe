// The modal loop, the dialog events of DialogSelect, time-outs and the edit commands.
#include "Dialogs/DialogGlobals.h"
#include "Dialogs/DialogText.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "TextEdit/TSMTEDialogs.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Source/WindowSystemProperties.h"
#include "Windows/Source/WindowVisibility.h"

#include <Platform/AutoreleasePool.h>
#include <Platform/DateTime.h>
#include <Platform/DwSEvents.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/Sound.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/EventTargets.h>
#include <Plexa/InputState.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/UserFocus.h>
#include <Plexa/Views.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cmath>

namespace {

/// The time-out of a dialog. The record is kept whole in a window property.
struct DialogManagerEntropyRecord {
    UInt32 currentTime;
    UInt32 secsToWait;
    UInt32 endTime;
    SInt16 dialogItem;
    Point lastMouse;
};

constexpr WindowProperty<DialogManagerEntropyRecord> kTimeoutProperty { 'dtim' };
constexpr WindowProperty<AppModalStateRef> kModalStateProperty { 'modl' };
constexpr WindowProperty<SInt16> kStdAlertKeyNavItemProperty { 'dknv' };
constexpr UInt32 kNoTimeRemainingShown = 0xFFFFFFFF;
constexpr EventMask kDefaultModalEventMask = 0x817E;
constexpr EventMask kMovableModalEventMask = 0xFFFF;
constexpr EventMask kSystemEventMask = 0x1FF;
constexpr SInt16 kBeepDuration = 3;
constexpr UInt8 kTabCharacter = 9;
constexpr UInt8 kFunctionKeyCharacter = 0x10;
constexpr UInt8 kCutKeyCode = 120, kCopyKeyCode = 99, kPasteKeyCode = 118;
constexpr SInt16 kSelectAllEnd = 32767;
constexpr UInt32 kWholeTextSelection = kSelectAllEnd;
constexpr WindowLatentVisibility kModalHideReasons = 10;

enum class EditAction : SInt16 {
    kNone = 0,
    kCut = 1,
    kCopy = 2,
    kPaste = 3,
    kSelectAll = 4,
    kDelete = 5
};

/// Idles the views, or blinks the caret of the open field.
void IdleDialog(_DialogRec* inDialog)
{
    const SavedPort port(inDialog->GetPort());
    if (inDialog->ItemsAreControls()) {
        IdleControls(inDialog->GetWindow());
        return;
    }
    if (inDialog->GetEditField() >= 0 && inDialog->GetTEHandle() != nullptr) {
        const ItemTextStyle style(inDialog, inDialog->GetEditField());
        TEIdle(inDialog->GetTEHandle());
    }
}

void DoEditAction(_DialogRec* inDialog, EditAction inAction)
{
    TEHandle textH = inDialog->GetTEHandle();
    if (!PX_CHECK_AS(textH != nullptr, "textH != nil"))
        return;
    switch (inAction) {
    case EditAction::kNone: break;
    case EditAction::kCut: TECut(textH); break;
    case EditAction::kCopy: TECopy(textH); break;
    case EditAction::kPaste: TEPaste(textH); break;
    case EditAction::kSelectAll: TESetSelect(0, kSelectAllEnd, textH); break;
    case EditAction::kDelete: TEDelete(textH); break;
    }
}

void EditTextField(_DialogRec* inDialog, const EventRecord& inEvent)
{
    const UInt8 character = inEvent.message & charCodeMask;
    const UInt8 keyCode = static_cast<UInt8>((inEvent.message & keyCodeMask) >> kKeyCodeShift);
    if (character == kFunctionKeyCharacter) {
        if (keyCode == kCutKeyCode)
            DoEditAction(inDialog, EditAction::kCut);
        else if (keyCode == kCopyKeyCode)
            DoEditAction(inDialog, EditAction::kCopy);
        else if (keyCode == kPasteKeyCode)
            DoEditAction(inDialog, EditAction::kPaste);
        return;
    }
    if ((inEvent.modifiers & cmdKey) != 0) {
        switch (character) {
        case 'A':
        case 'a': DoEditAction(inDialog, EditAction::kSelectAll); break;
        case 'C':
        case 'c': DoEditAction(inDialog, EditAction::kCopy); break;
        case 'V':
        case 'v': DoEditAction(inDialog, EditAction::kPaste); break;
        case 'X':
        case 'x': DoEditAction(inDialog, EditAction::kCut); break;
        default: break;
        }
        return;
    }
    TEKey(character, inDialog->GetTEHandle());
}

void SkipToNextField(_DialogRec* inDialog)
{
    const SInt16 field = inDialog->GetEditField();
    const SInt16 count = inDialog->CountItems();
    if (field < 0 || count == 0)
        return;
    for (SInt16 step = 1; step < count; ++step) {
        const auto index = static_cast<SInt16>((field + step) % count);
        DialogItem* item = inDialog->GetItemPtr(index);
        if (item->Kind() != kDialogItemEditText || !IsItemVisible(*item, false))
            continue;
        if (inDialog->ItemsAreControls()
            && (item->View() == nullptr || !IsControlActive(item->View()) || !IsControlVisible(item->View())))
            continue;
        ChangeField(inDialog, kWholeTextSelection, index, item);
        return;
    }
}

bool TrackItem(_DialogRec* inDialog, EventModifiers inModifiers, SInt16 inIndex, DialogItem& ioItem, Point inWhere,
    ControlRef inControl)
{
    switch (ioItem.Kind()) {
    case kDialogItemButton:
    case kDialogItemCheckBox:
    case kDialogItemRadioButton:
    case kDialogItemResourceControl:
        return inControl != nullptr && TrackControl(inControl, inWhere, reinterpret_cast<ControlActionUPP>(-1)) != 0
            && !ioItem.IsDisabled();
    case kDialogItemEditText:
        if (inDialog->GetEditField() != inIndex)
            ChangeField(inDialog, 0, inIndex, &ioItem);
        if (inDialog->GetTEHandle() != nullptr) {
            const ItemTextStyle style(inDialog, inIndex);
            TEClick(inWhere, (inModifiers & shiftKey) != 0, inDialog->GetTEHandle());
        }
        return !ioItem.IsDisabled();
    default: return !ioItem.IsDisabled();
    }
}

bool HandleMouseDown(_DialogRec* inDialog, const EventRecord& inEvent, SInt16* outItem)
{
    Point where = inEvent.where;
    GlobalToLocal(&where);
    SInt16 index = -1;
    DialogItem* item = nullptr;
    ControlRef control = nullptr;
    if (!FindItem(inDialog, where, &index, &item, &control) || item == nullptr)
        return false;
    if (!inDialog->ItemsAreControls()) {
        if (!TrackItem(inDialog, inEvent.modifiers, index, *item, where, control))
            return false;
        *outItem = index;
        return true;
    }
    const WindowRef window = inDialog->GetWindow();
    const ControlPartCode part = control != nullptr ? TestControl(control, where) : ControlPartCode { kControlNoPart };
    if (part == kControlNoPart) {
        const UInt8 kind = item->Kind();
        const bool passive = kind == kDialogItemUser || kind == kDialogItemStaticText || kind == kDialogItemIcon
            || kind == kDialogItemPicture;
        if (!passive || item->IsDisabled())
            return false;
        *outItem = index;
        return true;
    }
    ControlRef focused = nullptr;
    GetKeyboardFocus(window, &focused);
    UInt32 features = 0;
    if (focused != control && GetControlFeatures(control, &features) == noErr
        && (features & kControlGetsFocusOnClick) != 0 && SetKeyboardFocus(window, control, part) == noErr)
        inDialog->SetEditField(item->Kind() == kDialogItemEditText ? index : SInt16 { -1 });
    const ControlPartCode released =
        HandleControlClick(control, where, inEvent.modifiers, reinterpret_cast<ControlActionUPP>(-1));
    if (released == kControlNoPart || !IsValidControlHandle(control) || !IsControlEnabled(control)
        || !IsControlActive(control))
        return false;
    *outItem = index;
    return true;
}

bool HandleViewTab(_DialogRec* inDialog, const EventRecord& inEvent, SInt16* outItem)
{
    const WindowRef window = inDialog->GetWindow();
    if (inDialog->TestDialogAttribute(kDialogFeatureTabUsesRootFocusOrder)) {
        ControlRef control = nullptr;
        if (PX_CHECK_AS(
                GetRootControl(window, &control) == noErr, "GetRootControl( dialog->GetWindow(), &control ) == 0 "))
            PxViewAdvanceFocus(control, inEvent.modifiers);
        inDialog->SetEditField(-1);
        return false;
    }
    if ((inEvent.modifiers & shiftKey) != 0)
        ReverseKeyboardFocus(window);
    else
        AdvanceKeyboardFocus(window);
    ControlRef focused = nullptr;
    if (GetKeyboardFocus(window, &focused) != noErr || focused == nullptr) {
        inDialog->SetEditField(-1);
        return false;
    }
    SInt16 index = -1;
    const DialogItem* itemPtr = GetItemPtrByHandle(inDialog, focused, &index);
    if (!PX_CHECK(itemPtr != NULL)) {
        inDialog->SetEditField(-1);
        return false;
    }
    inDialog->SetEditField(itemPtr->Kind() == kDialogItemEditText ? index : SInt16 { -1 });
    if (!IsItemNoEnabled(inDialog, index))
        return false;
    *outItem = index;
    return true;
}

bool HandleKeyDown(_DialogRec* inDialog, const EventRecord& inEvent, SInt16* outItem)
{
    const UInt8 character = inEvent.message & charCodeMask;
    if (inDialog->ItemsAreControls()) {
        if (character == kTabCharacter)
            return HandleViewTab(inDialog, inEvent, outItem);
        ControlRef focused = nullptr;
        if (GetKeyboardFocus(inDialog->GetWindow(), &focused) != noErr || focused == nullptr)
            return false;
        const auto keyCode = static_cast<SInt16>((inEvent.message & keyCodeMask) >> kKeyCodeShift);
        if (HandleControlKey(focused, keyCode, character, inEvent.modifiers) == kControlNoPart)
            return false;
        return GetItemPtrByHandle(inDialog, focused, outItem) != nullptr;
    }
    if (character == kTabCharacter)
        SkipToNextField(inDialog);
    else if (inDialog->GetEditField() >= 0 && inDialog->GetTEHandle() != nullptr) {
        const ItemTextStyle style(inDialog, inDialog->GetEditField());
        EditTextField(inDialog, inEvent);
    } else {
        return false;
    }
    if (!IsItemNoEnabled(inDialog, inDialog->GetEditField()))
        return false;
    *outItem = inDialog->GetEditField();
    return true;
}

void HandleUpdate(_DialogRec* inDialog)
{
    const WindowRef window = inDialog->GetWindow();
    BeginUpdate(window);
    if (inDialog->ItemsAreControls()) {
        const OwnedRegion visible;
        GetPortVisibleRegion(inDialog->GetPort(), visible);
        UpdateDialog(inDialog->GetDialogPtr(), visible);
    } else {
        DrawDialog(inDialog->GetDialogPtr());
    }
    EndUpdate(window);
}

void HandleActivate(_DialogRec* inDialog, const EventRecord& inEvent)
{
    const bool active = (inEvent.modifiers & activeFlag) != 0;
    if (inDialog->IsDialogThemeSavvy())
        DrawDialogFrame(inDialog);
    if (inDialog->ItemsAreControls()) {
        ControlRef root = nullptr;
        if (GetRootControl(inDialog->GetWindow(), &root) == noErr)
            active ? ActivateControl(root) : DeactivateControl(root);
        if ((inDialog->GetModalFlags() & kModalFlagDefaultMarked) != 0)
            SyncDefaultButton(inDialog);
        return;
    }
    const DialogItem* field = inDialog->GetItemPtr(inDialog->GetEditField());
    if (field == nullptr || inDialog->GetTEHandle() == nullptr)
        return;
    const SavedPort port(inDialog->GetPort());
    {
        const ItemTextStyle style(inDialog, inDialog->GetEditField());
        active ? TEActivate(inDialog->GetTEHandle()) : TEDeactivate(inDialog->GetTEHandle());
    }
    if (inDialog->IsDialogThemeSavvy())
        DrawFocusRing(inDialog, field->rect, active);
}

bool HandleEvent(_DialogRec* inDialog, const EventRecord& inEvent, SInt16* outItem)
{
    switch (inEvent.what) {
    case mouseDown: return HandleMouseDown(inDialog, inEvent, outItem);
    case keyDown:
    case autoKey: return HandleKeyDown(inDialog, inEvent, outItem);
    case updateEvt: HandleUpdate(inDialog); return false;
    case activateEvt: HandleActivate(inDialog, inEvent); return false;
    default: IdleDialog(inDialog); return false;
    }
}

UInt32 Now()
{
    UInt32 seconds = 0;
    GetDateTime(&seconds);
    return seconds;
}

double IdleSeconds()
{
    return DwSSecondsSinceLastInputEvent(kDwSAnyInputEventType);
}

/// A time-out presses its item once the user has been idle for its wait and its end has come: a wait set while the
/// user was already idle still runs its whole length.
bool CheckDialogTimeout(_DialogRec* inDialog, const EventRecord& inEvent, SInt16* outItemHit)
{
    const WindowRef window = inDialog->GetWindow();
    auto timeout = kTimeoutProperty.Get(window);
    if (!timeout)
        return false;
    const bool moved = inEvent.where.h != timeout->lastMouse.h || inEvent.where.v != timeout->lastMouse.v;
    const UInt32 now = Now();
    if (inEvent.what == keyDown || inEvent.what == autoKey || moved) {
        timeout->endTime = now + timeout->secsToWait;
        timeout->lastMouse = inEvent.where;
        const OSStatus theStatus = kTimeoutProperty.Set(window, *timeout);
        PX_CHECK(theStatus == noErr);
        return false;
    }
    if (IdleSeconds() > timeout->secsToWait && now >= timeout->endTime) {
        *outItemHit = timeout->dialogItem;
        return true;
    }
    return false;
}

OSStatus HideModalHandler(EventHandlerCallRef, EventRef, void* inWindow)
{
    const auto window = static_cast<WindowRef>(inWindow);
    const auto state = kModalStateProperty.Get(window);
    WindowLatentVisibility reasons = 0;
    IsWindowLatentVisible(window, &reasons);
    if (state && WindowIsInvisibleForOtherReason(reasons, kModalHideReasons)) {
        _EndAppModalState(*state);
        kModalStateProperty.Remove(window);
    }
    return noErr;
}

void BeginModalState(WindowRef inWindow)
{
    WindowModality modality = kWindowModalityNone;
    GetWindowModality(inWindow, &modality, nullptr);
    if (modality == kWindowModalityNone)
        SetWindowModality(inWindow, kWindowModalityAppModal, nullptr);
    ByteCount size = 0;
    if (GetWindowSystemPropertySize(inWindow, kModalStateProperty.tag, &size) == noErr)
        return;
    AppModalStateRef state = nullptr;
    if (_BeginAppModalState(inWindow, &state) != noErr)
        return;
    kModalStateProperty.Set(inWindow, state);
    static const EventHandlerUPP sHandler = NewEventHandlerUPP(HideModalHandler);
    static constexpr EventTypeSpec kEvents[] = { { kEventClassWindow, kEventWindowHidden } };
    InstallEventHandler(GetWindowEventTarget(inWindow), sHandler, std::size(kEvents), kEvents, inWindow, nullptr);
}

void StopSpeakingUnlessOff(_DialogRec* inDialog)
{
    DialogGlobals& globals = Globals();
    if (globals.speakableDialog == inDialog && globals.speakableDialogState != SpeakableState::kOff) {
        StopSpeech(inDialog);
        globals.speakableDialogState = SpeakableState::kOff;
    }
}

void StartSpeakableDialog(_DialogRec* inDialog)
{
    DialogGlobals& globals = Globals();
    if (!PlexkitIsCurrentProcessFrontProcess() || inDialog->GetRunning())
        return;
    if (globals.speakableDialog != nullptr && globals.speakableDialogState != SpeakableState::kOff)
        StopSpeech(globals.speakableDialog);
    inDialog->SetRunning(true);
    globals.speakableDialog = inDialog;
    globals.speakableDialogState = SpeakableState::kUndecided;
}

void AdvanceSpeech(_DialogRec* inDialog, const EventRecord& inEvent)
{
    DialogGlobals& globals = Globals();
    if (globals.speakableDialog != inDialog || globals.speakableDialogState == SpeakableState::kOff)
        return;
    const bool userInput = inEvent.what == keyDown || inEvent.what == autoKey || inEvent.what == mouseDown;
    if (userInput || !PlexkitIsCurrentProcessFrontProcess()) {
        StopSpeakingUnlessOff(inDialog);
        return;
    }
    if (inEvent.what != nullEvent)
        return;
    if (globals.speakableDialogState == SpeakableState::kUndecided) {
        globals.speakableDialogState = LikeSpeakableDialog(inEvent.when, &globals.speakableDialogStartTime)
            ? SpeakableState::kWaiting
            : SpeakableState::kOff;
    } else if (globals.speakableDialogState == SpeakableState::kWaiting
        && inEvent.when >= globals.speakableDialogStartTime) {
        StartSpeech(inDialog);
        globals.speakableDialogState = SpeakableState::kSpeaking;
    }
}

/// A mouse-down that no dialog took: the movable dialog's title bar drags it, and the title bar of another window
/// that the window server drags by itself is left to the server; all else, the title bar of a dialog that may not
/// move included, beeps.
void HandleStrayMouseDown(_DialogRec* inDialog, const EventRecord& inEvent, bool inMovable)
{
    WindowRef window = nullptr;
    const WindowPartCode part = FindWindow(inEvent.where, &window);
    WindowAttributes attributes = 0;
    if (window != nullptr)
        GetWindowAttributes(window, &attributes);
    const bool asyncDrag = (attributes & kWindowAsyncDragAttribute) != 0;
    const bool isDialog = window == inDialog->GetWindow();
    if (part == inDrag && isDialog && inMovable) {
        if (!asyncDrag)
            DragWindow(window, inEvent.where, nullptr);
        return;
    }
    if (part == inDrag && !isDialog && asyncDrag)
        return;
    SysBeep(kBeepDuration);
}

/// Runs one pass of the loop; true when an item was chosen.
bool ModalPass(_DialogRec* inDialog, ModalFilterUPP inFilter, ModalFilterUPP inInlineFilter, bool inMovable,
    DialogItemIndex* outItemHit)
{
    const WindowRef window = inDialog->GetWindow();
    const DialogRef dialog = inDialog->GetDialogPtr();
    IdleDialog(inDialog);
    kStdAlertKeyNavItemProperty.Remove(window);
    EventMask mask = 0;
    GetModalDialogEventMask(dialog, &mask);
    EventRecord event {};
    WaitNextEvent(mask, &event, GetCaretTime(), nullptr);
    AdvanceSpeech(inDialog, event);
    if (CheckDialogTimeout(inDialog, event, outItemHit))
        return true;
    if (inInlineFilter != nullptr && inInlineFilter(dialog, &event, outItemHit))
        return true;
    if ((inFilter != nullptr ? inFilter : StdFilterProc)(dialog, &event, outItemHit))
        return true;
    if (const auto item = kStdAlertKeyNavItemProperty.Get(window)) {
        *outItemHit = *item;
        return true;
    }
    GlyphState glyphs {};
    NormalizeGlyphState(&glyphs);
    if (IsDialogEvent(&event)) {
        DialogRef hitDialog = nullptr;
        return DialogSelect(&event, &hitDialog, outItemHit);
    }
    if (event.what == mouseDown)
        HandleStrayMouseDown(inDialog, event, inMovable);
    return false;
}

bool IsDialogEventCore(const EventRecord* inEvent, bool inAnyWindowKind)
{
    PX_REQUIRE_AS(inEvent != nullptr, "event != nil", "nilEventPtr", false);
    const WindowRef window = ClaimEvent(*inEvent);
    if (window == nullptr || inEvent->what == kHighLevelEvent)
        return false;
    if (inEvent->what == osEvt) {
        if (!IsSuspendResumeEvent(*inEvent))
            return false;
        if (AppRequiresActivate()) {
            const EventRecord activate = CreateActivateEvent(*inEvent);
            return IsDialogEventCore(&activate, inAnyWindowKind);
        }
    }
    if (!inAnyWindowKind && !IsDialogKind(window))
        return false;
    if (!IsDialog(window))
        return false;
    if (inEvent->what == mouseDown || inEvent->what == mouseUp) {
        WindowRef hit = nullptr;
        return FindWindow(inEvent->where, &hit) == inContent && hit == window;
    }
    return true;
}

}

void ModalDialog(ModalFilterUPP inFilter, DialogItemIndex* outItemHit)
try {
    const WindowRef dialogWindow = CurrentDialogWindow();
    PX_REQUIRE(dialogWindow != NULL, "exception_ModalDialog_FrontWindowIsNULL");
    _DialogRec* dialog = GetPrivateDialogRefFromWindowRef(dialogWindow);
    PX_REQUIRE(dialog != NULL, "exception_ModalDialog_FrontWindowIsNotDialog");
    PX_CHECK_AS(IsDialogKind(dialogWindow), "IsDialogKind( dialogWindow )");
    const bool movable = dialog->IsMovableModal() && dialog->TestDialogAttribute(kDialogFeatureMovableModalHandling);
    UInt32 flags =
        dialog->GetModalFlags() | (movable ? kModalFlagRunModally : kModalFlagRunModally | kModalFlagRunNotMovable);
    if (inFilter == nullptr)
        flags |= kModalFlagStandardFilter;
    dialog->SetModalFlags(flags);
    StartSpeakableDialog(dialog);
    BeginModalState(dialogWindow);
    StandardSetup(dialog);
    GlyphState glyphs {};
    NormalizeGlyphState(&glyphs);
    ModalFilterUPP inlineFilter = nullptr;
    PrepareModalDialogForTSMTE(dialog->GetDialogPtr(), &inlineFilter);
    DialogItemIndex scratch = 0;
    DialogItemIndex* itemHit = outItemHit != nullptr ? outItemHit : &scratch;
    for (bool done = false; !done;) {
        void* pool = BzPushAutoreleasePool();
        done = ModalPass(dialog, inFilter, inlineFilter, movable, itemHit);
        BzPopAutoreleasePool(pool);
    }
    StopSpeakingUnlessOff(dialog);
    RestoreGlyphState(&glyphs);
}
PX_CATCH()

Boolean IsDialogEvent(const EventRecord* inEvent)
try {
    return IsDialogEventCore(inEvent, false);
}
PX_CATCH(false)

Boolean DialogSelect(const EventRecord* inEvent, DialogRef* outDialog, DialogItemIndex* outItemHit)
try {
    if (!PX_CHECK_AS(inEvent != nullptr, "event != nil", "noEventPtr", "Passed nil event into DialogSelect")
        || !PX_CHECK_AS(outDialog != nullptr, "dialog != nil", "noDialogPtr", "Passed nil dialog into DialogSelect")
        || !PX_CHECK_AS(
            outItemHit != nullptr, "itemHit != nil", "noItemPtr", "Passed nil pointer for itemHit into DialogSelect"))
        return false;
    *outDialog = nullptr;
    *outItemHit = -1;
    const WindowRef window = ClaimEvent(*inEvent);
    if (window == nullptr)
        return false;
    if (inEvent->what == osEvt) {
        if (!IsSuspendResumeEvent(*inEvent))
            return false;
        if (AppRequiresActivate()) {
            const EventRecord activate = CreateActivateEvent(*inEvent);
            return DialogSelect(&activate, outDialog, outItemHit);
        }
    }
    _DialogRec* dialog = GetPrivateDialogRefFromWindowRef(window);
    if (dialog == nullptr)
        return false;
    *outDialog = dialog->GetDialogPtr();
    const SavedPort port(dialog->GetPort());
    StandardSetup(dialog);
    GlyphState glyphs {};
    NormalizeGlyphState(&glyphs);
    SInt16 item = -1;
    bool hit = false;
    if (inEvent->what != osEvt) {
        const LockedDITL locked(dialog);
        hit = HandleEvent(dialog, *inEvent, &item);
    }
    RestoreGlyphState(&glyphs);
    if (!hit)
        return false;
    *outItemHit = static_cast<DialogItemIndex>(item + 1);
    return true;
}
PX_CATCH(false)

OSStatus SetModalDialogEventMask(DialogRef inDialog, EventMask inMask)
try {
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    PX_REQUIRE_AS(
        dialog != nullptr, "inDialog != nil", "SetModalDialogEventMask_NilDialogPtrPassedIn", OSStatus { paramErr });
    dialog->SetModalEventMask(inMask);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetModalDialogEventMask(DialogRef inDialog, EventMask* outMask)
try {
    const _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    if (dialog == nullptr || outMask == nullptr)
        return paramErr;
    if (dialog->GetModalEventMask() != 0)
        *outMask = dialog->GetModalEventMask();
    else if (dialog->IsMovableModal() && dialog->TestDialogAttribute(kDialogFeatureMovableModalHandling))
        *outMask = kMovableModalEventMask;
    else
        *outMask = kDefaultModalEventMask;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetDialogTimeout(DialogRef inDialog, SInt16 inButtonToPress, UInt32 inSecondsToWait)
try {
    const _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    if (dialog == nullptr)
        return paramErr;
    if (inSecondsToWait == 0)
        return kTimeoutProperty.Remove(dialog->GetWindow());
    const DialogManagerEntropyRecord timeout { kNoTimeRemainingShown, inSecondsToWait, Now() + inSecondsToWait,
        inButtonToPress, { 0, 0 } };
    const OSStatus outResult = kTimeoutProperty.Set(dialog->GetWindow(), timeout);
    PX_CHECK_AS(outResult == 0, "outResult == 0 ");
    return outResult;
}
PX_CATCH(memFullErr)

OSStatus GetDialogTimeout(
    DialogRef inDialog, SInt16* outButtonToPress, UInt32* outSecondsToWait, UInt32* outSecondsRemaining)
try {
    const _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    if (dialog == nullptr)
        return paramErr;
    const auto timeout = kTimeoutProperty.Get(dialog->GetWindow());
    if (!timeout)
        return kDialogNoTimeoutErr;
    if (outButtonToPress != nullptr)
        *outButtonToPress = timeout->dialogItem;
    if (outSecondsToWait != nullptr)
        *outSecondsToWait = timeout->secsToWait;
    if (outSecondsRemaining != nullptr) {
        // As the loop presses the item: once the user has been idle for the wait and its end has come.
        const double idleLeft = timeout->secsToWait - std::trunc(IdleSeconds());
        const double endLeft = static_cast<double>(timeout->endTime) - Now();
        const double remaining = std::max(idleLeft, endLeft);
        *outSecondsRemaining = remaining > 0 ? static_cast<UInt32>(remaining) : 0;
    }
    return noErr;
}
PX_CATCH(memFullErr)

namespace {

void DialogEditCommand(DialogRef inDialog, EditAction inAction, UInt32 inCommand)
{
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    if (dialog == nullptr)
        return;
    if (!dialog->ItemsAreControls()) {
        if (dialog->GetEditField() >= 0) {
            const ItemTextStyle style(dialog, dialog->GetEditField());
            DoEditAction(dialog, inAction);
        }
        return;
    }
    ControlRef focused = nullptr;
    if (GetKeyboardFocus(dialog->GetWindow(), &focused) != noErr || focused == nullptr)
        return;
    PxCommand command {};
    command.commandID = inCommand;
    SendPxCommandToTarget(&command, 0, GetControlEventTarget(focused));
}

}

void DialogCut(DialogRef inDialog)
try {
    DialogEditCommand(inDialog, EditAction::kCut, kPxCommandCut);
}
PX_CATCH()

void DialogCopy(DialogRef inDialog)
try {
    DialogEditCommand(inDialog, EditAction::kCopy, kPxCommandCopy);
}
PX_CATCH()

void DialogPaste(DialogRef inDialog)
try {
    DialogEditCommand(inDialog, EditAction::kPaste, kPxCommandPaste);
}
PX_CATCH()

void DialogDelete(DialogRef inDialog)
try {
    DialogEditCommand(inDialog, EditAction::kDelete, kPxCommandClear);
}
PX_CATCH()
